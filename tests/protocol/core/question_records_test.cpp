// The session summary: counts, the one-decimal percentage and its whole form.
#include "protocol/core/question_records.h"

#include <gtest/gtest.h>
#include <vector>

namespace zolvaro {
namespace {

// Checks the session summary by building records with known verdicts and comparing the counts and
// both forms of the percentage. The records carry nothing but a verdict, and the number of asked
// questions is passed beside them, so each case sets it explicitly. A last test covers which
// summaries count as answered.
std::vector<QuestionRecord> recordsWith(int right, int wrong, int missed) {
    std::vector<QuestionRecord> records;
    for (int index = 0; index < right + wrong + missed; ++index) {
        QuestionRecord record;
        // Right ones come first, then wrong, then unanswered: for 2, 1 and 1, indexes 0 and 1 are
        // right, 2 is wrong and 3 is unanswered.
        record.verdict = index < right           ? Verdict::Right
                         : index < right + wrong ? Verdict::Wrong
                                                 : Verdict::Unanswered;
        records.push_back(record);
    }
    return records;
}

struct SummaryCase {
    int right, wrong, missed, asked;
    double percentage;
    long long whole;
};

TEST(SessionSummary, CountsVerdictsAndRoundsHalvesUp) {
    const SummaryCase cases[] = {
        {2, 1, 0, 3, 66.7, 67},
        {1, 0, 7, 8, 12.5, 13},
        {1, 1, 1, 3, 33.3, 33},
        {3, 0, 0, 3, 100.0, 100},
        {0, 2, 1, 3, 0.0, 0},
        // 14.45 becomes 14.5 and then 15: the whole number is taken from
        // the rounded percentage.
        {289, 0, 1711, 2000, 14.5, 15},
        // No asked questions give 0 rather than a division by zero.
        {0, 0, 0, 0, 0.0, 0},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(std::to_string(testCase.right) + " right of " +
                     std::to_string(testCase.asked));
        const SessionSummary summary = summarizeSession(
            recordsWith(testCase.right, testCase.wrong, testCase.missed), testCase.asked);
        EXPECT_EQ(summary.right, testCase.right);
        EXPECT_EQ(summary.wrong, testCase.wrong);
        EXPECT_EQ(summary.missed, testCase.missed);
        // The tolerance is only a few units in the last place, so an unrounded 66.666... would
        // fail against 66.7.
        EXPECT_DOUBLE_EQ(summary.percentage, testCase.percentage);
        EXPECT_EQ(wholePercentage(summary), testCase.whole);
        // The summary leaves the grade empty; whoever needs one sets it afterwards.
        EXPECT_TRUE(summary.grade.empty());
    }
}

TEST(SessionSummary, OnlyAnAnsweredQuestionMakesTheSessionCount) {
    EXPECT_FALSE(answeredAnyQuestion(summarizeSession(recordsWith(0, 0, 4), 4)));
    // One wrong answer is enough; it need not be right.
    EXPECT_TRUE(answeredAnyQuestion(summarizeSession(recordsWith(0, 1, 3), 4)));
    EXPECT_TRUE(answeredAnyQuestion(summarizeSession(recordsWith(1, 0, 3), 4)));
}

} // namespace
} // namespace zolvaro
