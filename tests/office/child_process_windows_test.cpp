// Starting outside programs on Windows: arguments survive the command line's
// quoting byte for byte, the environment block is changed as asked, endings
// are told apart, an overrun kills the whole job (grandchildren too), and
// program names are found through %PATH% and %PATHEXT% without batch files.
#include "office/child_process.h"
#include "support/windows_test_support.h"

#include <algorithm>
#include <cctype>
#include <gtest/gtest.h>

namespace zolvaro {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::probeProgram;
using testing::readWholeFile;
using testing::reportItems;
using testing::ScopedEnvironmentVariable;
using testing::utf8Path;
using testing::WindowsScratchFolder;

// Runs the probe with `arguments`; what it reported.
std::vector<std::string> probeReport(const std::vector<std::string>& arguments,
                                     ChildRunOptions options = {}) {
    // The folder must outlive the return statement, which still reads the output file from it. The
    // options come by value, so setting the output file leaves the caller's copy as it was.
    WindowsScratchFolder scratch;
    options.outputFile = scratch.path() / "out";
    const ChildOutcome outcome = runChildProcess(probeProgram(), arguments, options);
    // EXPECT and not ASSERT, because the ASSERT macros return without a value and cannot stand in
    // a function that returns one.
    EXPECT_EQ(outcome.ending, ChildEnding::Exited);
    EXPECT_EQ(outcome.exitCode, 0);
    return reportItems(readWholeFile(options.outputFile));
}

TEST(WindowsChildProcess, ArgumentsReachTheProgramByteForByteWithoutAShell) {
    const std::vector<std::string> arguments = {"two  blanks",
                                                "\"double\" 'single'",
                                                "trailing backslash\\",
                                                "a\\\\b\\\"c\\\\\"",
                                                "C:\\Program Files\\",
                                                "",
                                                "\\\\server\\share\\",
                                                "\"",
                                                "\\",
                                                "tab\there",
                                                "new\nline",
                                                "%PATH% ^& | > nul & echo pwned",
                                                "Документ Δ.docx",
                                                "-option-like",
                                                "plain"};
    // The probe takes the first word as its command and reports only what follows, so the report
    // has to equal the list without it.
    std::vector<std::string> given = {"arguments"};
    given.insert(given.end(), arguments.begin(), arguments.end());
    EXPECT_EQ(probeReport(given), arguments);
}

TEST(WindowsChildProcess, EnvironmentChangesReplaceWhateverTheCaseAndAdd) {
    // Set in the test's own environment, so that the child would inherit it if the change did not
    // replace it. It has to live until the probe has run.
    const ScopedEnvironmentVariable old(L"ZOLVARO_PROBE_CHANGED", L"old");
    ChildRunOptions options;
    // Windows ignores the case of variable names, so the lower-case name means the variable set
    // above. The second value is UTF-8 outside ASCII and has to survive the way into the block and
    // back.
    options.environment = {"zolvaro_probe_changed=new", "ZOLVARO_PROBE_ADDED=Δ ж"};
    const std::vector<std::string> entries = probeReport({"environment"}, options);
    // The number of entries whose "NAME=" is `prefix`, letter case aside (ASCII).
    const auto named = [&entries](std::string_view prefix) {
        return std::count_if(entries.begin(), entries.end(), [prefix](const std::string& entry) {
            // The length is checked first, because the comparison reads as many characters from
            // the entry as the prefix has.
            return entry.size() >= prefix.size() &&
                   std::equal(prefix.begin(), prefix.end(), entry.begin(), [](char a, char b) {
                       // The cast is needed because toupper is undefined for negative values, and
                       // the bytes of UTF-8 text are negative where char is signed.
                       return std::toupper(static_cast<unsigned char>(a)) ==
                              std::toupper(static_cast<unsigned char>(b));
                   });
        });
    };
    EXPECT_EQ(named("ZOLVARO_PROBE_CHANGED="), 1) << "replaced, not doubled";
    // The entry takes the spelling of the change, not that of the old variable.
    EXPECT_NE(std::find(entries.begin(), entries.end(), "zolvaro_probe_changed=new"),
              entries.end());
    EXPECT_NE(std::find(entries.begin(), entries.end(), "ZOLVARO_PROBE_ADDED=Δ ж"), entries.end());
    // Counted without regard to case because Windows itself often spells this variable "Path".
    EXPECT_EQ(named("PATH="), 1) << "the rest is inherited";
}

TEST(WindowsChildProcess, EndingsExitCodesAndAnEmptyInput) {
    ChildRunOptions options;
    // The probe reads until the end of its input and reports the sum, so "0" also shows that the
    // read ended at once and did not wait for a console.
    EXPECT_EQ(probeReport({"input"}), std::vector<std::string>{"0"}) << "standard input is NUL";
    const ChildOutcome failed = runChildProcess(probeProgram(), {"exit", "3"}, options);
    EXPECT_EQ(failed.ending, ChildEnding::Exited);
    EXPECT_EQ(failed.exitCode, 3);
    // The probe ends itself with the code of an access violation, which has to be told apart from
    // an ordinary exit with a large number.
    EXPECT_EQ(runChildProcess(probeProgram(), {"crash"}, options).ending, ChildEnding::Signalled);

    WindowsScratchFolder scratch;
    EXPECT_EQ(runChildProcess(scratch.path() / "missing.exe", {}, options).ending,
              ChildEnding::NotStarted);
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the run. It does exist, so the refusal that follows is due to its kind.
    std::ofstream(scratch.path() / "tool.cmd") << "@echo pwned > pwned.txt\r\n";
    EXPECT_EQ(runChildProcess(scratch.path() / "tool.cmd", {}, options).ending,
              ChildEnding::NotStarted)
        << "a batch file would need cmd.exe";
    options.outputFile = scratch.path() / "missing folder" / "out";
    EXPECT_EQ(runChildProcess(probeProgram(), {}, options).ending, ChildEnding::NotStarted)
        << "no place for the output: nothing is started";
}

// Whether the process `id` ends within a few seconds (or is gone already).
bool endsSoon(DWORD id) {
    const HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, id);
    // Without a handle the process is taken to be gone already, since its id names nothing any
    // more.
    if (process == nullptr)
        return true;
    // A process that has ended stays signalled, so this returns at once for it. Five seconds are
    // well short of the 30 s the grandchild sleeps, so one that was left alone would still be
    // running.
    const bool ended = ::WaitForSingleObject(process, 5000) == WAIT_OBJECT_0;
    ::CloseHandle(process);
    return ended;
}

