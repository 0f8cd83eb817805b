// What keeping a session's record costs a confirmation: appending one entry
// and handing it to the disk (fdatasync), for sessions of 6, 200 and 1000
// asked questions (the entry carries the clock of its question alone),
// beside the window work of the same confirmation (OTREADY on an open choice
// question of the runner window), with and without the record; what the
// clocks' entry written every five seconds of a session costs, fdatasync
// included; and a whole session's answers kept by the runner's recording
// steps, per answer and in the record's size, for 10, 100 and 1000
// questions.
//
// The records go to a state folder in the current directory (or /dev/shm
// where a benchmark says so): run the program from a folder on the disk the
// users' homes are on.
#include "markup/file_system_path.h"
#include "markup/initest.h"
#include "markup/windows1251.h"
#include "runner/core/runner_controls.h"
#include "runner/runner_window.h"
#include "runner/session/question_navigation.h"
#include "runner/session/record_file.h"
#include "runner/session/record_writing.h"
#include "runner/session/runner_state.h"
#include "runner/session/session_actions.h"
#include "runner/session/session_start.h"
#include "runner/session/test_loading.h"
#include "shell/message_dialog.h"
#include "shell/state/process_state.h"
#include "storage/compressed_text.h"
#include "storage/resource_store.h"
#include "support/toolkit_testing.h"
#include "system/process_environment.h"
#include "toolkit/toolkit.h"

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
void beginSession(benchmark::State& state, SessionRecordFile& record, std::uint64_t testIdentity) {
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
}

void BM_AppendConfirmationEntry(benchmark::State& state) {
    SessionRecordFile record;
    beginSession(state, record, 0x5e55104);
    SessionEntry confirmation;
    confirmation.kind = EntryKind::Confirmation;
    confirmation.row = 1;
    confirmation.verdict = Verdict::Right;
    confirmation.answer.assign(4, '1');
    confirmation.verdictDigit.assign(1, '2');
    int attempts = 0;
    for (auto _ : state) {
        confirmation.attempts = ++attempts;
        confirmation.changedClocks = {{1, attempts}};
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
    beginSession(state, record, 0x5e55105);
    SessionEntry clock;
    clock.kind = EntryKind::Clock;
    clock.changedClocks = {{1, 0}};
    for (auto _ : state) {
        clock.workingSeconds += 5;
        clock.changedClocks[0].seconds += 5;
        clock.wallClockSeconds = std::time(nullptr);
        if (!record.append(clock))
            state.SkipWithError("the entry was not written");
    }
    record.finish();
}
BENCHMARK(BM_AppendClockEntry)->Arg(6)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);

// A session of `range(0)` asked choice questions kept in its record by the
// runner's own recording steps, as a pupil answers them one after another:
// each answer writes the opening of its question and its judged
// confirmation, the clocks as they stand (the question's seven seconds on
// its clock). One iteration is one answer, both entries handed to the disk;
// `range(1)` 0 keeps the record in the current directory, 1 in /dev/shm,
// where handing it to the disk costs nothing and the time is the work alone.
// "record_bytes" is the record's size before the session's last answer.
void BM_RecordedAnswer(benchmark::State& state) {
    const int asked = static_cast<int>(state.range(0));
    const bool inMemory = state.range(1) == 1;
    useStateFolder(inMemory ? "/dev/shm/zolvaro-bench-state" : stateFolder);
    RunnerState& runner = runnerState();
    runner.CTHEME = "HEADER ";
    runner.CTHEME.append(std::to_string(asked)).append(" HEADER");
    QuestionRecord choice;
    choice.answerType.assign(1, '0');
    choice.rightAnswer.assign("0101");
    const auto beginSession = [&] {
        runner.sessionRecord.finish();
        runner.AUSER.assign(static_cast<std::size_t>(asked), choice);
        for (int row = 1; row <= asked; ++row)
            runner.AUSER[static_cast<std::size_t>(row) - 1].sourceNumber = row;
        runner.NTMR1 = 0;
        runner.workingSeconds = 0;
        runner.TIME1 = "10:00:00";
        if (!recordSessionStart(runner, "Иванов И И"_cp1251, "ФИ-11"_cp1251))
            state.SkipWithError("no record could be made");
    };
    AnswerConfirmation judged;
    judged.outcome = ConfirmationOutcome::Judged;
    judged.answer.assign("0101");
    judged.verdictDigit.assign(1, '2');
    const auto answer = [&](int row) {
        runner.ROWQUE = row;
        recordSessionEvent(runner, EntryKind::Opening, row);
        QuestionRecord& record = runner.AUSER[static_cast<std::size_t>(row) - 1];
        record.seconds += 7;
        record.attempts = 1;
        record.verdict = Verdict::Right;
        runner.workingSeconds += 7;
        recordConfirmation(runner, row, judged);
    };
    // One whole session, untimed, for the record's size.
    beginSession();
    for (int row = 1; row < asked; ++row)
        answer(row);
    state.counters["record_bytes"] = static_cast<double>(
        std::filesystem::file_size(toFileSystemPath(runner.sessionRecord.path())));
    beginSession();
    int row = 0;
    for (auto _ : state) {
        if (++row == asked) {
            state.PauseTiming();
            beginSession();
            row = 1;
            state.ResumeTiming();
        }
        answer(row);
    }
    runner.sessionRecord.finish();
}
BENCHMARK(BM_RecordedAnswer)
    ->ArgsProduct({{10, 100, 1000}, {0, 1}})
    ->ArgNames({"questions", "memory"})
    ->MinTime(2)
    ->Unit(benchmark::kMicrosecond);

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
    if (isWindowDefined(runnerWindowName)) {
        DOMETHOD(runnerWindowName, questionGrid, "DeleteAllItems");
        SETPROPERTY(runnerWindowName, nameBox, "Enabled", true);
    } else {
        ProcessState& process = processState();
        process = ProcessState{};
        setExecutablePaths(process, testExecutable());
        process.PATHTMP = createPrivateTemporaryDirectory();
        process.CTITAPP = mainWindowTitle(Role::Runner, process.FILESTART);
        runner.testModulePath = testExecutable();
        prepareRunner(runner, 800, 600);
        buildRunnerWindow(runner);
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
