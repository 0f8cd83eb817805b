// The start of a session; see session_start.h.
#include "runner/session_start.h"

#include "markup/shared_settings.h"
#include "markup/tagged_text.h"
#include "markup/test_header.h"
#include "platform/toolkit.h"
#include "runner/clock_and_statistics.h"
#include "runner/question_navigation.h"
#include "runner/runner_controls.h"
#include "runner/runner_texts.h"
#include "runner/session_clocks.h"
#include "runner/session_hooks.h"
#include "runner/session_recording.h"
#include "runner/session_rules.h"
#include "shell/message_dialog.h"
#include "shell/process_state.h"

#include <ctime>

namespace zolvaro {

namespace {

// Takes the test from a filled-in name box to a running session. STARTTEMA turns back on a blank
// name, then rebuilds the question records and grid rows, resets the counters, records the start
// and hands over to enterSession. enterSession sets the controls from the state as it finds it, so
// the questions, grid rows and minutes counted must be in place before it is called.
const std::string window = runnerWindowName;

std::string currentTimeOfDay() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r fills the caller's own structure, so no static buffer is shared with other
    // callers.
    localtime_r(&now, &local);
    return timeOfDayText(local.tm_hour, local.tm_min, local.tm_sec);
}

// The test clock's label and timer at "Start", or as a session taken up
// again left them: the minutes counted already are not left, and its first
// minute is what was left of the minute it stopped in.
void startTestClock(const RunnerState& state) {
    TestClockStart clock =
        testClockAtStart(state.ATEMA.timeLimitMinutes, sharedSettings().AINITEST.Timer);
    // Without a time limit the timer and the label stay untouched.
    if (state.ATEMA.timeLimitMinutes <= 0)
        return;
    // With a limit of 40 and 15 minutes counted, the label is made from 25; with none counted, the
    // label from testClockAtStart stands.
    if (clock.runs && state.NTMR1 > 0)
        clock.label = threeDigitLabel(state.ATEMA.timeLimitMinutes - state.NTMR1);
    // The interval is set before the timer is enabled, so that the first tick already follows the
    // possibly shortened first minute.
    SETPROPERTY(window, testTimer, "Value",
                firstTestMinuteMilliseconds(state.workingSeconds, state.NTMR1));
    SETPROPERTY(window, testTimer, "Enabled", clock.runs);
    SETPROPERTY(window, testClock, "Caption", clock.label);
    if (clock.runs)
        SETPROPERTY(window, testClock, "FontColor", unpackedColour(runningClockColour));
}

void fillGrid(const RunnerState& state) {
    DOMETHOD(window, questionGrid, "DisableUpdate");
    for (const GridRow& row : state.AGRID)
        DOMETHOD(window, questionGrid, "AddItem", row.cells());
    DOMETHOD(window, questionGrid, "EnableUpdate");
}

} // namespace

// Fields not set here keep the defaults of QuestionRecord. The number kept is the question's
// number in the test, not its position in the session.
QuestionRecord startingQuestionRecord(const TaggedQuestion& question, int sourceNumber) {
    QuestionRecord record;
    record.sourceNumber = sourceNumber;
    record.textHtml = question.textHtml;
    record.answerType = question.answerType;
    record.rightAnswer = question.rightAnswer;
    record.hintHtml = question.hintHtml;
    return record;
}

void buildSessionQuestions(RunnerState& state) {
    const int order = sharedSettings().AINITEST.Mix;
    // state.random is dereferenced here, so it must be set before a session starts.
    const std::vector<int> numbers =
        selectQuestions(clampedToInt(state.ATEMA.questionCount),
                        clampedToInt(state.ATEMA.askedCount), order, *state.random);
    const QuestionTagIndex index(state.CTHEME);
    // Both lists are emptied first; otherwise a second start would append to the previous
    // session's questions and rows.
    state.AUSER.clear();
    state.AUSER.reserve(numbers.size());
    for (const int number : numbers)
        state.AUSER.push_back(startingQuestionRecord(index.question(number), number));
    const std::vector<std::string> labels = gridLabels(numbers, order);
    state.AGRID.clear();
    state.AGRID.reserve(labels.size());
    for (const std::string& label : labels)
        state.AGRID.push_back(GridRow{"0", label});
}

void STARTTEMA() {
    RunnerState& state = runnerState();
    // The name is checked before anything in the state changes, so a refused start leaves the
    // earlier records as they were.
    if (isBlankText(GETPROPERTY(window, nameBox, "Value").text())) {
        MSG2(processState().CNAMEAPP, ALANGMSG(2));
        DOMETHOD(window, nameBox, "SetFocus");
        return;
    }
    buildSessionQuestions(state);
    state.TIME1 = currentTimeOfDay();
    state.NTMR1 = 0;
    state.workingSeconds = 0;
    // The whole record is reset before the identifier is assigned; the other way round would wipe
    // the new identifier.
    state.continuity = SessionContinuity{};
    state.continuity.sessionIdentifier = newSessionIdentifier();
    state.endWallClockSeconds.reset();
    // Comes after the questions, start time and identifier are in the state that is passed along.
    recordSessionStart(state, GETPROPERTY(window, nameBox, "Value").text(),
                       GETPROPERTY(window, groupBox, "Value").text());
    enterSession(state);
}

void enterSession(RunnerState& state) {
    SETPROPERTY(window, startButton, "Caption", std::string(stopCaption));
    startTestClock(state);
    SETPROPERTY(window, sessionSecondTimer, "Enabled", true);
    SETPROPERTY(window, questionClock, "FontColor", unpackedColour(runningClockColour));
    state.LTEMA = true;
    SETPROPERTY(window, nameBox, "Enabled", false);
    OTED(false);
    STATIS();
    fillGrid(state);
}

} // namespace zolvaro
