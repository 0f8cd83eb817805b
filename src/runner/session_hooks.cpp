// The session actions beyond answer entry; see session_hooks.h. Each action
// reads the window's controls, hands them to the plain step that decides
// (answer_checking.h, session_clocks.h, session_end.h, hint_window.h,
// protocol/result_window.h) and applies what that step decided to the
// window, in the order the step's header gives.
#include "runner/session_hooks.h"

#include "markup/answer_matching.h"
#include "markup/file_system_path.h"
#include "markup/shared_settings.h"
#include "markup/test_header.h"
#include "platform/toolkit.h"
#include "protocol/result_window.h"
#include "runner/answer_checking.h"
#include "runner/answer_entry.h"
#include "runner/hint_window.h"
#include "runner/question_navigation.h"
#include "runner/runner_controls.h"
#include "runner/runner_state.h"
#include "runner/runner_texts.h"
#include "runner/session_clocks.h"
#include "runner/session_end.h"
#include "runner/session_recording.h"
#include "runner/test_loading.h"
#include "shell/message_dialog.h"
#include "shell/process_state.h"

#include <cassert>
#include <ctime>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace zolvaro {

namespace {

// Judges answers, runs the two clocks, shows hints and ends sessions, all on the one RunnerState
// that runnerState() returns and on window controls addressed by name. OTREADY takes an entry from
// the controls, records the judgement and lets applyJudgedAnswer close the question, which then
// leads to ENDTEMA or to the next row. TIMERTST reaches ENDTEMA too when the time is up. Both ways
// of ending a session set TIME2 before finishedSessionResults collects it, and leave LTEMA false,
// which keeps a second end from running.
const std::string window{runnerWindowName};

// The open question's record, or null when the current row names none.
QuestionRecord* currentQuestion(RunnerState& state) {
    // ROWQUE counts from 1, so row 1 is AUSER[0]; 0 and rows past the last record give null. The
    // result points into state.AUSER and is valid only until that vector is resized or replaced.
    if (state.ROWQUE < 1 || state.ROWQUE > static_cast<int>(state.AUSER.size()))
        return nullptr;
    return &state.AUSER[static_cast<std::size_t>(state.ROWQUE) - 1];
}

// The numbers the order labels 1 to `itemCount` show (at most nine labels
// exist).
std::vector<int> shownOrderNumbers(std::size_t itemCount) {
    std::vector<int> numbers;
    for (std::size_t label = 1; label <= itemCount && label <= 9; ++label) {
        const std::string name = orderLabel(label);
        numbers.push_back(static_cast<int>(READNUMBER(GETPROPERTY(window, name, "Value").text())));
    }
    return numbers;
}

// The entry of the open question as its controls hold it (the forms are
// listed in answer_checking.h).
std::string enteredAnswer(const RunnerState& state, const QuestionRecord& question) {
    switch (answerKindOf(question.answerType)) {
    case AnswerKind::Text:
    case AnswerKind::Number: // the box writes the typed digits with the mask's decimals
        return GETPROPERTY(window, answerBox, "Value").text();
    case AnswerKind::Date:
        return DATETEXT(GETPROPERTY(window, answerBox, "Value").date());
    case AnswerKind::Order:
        return orderAnswerText(shownOrderNumbers(question.rightAnswer.size()));
    case AnswerKind::Choice:
        break;
    }
    return choiceAnswerText(state.ABUTOT, question.rightAnswer.size());
}

// What follows a judged answer: the grid row with its verdict and colour, the
// question closed, the statistics, and then the end or the next question.
void applyJudgedAnswer(RunnerState& state, const AnswerConfirmation& judged) {
    GridRow& row = state.AGRID[static_cast<std::size_t>(state.ROWQUE) - 1];
    row.verdictDigit = judged.verdictDigit;
    SETPROPERTY(window, questionGrid, "Item", state.ROWQUE, row.cells());
    if (judged.enableGrid)
        SETPROPERTY(window, questionGrid, "Enabled", true);
    SETPROPERTY(window, questionTimer, "Enabled", false);
    OTED(false);
    STATIS();
    if (judged.endsSession) {
        ENDTEMA(automaticSessionEnd);
    } else if (judged.advanceRow != 0) {
        SETPROPERTY(window, questionGrid, "Value", judged.advanceRow);
        CLICKBIL();
    }
}

// Everything the results step needs, taken from the window, the session and
// the process once TIME2 is set; the session ends at `endWallClockSeconds`
// (its date).
SessionResults finishedSessionResults(const RunnerState& state, std::int64_t endWallClockSeconds) {
    const TestSettings& settings = sharedSettings().AINITEST;
    const ProcessState& process = processState();
    SessionResults results;
    results.AUSER = state.AUSER;
    ProtocolFacts& facts = results.facts;
    facts.userName = GETPROPERTY(window, nameBox, "Value").text();
    facts.group = GETPROPERTY(window, groupBox, "Value").text();
    facts.date = dateAt(endWallClockSeconds);
    facts.continuity = state.continuity;
    facts.workingSeconds = state.workingSeconds;
    facts.TIME1 = state.TIME1;
    facts.TIME2 = state.TIME2;
    facts.title = state.ATEMA.title;
    facts.questionCount = state.ATEMA.questionCount;
    facts.askedCount = state.ATEMA.askedCount;
    facts.timeLimitMinutes = state.ATEMA.timeLimitMinutes;
    facts.Mix = settings.Mix;
    facts.Ind = settings.Ind;
    facts.Timer = settings.Timer;
    facts.Rep = settings.Rep;
    facts.Hint = settings.Hint;
    results.AREZULT = state.AREZULT;
    results.Log = settings.Log;
    results.FILESTARTFULL = process.FILESTARTFULL;
    results.PATHAPP = process.PATHAPP;
    results.PATHTMP = process.PATHTMP;
    results.testModulePath = state.testModulePath;
    return results;
}

// The end of the session: now, or the time of the last entry of a session
// ended as its record left it.
std::int64_t sessionEndWallClock(const RunnerState& state) {
    return state.endWallClockSeconds.value_or(static_cast<std::int64_t>(std::time(nullptr)));
}

// Whether `path` (a Windows-1251 path text from a record) names an existing
// test executable: the results of a session found in another copy of the
// test go beside the copy that began writing them.
bool isExistingExecutable(const std::string& path) {
    std::error_code error;
    return !path.empty() && path.ends_with(".exe") &&
           std::filesystem::is_regular_file(toFileSystemPath(path), error);
}

// The folder of `path` as PATHAPP holds one: up to its last separator.
std::string folderTextOf(const std::string& path) {
    ProcessState paths;
    setExecutablePaths(paths, path);
    return paths.PATHAPP;
}

void forgetInterruption(RunnerState& state) {
    state.continuity = SessionContinuity{};
    state.endWallClockSeconds.reset();
}

// The session's clocks stopped, TIME2 set, the open question closed, the
// record told that the results follow, and the results written.
SessionResultsOutcome writeResultsOfEndedSession(RunnerState& state) {
    const std::int64_t end = sessionEndWallClock(state);
    state.TIME2 = timeOfDayTextAt(end);
    SETPROPERTY(window, testTimer, "Enabled", false);
    SETPROPERTY(window, sessionSecondTimer, "Enabled", false);
    OTED(false);
    recordSessionFinishing(state, end, processState().FILESTARTFULL);
    const SessionResultsOutcome outcome = writeSessionResults(finishedSessionResults(state, end));
    finishSessionRecord(state, outcome);
    forgetInterruption(state);
    return outcome;
}

void showStatisticsRows(const StatisticsDisplay& display) {
    for (const StatisticsRow& row : display.rows) {
        SETPROPERTY(window, row.bar, "Value", row.value);
        SETPROPERTY(window, row.label, "Caption", row.text);
    }
}

// The window as it stands between sessions (session_end.h).
void returnWindowToIdle(RunnerState& state) {
    const IdleRunnerValues idle = idleRunnerValues();
    SETPROPERTY(window, startButton, "Caption", idle.startCaption);
    SETPROPERTY(window, nameBox, "Enabled", true);
    SETPROPERTY(window, nameBox, "Value", idle.nameBoxValue);
    DOMETHOD(window, nameBox, "SetFocus");
    showStatisticsRows(idleStatistics());
    for (const char* clock : {testClock, questionClock}) {
        SETPROPERTY(window, clock, "Caption", idle.clockLabel);
        SETPROPERTY(window, clock, "FontColor", unpackedColour(idleClockColour));
    }
    RELEASECONTROL(window, answerBox);
    for (int number = 1; number <= 9; ++number) {
        const std::string digit = std::to_string(number);
        RELEASECONTROL(window, orderLabelPrefix + digit);
        SETPROPERTY(window, choicePicturePrefix + digit, "Visible", true);
        SETPROPERTY(window, choiceLabelPrefix + digit, "Visible", true);
        SETPROPERTY(window, choiceLabelPrefix + digit, "Enabled", true);
    }
    DOMETHOD(window, questionGrid, "DeleteAllItems");
    SETPROPERTY(window, questionGrid, "Enabled", true);
    state.OACTIVEX.Navigate(processState().PATHTMP + std::string(descriptionPageFileName));
    state.LTEMA = false;
}

} // namespace

