// What keeping a session's record costs a confirmation: appending one entry
// and handing it to the disk (fdatasync), for sessions of 6, 200 and 1000
// asked questions (every entry carries every question's clock), beside the
// window work of the same confirmation (OTREADY on an open choice question
// of the runner window), with and without the record; and what the clocks'
// entry written every five seconds of a session costs, fdatasync included.
//
// The records go to a state folder in the current directory: run the
// program from a folder on the disk the users' homes are on.
#include "markup/initest.h"
#include "markup/windows1251.h"
#include "platform/process_environment.h"
#include "platform/toolkit.h"
#include "runner/question_navigation.h"
#include "runner/runner_controls.h"
#include "runner/runner_state.h"
#include "runner/runner_window.h"
#include "runner/session_hooks.h"
#include "runner/session_record_file.h"
#include "runner/session_start.h"
#include "runner/test_loading.h"
#include "shell/message_dialog.h"
#include "shell/process_state.h"
#include "storage/compressed_text.h"
#include "storage/resource_store.h"
#include "support/toolkit_testing.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

namespace zolvaro {
namespace {

constexpr int questionCount = 200;

const std::string stateFolder = (std::filesystem::current_path() / "bench-state").string();

void useStateFolder(const std::string& folder) {
    ::setenv("XDG_STATE_HOME", folder.c_str(), 1);
}

// The start of a session of the benchmark's `range(0)` asked questions,
// written into `record`.
SessionEntry beginSession(benchmark::State& state, SessionRecordFile& record,
                          std::uint64_t testIdentity) {
    useStateFolder(stateFolder);
    const int asked = static_cast<int>(state.range(0));
    SessionEntry start;
    start.kind = EntryKind::Start;
    start.testIdentity = testIdentity;
    start.userName = "Иванов И И"_cp1251;
    start.TIME1 = "10:00:00";
    start.questionSeconds.assign(static_cast<std::size_t>(asked), 0);
    for (int number = 1; number <= asked; ++number)
        start.sourceNumbers.push_back(number);
    if (!record.begin(start))
        state.SkipWithError("no record could be made");
    return start;
}

void BM_AppendConfirmationEntry(benchmark::State& state) {
    SessionRecordFile record;
    const SessionEntry start = beginSession(state, record, 0x5e55104);
    SessionEntry confirmation;
    confirmation.kind = EntryKind::Confirmation;
    confirmation.questionSeconds = start.questionSeconds;
    confirmation.row = 1;
    confirmation.verdict = Verdict::Right;
    confirmation.answer.assign(4, '1');
    confirmation.verdictDigit.assign(1, '2');
    int attempts = 0;
    for (auto _ : state) {
        confirmation.attempts = ++attempts;
        confirmation.wallClockSeconds = std::time(nullptr);
        if (!record.append(confirmation))
            state.SkipWithError("the entry was not written");
    }
    record.finish();
}
BENCHMARK(BM_AppendConfirmationEntry)->Arg(6)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The entry "TmrSes" writes every five seconds: the clocks alone.
void BM_AppendClockEntry(benchmark::State& state) {
    SessionRecordFile record;
    const SessionEntry start = beginSession(state, record, 0x5e55105);
    SessionEntry clock;
    clock.kind = EntryKind::Clock;
    clock.questionSeconds = start.questionSeconds;
    for (auto _ : state) {
        clock.workingSeconds += 5;
        clock.questionSeconds[0] += 5;
        clock.wallClockSeconds = std::time(nullptr);
        if (!record.append(clock))
            state.SkipWithError("the entry was not written");
    }
    record.finish();
}
BENCHMARK(BM_AppendClockEntry)->Arg(6)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);

// A copy of this program carrying 200 choice questions, the grid free, one
// attempt each, no automatic advance, no journal.
const std::string& testExecutable() {
    static const std::string path = [] {
        const std::string folder = createPrivateTemporaryDirectory();
        const std::string executable = folder + "Record.exe";
        std::filesystem::copy_file(runningExecutablePath(), executable);
        std::string text = settingsLine("1,1,2,2,1,2,2,1,2, 1,2,1,0");
        text.append("<html><body>\r\nHEADER ").append("Тест"_cp1251).append(":");
        text.append(std::to_string(questionCount)).append(":0:0 HEADER\r\n");
        for (int k = 1; k <= questionCount; ++k) {
            const std::string tag = "QUN" + std::to_string(k);
            text.append(tag).append(" TEXT <p>").append("Вопрос"_cp1251).append(" ");
            text.append(std::to_string(k)).append("</p> TEXT ANSW 0101 ANSW ").append(tag);
            text.append("\r\n");
        }
        text += "</body></html>";
        STRINGTORES(executable, "TEST", "TDATA", COMPRESSTEXT(text));
        return executable;
    }();
    return path;
}

void startSessionInWindow() {
    RunnerState& runner = runnerState();
    // The session before is dropped with its record, as an ended one's goes.
    runner.sessionRecord.finish();
    runner.LTEMA = false;
    if (ISWINDOWDEFINED(runnerWindowName)) {
        DOMETHOD(runnerWindowName, questionGrid, "DeleteAllItems");
        SETPROPERTY(runnerWindowName, nameBox, "Enabled", true);
    } else {
        ProcessState& process = processState();
        process = ProcessState{};
        setExecutablePaths(process, testExecutable());
        process.PATHTMP = createPrivateTemporaryDirectory();
        process.CTITAPP = mainWindowTitle(Role::Runner, process.FILESTART);
        runner.testModulePath = testExecutable();
        PREPARERUNNER(runner, 800, 600);
        BUILDRUNNERWINDOW(runner);
        testing::showWindow(runnerWindowName);
        testing::type(runnerWindowName, nameBox, "Иванов");
    }
    STARTTEMA();
}

// Arg 1 keeps the record, 0 runs the session without one (its folder cannot
// be made).
void BM_ConfirmationWindowWork(benchmark::State& state) {
    const bool recording = state.range(0) == 1;
    testing::onWindowShown([](const std::string& window) {
        if (window == messageDialogName)
            testing::click(messageDialogName, messageFirstButton);
    });
    useStateFolder(recording ? stateFolder : "/proc/no-state-here");
    startSessionInWindow();
    if (runnerState().sessionRecord.isHeld() != recording)
        state.SkipWithError("the record is not as asked");
    int row = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The last question is never answered: its answer would end the
        // session, and the results would be timed with it.
        if (++row >= questionCount) {
            startSessionInWindow();
            row = 1;
        }
        SETPROPERTY(runnerWindowName, questionGrid, "Value", row);
        CLICKBIL();
        testing::click(runnerWindowName, choiceLabel(2));
        testing::click(runnerWindowName, choiceLabel(4));
        state.ResumeTiming();
        OTREADY();
    }
    runnerState().sessionRecord.finish();
    runnerState().LTEMA = false;
    testing::onWindowShown({});
    testing::releaseAllWindows();
}
BENCHMARK(BM_ConfirmationWindowWork)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace zolvaro
