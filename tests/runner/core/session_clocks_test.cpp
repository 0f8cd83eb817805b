// The ticks of the test clock and the question clock.
#include "markup/windows1251.h"
#include "runner/core/session_clocks.h"

#include <climits>
#include <gtest/gtest.h>
#include <vector>

namespace zolvaro {
namespace {

// NTMR1 counts the minutes used and is raised through the reference, while the label shows the
// minutes left in three digits: 1 - 1 gives "000".
TEST(TestClock, CountsDownAndEndsWhenTheLimitIsReached) {
    int NTMR1 = 0;
    TestMinuteStep step = countTestMinute(NTMR1, 1);
    EXPECT_EQ(NTMR1, 1);
    EXPECT_EQ(step.label, "000");
    EXPECT_TRUE(step.timeIsUp);
    EXPECT_EQ(step.message, "Время вышло !"_cp1251);

    NTMR1 = 0;
    // After 29 ticks one minute of 30 is left, so the last step of the loop shows "001".
    for (int minute = 1; minute < 30; ++minute) {
        step = countTestMinute(NTMR1, 30);
        ASSERT_FALSE(step.timeIsUp) << minute;
        EXPECT_EQ(step.message, "");
    }
    EXPECT_EQ(step.label, "001");
    step = countTestMinute(NTMR1, 30);
    EXPECT_TRUE(step.timeIsUp);
    EXPECT_EQ(step.label, "000");
    // NTMR1 stands at 30 here, so this tick is the 31st minute: 1000 - 31 = 969.
    EXPECT_EQ(countTestMinute(NTMR1, 1000).label, "969");
}

// Rows count from 1, so row 4 is records[3].
TEST(QuestionClock, CountsTheOpenQuestionOnly) {
    std::vector<QuestionRecord> records(4);
    records[3].seconds = 11;
    QuestionSecondStep step = countQuestionSecond(records, 4);
    EXPECT_TRUE(step.counted);
    EXPECT_EQ(step.label, "012") << "reopened after 11 seconds, the count goes on";
    EXPECT_EQ(records[3].seconds, 12);

    records[0].seconds = 999;
    EXPECT_EQ(countQuestionSecond(records, 1).label, "100") << "1000 shows its first three";
    EXPECT_EQ(records[0].seconds, 1000);

    // Rows 0 and 5 lie just outside the four records; no clock may be touched for them.
    for (int row : {0, 5}) {
        step = countQuestionSecond(records, row);
        EXPECT_FALSE(step.counted);
        EXPECT_EQ(step.label, "");
    }
    // One more second would overflow a signed int, which is undefined behaviour.
    records[1].seconds = INT_MAX;
    countQuestionSecond(records, 2);
    EXPECT_EQ(records[1].seconds, INT_MAX) << "a count at its limit stays there";
}

} // namespace
} // namespace zolvaro
