// The names of the runner window and of its controls, each spelt here once.
//
// The names themselves are what the window's readers know it by (the tests,
// the drives of the real window, a screen reader's view of it); the
// constants are what the code writes, so that a misspelling is a compile
// error rather than a control that silently does nothing. The nine choice
// buttons, their digit labels and the order labels of an ordering question
// are families: a prefix and the number 1 to 9.
#pragma once

#include <string>

namespace zolvaro {

inline constexpr const char* runnerWindowName = "WinTest";

// Above the line: the program's name, the pupil's name and group, "Start".
inline constexpr const char* programNameLabel = "LblName_";
inline constexpr const char* nameCaption = "lblFio";
inline constexpr const char* nameBox = "txtFio";
inline constexpr const char* groupCaption = "lblGrup";
inline constexpr const char* groupBox = "txtGrup";
inline constexpr const char* startButton = "Start";
inline constexpr const char* headerLine = "lblLine1";

// The question list, the open question's number and the two hint buttons
// (the grey one and the red one that shows when the question has a hint).
inline constexpr const char* questionGrid = "Grid1";
inline constexpr const char* questionNumberLabel = "lblNQ";
inline constexpr const char* hintButton = "ButHint";
inline constexpr const char* litHintButton = "ButHint1";
inline constexpr const char* footerLine = "lblLine2";

// The statistics: right, wrong and remaining questions, each a bar with its
// caption on it; the caption that stands instead when statistics are off.
inline constexpr const char* statisticsHeading = "lblStat";
inline constexpr const char* rightAnswersBar = "progQwR";
inline constexpr const char* rightAnswersLabel = "lblQwR";
inline constexpr const char* wrongAnswersBar = "progQwN";
inline constexpr const char* wrongAnswersLabel = "lblQwN";
inline constexpr const char* remainingQuestionsBar = "progQwO";
inline constexpr const char* remainingQuestionsLabel = "lblQwO";
inline constexpr const char* statisticsOffLabel = "lblNoSt";

// The two clocks: the test's minutes and the question's seconds, each with
// its caption and its unit, and the line between them.
inline constexpr const char* testClockCaption = "lblTT2";
inline constexpr const char* testClock = "lblTT";
inline constexpr const char* testClockUnit = "lblTT1";
inline constexpr const char* clocksLine = "lblls";
inline constexpr const char* questionClockCaption = "lblTQ2";
inline constexpr const char* questionClock = "lblTQ";
inline constexpr const char* questionClockUnit = "txtTQ1";

// The answer area: its line and heading, the answer confirmation, the box of
// a typed answer.
inline constexpr const char* answerAreaLine = "lblLine3";
inline constexpr const char* answerHeading = "lblVOt";
inline constexpr const char* confirmButton = "OtR";
inline constexpr const char* answerBox = "txtDV";

// The families, numbered 1 to 9.
inline constexpr const char* choicePicturePrefix = "BOt";
inline constexpr const char* choiceLabelPrefix = "LOt";
inline constexpr const char* orderLabelPrefix = "lblAn";
inline std::string choicePicture(int number) {
    return choicePicturePrefix + std::to_string(number);
}
inline std::string choiceLabel(int number) {
    return choiceLabelPrefix + std::to_string(number);
}
inline std::string orderLabel(int number) {
    return orderLabelPrefix + std::to_string(number);
}

// The timers: the test's minute, the question's second, the session's working
// second (which also writes the clocks into the session's record), and the
// one-shot timer that offers an interrupted session once the window shows.
inline constexpr const char* testTimer = "TmrTst";
inline constexpr const char* questionTimer = "TmrQ";
inline constexpr const char* sessionSecondTimer = "TmrSes";
inline constexpr const char* interruptedSessionTimer = "TmrRsm";

} // namespace zolvaro
