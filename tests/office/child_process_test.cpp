// Starting outside programs: arguments reach them untouched, endings are told
// apart, and a program that overruns its time or whose run is cancelled is
// killed with what it started; so in each form of waiting for a child's end.
#include "office/child_end_watch_posix.h"
#include "office/child_process.h"
#include "support/scratch_directory.h"

#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace zolvaro {
namespace {

using namespace std::chrono_literals;
using testing::readFileIfPresent;
using testing::readWholeFile;
using testing::ScratchDirectory;

TEST(ChildProcess, ArgumentsReachTheProgramByteForByteWithoutAShell) {
    ScratchDirectory scratch{testing::TemporaryFolder::Private};
    // The first item is printf's format, which printf uses again until its operands run out, so
    // each later item comes back as a line of its own, the empty one as a bare newline. A shell in
    // between would split at the blanks, drop the quotes and run the substitutions.
    const std::vector<std::string> arguments = {"%s\n",
                                                "two  blanks",
                                                "\"double\" 'single'",
                                                "$(touch pwned); `touch pwned` | > x",
                                                "Документ Δ.docx",
                                                "-option-like",
                                                ""};
    ChildRunOptions options;
    options.outputFile = scratch.path() / "out";
    const auto outcome = runChildProcess("/usr/bin/printf", arguments, options);
    EXPECT_EQ(outcome.ending, ChildEnding::Exited);
    EXPECT_EQ(outcome.exitCode, 0);
    std::string expected;
    // Starts at 1 because item 0 is the format, which is applied and not printed: "two  blanks"
    // adds "two  blanks\n" and the final "" adds just "\n".
    for (std::size_t at = 1; at < arguments.size(); ++at)
        expected += arguments[at] + "\n";
    EXPECT_EQ(readWholeFile(options.outputFile), expected);
    EXPECT_FALSE(std::filesystem::exists("pwned"));
}

TEST(ChildProcess, EnvironmentChangesReplaceOrAddVariables) {
    ScratchDirectory scratch{testing::TemporaryFolder::Private};
    ChildRunOptions options;
    options.outputFile = scratch.path() / "out";
    options.environment = {"TMPDIR=/changed", "ZOLVARO_PROBE=1"};
    ASSERT_EQ(runChildProcess("/usr/bin/env", {}, options).exitCode, 0);
    // The newline put in front lets the first variable be found as "\nNAME=" like the others.
    // Without that anchor a search for "PATH=" would also match inside a longer name that ends in
    // PATH.
    const std::string environment = std::string("\n").append(readWholeFile(options.outputFile));
    EXPECT_NE(environment.find("\nTMPDIR=/changed\n"), std::string::npos);
    // The first and the last occurrence are the same only if there is one. Both would be npos for
    // a missing variable, which the check before this one rules out.
    EXPECT_EQ(environment.find("\nTMPDIR="), environment.rfind("\nTMPDIR=")) << "only once";
    EXPECT_NE(environment.find("\nZOLVARO_PROBE=1\n"), std::string::npos);
    EXPECT_NE(environment.find("\nPATH="), std::string::npos) << "the rest is inherited";
}

TEST(ChildProcess, EndingsAndExitCodes) {
    ChildRunOptions options;
    EXPECT_EQ(runChildProcess("/bin/true", {}, options).exitCode, 0);
    const auto failed = runChildProcess("/bin/sh", {"-c", "exit 3"}, options);
    EXPECT_EQ(failed.ending, ChildEnding::Exited);
    EXPECT_EQ(failed.exitCode, 3);
    // The shell sends the signal to itself ($$ is its own process id), so it ends by the signal
    // and has no exit code.
    const auto signalled = runChildProcess("/bin/sh", {"-c", "kill -TERM $$"}, options);
    EXPECT_EQ(signalled.ending, ChildEnding::Signalled);
    // A program that cannot be executed must not look like one that ran and failed, as it would
    // with the code 127 a shell gives.
    EXPECT_EQ(runChildProcess("/nonexistent/program", {}, options).ending, ChildEnding::NotStarted);
    // The program asked for next is one that started above, so only the output file can be the
    // reason for NotStarted.
    options.outputFile = "/nonexistent/directory/out";
    EXPECT_EQ(runChildProcess("/bin/true", {}, options).ending, ChildEnding::NotStarted)
        << "no place for the output: nothing is started";
}

// Whether `pid` is gone or only a zombie waiting for its new parent.
bool hasEnded(pid_t pid) {
    // No text counts as ended, since /proc has no entry for a process id that is gone.
    const std::string stat = readFileIfPresent("/proc/" + std::to_string(pid) + "/stat");
    // The command name stands in parentheses and may itself contain blanks or ')', so the last ')'
    // is the one to count from. In "123 (sleep) Z 1" it is at 10, and the state letter is two
    // further on, at 12.
    const auto close = stat.rfind(')');
    // A zombie counts as ended because it runs no more, and when its new parent collects it is
    // outside the test's control. A text without ')' counts as still running.
    return stat.empty() || (close != std::string::npos && stat.substr(close + 2, 1) == "Z");
}

// The background child of the program died with it (within two seconds).
void expectEndedSoon(pid_t grandchild) {
    bool ended = false;
    // The grandchild is no child of the test, so waitpid cannot wait for it and its state has to
    // be polled: 100 looks 20 ms apart make the two seconds.
    for (int attempt = 0; attempt < 100 && !ended; ++attempt) {
        ended = hasEnded(grandchild);
        if (!ended)
            std::this_thread::sleep_for(20ms);
    }
    EXPECT_TRUE(ended) << "the background child of the program died with it";
}

TEST(ChildProcess, AnOverrunKillsTheWholeGroupAndReportsProgressMeanwhile) {
    ScratchDirectory scratch{testing::TemporaryFolder::Private};
    ChildRunOptions options;
    options.outputFile = scratch.path() / "out";
    options.timeout = 400ms;
    options.progressInterval = 100ms;
    std::vector<std::chrono::milliseconds> calls;
    options.progress = [&calls](std::chrono::milliseconds elapsed) { calls.push_back(elapsed); };
    const auto started = std::chrono::steady_clock::now();
    // The shell writes the process id of its background sleep ($!) to the output file and then
    // stays in the foreground sleep, so both are running when the 400 ms are over.
    const auto outcome =
        runChildProcess("/bin/sh", {"-c", "sleep 30 & echo $!; sleep 30; wait"}, options);
    EXPECT_EQ(outcome.ending, ChildEnding::TimedOut);
    // Far below the 30 s of the sleeps, so a run that merely waited for them to finish would fail
    // here.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);
    // Reports are due at about 0, 100, 200 and 300 ms. Two are enough, which leaves room for a
    // slow machine, and the assertion stops the test before front() could be called on an empty
    // list.
    ASSERT_GE(calls.size(), 2u);
    EXPECT_LT(calls.front(), 100ms) << "the first report comes as soon as the child runs";
    // The margin of 10 ms under the interval allows for rounding and timer inaccuracy.
    for (std::size_t at = 1; at < calls.size(); ++at)
        EXPECT_GE(calls[at] - calls[at - 1], 90ms);

    // The file holds the number and a newline, where stoi stops. An empty file makes it throw,
    // which fails the test too.
    expectEndedSoon(std::stoi(readWholeFile(options.outputFile)));
}

TEST(ChildProcess, ACancellationKillsTheWholeGroupLongBeforeTheTimeout) {
    ScratchDirectory scratch{testing::TemporaryFolder::Private};
    ChildRunOptions options;
    options.outputFile = scratch.path() / "out";
    options.timeout = 60s;
    options.progressInterval = 50ms;
    int reports = 0;
    options.progress = [&reports](std::chrono::milliseconds) { ++reports; };
    int questions = 0;
    // The answer turns true with the third report, due at about 100 ms (0, 50, 100), so the
    // cancellation comes at a known point of the run.
    options.cancelRequested = [&reports, &questions] {
        ++questions;
        return reports >= 3;
    };
    const auto started = std::chrono::steady_clock::now();
    const auto outcome =
        runChildProcess("/bin/sh", {"-c", "sleep 30 & echo $!; sleep 30; wait"}, options);
    EXPECT_EQ(outcome.ending, ChildEnding::Cancelled);
    EXPECT_EQ(outcome.exitCode, -1);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
    // Exactly 3 means that the cancellation was noticed before a fourth report went out.
    EXPECT_EQ(reports, 3);
    EXPECT_GT(questions, 3) << "asked between the reports too";
    expectEndedSoon(std::stoi(readWholeFile(options.outputFile)));
}

// Each form of waiting for the child's end, taken whether or not the system
// would choose it.
class ChildWatchingForm : public ::testing::TestWithParam<detail::ChildWatching> {
protected:
    ChildOutcome run(const std::string& program, const std::vector<std::string>& arguments,
                     const ChildRunOptions& options) {
        // Every run of this suite passes the parameter on here, so the same expectations hold for
        // each form and not just for the one runChildProcess would pick.
        return detail::runChildProcessWatched(GetParam(), program, arguments, options);
    }
};

TEST_P(ChildWatchingForm, TellsEndingsAndExitCodes) {
    const ChildRunOptions options;
    const struct {
        const char* script;
        ChildEnding ending;
        int exitCode;
    } cases[] = {
        {"exit 0", ChildEnding::Exited, 0},
        {"exit 3", ChildEnding::Exited, 3},
        {"sleep 0.2; exit 4", ChildEnding::Exited, 4}, // still running at the first look
        {"kill -TERM $$", ChildEnding::Signalled, -1},
    };
    for (const auto& expected : cases) {
        // Names the script in a failure message, as the checks in the loop are the same lines for
        // every case.
        SCOPED_TRACE(expected.script);
        const ChildOutcome outcome = run("/bin/sh", {"-c", expected.script}, options);
        EXPECT_EQ(outcome.ending, expected.ending);
        EXPECT_EQ(outcome.exitCode, expected.exitCode);
    }
}

TEST_P(ChildWatchingForm, KillsTheGroupOnAnOverrunAndOnACancellation) {
    ScratchDirectory scratch{testing::TemporaryFolder::Private};
    ChildRunOptions options;
    options.outputFile = scratch.path() / "out";
    options.timeout = 300ms;
    const auto started = std::chrono::steady_clock::now();
    const std::vector<std::string> arguments = {"-c", "sleep 30 & echo $!; sleep 30; wait"};
    EXPECT_EQ(run("/bin/sh", arguments, options).ending, ChildEnding::TimedOut);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);
    expectEndedSoon(std::stoi(readWholeFile(options.outputFile)));

