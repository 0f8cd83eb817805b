// The end of a session and the statistics area: what ENDTEMA asks and
// decides, what STATIS shows, and the values the window returns to between
// sessions.
//
// A session ends in one of three ways:
//   Stop pressed and confirmed   ENDTEMA(stopSessionMode)       asks first
//   the last question answered   ENDTEMA(automaticSessionEnd)   (OTREADY)
//   the time limit reached       ENDTEMA(automaticSessionEnd)   after "Время вышло !"
// ENDTEMA(mode), in this order: when endConfirmation(mode).asks, show its
// question with its two captions by MSG2; go on only when
// goesOnToEnd(mode, answer, LTEMA); let pending events be processed; TIME2 =
// the time of day; stop "TmrTst"; OTED with false; PROTOCOL
// (protocol/result_window.h); then return the window to the values of
// idleRunnerValues() (caption "Start", the name box enabled with 100 blanks
// and focused, bars and labels of idleStatistics(), both clocks "000" in the
// idle colour, answer box and order labels removed, the nine choice buttons
// shown and enabled, the grid emptied and enabled, "descr.htm" shown) and set
// LTEMA false.
#pragma once

#include "markup/text.h"
#include "protocol/core/question_records.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zolvaro {

// ENDTEMA's modes.
inline constexpr int stopSessionMode = 0;     // "Stop" pressed: confirmation asked
inline constexpr int automaticSessionEnd = 1; // last answer or time up: no question

struct EndConfirmation {
    // Whether ENDTEMA asks before it ends the session.
    bool asks = false;
    // "Вы закончили работу ?" with the captions "Да" and "Нет".
    std::string question;
    std::vector<std::string> captions;
};
EndConfirmation endConfirmation(int mode);

// Whether ENDTEMA ends the session once its question (if any) has been
// answered with `confirmationResult` (MSG2's 1 or 2; ignored in the automatic
// mode): the stop mode only on the first button "Да". In either mode only
// while the session still runs (`LTEMA`): when the time ran out while the
// question was on screen, the session has already been ended after it, and is
// not ended a second time.
bool goesOnToEnd(int mode, int confirmationResult, bool LTEMA);

// One row of the statistics area: a progress bar and the label on it.
struct StatisticsRow {
    std::string bar;   // "progQwR", "progQwN", "progQwO"
    std::string label; // "lblQwR", "lblQwN", "lblQwO"
    int value = 0;     // the bar's value
    std::string text;  // the label's text
};

struct StatisticsDisplay {
    // Right, wrong and remaining, in that order.
    std::array<StatisticsRow, 3> rows;
    // STATIS's result: at least one question is unanswered.
    bool questionsLeft = false;
};

// What STATIS shows for the session's records (applied only when the setting
// `Stat` is 1) and returns. Remaining is `askedCount` less right and wrong;
// questions are left while it is not 0.
StatisticsDisplay statisticsDisplay(const std::vector<QuestionRecord>& AUSER, int askedCount);

// The statistics area between sessions: bars at 0, labels with their
// captions alone.
StatisticsDisplay idleStatistics();

// The values the runner window returns to at the end of a session.
struct IdleRunnerValues {
    std::string startCaption = "Start";
    // The name box: 100 blanks, which count as no name.
    std::string nameBoxValue = std::string(100, ' ');
    std::string clockLabel = "000";
};
IdleRunnerValues idleRunnerValues();

// The system's local date and time of day now: the protocol's date, and
// TIME2 ("hh:mm:ss") when a session ends.
Date todayDate();
std::string currentTimeOfDayText();
// The same for a moment given in seconds since 1970 (the time of a record's
// entry).
Date dateAt(std::int64_t secondsSince1970);
std::string timeOfDayTextAt(std::int64_t secondsSince1970);

} // namespace zolvaro