void OTREADY() {
    RunnerState& state = runnerState();
    const QuestionRecord* question = currentQuestion(state);
    if (question == nullptr)
        return;
    const std::string entry = enteredAnswer(state, *question);
    const AnswerConfirmation judged =
        confirmAnswer(state.AUSER, state.ROWQUE, entry, sharedSettings().AINITEST);
    if (judged.outcome != ConfirmationOutcome::NoOpenQuestion)
        recordConfirmation(state, state.ROWQUE, judged);
    if (judged.outcome == ConfirmationOutcome::Refused) {
        MSG2(processState().CNAMEAPP, judged.message);
        if (judged.focusAnswerBox && state.LTEMA)
            DOMETHOD(window, answerBox, "SetFocus");
    } else if (judged.outcome == ConfirmationOutcome::Judged) {
        applyJudgedAnswer(state, judged);
    }
}

void TIMERTST() {
    RunnerState& state = runnerState();
    SETPROPERTY(window, testTimer, "Enabled", false);
    const TestMinuteStep step = countTestMinute(state.NTMR1, state.ATEMA.timeLimitMinutes);
    recordSessionEvent(state, EntryKind::Clock);
    SETPROPERTY(window, testClock, "Caption", step.label);
    if (!step.timeIsUp) {
        // A session taken up again began with the rest of its minute.
        SETPROPERTY(window, testTimer, "Value", testMinuteMilliseconds);
        SETPROPERTY(window, testTimer, "Enabled", true);
        return;
    }
    MSG2(processState().CNAMEAPP, step.message);
    ENDTEMA(automaticSessionEnd);
}