    // With the timeout now far away, only the cancellation can end the second run before its
    // sleeps do.
    options.timeout = 60s;
    int questions = 0;
    // True for the fifth question alone and false again for a sixth, so a count of exactly 5 shows
    // that one "yes" is final and nothing is asked after it.
    options.cancelRequested = [&questions] { return ++questions == 5; };
    EXPECT_EQ(run("/bin/sh", arguments, options).ending, ChildEnding::Cancelled);
    EXPECT_EQ(questions, 5);
    expectEndedSoon(std::stoi(readWholeFile(options.outputFile)));
}

// A parent that ignores SIGCHLD has its children reaped by the system: the
// ending is not known, but the wait still ends with the child.
TEST_P(ChildWatchingForm, AChildReapedByTheSystemEndsTheWait) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction saved {};
    // The disposition belongs to the whole process, so the old one is kept and put back right
    // after the run, before any check and before other tests start children.
    ASSERT_EQ(::sigaction(SIGCHLD, &ignore, &saved), 0);
    ChildRunOptions options;
    // Long compared with the 0.1 s of the child: a wait that missed the end would come back as
    // TimedOut instead.
    options.timeout = 30s;
    const ChildOutcome outcome = run("/bin/sh", {"-c", "sleep 0.1"}, options);
    ::sigaction(SIGCHLD, &saved, nullptr);
    // The system has discarded the status, so no exit code may be claimed; the unknown ending is
    // told as Signalled and not as a success.
    EXPECT_EQ(outcome.ending, ChildEnding::Signalled);
}

