// The random pick as stated (not uniform), and the selection of a session's
// questions for each order setting.
#include "runner/core/question_selection.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace zolvaro {
namespace {

// Hands out the reals it was given, in order.
class ScriptedRandomSource : public RandomSource {
public:
    // The script is taken over by value; each call to nextUnit uses up one entry.
    explicit ScriptedRandomSource(std::vector<double> units) : units_(std::move(units)) {}
    double nextUnit() override {
        // Asking for more than was scripted fails the test but still returns 0.0, so the code
        // under test runs on without a read past the end.
        EXPECT_LT(next_, units_.size()) << "more reals asked for than scripted";
        return next_ < units_.size() ? units_[next_++] : 0.0;
    }
    // Lets a test check how many reals were drawn, which pins down the number of picks and not
    // only their result.
    std::size_t used() const { return next_; }

private:
    std::vector<double> units_;
    std::size_t next_ = 0;
};

// One pick: the size of the pool, the real drawn for it and the expected position, counted from 1.
struct PickCase {
    int poolSize;
    double unit;
    int position;
};

TEST(RandomPick, RoundsOnePlusUnitTimesPoolSizeLessOneWithHalvesUp) {
    const PickCase cases[] = {
        {1, 0.0, 1},   {1, 0.999, 1},  {2, 0.0, 1},    {2, 0.4999, 1}, {2, 0.5, 2},
        {2, 0.999, 2}, {3, 0.0, 1},    {3, 0.2499, 1}, {3, 0.25, 2},   {3, 0.7499, 2},
        {3, 0.75, 3},  {3, 0.9999, 3}, {5, 0.125, 2},  {5, 0.875, 5},  {5, 0.8749, 4},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(randomPickPosition(testCase.poolSize, testCase.unit), testCase.position)
            << "pool " << testCase.poolSize << ", r = " << testCase.unit;
    }
    // The largest double below 1 must still land on the last position and not one beyond the pool.
    EXPECT_EQ(randomPickPosition(1000, 1.0 - 0x1.0p-53), 1000);
}

// The rounding gives each end only half an interval. For a pool of 5 the 8000 reals split into
// 2000 for each of the three middle positions and 1000 for each end.
TEST(RandomPick, ChoosesTheEndsOfThePoolHalfAsOftenAsTheMiddle) {
    // Reals spread evenly over [0, 1): each position's share is its width.
    constexpr int steps = 8000;
    // The sizes are chosen so that 8000 divides evenly by twice the size less one, which is why
    // the counts can be compared exactly. A pool of 1 would divide by zero below.
    for (const int poolSize : {2, 3, 5}) {
        std::map<int, int> hits;
        // The half step keeps the samples off the boundaries between positions, where rounding
        // could tip a count by one.
        for (int step = 0; step < steps; ++step)
            ++hits[randomPickPosition(poolSize, (step + 0.5) / steps)];
        ASSERT_EQ(hits.size(), static_cast<std::size_t>(poolSize));
        const int middleShare = steps / (poolSize - 1);
        for (const auto& [position, count] : hits) {
            const bool atAnEnd = position == 1 || position == poolSize;
            EXPECT_EQ(count, atAnEnd ? middleShare / 2 : middleShare)
                << "pool " << poolSize << ", position " << position;
        }
    }
}

// Each pick shrinks the pool, so the next real is scaled to what is left: 0.5 of three entries
// takes 7, 0.99 of the two left takes 9, and the last entry is taken whatever the real. The
// remaining entries keep their order.
TEST(RandomPick, TakesTheEntryOutOfThePool) {
    std::vector<int> pool = {4, 7, 9};
    ScriptedRandomSource random({0.5, 0.99, 0.3});
    EXPECT_EQ(takeRandomEntry(pool, random), 7);
    EXPECT_EQ(pool, (std::vector<int>{4, 9}));
    EXPECT_EQ(takeRandomEntry(pool, random), 9);
    EXPECT_EQ(takeRandomEntry(pool, random), 4);
    EXPECT_TRUE(pool.empty());
}

TEST(QuestionSelection, FollowsTheScriptedPicksStepByStep) {
    // Shuffle of 1..4: r 0 takes 1; r 0.99 takes the 3rd of 2,3,4; r 0.5 takes
    // 1.5 -> the 2nd of 2,3; the last pick takes 2. Order 1, 4, 3, 2.
    // Drops pick question numbers from a fresh pool 1..4, not grid positions:
    // r 0.99 drops question 4 (the 4th grid row holds question 2), then r 0
    // drops question 1. Left: 3, 2.
    const std::vector<double> units = {0.0, 0.99, 0.5, 0.0, 0.99, 0.0};
    ScriptedRandomSource bySource(units);
    const auto selected = selectQuestions(4, 2, shuffledNumberedBySource, bySource);
    EXPECT_EQ(selected, (std::vector<int>{3, 2}));
    // Four reals for the shuffle and two for the drops: even a pick from a pool of one draws a
    // real, so skipping it would shift the later picks.
    EXPECT_EQ(bySource.used(), units.size());
    // The same selection gets different labels by setting: the question's own number, or its row
    // in the grid.
    EXPECT_EQ(gridLabels(selected, shuffledNumberedBySource), (std::vector<std::string>{"3", "2"}));
    EXPECT_EQ(gridLabels(selected, shuffledNumberedByPosition),
              (std::vector<std::string>{"1", "2"}));

    // In test order only the drops take reals, and the same drops leave the
    // same questions, in ascending order.
    ScriptedRandomSource inOrder({0.99, 0.0});
    EXPECT_EQ(selectQuestions(4, 2, testOrder, inOrder), (std::vector<int>{2, 3}));
    EXPECT_EQ(inOrder.used(), 2u);
}

// The seed only makes the run repeatable; the checks on the choice of four hold for any draw.
TEST(QuestionSelection, InTestOrderAsksAllOrAnAscendingChoice) {
    SeededRandomSource random(20100305);
    const auto all = selectQuestions(10, 10, testOrder, random);
    EXPECT_EQ(all, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(gridLabels(all, testOrder).back(), "10");

    for (int session = 0; session < 20; ++session) {
        const auto four = selectQuestions(10, 4, testOrder, random);
        ASSERT_EQ(four.size(), 4u);
        EXPECT_TRUE(std::is_sorted(four.begin(), four.end()));
        // A set as large as the selection shows that no question was asked twice.
        EXPECT_EQ(std::set<int>(four.begin(), four.end()).size(), 4u);
        EXPECT_GE(four.front(), 1);
        EXPECT_LE(four.back(), 10);
    }
}

TEST(QuestionSelection, ShuffledOrdersNumberTheGridAsTheSettingSays) {
    SeededRandomSource random(7);
    const auto byPosition = selectQuestions(120, 120, shuffledNumberedByPosition, random);
    ASSERT_EQ(byPosition.size(), 120u);
    // With 120 questions a shuffle that happens to leave them in ascending order is practically
    // impossible, so a sorted result means no shuffle took place.
    EXPECT_FALSE(std::is_sorted(byPosition.begin(), byPosition.end()));
    EXPECT_EQ(std::set<int>(byPosition.begin(), byPosition.end()).size(), 120u);
    const auto labels = gridLabels(byPosition, shuffledNumberedByPosition);
    for (std::size_t index = 0; index < labels.size(); ++index)
        EXPECT_EQ(labels[index], std::to_string(index + 1));

    const auto bySource = selectQuestions(10, 4, shuffledNumberedBySource, random);
    const auto sourceLabels = gridLabels(bySource, shuffledNumberedBySource);
    for (std::size_t index = 0; index < bySource.size(); ++index)
        EXPECT_EQ(sourceLabels[index], std::to_string(bySource[index]));
}

// A count that is zero, negative or above the number of questions means all of them; only 1 up to
// that number limits the session.
TEST(QuestionSelection, AsksAllQuestionsForZeroNegativeOrTooLargeCounts) {
    SeededRandomSource random(1);
    for (const int asked : {0, -3, 11}) {
        const auto selected = selectQuestions(10, asked, shuffledNumberedBySource, random);
        EXPECT_EQ(selected.size(), 10u) << "asked " << asked;
    }
    EXPECT_EQ(normalisedAskedCount(20, 0), 20);
    EXPECT_EQ(normalisedAskedCount(20, 25), 20);
    EXPECT_EQ(normalisedAskedCount(20, 5), 5);
    EXPECT_EQ(normalisedAskedCount(20, -1), 20);
}

// A single question comes out the same in every order. Without questions, or with a negative
// number of them, the selection is empty even if one was asked for.
TEST(QuestionSelection, EdgesOfTheQuestionCount) {
    SeededRandomSource random(3);
    for (const int order : {testOrder, shuffledNumberedByPosition, shuffledNumberedBySource})
        EXPECT_EQ(selectQuestions(1, 1, order, random), (std::vector<int>{1}));
    EXPECT_TRUE(selectQuestions(0, 0, shuffledNumberedBySource, random).empty());
    EXPECT_TRUE(selectQuestions(-2, 1, testOrder, random).empty());
}

// Equal seeds must give exactly equal reals, and each real must lie in the range from 0 up to but
// not including 1 that the pick expects.
TEST(QuestionSelection, SeededSourcesRepeatAndStayBelowOne) {
    SeededRandomSource first(42);
    SeededRandomSource second(42);
    for (int draw = 0; draw < 1000; ++draw) {
        const double unit = first.nextUnit();
        EXPECT_EQ(unit, second.nextUnit());
        EXPECT_GE(unit, 0.0);
        EXPECT_LT(unit, 1.0);
    }
    // Both calls return the same object, so its draws continue one sequence and do not start
    // afresh on each call.
    EXPECT_EQ(&processRandomSource(), &processRandomSource());
}

} // namespace
} // namespace zolvaro
