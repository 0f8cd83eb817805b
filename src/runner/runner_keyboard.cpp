// The runner window's keys and its words for screen readers; see
// runner_keyboard.h.
#include "runner/runner_keyboard.h"

#include "markup/shared_settings.h"
#include "platform/toolkit.h"
#include "runner/answer_controls.h"
#include "runner/assistive_texts.h"
#include "runner/question_navigation.h"
#include "runner/runner_controls.h"
#include "runner/runner_state.h"
#include "runner/runner_texts.h"
#include "runner/session_end.h"
#include "runner/session_hooks.h"
#include "runner/session_start.h"

#include <algorithm>
#include <string>

namespace zolvaro {

namespace {

const std::string window = runnerWindowName;

bool questionIsOpen() {
    return runnerState().LTEMA && GETPROPERTY(window, confirmButton, "Enabled").flag();
}

// The entry of the open question takes the focus: its answer box, else "OtR",
// whose Enter confirms and whose neighbours by Tab are the choice buttons.
void focusOpenQuestion() {
    if (ISCONTROLDEFINED(window, answerBox))
        DOMETHOD(window, answerBox, "SetFocus");
    else
        DOMETHOD(window, confirmButton, "SetFocus");
}

void announceOpenQuestion(std::string prefix) {
    if (questionIsOpen()) {
        if (!prefix.empty())
            prefix += ". ";
        prefix += GETPROPERTY(window, questionNumberLabel, "Caption").text();
    }
    if (!prefix.empty())
        ANNOUNCE(window, prefix);
}

// A digit: the choice button or the order label of that number, when the
// open question has it and takes it.
void pressDigit(int number) {
    if (!questionIsOpen())
        return;
    const std::string digit = std::to_string(number);
    if (ISCONTROLDEFINED(window, orderLabelPrefix + digit))
        DOMETHOD(window, orderLabelPrefix + digit, "Click");
    else
        DOMETHOD(window, choiceLabelPrefix + digit, "Click");
}

// Up and Down outside the grid move its current row as they do in it, and
// give it the focus: from an answer box or "OtR" the pupil goes on to another
// question without Tab.
void stepGridRow(int step) {
    if (!runnerState().LTEMA || !GETPROPERTY(window, questionGrid, "Enabled").flag())
        return;
    const int rows = GETPROPERTY(window, questionGrid, "ItemCount").integer();
    const int current = GETPROPERTY(window, questionGrid, "Value").integer();
    if (rows == 0)
        return;
    const int next = current == 0 ? 1 : std::clamp(current + step, 1, rows);
    SETPROPERTY(window, questionGrid, "Value", next);
    DOMETHOD(window, questionGrid, "SetFocus");
}

// With no current row (right after "Start") the first question not yet
// answered becomes current, else the first; a grid without rows stays so.
void makeFirstUnansweredRowCurrent() {
    const RunnerState& state = runnerState();
    if (!state.LTEMA || GETPROPERTY(window, questionGrid, "Value").integer() != 0 ||
        state.AUSER.empty())
        return;
    const auto unanswered =
        std::find_if(state.AUSER.begin(), state.AUSER.end(), [](const QuestionRecord& record) {
            return record.verdict == Verdict::Unanswered;
        });
    const auto row = unanswered == state.AUSER.end() ? 1 : unanswered - state.AUSER.begin() + 1;
    SETPROPERTY(window, questionGrid, "Value", static_cast<int>(row));
}

void changePageTextSize(int percent) {
    if (percent == pageTextPercent())
        return;
    pageTextPercent() = percent;
    APPLYPAGETEXTSIZE();
}

} // namespace

void DEFINERUNNERKEYS() {
    DEFINEWINDOWKEY(window, NoModifier, Key::Enter, [] {
        if (questionIsOpen())
            CONFIRMANSWER();
    });
    DEFINEWINDOWKEY(window, NoModifier, Key::Escape, [] {
        if (runnerState().LTEMA)
            ENDTEMA(stopSessionMode);
    });
    DEFINEWINDOWKEY(window, NoModifier, Key::F1, OPENHINT);
    DEFINEWINDOWKEY(window, NoModifier, Key::Up, [] { stepGridRow(-1); });
    DEFINEWINDOWKEY(window, NoModifier, Key::Down, [] { stepGridRow(1); });
    // The boxes and the grid are named by what the labels beside them say;
    // the hint labels show only "?".
    SETPROPERTY(window, "", "AccessibleName", runnerWindowSpokenName(runnerState().ATEMA.title));
    SETPROPERTY(window, nameBox, "AccessibleName", ALANG(1));
    SETPROPERTY(window, groupBox, "AccessibleName", ALANG(2));
    SETPROPERTY(window, questionGrid, "AccessibleName", ALANG(3));
    // The grey "?" is the red one's shadow: one stop for Tab and for a
    // reader is enough.
    SETPROPERTY(window, hintButton, "TabStop", false);
    SETPROPERTY(window, hintButton, "AccessibleHidden", true);
    SETPROPERTY(window, litHintButton, "AccessibleName", hintToolTip());
    // A bar says the count its caption names; the caption over it and the
    // clocks' units (in the clocks' names) are not read again.
    for (const auto& [bar, caption] : {std::pair{rightAnswersBar, rightAnswersLabel},
                                       std::pair{wrongAnswersBar, wrongAnswersLabel},
                                       std::pair{remainingQuestionsBar, remainingQuestionsLabel}}) {
        SETPROPERTY(window, bar, "AccessibleName", GETPROPERTY(window, caption, "Caption").text());
        SETPROPERTY(window, caption, "AccessibleHidden", true);
    }
    SETPROPERTY(window, testClockUnit, "AccessibleHidden", true);
    SETPROPERTY(window, questionClockUnit, "AccessibleHidden", true);
    DEFINEWINDOWKEY(window, NoModifier, Key::Backspace, [] {
        if (questionIsOpen())
            UNDOORDERSTEP();
    });
    for (int number = 1; number <= 9; ++number) {
        DEFINEWINDOWKEY(window, NoModifier, letterKey(static_cast<char>('0' + number)),
                        [number] { pressDigit(number); });
        SETPROPERTY(window, choiceLabel(number), "AccessibleName", choiceButtonName(number, false));
        SETPROPERTY(window, choiceLabel(number), "Pressed", false);
    }
    DEFINEWINDOWKEY(window, ControlModifier, Key::Plus,
                    [] { changePageTextSize(enlargedPageTextPercent(pageTextPercent())); });
    DEFINEWINDOWKEY(window, ControlModifier, Key::Minus,
                    [] { changePageTextSize(reducedPageTextPercent(pageTextPercent())); });
    DEFINEWINDOWKEY(window, ControlModifier, letterKey('0'),
                    [] { changePageTextSize(normalPageTextPercent); });
}

void PRESSSTART() {
    if (runnerState().LTEMA) {
        ENDTEMA(stopSessionMode);
        return;
    }
    STARTTEMA();
    if (runnerState().LTEMA)
        DOMETHOD(window, questionGrid, "SetFocus");
}

void OPENQUESTION() {
    makeFirstUnansweredRowCurrent();
    CLICKBIL();
    if (!questionIsOpen())
        return;
    focusOpenQuestion();
    announceOpenQuestion({});
}

void CONFIRMANSWER() {
    RunnerState& state = runnerState();
    if (!questionIsOpen())
        return;
    const int row = state.ROWQUE;
    OTREADY();
    if (!state.LTEMA)
        return;
    // A refused answer ("Нет ответа !") leaves the same question open; a
    // judged one closes it, and the automatic advance opens another.
    const bool judged = !questionIsOpen() || state.ROWQUE != row;
    std::string verdict;
    if (judged && row >= 1 && row <= static_cast<int>(state.AGRID.size()))
        verdict = verdictAnnouncement(state.indicationSetting,
                                      state.AGRID[static_cast<std::size_t>(row) - 1].verdictDigit);
    if (questionIsOpen())
        focusOpenQuestion();
    else if (GETPROPERTY(window, questionGrid, "Enabled").flag())
        DOMETHOD(window, questionGrid, "SetFocus");
    if (judged)
        announceOpenQuestion(verdict);
}

void OPENHINT() {
    if (!runnerState().LTEMA || !GETPROPERTY(window, litHintButton, "Enabled").flag())
        return;
    const int before = pageTextPercent();
    SHOWHINT();
    if (pageTextPercent() != before)
        APPLYPAGETEXTSIZE();
}

void focusSessionEntry() {
    if (!runnerState().LTEMA)
        return;
    if (questionIsOpen())
        focusOpenQuestion();
    else if (GETPROPERTY(window, questionGrid, "Enabled").flag())
        DOMETHOD(window, questionGrid, "SetFocus");
}

void APPLYPAGETEXTSIZE() {
    RunnerState& state = runnerState();
    state.OWACTIVEX.rescaleShownPage(state.scale.KH() * pageTextPercent() / 100.0);
}

} // namespace zolvaro