// A watch given up before the child ended (an exception in a caller's
// progress report) does not leave it running, nor a zombie, nor hang.
TEST_P(ChildWatchingForm, AWatchGivenUpKillsAndReapsTheChild) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // Child and parent both set the process group, so it exists before the watch is made,
    // whichever of them runs first. The child leaves by _exit and so never returns into the test
    // framework.
    if (child == 0) {
        ::setpgid(0, 0);
        ::pause();
        ::_exit(0);
    }
    ::setpgid(child, child);
    {
        // The inner block ends the watch's life before the checks below: its destructor has to do
        // the killing and the reaping.
        detail::ChildEndWatch watch(child, GetParam());
        // The child sits in pause(), so neither a mere look (0 ms) nor a short wait may report an
        // end.
        EXPECT_FALSE(watch.waitForEnd(0ms));
        EXPECT_FALSE(watch.waitForEnd(50ms));
    }
    int status = 0;
    // WNOHANG keeps a failure from hanging the test: 0 would mean a child still running, its
    // process id a zombie left behind, and -1 with ECHILD that there is no such child any more.
    EXPECT_EQ(::waitpid(child, &status, WNOHANG), -1) << "reaped already";
    EXPECT_EQ(errno, ECHILD);
}

INSTANTIATE_TEST_SUITE_P(EachForm, ChildWatchingForm,
                         ::testing::Values(detail::ChildWatching::ProcessDescriptor,
                                           detail::ChildWatching::WaitingThread,
                                           detail::ChildWatching::Looking),
                         [](const auto& form) -> std::string {
                             // The text becomes the last part of the test's name, so it may hold
                             // only letters, digits and underscores.
                             switch (form.param) {
                             case detail::ChildWatching::ProcessDescriptor:
                                 return "ProcessDescriptor";
                             case detail::ChildWatching::WaitingThread:
                                 return "WaitingThread";
                             case detail::ChildWatching::Looking:
                                 return "Looking";
                             }
                             // Reached only by a value that matches no case; GoogleTest refuses an
                             // empty name, so such a parameter would not go unnoticed.
                             return "";
                         });

