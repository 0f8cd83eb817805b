// The session actions beyond answer entry; see session_hooks.h. Each action
// reads the window's controls, hands them to the plain step that decides
// (answer_checking.h, session_clocks.h, session_end.h, hint_window.h,
// protocol/result_window.h) and applies what that step decided to the
// window, in the order the step's header gives.
#include "runner/session_hooks.h"

#include "markup/answer_matching.h"
#include "markup/shared_settings.h"
#include "markup/test_header.h"
#include "platform/toolkit.h"
#include "protocol/result_window.h"
#include "runner/answer_checking.h"
#include "runner/answer_entry.h"
#include "runner/hint_window.h"
#include "runner/question_navigation.h"
#include "runner/runner_state.h"
#include "runner/runner_texts.h"
#include "runner/session_clocks.h"
#include "runner/session_end.h"
#include "runner/session_recording.h"
#include "runner/test_loading.h"
#include "shell/message_dialog.h"
#include "shell/process_state.h"

#include <cassert>
#include <string>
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
    // With four items this reads lblAn1 to lblAn4; with twelve it stops at lblAn9.
    for (std::size_t label = 1; label <= itemCount && label <= 9; ++label) {
        const std::string name = "lblAn" + std::to_string(label);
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
        return GETPROPERTY(window, "txtDV", "Value").text();
    case AnswerKind::Date:
        return DATETEXT(GETPROPERTY(window, "txtDV", "Value").date());
    case AnswerKind::Order:
        // The size of rightAnswer serves as the number of items to order, and below as the number
        // of choices.
        return orderAnswerText(shownOrderNumbers(question.rightAnswer.size()));
    case AnswerKind::Choice:
        break;
    }
    return choiceAnswerText(state.ABUTOT, question.rightAnswer.size());
}

// What follows a judged answer: the grid row with its verdict and colour, the
// question closed, the statistics, and then the end or the next question.
void applyJudgedAnswer(RunnerState& state, const AnswerConfirmation& judged) {
    // The index needs no check here because OTREADY has already got a record for ROWQUE from
    // currentQuestion.
    GridRow& row = state.AGRID[static_cast<std::size_t>(state.ROWQUE) - 1];
    row.verdictDigit = judged.verdictDigit;
    SETPROPERTY(window, "Grid1", "Item", state.ROWQUE, row.cells());
    if (judged.enableGrid)
        SETPROPERTY(window, "Grid1", "Enabled", true);
    SETPROPERTY(window, "TmrQ", "Enabled", false);
    OTED(false);
    // The returned flag is not needed: judged.endsSession already says whether the session is
    // over.
    STATIS();
    if (judged.endsSession) {
        // ENDTEMA empties the grid and resets the window, so no further row may be opened after
        // it; hence the else.
        ENDTEMA(automaticSessionEnd);
    } else if (judged.advanceRow != 0) {
        // An advanceRow of 0 means stay where you are. Otherwise the grid is moved to the new row
        // before CLICKBIL is called.
        SETPROPERTY(window, "Grid1", "Value", judged.advanceRow);
        CLICKBIL();
    }
}