TEST(WindowsChildProcess, AnOverrunKillsTheWholeJobAndReportsProgressMeanwhile) {
    WindowsScratchFolder scratch;
    ChildRunOptions options;
    options.outputFile = scratch.path() / "out";
    options.timeout = 1500ms; // time enough for the grandchild to start, even under Wine
    options.progressInterval = 100ms;
    std::vector<std::chrono::milliseconds> calls;
    options.progress = [&calls](std::chrono::milliseconds elapsed) { calls.push_back(elapsed); };
    const auto started = std::chrono::steady_clock::now();
    // The probe starts a copy of itself, reports that copy's process id and then sleeps 30 s, so
    // both run when the time is up.
    const ChildOutcome outcome = runChildProcess(probeProgram(), {"grandchild"}, options);
    EXPECT_EQ(outcome.ending, ChildEnding::TimedOut);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);
    ASSERT_GE(calls.size(), 2u);
    EXPECT_LT(calls.front(), 100ms) << "the first report comes as soon as the child runs";
    // 10 ms of tolerance below the interval, for the coarseness of the system's timers.
    for (std::size_t at = 1; at < calls.size(); ++at)
        EXPECT_GE(calls[at] - calls[at - 1], 90ms);

    const std::vector<std::string> report = reportItems(readWholeFile(options.outputFile));
    // An assertion, because report[0] is read next; an empty report means that the time ran out
    // before the grandchild was started, and the test would prove nothing.
    ASSERT_EQ(report.size(), 1u) << "the grandchild was started";
    EXPECT_TRUE(endsSoon(static_cast<DWORD>(std::stoul(report[0]))))
        << "the grandchild died with the program";
}