TEST(ChildEndWatch, TakesAProcessDescriptorWhereTheKernelGivesOne) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        ::_exit(7);
    // No form is given here, unlike in the suite above, so the watch makes its own choice, which
    // is checked at the end.
    detail::ChildEndWatch watch(child);
    const std::optional<int> status = watch.waitForEnd(10s);
    ASSERT_TRUE(status);
    // The watch hands out the raw wait status, which needs the macros: an exit with 7 is not the
    // number 7 in it.
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 7);
    // Linux 5.3 and later give one; the build machines run newer kernels.
    EXPECT_EQ(watch.form(), detail::ChildWatching::ProcessDescriptor);
}

TEST(FindExecutableProgram, LooksUpNamesOnThePathAndTakesPathsAsTheyAre) {
    ScratchDirectory scratch{testing::TemporaryFolder::Private};
    const auto script = scratch.path() / "tool";
    testing::writeWholeFile(script, "#!/bin/sh\n");
    const auto plain = scratch.path() / "plain";
    testing::writeWholeFile(plain, "not executable");
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    // Copied into a string because setenv may invalidate what getenv returned. The old value has
    // to come back, since later tests share this environment.
    const std::string savedPath = std::getenv("PATH");
    ::setenv("PATH", ("/nonexistent::" + scratch.path().string()).c_str(), 1);
    // The folder comes last on the PATH, after one that does not exist and an empty entry, so
    // neither may end the search.
    EXPECT_EQ(findExecutableProgram("tool"), script);
    // Lies in the same folder as the script but lacks the execute permission.
    EXPECT_EQ(findExecutableProgram("plain"), std::filesystem::path());
    EXPECT_EQ(findExecutableProgram("missing"), std::filesystem::path());
    ::setenv("PATH", savedPath.c_str(), 1);
    // PATH has its old value again and no longer names the folder, so the script is found by its
    // path alone.
    EXPECT_EQ(findExecutableProgram(script.string()), script);
    EXPECT_EQ(findExecutableProgram(plain.string()), std::filesystem::path());
    // Directories usually carry the execute permission as well, so testing that permission alone
    // would let this one through.
    EXPECT_EQ(findExecutableProgram(scratch.path().string()), std::filesystem::path())
        << "a directory is no program";
    EXPECT_EQ(findExecutableProgram(""), std::filesystem::path());
}

} // namespace
} // namespace zolvaro
