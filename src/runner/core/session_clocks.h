// One tick of each of the runner's two clocks, as the timer actions apply it.
//
// TIMERTST, every minute of the test clock "TmrTst":
//   stop "TmrTst"; step = countTestMinute(NTMR1, timeLimitMinutes); set
//   "lblTT" to step.label; when step.timeIsUp show step.message ("Время вышло
//   !") with MSG2 and, once the user has closed it, end the session without
//   asking (ENDTEMA with 1), leaving "TmrTst" stopped; otherwise start
//   "TmrTst" again.
// TIMERQ, every second of the question clock "TmrQ":
//   when countQuestionSecond counted nothing, do nothing; otherwise stop
//   "TmrQ", set "lblTQ" to step.label and start "TmrQ" again.
// Both keep counting while a message, the hint window or another modal window
// is open: timers fire in every nested event loop.
#pragma once

#include "protocol/core/question_records.h"

#include <string>
#include <vector>

namespace zolvaro {

// The test clock's interval: one minute.
inline constexpr int testMinuteMilliseconds = 60000;

// The first interval of the test clock of a session that has run
// `workingSeconds` and counted `testMinutes` already: the rest of its
// current minute (a full minute for a new session), at least one second.
int firstTestMinuteMilliseconds(int workingSeconds, int testMinutes);

struct TestMinuteStep {
    // The minutes left, three digits with zeros in front.
    std::string label;
    // The counted minutes have reached the limit: the session ends.
    bool timeIsUp = false;
    // "Время вышло !" when the time is up, else empty.
    std::string message;
};

// Counts one minute of the test clock in `NTMR1` (the minutes counted in the
// session) and says what the clock shows and whether the time is up.
TestMinuteStep countTestMinute(int& NTMR1, long long timeLimitMinutes);

struct QuestionSecondStep {
    // False when no question record is current: the tick does nothing.
    bool counted = false;
    // The question's seconds, three digits with zeros in front (a longer
    // number shows its first three: 1000 reads "100").
    std::string label;
};

// Adds one second to the `seconds` of the record at row `ROWQUE` (1 for the
// first record). Nothing happens when ROWQUE is 0 or names no record.
QuestionSecondStep countQuestionSecond(std::vector<QuestionRecord>& AUSER, int ROWQUE);

} // namespace zolvaro
