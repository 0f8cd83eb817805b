// Judging a confirmed answer: what the answer button "OtR" does to the open
// question's record, and what the runner window must do afterwards.
//
// The window reads its entry controls into one text, the entry, and hands it
// here with the session's question records; confirmAnswer counts the attempt,
// refuses an answer that is missing, judges the others, records them and
// decides the rest. The window then applies the result in this order:
//   Refused: show `message` with MSG2 and, when `focusAnswerBox` and the
//            session still runs (the time may run out while the message is
//            shown, and the session is then over when MSG2 returns), put the
//            focus back into "txtDV"; the question stays open, its clock runs.
//   Judged:  put `verdictDigit` into the first cell of the grid row and the row
//            back into the grid (its number then shows `indicationColour`);
//            enable the grid when `enableGrid`; stop "TmrQ"; close the question
//            (OTED with false); update the statistics (STATIS); when
//            `endsSession`, end the session without asking (ENDTEMA with 1);
//            otherwise, when `advanceRow` is not 0, make that row current and
//            open it (CLICKBIL).
#pragma once

#include "markup/settings_fields.h"
#include "protocol/core/question_records.h"
#include "runner/core/runner_colours.h"

#include <string>
#include <string_view>
#include <vector>

namespace zolvaro {

// The entry of a question as the window reads it when "OtR" is pressed:
//   "S"     the text of the answer box as it stands;
//   "N"     the value of the numeric box: its typed digits written with the
//           mask's decimals (numberAnswerTextOfEntry; an empty box is 0);
//   "D"     DATETEXT of the date box's date: empty when it holds no date;
//   "R"     the numbers of the order labels 1 to n (orderAnswerText);
//   choice  the pressed states of buttons 1 to n (choiceAnswerText).
// n is the length of the question's `rightAnswer`.

// Whether an entry is no answer at all: a typed text of blanks only, an empty
// date, or a choice that presses no button. A number (0 is an answer) and an
// ordering are never missing.
bool isMissingAnswer(std::string_view answerType, std::string_view entry);

// The answer as it is judged and recorded: a typed text upper-cased and then
// trimmed; every other kind as entered.
std::string recordedAnswerText(std::string_view answerType, std::string_view entry);

enum class ConfirmationOutcome {
    // `ROWQUE` names no question record: nothing was changed or counted.
    NoOpenQuestion,
    // The answer is missing: the attempt was counted, nothing recorded.
    Refused,
    // The answer was judged and recorded.
    Judged,
};

struct AnswerConfirmation {
    ConfirmationOutcome outcome = ConfirmationOutcome::NoOpenQuestion;
    // Refused: "Нет ответа !", and whether the question has an answer box
    // ("S", "N", "D") that gets the focus back.
    std::string message;
    bool focusAnswerBox = false;
    // Judged: the answer as recorded and whether it is right.
    std::string answer;
    bool right = false;
    // The new first cell of the grid row ("1" wrong, "2" right) and the colour
    // its number is shown in from now on (BFRCOLOR with the setting `Ind`).
    std::string verdictDigit;
    PackedColour indicationColour = 0;
    // The setting `Next` is 1: the grid was locked while the question was open.
    bool enableGrid = false;
    // No question is left unanswered: the session ends without a question.
    bool endsSession = false;
    // The row that the automatic advance (setting `Auto` 1) opens next; 0
    // when none opens (advance off, the session ended, nothing unanswered).
    int advanceRow = 0;
};

// OTREADY's judging of the open question at row `ROWQUE` (1 for the first
// record of `AUSER`). Adds 1 to its `attempts` before anything else, so a
// refused confirmation counts too; refuses a missing answer with "Нет ответа
// !"; otherwise judges the recorded answer with the key's rule
// (isRightAnswer), keeps it in `answer1` to `answer3` by the attempt number
// (later attempts keep none), and sets `verdict` to right or wrong, the latest
// judged attempt deciding. A `ROWQUE` outside the records changes nothing.
AnswerConfirmation confirmAnswer(std::vector<QuestionRecord>& AUSER, int ROWQUE,
                                 std::string_view entry, const TestSettings& AINITEST);

// Whether any question record is still unanswered (verdict 0).
bool hasUnansweredQuestion(const std::vector<QuestionRecord>& AUSER);

} // namespace zolvaro
