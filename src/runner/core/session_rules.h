// The small rules of a running session: when a question may be opened again,
// where an attempt's answer is kept, which question the automatic advance
// opens next, and when a text counts as empty.
//
// Verdicts are the digits of the question grid: 0 not answered, 1 wrong,
// 2 right. Rows and attempts count from 1.
#pragma once

#include <string_view>
#include <vector>

namespace zolvaro {

// Whether a text is empty or holds only spaces, TABs, CRs and LFs: a name of
// blanks is no name, a hint of blanks is no hint.
bool isBlankText(std::string_view text);

// Whether a question may be opened: unless it has been judged (verdict 1 or
// 2) and its attempts have reached the allowed number of attempts.
bool mayOpenQuestion(int verdict, int attempts, int allowedAttempts);

// Which of answer1 to answer3 keeps the answer judged at attempt number
// `attempt`: 1, 2 or 3, and 0 (none) from attempt 4 on.
int answerSlotOfAttempt(int attempt);

// Whether the hint labels are offered for a question: hints are allowed (the
// hint setting is 1) and its hint is not blank.
bool offersHint(int hintSetting, std::string_view hintHtml);

// The grid row that the automatic advance opens after the question at
// `currentRow` (1 to the number of rows) was answered, given the verdicts of
// all rows in grid order: from the last row, the first unanswered row from the
// top; from any other row, the first unanswered row from `currentRow` to the
// end, or else the first from the top. 0 when no row is unanswered.
int automaticAdvanceTarget(const std::vector<int>& verdicts, int currentRow);

} // namespace zolvaro
