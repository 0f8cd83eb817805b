// The ticks of the test clock and the question clock.
#include "runner/core/session_clocks.h"

#include "runner/core/clock_and_statistics.h"
#include "runner/core/runner_texts.h"

#include <algorithm>
#include <climits>

namespace zolvaro {

namespace {

// The number of ALANGMSG's "Время вышло !".
constexpr int timeIsUpMessage = 9;

} // namespace

// Subtracts the minutes already counted from the worked seconds: 125 seconds with 2 minutes
// counted is 5 into the minute, leaving 55000. The clamp keeps the result between 1000 and 60000
// even when the two counts disagree.
int firstTestMinuteMilliseconds(int workingSeconds, int testMinutes) {
    const long long intoMinute = static_cast<long long>(workingSeconds) - testMinutes * 60ll;
    return static_cast<int>(60 - std::clamp(intoMinute, 0ll, 59ll)) * 1000;
}

TestMinuteStep countTestMinute(int& NTMR1, long long timeLimitMinutes) {
    // The count stops at INT_MAX because signed overflow is undefined.
    if (NTMR1 < INT_MAX)
        ++NTMR1;
    TestMinuteStep step;
    // Uses the count after this tick, so with a limit of 30 the thirtieth tick has 0 minutes left
    // and ends the time.
    step.label = threeDigitLabel(timeLimitMinutes - NTMR1);
    step.timeIsUp = NTMR1 >= timeLimitMinutes;
    if (step.timeIsUp)
        step.message = ALANGMSG(timeIsUpMessage);
    return step;
}

QuestionSecondStep countQuestionSecond(std::vector<QuestionRecord>& AUSER, int ROWQUE) {
    if (ROWQUE < 1 || static_cast<std::size_t>(ROWQUE) > AUSER.size())
        return {};
    int& seconds = AUSER[static_cast<std::size_t>(ROWQUE) - 1].seconds;
    if (seconds < INT_MAX)
        ++seconds;
    return {true, threeDigitLabel(seconds)};
}

} // namespace zolvaro
