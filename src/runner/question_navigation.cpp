// Question navigation; see question_navigation.h.
#include "runner/question_navigation.h"

#include "markup/shared_settings.h"
#include "platform/toolkit.h"
#include "runner/answer_controls.h"
#include "runner/clock_and_statistics.h"
#include "runner/page.h"
#include "runner/runner_controls.h"
#include "runner/runner_state.h"
#include "runner/runner_texts.h"
#include "runner/session_recording.h"
#include "runner/session_rules.h"
#include "runner/test_loading.h"
#include "shell/message_dialog.h"
#include "shell/process_state.h"
#include "storage/file.h"

namespace zolvaro {

namespace {

// Opens and closes the questions of a running session in the runner window. OTED takes the current
// row from the grid into ROWQUE and brings the controls to a neutral state; CLICKBIL checks that
// the row may be opened, calls OTED, then writes and shows the page, sets up the entry controls
// and starts the question's clock. Both work on the shared runner state, where ROWQUE counts from
// 1 and picks the entry of AUSER and AGRID.
const std::string window = runnerWindowName;

// The record of the current row, or none when ROWQUE is no row of the session.
QuestionRecord* currentRecord(RunnerState& state) {
    // Row 3 gives AUSER[2]. The pointer leads into the vector, so it must not be kept across a
    // change of AUSER's size.
    if (state.ROWQUE < 1 || state.ROWQUE > static_cast<int>(state.AUSER.size()))
        return nullptr;
    return &state.AUSER[static_cast<std::size_t>(state.ROWQUE) - 1];
}

void showPage(RunnerState& state, std::string_view fileName) {
    state.OACTIVEX.Navigate(processState().PATHTMP + std::string(fileName));
}

// Writes "que.htm" for the question, replacing the page of the last one.
void writeQuestionPage(const QuestionRecord& record) {
    WRITEPAGEPICTURES(record.textHtml);
    const std::string path = processState().PATHTMP + std::string(questionPageFileName);
    File file = File::createOrTruncate(path);
    const std::string page = pageText(record.textHtml);
    file.writeAll(page.data(), page.size());
    file.close();
}

void setChoiceButtonsShown(bool shown, std::size_t pressable) {
    for (std::size_t number = 1; number <= 9; ++number) {
        const std::string digit = std::to_string(number);
        SETPROPERTY(window, choicePicturePrefix + digit, "Visible", shown);
        SETPROPERTY(window, choiceLabelPrefix + digit, "Visible", shown);
        // With 4 pressable, labels 1 to 4 are enabled and 5 to 9 stay visible but disabled. Hidden
        // labels keep their enabled state.
        if (shown)
            SETPROPERTY(window, choiceLabelPrefix + digit, "Enabled", number <= pressable);
    }
}

// The entry controls of the question's answer kind.
void showEntryControls(const QuestionRecord& record) {
    // Removed whatever the new kind is: CLICKBIL gives the focus to this box whenever it exists,
    // so one left from the last question would take it.
    RELEASECONTROL(window, answerBox);
    for (int number = 1; number <= 9; ++number) {
        const std::string name = orderLabel(number);
        if (ISCONTROLDEFINED(window, name)) {
            SETPROPERTY(window, name, "Enabled", true);
            RELEASECONTROL(window, name);
        }
    }
    const std::string& type = record.answerType;
    if (type == "S" || type == "N" || type == "D") {
        setChoiceButtonsShown(false, 0);
        DIRRECTAN();
    } else if (type == "R") {
        setChoiceButtonsShown(false, 0);
        RANGEAN();
    } else {
        setChoiceButtonsShown(true, record.rightAnswer.size());
    }
}

} // namespace

void OTED(bool open) {
    RunnerState& state = runnerState();
    // Done even without a session, so ROWQUE follows the grid in either case.
    state.ROWQUE = GETPROPERTY(window, questionGrid, "Value").integer();
    if (!state.LTEMA)
        return;
    for (const std::string& entry : state.ABUTOT) {
        if (entry == "1") {
            RESETBUTOT();
            break;
        }
    }
    if (!open) {
        // The confirm button still tells here whether a question was open, so this must come
        // before it is set below. The blank page replaces only an open question's page.
        if (GETPROPERTY(window, confirmButton, "Enabled").flag())
            showPage(state, blankPageFileName);
        SETPROPERTY(window, questionNumberLabel, "Caption", std::string());
    } else if (const QuestionRecord* record = currentRecord(state)) {
        SETPROPERTY(window, questionClock, "Caption", threeDigitLabel(record->seconds));
    }
    SETPROPERTY(window, confirmButton, "Enabled", open);
    // Off for opening as well; CLICKBIL switches the timer, and the hints where offered, on again
    // once the question is shown.
    SETPROPERTY(window, questionTimer, "Enabled", false);
    SETPROPERTY(window, hintButton, "Enabled", false);
    SETPROPERTY(window, litHintButton, "Enabled", false);
}

void CLICKBIL() {
    RunnerState& state = runnerState();
    const QuestionRecord* record = currentRecord(state);
    if (!state.LTEMA || state.ROWQUE == 0 || record == nullptr)
        return;
    const TestSettings& settings = sharedSettings().AINITEST;
    // Checked before anything in the window changes, so a refusal leaves the controls as they
    // were.
    if (!mayOpenQuestion(static_cast<int>(record->verdict), record->attempts, settings.Rep)) {
        MSG2(processState().CNAMEAPP, ALANGMSG(5));
        return;
    }
    if (settings.Next == 1)
        SETPROPERTY(window, questionGrid, "Enabled", false);
    OTED(true);
    // Fetched again because OTED reads ROWQUE anew from the grid, and the earlier pointer may
    // belong to another row.
    record = currentRecord(state);
    if (record == nullptr)
        return;
    recordSessionEvent(state, EntryKind::Opening, state.ROWQUE);
    writeQuestionPage(*record);
    showPage(state, questionPageFileName);
    SETPROPERTY(window, questionNumberLabel, "Caption",
                questionCaption(state.AGRID[static_cast<std::size_t>(state.ROWQUE) - 1].label));
    showEntryControls(*record);
    const bool hint = offersHint(settings.Hint, record->hintHtml);
    SETPROPERTY(window, hintButton, "Enabled", hint);
    SETPROPERTY(window, litHintButton, "Enabled", hint);
    // Started after the page and the controls are set up, so that this work is not counted as the
    // pupil's time.
    SETPROPERTY(window, questionTimer, "Enabled", true);
    if (ISCONTROLDEFINED(window, answerBox))
        DOMETHOD(window, answerBox, "SetFocus");
}

} // namespace zolvaro
