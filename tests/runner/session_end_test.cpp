// ENDTEMA's question and decision, STATIS's values and the idle statistics.
#include "markup/windows1251.h"
#include "runner/runner_controls.h"
#include "runner/session_end.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace zolvaro {
namespace {

// The order of the captions matters, because the answer number given to goesOnToEnd counts them
// from 1: 1 stands for "Да" and 2 for "Нет".
TEST(SessionEnd, AsksOnlyOnStopAndEndsOnlyARunningSession) {
    const EndConfirmation stop = endConfirmation(stopSessionMode);
    EXPECT_TRUE(stop.asks);
    EXPECT_EQ(stop.question, "Вы закончили работу ?"_cp1251);
    EXPECT_EQ(stop.captions, (std::vector<std::string>{"Да"_cp1251, "Нет"_cp1251}));
    EXPECT_FALSE(endConfirmation(automaticSessionEnd).asks);

    // Two rules meet in these cases. Only in stop mode can answer 2 keep the session running; an
    // automatic end with answer 2 still ends it, since nobody was asked. And with LTEMA false
    // there is no session left to end, even after "Да".
    const struct {
        int mode;
        int answer;
        bool LTEMA;
        bool ends;
    } cases[] = {
        {stopSessionMode, 1, true, true},   // "Да"
        {stopSessionMode, 2, true, false},  // "Нет", or closed without a button
        {stopSessionMode, 1, false, false}, // the time ran out while asking: ended already
        {automaticSessionEnd, 2, true, true}, {automaticSessionEnd, 1, false, false},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(goesOnToEnd(test.mode, test.answer, test.LTEMA), test.ends)
            << test.mode << " " << test.answer << " " << test.LTEMA;
    }
}

TEST(Statistics, ShowsCountsOfTheAskedQuestionsAndWhetherAnyIsLeft) {
    // Three fresh records all count as remaining until one gets a verdict. One right of three
    // gives 1 / 3 = 33.3%, and the other two give 66.7%.
    std::vector<QuestionRecord> records(3);
    records[0].verdict = Verdict::Right;
    StatisticsDisplay display = statisticsDisplay(records, 3);
    EXPECT_TRUE(display.questionsLeft);
    EXPECT_EQ(display.rows[0].bar, rightAnswersBar);
    EXPECT_EQ(display.rows[0].label, rightAnswersLabel);
    EXPECT_EQ(display.rows[0].value, 1);
    EXPECT_EQ(display.rows[0].text, "Верно   1 ( 33.3%)"_cp1251);
    EXPECT_EQ(display.rows[1].label, wrongAnswersLabel);
    EXPECT_EQ(display.rows[1].text, "Неверно   0 (  0.0%)"_cp1251);
    EXPECT_EQ(display.rows[2].bar, remainingQuestionsBar);
    EXPECT_EQ(display.rows[2].value, 2);
    EXPECT_EQ(display.rows[2].text, "Осталось   2 ( 66.7%)"_cp1251);

    // A wrong answer uses up its question just as a right one does, so questionsLeft turns false
    // here although only two of three are right.
    records[1].verdict = Verdict::Wrong;
    records[2].verdict = Verdict::Right;
    display = statisticsDisplay(records, 3);
    EXPECT_FALSE(display.questionsLeft);
    EXPECT_EQ(display.rows[0].text, "Верно   2 ( 66.7%)"_cp1251);

    for (QuestionRecord& record : records)
        record.verdict = Verdict::Right;
    // 100.0 fills the five places that 33.3 and 0.0 are padded to with spaces.
    EXPECT_EQ(statisticsDisplay(records, 3).rows[0].text, "Верно   3 (100.0%)"_cp1251);
}

TEST(Statistics, BetweenSessionsShowCaptionsAloneAndEmptyBars) {
    const StatisticsDisplay idle = idleStatistics();
    const std::string captions[] = {"Верно"_cp1251, "Неверно"_cp1251, "Осталось"_cp1251};
    for (std::size_t index = 0; index < 3; ++index) {
        EXPECT_EQ(idle.rows[index].value, 0);
        EXPECT_EQ(idle.rows[index].text, captions[index]);
    }
    // The blank name is 100 spaces, so comparing the box with an empty string would not recognise
    // it.
    const IdleRunnerValues values = idleRunnerValues();
    EXPECT_EQ(values.nameBoxValue, std::string(100, ' '));
    EXPECT_EQ(values.startCaption, "Start");
    EXPECT_EQ(values.clockLabel, "000");
}

} // namespace
} // namespace zolvaro

namespace zolvaro {
namespace {

TEST(SystemClock, GivesARealDateAndATimeOfDay) {
    const Date today = todayDate();
    EXPECT_TRUE(isValidDate(today.day, today.month, today.year));
    const std::string time = currentTimeOfDayText();
    // The length is asserted first because the next lines index up to position 5. A text such as
    // "09:05:07" has its colons at 2 and 5.
    ASSERT_EQ(time.size(), 8u);
    EXPECT_EQ(time[2], ':');
    EXPECT_EQ(time[5], ':');
}

} // namespace
} // namespace zolvaro