TEST(WindowsChildProcess, ACancellationKillsTheWholeJobLongBeforeTheTimeout) {
    WindowsScratchFolder scratch;
    ChildRunOptions options;
    options.outputFile = scratch.path() / "out";
    options.timeout = 60s;
    options.progressInterval = 100ms;
    const auto started = std::chrono::steady_clock::now();
    // Cancelled once the grandchild has reported itself.
    options.cancelRequested = [&options] {
        std::error_code error;
        // For a file that cannot be examined file_size returns the largest value, which is above
        // 0, so the error must be tested as well, and after the call that sets it. Without it the
        // run would be cancelled before the grandchild exists.
        return fs::file_size(options.outputFile, error) > 0 && !error;
    };
    const ChildOutcome outcome = runChildProcess(probeProgram(), {"grandchild"}, options);
    EXPECT_EQ(outcome.ending, ChildEnding::Cancelled);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 30s);
    const std::vector<std::string> report = reportItems(readWholeFile(options.outputFile));
    ASSERT_EQ(report.size(), 1u) << "the grandchild was started";
    EXPECT_TRUE(endsSoon(static_cast<DWORD>(std::stoul(report[0]))))
        << "the grandchild died with the program";
}

TEST(WindowsFindExecutableProgram, LooksUpNamesOnThePathWithItsExtensionsAndTakesPaths) {
    WindowsScratchFolder scratch;
    const fs::path folder = scratch.path() / L"Программы";
    fs::create_directory(folder);
    fs::copy_file(probeProgram(), folder / "tool.exe");
    std::ofstream(folder / "tool.cmd") << "@echo off\r\n";
    std::ofstream(folder / "script.cmd") << "@echo off\r\n";
    std::ofstream(folder / "notes.txt") << "not a program";
    fs::create_directory(folder / "folder.exe");
    // The folder stands last and in quotes, behind a missing folder and an empty entry: the search
    // has to pass over both and strip the quotes.
    const ScopedEnvironmentVariable path(L"PATH",
                                         L"C:\\nonexistent;;\"" + folder.wstring() + L"\"");
    // .CMD is put before .EXE so that the batch file beside tool.exe is met first and has to be
    // skipped, and .TXT shows that being listed does not make a file a program.
    const ScopedEnvironmentVariable extensions(L"PATHEXT", L".CMD;.EXE;.TXT");

    // A completed name carries the extension as %PATHEXT% spells it, hence "tool.EXE" for the file
    // tool.exe, while a name that has its extension keeps its own spelling. An empty path stands
    // for "not found".
    const std::vector<std::pair<std::string, fs::path>> cases = {
        {"tool", folder / "tool.EXE"},     // .CMD comes first but is no program for us
        {"TOOL.EXE", folder / "TOOL.EXE"}, // as named; the file system ignores the case
        {"script", {}},                    // a batch file only
        {"notes", {}},                     // an extension of %PATHEXT% but no program
        {"folder", {}},                    // a directory
        {"missing", {}},                   //
        {"", {}},                          //
        {utf8Path(folder / "tool"), folder / "tool.EXE"}, // a path, completed
        {utf8Path(folder) + "/tool.exe", fs::path(folder.wstring() + L"/tool.exe")},
        {utf8Path(folder / "script.cmd"), {}}, // a path to a batch file
    };
    for (const auto& [name, expected] : cases) {
        const fs::path found = findExecutableProgram(name);
        // Compared as text because comparing paths can treat "/" and "\" as equal, and the case
        // with "/tool.exe" expects the separator to be left as given.
        EXPECT_EQ(found.wstring(), fs::path(expected).wstring()) << name;
    }
}

} // namespace
} // namespace zolvaro
