// Clock labels, times of day, counts and the exact statistics label texts.
#include "markup/windows1251.h"
#include "runner/core/clock_and_statistics.h"

#include <gtest/gtest.h>
#include <string>

namespace zolvaro {
namespace {

// Short numbers are padded with zeros and longer ones lose their end, not their start: 1000 shows
// as "100". The minus takes one of the three characters, so -5 gives "-05".
TEST(ClockLabels, ShowThreeDigitsOrTheFirstThreeCharacters) {
    const struct {
        long long number;
        std::string label;
    } cases[] = {
        {0, "000"},   {5, "005"},    {12, "012"},    {30, "030"},
        {999, "999"}, {1000, "100"}, {12345, "123"}, {-5, "-05"},
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(threeDigitLabel(testCase.number), testCase.label) << testCase.number;
}

// Without a positive limit the clock shows 000 and stands still. With one it runs only when the
// timer setting is exactly 1; 0 and 2 both give a standing 999.
TEST(ClockLabels, TestClockAtStartFollowsTheLimitAndTheTimerSetting) {
    const struct {
        int limit;
        int timer;
        std::string label;
        bool runs;
    } cases[] = {
        {30, 1, "030", true},  {30, 0, "999", false},  {0, 1, "000", false},  {0, 0, "000", false},
        {-5, 1, "000", false}, {1000, 1, "100", true}, {30, 2, "999", false},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "limit " << testCase.limit << ", timer " << testCase.timer);
        const auto start = testClockAtStart(testCase.limit, testCase.timer);
        EXPECT_EQ(start.label, testCase.label);
        EXPECT_EQ(start.runs, testCase.runs);
    }
}

// The second argument is the number of ticks so far, and the label shows the limit less that
// number: 30 and 29 give "001". Time is up when the two are equal.
TEST(ClockLabels, TestClockTicksCountDownToTheEndOfTheLimit) {
    // A limit of one minute: the first tick shows 000 and ends the session.
    const auto oneMinute = testClockTick(1, 1);
    EXPECT_EQ(oneMinute.label, "000");
    EXPECT_TRUE(oneMinute.timeIsUp);

    const auto first = testClockTick(30, 1);
    EXPECT_EQ(first.label, "029");
    EXPECT_FALSE(first.timeIsUp);
    const auto last = testClockTick(30, 29);
    EXPECT_EQ(last.label, "001");
    EXPECT_FALSE(last.timeIsUp);
    EXPECT_TRUE(testClockTick(30, 30).timeIsUp);
    EXPECT_EQ(testClockTick(1200, 1).label, "119") << "1199 minutes keep their first three";
}

TEST(TimeOfDay, IsTwoDigitsEachOnTheTwentyFourHourClock) {
    EXPECT_EQ(timeOfDayText(0, 0, 0), "00:00:00");
    EXPECT_EQ(timeOfDayText(9, 5, 7), "09:05:07");
    EXPECT_EQ(timeOfDayText(23, 59, 59), "23:59:59");
}

// The counts come in the order right, wrong, unanswered, from the digits 2, 1 and 0: {2, 1, 0, 2,
// 0} gives 2, 1 and 2.
TEST(Statistics, CountVerdictsOfTheAskedQuestions) {
    EXPECT_EQ(countVerdicts({2, 1, 0, 2, 0}, 5), (StatisticsCounts{2, 1, 2}));
    EXPECT_EQ(countVerdicts({2, 1, 2}, 3), (StatisticsCounts{2, 1, 0}));
    EXPECT_EQ(countVerdicts({}, 0), (StatisticsCounts{0, 0, 0}));
}

// The count is four characters wide and the percentage five with one decimal; what does not fit
// turns into asterisks, as 12345 does. Halves round up, so 1 of 16, which is 6.25, shows as 6.3.
// With nothing asked the percentage is 0.0 and nothing is divided by zero.
TEST(Statistics, LabelsAreFormattedExactly) {
    const std::string& right = "Верно"_cp1251;
    const struct {
        int count;
        int asked;
        std::string tail;
    } cases[] = {
        {3, 10, "   3 ( 30.0%)"},      {1, 3, "   1 ( 33.3%)"},         {2, 3, "   2 ( 66.7%)"},
        {3, 3, "   3 (100.0%)"},       {0, 10, "   0 (  0.0%)"},        {1, 8, "   1 ( 12.5%)"},
        {1, 16, "   1 (  6.3%)"},      {1, 1000, "   1 (  0.1%)"},      {1, 2001, "   1 (  0.0%)"},
        {9999, 9999, "9999 (100.0%)"}, {12345, 20000, "**** ( 61.7%)"}, {1, 0, "   1 (  0.0%)"},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(statisticsLabel(right, testCase.count, testCase.asked), right + testCase.tail)
            << testCase.count << " of " << testCase.asked;
    }
    // 50 of 2 is 2500.0 per cent, six characters for a width of five, so only the percentage
    // becomes asterisks.
    EXPECT_EQ(statisticsLabel("", 50, 2), "  50 (*****%)") << "wider than its width";
}

} // namespace
} // namespace zolvaro