// Everything the results step needs, taken from the window, the session and
// the process once TIME2 is set.
SessionResults finishedSessionResults(const RunnerState& state) {
    const TestSettings& settings = sharedSettings().AINITEST;
    const ProcessState& process = processState();
    SessionResults results;
    results.AUSER = state.AUSER;
    ProtocolFacts& facts = results.facts;
    // Name and group come from the live boxes, so this has to run before returnWindowToIdle fills
    // txtFio with blanks.
    facts.userName = GETPROPERTY(window, "txtFio", "Value").text();
    facts.group = GETPROPERTY(window, "txtGrup", "Value").text();
    // A set endWallClockSeconds dates the protocol by that moment, matching TIME2. A session whose
    // last entry was made yesterday is thus dated yesterday, even if it is ended today.
    facts.date = state.endWallClockSeconds ? dateAt(*state.endWallClockSeconds) : todayDate();
    facts.interruption = state.interruption;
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

// TIME2: now, or the time of the last entry of a session ended as its
// record left it.
std::string sessionEndTimeOfDay(const RunnerState& state) {
    return state.endWallClockSeconds ? timeOfDayTextAt(*state.endWallClockSeconds)
                                     : currentTimeOfDayText();
}

// Has to follow finishedSessionResults, which reads both values. Without the reset, the next
// session would be reported with this one's interruption and end time.
void forgetInterruption(RunnerState& state) {
    state.interruption = SessionInterruption::None;
    state.endWallClockSeconds.reset();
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
    SETPROPERTY(window, "Start", "Caption", idle.startCaption);
    SETPROPERTY(window, "txtFio", "Enabled", true);
    SETPROPERTY(window, "txtFio", "Value", idle.nameBoxValue);
    DOMETHOD(window, "txtFio", "SetFocus");
    showStatisticsRows(idleStatistics());
    for (const char* clock : {"lblTT", "lblTQ"}) {
        SETPROPERTY(window, clock, "Caption", idle.clockLabel);
        SETPROPERTY(window, clock, "FontColor", unpackedColour(idleClockColour));
    }
    RELEASECONTROL(window, "txtDV");
    for (int number = 1; number <= 9; ++number) {
        const std::string digit = std::to_string(number);
        RELEASECONTROL(window, "lblAn" + digit);
        SETPROPERTY(window, "BOt" + digit, "Visible", true);
        SETPROPERTY(window, "LOt" + digit, "Visible", true);
        SETPROPERTY(window, "LOt" + digit, "Enabled", true);
    }
    DOMETHOD(window, "Grid1", "DeleteAllItems");
    SETPROPERTY(window, "Grid1", "Enabled", true);
    state.OACTIVEX.Navigate(processState().PATHTMP + std::string(descriptionPageFileName));
    // Cleared as the last step, so LTEMA is still true while the result window is on screen.
    // ENDSESSIONONREQUEST allows for that by looking for the window itself.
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
    // Refused entries are recorded as well as judged ones. This comes before applyJudgedAnswer
    // because that may end the session, and a record accepts no entry after its finish.
    if (judged.outcome != ConfirmationOutcome::NoOpenQuestion)
        recordConfirmation(state, state.ROWQUE, judged);
    if (judged.outcome == ConfirmationOutcome::Refused) {
        MSG2(processState().CNAMEAPP, judged.message);
        // The time may run out while the message is open. The session is then over and the answer
        // box removed, so LTEMA is looked at again before the focus is set.
        if (judged.focusAnswerBox && state.LTEMA)
            DOMETHOD(window, "txtDV", "SetFocus");
    } else if (judged.outcome == ConfirmationOutcome::Judged) {
        applyJudgedAnswer(state, judged);
    }
}

void TIMERTST() {
    RunnerState& state = runnerState();
    // The clock stays off while the minute is handled and is switched on again only if time is
    // left, so no minute is counted behind the message.
    SETPROPERTY(window, "TmrTst", "Enabled", false);
    const TestMinuteStep step = countTestMinute(state.NTMR1, state.ATEMA.timeLimitMinutes);
    // Recorded after the count and before the limit is acted on, so that the last minute precedes
    // the finish of the record.
    recordSessionEvent(state, EntryKind::Clock);
    SETPROPERTY(window, "lblTT", "Caption", step.label);
    if (!step.timeIsUp) {
        SETPROPERTY(window, "TmrTst", "Enabled", true);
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
    // Writes a clock entry at 60, 120, 180 seconds and so on, not every second. After a break-off
    // at 119 seconds, the latest entry from this clock still says 60.
    if (state.AUSER[static_cast<std::size_t>(state.ROWQUE) - 1].seconds % 60 == 0)
        recordSessionEvent(state, EntryKind::Clock);
    SETPROPERTY(window, "TmrQ", "Enabled", false);
    SETPROPERTY(window, "lblTQ", "Caption", step.label);
    SETPROPERTY(window, "TmrQ", "Enabled", true);
}

void ENDTEMA(int mode) {
    assert(mode == stopSessionMode || mode == automaticSessionEnd);
    RunnerState& state = runnerState();
    const EndConfirmation confirmation = endConfirmation(mode);
    // Without a question the answer is set to 1, a value goesOnToEnd ignores in the automatic
    // mode.
    const int answer = confirmation.asks ? MSG2(processState().CNAMEAPP, confirmation.question,
                                                confirmation.captions)
                                         : 1;
    if (!goesOnToEnd(mode, answer, state.LTEMA))
        return;
    DOEVENTS();
    state.TIME2 = sessionEndTimeOfDay(state);
    SETPROPERTY(window, "TmrTst", "Enabled", false);
    OTED(false);
    // The results are written and the session record finished before the result window opens, so a
    // program end requested while it is open finds nothing left to write.
    const SessionResultsOutcome outcome = writeSessionResults(finishedSessionResults(state));
    finishSessionRecord(state, outcome);
    forgetInterruption(state);
    presentSessionResults(outcome);
    returnWindowToIdle(state);
}

void ENDSESSIONONREQUEST() {
    RunnerState& state = runnerState();
    // An open result window means ENDTEMA has written the results already although LTEMA is still
    // true; going on would write them twice.
    if (!state.LTEMA || ISWINDOWDEFINED(std::string(resultWindowName)))
        return;
    state.TIME2 = sessionEndTimeOfDay(state);
    SETPROPERTY(window, "TmrTst", "Enabled", false);
    OTED(false);
    finishSessionRecord(state, writeSessionResults(finishedSessionResults(state)));
    forgetInterruption(state);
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