void TIMERQ() {
    RunnerState& state = runnerState();
    const QuestionSecondStep step = countQuestionSecond(state.AUSER, state.ROWQUE);
    if (!step.counted)
        return;
    SETPROPERTY(window, questionTimer, "Enabled", false);
    SETPROPERTY(window, questionClock, "Caption", step.label);
    SETPROPERTY(window, questionTimer, "Enabled", true);
}

void ENDTEMA(int mode) {
    assert(mode == stopSessionMode || mode == automaticSessionEnd);
    RunnerState& state = runnerState();
    const EndConfirmation confirmation = endConfirmation(mode);
    const int answer = confirmation.asks ? MSG2(processState().CNAMEAPP, confirmation.question,
                                                confirmation.captions)
                                         : 1;
    if (!goesOnToEnd(mode, answer, state.LTEMA))
        return;
    DOEVENTS();
    const SessionResultsOutcome outcome = writeResultsOfEndedSession(state);
    presentSessionResults(outcome);
    returnWindowToIdle(state);
}

void countSessionSecond() {
    RunnerState& state = runnerState();
    if (!state.LTEMA)
        return;
    ++state.workingSeconds;
    if (state.workingSeconds % recordedClockSeconds == 0)
        recordSessionEvent(state, EntryKind::Clock);
}

void completeInterruptedResults(const RestoredSession& restored) {
    RunnerState& state = runnerState();
    SessionResults results = finishedSessionResults(state, restored.lastWallClockSeconds);
    results.AUSER = restored.records;
    ProtocolFacts& facts = results.facts;
    facts.userName = restored.userName;
    facts.group = restored.group;
    facts.continuity = restored.continuity;
    facts.workingSeconds = restored.workingSeconds;
    facts.TIME1 = restored.TIME1;
    facts.TIME2 = restored.TIME2.value_or(std::string());
    if (isExistingExecutable(restored.resultsPlace)) {
        results.FILESTARTFULL = restored.resultsPlace;
        results.PATHAPP = folderTextOf(restored.resultsPlace);
    }
    results.writing = ResultsWriting::CompletingEarlierAttempt;
    finishSessionRecord(state, writeSessionResults(results));
}

void ENDSESSIONONREQUEST() {
    RunnerState& state = runnerState();
    if (!state.LTEMA || ISWINDOWDEFINED(std::string(resultWindowName)))
        return;
    writeResultsOfEndedSession(state);
    state.LTEMA = false;
}

void SHOWHINT() {
    RunnerState& state = runnerState();
    const QuestionRecord* question = currentQuestion(state);
    if (question == nullptr)
        return;
    const GridRow& row = state.AGRID[static_cast<std::size_t>(state.ROWQUE) - 1];
    recordSessionEvent(state, EntryKind::Hint, state.ROWQUE);
    // The pictures are written out first so that they are in place when the hint page is shown.
    WRITEPAGEPICTURES(question->hintHtml);
    showHintWindow({question->hintHtml, row.label, processState().PATHTMP, window, state.scale});
}

bool STATIS() {
    const RunnerState& state = runnerState();
    const StatisticsDisplay display =
        statisticsDisplay(state.AUSER, clampedToInt(state.ATEMA.askedCount));
    // The setting governs the display alone; the result is worked out from the records either way.
    if (sharedSettings().AINITEST.Stat == 1)
        showStatisticsRows(display);
    return display.questionsLeft;
}

} // namespace zolvaro
