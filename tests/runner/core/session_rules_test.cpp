// Reopening questions, attempt slots, hints and the automatic advance.
#include "runner/core/session_rules.h"

#include <gtest/gtest.h>
#include <vector>

namespace zolvaro {
namespace {

// One character outside the blank ones is enough to make a text count as filled, wherever it
// stands.
TEST(BlankTexts, AreEmptyOrSpacesTabsAndLineBreaks) {
    EXPECT_TRUE(isBlankText(""));
    EXPECT_TRUE(isBlankText(" \t\r\n  "));
    EXPECT_FALSE(isBlankText("  a "));
    EXPECT_FALSE(isBlankText("\xA0")) << "a non-breaking space is no blank";
}

// Verdict 0 never locks a question. Verdicts 1 and 2 lock it once the attempts reach the allowed
// number: one of two leaves it open, two of two closes it, and so does a count beyond the limit,
// such as 4 of 3.
TEST(Reopening, IsRefusedOnlyForJudgedQuestionsWithoutAttemptsLeft) {
    const struct {
        int verdict;
        int attempts;
        int allowed;
        bool mayOpen;
    } cases[] = {
        {0, 0, 1, true},  {0, 3, 1, true}, // rejected empty confirmations do not lock
        {1, 1, 1, false}, {2, 1, 1, false}, {2, 1, 3, true}, {1, 2, 3, true},
        {2, 3, 3, false}, {1, 4, 3, false}, {2, 1, 2, true}, {2, 2, 2, false},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(mayOpenQuestion(testCase.verdict, testCase.attempts, testCase.allowed),
                  testCase.mayOpen)
            << "verdict " << testCase.verdict << ", attempts " << testCase.attempts << ", allowed "
            << testCase.allowed;
    }
}

// Attempts 1 to 3 map to the slot of the same number; 0 means that the answer has no slot.
TEST(AttemptSlots, KeepTheFirstThreeAnswers) {
    EXPECT_EQ(answerSlotOfAttempt(1), 1);
    EXPECT_EQ(answerSlotOfAttempt(3), 3);
    EXPECT_EQ(answerSlotOfAttempt(4), 0);
    EXPECT_EQ(answerSlotOfAttempt(0), 0);
}

// Only the setting 1 allows hints; 2 is not taken as another way of saying yes.
TEST(Hints, AreOfferedWhenAllowedAndNotBlank) {
    EXPECT_TRUE(offersHint(1, "<p>Think</p>"));
    EXPECT_FALSE(offersHint(1, "  \r\n"));
    EXPECT_FALSE(offersHint(0, "<p>Think</p>"));
    EXPECT_FALSE(offersHint(2, "<p>Think</p>"));
}

// Rows count from 1, and the search begins below the current row. In the first case rows 3 to 5
// are answered, so it goes on at the top and finds row 1. The result 0 means that no unanswered
// row is left.
TEST(AutomaticAdvance, OpensTheNextUnansweredRowWrappingToTheTop) {
    const struct {
        std::vector<int> verdicts;
        int currentRow;
        int target;
    } cases[] = {
        // Questions 1 to 5, 1 unanswered, 3 to 5 answered: answering 2 opens 1.
        {{0, 1, 2, 2, 1}, 2, 1},
        {{2, 1, 0, 0, 0}, 2, 3},
        {{2, 1, 2, 0, 0}, 2, 4},
        // From the last row the search starts at the top.
        {{1, 0, 2, 0, 2}, 5, 2},
        {{1, 2, 2, 2, 2}, 5, 0},
        {{1, 2, 1}, 1, 0},
        {{2}, 1, 0},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(automaticAdvanceTarget(testCase.verdicts, testCase.currentRow), testCase.target)
            << "from row " << testCase.currentRow;
    }
}

} // namespace
} // namespace zolvaro
