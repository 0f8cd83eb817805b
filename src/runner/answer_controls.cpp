// The controls of answer entry; see answer_controls.h.
#include "runner/answer_controls.h"

#include "markup/shared_settings.h"
#include "markup/text.h"
#include "platform/toolkit.h"
#include "runner/answer_entry.h"
#include "runner/assistive_texts.h"
#include "runner/runner_controls.h"
#include "runner/runner_state.h"
#include "runner/runner_texts.h"
#include "runner/window_layout.h"

#include <cassert>
#include <vector>

namespace zolvaro {

namespace {

const std::string window = runnerWindowName;

// `ROWQUE` counts rows from 1, so row 1 is `AUSER[0]`. With 0, a negative row or a row past the
// last record the result is null, and both builders below then leave the window as it is. The
// pointer leads into `state.AUSER` and holds only while that vector is not resized.
const QuestionRecord* currentRecord(const RunnerState& state) {
    if (state.ROWQUE < 1 || state.ROWQUE > static_cast<int>(state.AUSER.size()))
        return nullptr;
    return &state.AUSER[static_cast<std::size_t>(state.ROWQUE) - 1];
}

Placement placementOf(const PixelRectangle& place) {
    return {place.column, place.row, place.width, place.height};
}

// Shows button `number` (1 to 9) pressed or released.
void paintChoiceButton(const RunnerState& state, int number, bool pressed) {
    const std::string digit = std::to_string(number);
    SETPROPERTY(window, choicePicturePrefix + digit, "Picture",
                pressed ? state.pictures.CPICTBUT1 : state.pictures.CPICTBUT0);
    // The picture is painted before the digit changes colour. Painted at once
    // rather than by letting every waiting event through: a key typed right
    // after this one must wait for this one's answer (the next digit, or the
    // Enter that confirms).
    DOMETHOD(window, choicePicturePrefix + digit, "Repaint");
    SETPROPERTY(window, choiceLabelPrefix + digit, "FontColor", pressed ? white : black);
    DOMETHOD(window, choiceLabelPrefix + digit, "Refresh");
    // The name carries the pressed state in words, so it has to be set again at each change,
    // together with the picture and the colour.
    SETPROPERTY(window, choiceLabelPrefix + digit, "AccessibleName",
                choiceButtonName(number, pressed));
    SETPROPERTY(window, choiceLabelPrefix + digit, "Pressed", pressed);
}

// The clicks on the order labels since they were built: the label's place
// and the number it showed before, the last click last.
struct OrderStep {
    int place;
    // Undo puts this number back directly, so it needs neither the item count nor a reversed wrap
    // from 1 to the highest number.
    int shownBefore;
};

// One list serves the click handler, `RANGEAN` and `UNDOORDERSTEP`. It lives as long as the
// program, not as long as the labels, which is why `RANGEAN` empties it.
std::vector<OrderStep>& orderSteps() {
    static std::vector<OrderStep> steps;
    return steps;
}

// The caption is where a label's number is kept: the next click reads it back from there. The
// accessible name is set in the same place so that the two cannot differ.
void showOrderNumber(int place, int number) {
    const std::string name = orderLabel(place);
    SETPROPERTY(window, name, "Caption", std::to_string(number));
    SETPROPERTY(window, name, "AccessibleName", orderLabelName(place, number));
}

void stepOrderLabel(int place, int itemCount) {
    const std::string name = orderLabel(place);
    const int shown = static_cast<int>(READNUMBER(GETPROPERTY(window, name, "Caption").text()));
    // Recorded before the caption changes, since the old number is gone afterwards. With 4 items,
    // a click on a label showing 4 records 4 and then shows 1.
    orderSteps().push_back({place, shown});
    showOrderNumber(place, nextOrderNumber(shown, itemCount));
}

} // namespace

// The last character of the control's name gives the button: a name ending in 3 toggles
// `ABUTOT[2]`. A final 0 or a character that is no digit is turned away before it can become an
// index.
void CLICKBUTOT(const std::string& name) {
    assert(!name.empty());
    const int number = name.back() - '0';
    if (number < 1 || number > 9)
        return;
    RunnerState& state = runnerState();
    // A reference, so the toggled state is written straight into the runner's state, from which
    // the painting below is then decided.
    std::string& entry = state.ABUTOT[static_cast<std::size_t>(number) - 1];
    entry = toggledButtonState(entry);
    paintChoiceButton(state, number, entry == "1");
}

void RESETBUTOT() {
    RunnerState& state = runnerState();
    for (int number = 1; number <= 9; ++number) {
        // The old states tell which buttons are drawn as pressed, so this loop has to run before
        // they are overwritten below. Buttons already released are not painted again.
        if (state.ABUTOT[static_cast<std::size_t>(number) - 1] != "0")
            paintChoiceButton(state, number, false);
    }
    state.ABUTOT = releasedChoiceButtons();
}

// Builds the entry box for the current question. "N" gives a numeric box, "D" a date box, and
// every other type that reaches this function a text box of at most 255 characters.
void DIRRECTAN() {
    const RunnerState& state = runnerState();
    const QuestionRecord* record = currentRecord(state);
    if (record == nullptr)
        return;
    TextBoxOptions options{.font = Font{"Courier", state.fonts.FONT16, true},
                           .background = sharedSettings().ACLR.colour1};
    AnswerBoxKind kind = AnswerBoxKind::Text;
    if (record->answerType == "N") {
        kind = AnswerBoxKind::Number;
        options.kind = TextBoxKind::Numeric;
        // The mask copies the shape of the key: a key of 12.5 gives 99.9, so the box offers two
        // places before the point and one after it.
        options.mask = numericMaskOfKey(record->rightAnswer);
        options.value = 0;
    } else if (record->answerType == "D") {
        kind = AnswerBoxKind::Date;
        options.kind = TextBoxKind::Date;
        options.value = Date{};
    } else {
        options.maxLength = 255;
    }
    // The place depends on `kind` as well as on the scale, so the box can be defined only after
    // the type has been settled above.
    DEFINETEXTBOX(window, answerBox, placementOf(answerBoxPlace(state.scale, kind)), options);
    SETPROPERTY(window, answerBox, "AccessibleName", answerEntryCaption());
    // Tab reads on from the question's hint to the answer, then to "OtR".
    DOMETHOD(window, answerBox, "TabAfter", std::string(litHintButton));
}

// Builds all nine labels whatever the question, each showing its own place at first. The key's
// length is the number of items: with a key of 4 characters, labels 5 to 9 are there but disabled.
void RANGEAN() {
    const RunnerState& state = runnerState();
    const QuestionRecord* record = currentRecord(state);
    if (record == nullptr)
        return;
    const int itemCount = static_cast<int>(record->rightAnswer.size());
    const Colour background = sharedSettings().ACLR.colour3;
    // The recorded steps belong to the labels of an earlier question. Left in place, an undo would
    // write one of their numbers into a new label.
    orderSteps().clear();
    for (int number = 1; number <= 9; ++number) {
        const std::string name = orderLabel(number);
        // The click handler captures the number and the item count by value because it runs after
        // this function has returned, when references to them would dangle.
        DEFINELABEL(window, name, placementOf(orderLabelPlace(state.scale, number)),
                    {.text = std::to_string(number),
                     .font = Font{"Arial", state.fonts.FONT14, true},
                     .fontColour = white,
                     .background = background,
                     .alignment = Alignment::Centre,
                     .border = Border::Sunken,
                     .onClick = [number, itemCount] { stepOrderLabel(number, itemCount); }});
        SETPROPERTY(window, name, "AccessibleName", orderLabelName(number, number));
        // Chains the labels in ascending order: the first follows the hint button, each later one
        // the label that the previous turn of the loop defined.
        DOMETHOD(window, name, "TabAfter",
                 number == 1 ? std::string(litHintButton) : orderLabel(number - 1));
        if (number > itemCount)
            SETPROPERTY(window, name, "Enabled", false);
        DOMETHOD(window, name, "Refresh");
    }
}

// Takes back the latest click, and repeated calls go further back. If label 2 was clicked from 2
// to 3 to 4, the first call shows 3 and the second 2. With no steps left nothing happens.
void UNDOORDERSTEP() {
    std::vector<OrderStep>& steps = orderSteps();
    if (steps.empty())
        return;
    // Copied, not referenced, because `pop_back` destroys the element.
    const OrderStep step = steps.back();
    steps.pop_back();
    // The label may no longer be defined when the undo arrives; the step is dropped all the same.
    if (ISCONTROLDEFINED(window, orderLabel(step.place)))
        showOrderNumber(step.place, step.shownBefore);
}

} // namespace zolvaro
