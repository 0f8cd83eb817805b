// The texts that show how a finished session went: the two summary lines that
// the testing journal and the result window share, and every text of the
// result window "WinRez", so that the window only places them.
//
// With 5 right, 2 wrong, 3 missed and 50 per cent the summary lines read
//   " Верно - 5   Неверно - 2   Осталось - 3"
//   " Процент -    50%"
// and the grade caption for the grade "хорошо" reads " Оценка - хорошо".
// All texts are Windows-1251 and hold no line break at their end.
#pragma once

#include "protocol/core/question_records.h"

#include <string>
#include <string_view>

namespace zolvaro {

// Summary line 1: the numbers right, wrong and missed in decimal, unpadded.
std::string summaryCountsLine(const SessionSummary& summary);

// Summary line 2: the whole percentage (halves up) right-aligned in 5
// characters, then "%"; five asterisks when it does not fit.
std::string summaryPercentageLine(const SessionSummary& summary);

// " Оценка - " and the grade text; only " Оценка - " when the grade is empty.
std::string gradeCaption(std::string_view grade);

// The captions of the result window, one per element that shows a text.
struct ResultWindowTexts {
    // Label "lblTit": "Результат тестирования".
    std::string title;
    // Label "lbl1": "Распределение ответов".
    std::string distributionHeading;
    // Label "lbl2": summary line 1, an empty line, summary line 2, the lines
    // separated by CR LF CR LF.
    std::string distribution;
    // Label "lblRez": the grade caption.
    std::string grade;
    // Button "ButOk": "Ok".
    std::string okCaption;
};

// The result window's texts for `summary` (its grade included).
ResultWindowTexts resultWindowTexts(const SessionSummary& summary);

} // namespace zolvaro
