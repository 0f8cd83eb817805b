// The item analysis on small classes made for each rule: who counts in a
// question asked to only some pupils, when a figure cannot be computed, which
// answers make a choice question, and the flags at their thresholds. (The
// figures themselves are checked against a computation written apart, in
// independent_figures.py.)
#include "results/item_analysis.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace zolvaro::results {
namespace {

// What one pupil's row says about one question.
struct Asked {
    int number;
    bool right;
    std::string answer = "x";
};

// A session's row: 15 session columns, then the asked questions.
SessionRow session(const std::vector<Asked>& questions, const std::string& interruptions = "0") {
    std::size_t right = 0;
    for (const Asked& question : questions)
        right += question.right ? 1 : 0;
    const double percentage =
        questions.empty() ? 0 : 100.0 * double(right) / double(questions.size());
    std::string percentageText = std::to_string(int(percentage)) + ",0";
    std::vector<std::string> fields = {"01.02.2027",
                                       "10:00:00",
                                       "A",
                                       "7А",
                                       "T",
                                       std::to_string(questions.size()),
                                       std::to_string(right),
                                       "0",
                                       "0",
                                       percentageText,
                                       "5",
                                       "60",
                                       "",
                                       interruptions,
                                       "0"};
    for (const Asked& question : questions) {
        fields.push_back(std::to_string(question.number));
        fields.push_back(question.right ? "верно" : "неверно");
        fields.push_back("1");
        fields.push_back("10");
        fields.push_back(question.answer);
    }
    return SessionRow(fields);
}

ClassResults classOf(std::vector<SessionRow> rows) {
    ClassResults results;
    results.rows = std::move(rows);
    return results;
}

TEST(ItemAnalysis, CountsOnlyThePupilsAskedAndLeavesOutWhatCannotBeComputed) {
    // Question 3 is asked to two pupils only, never together with question 2.
    const ItemAnalysis analysis = itemAnalysis(classOf({
        session({{1, true}, {2, true}}),
        session({{1, true}, {2, false}}, "2"),
        session({{1, false}, {3, true}}),
        session({{1, false}, {3, false}}),
    }));
    ASSERT_EQ(analysis.items.size(), 3u);
    const ItemFigures& third = analysis.items[2];
    EXPECT_EQ(third.asked, 2u);
    EXPECT_DOUBLE_EQ(third.facility, 0.5);
    EXPECT_EQ(third.groupSize, 1u);
    EXPECT_DOUBLE_EQ(*third.discrimination, 1.0);
    // The rest of both is question 1, wrong for both: no spread.
    EXPECT_FALSE(third.pointBiserial);
    EXPECT_EQ(analysis.test.method, ReliabilityMethod::CronbachAlpha);
    // Questions 2 and 3 were never asked together: no alpha, no error.
    EXPECT_FALSE(analysis.test.reliability);
    EXPECT_FALSE(analysis.test.standardError);
    EXPECT_EQ(analysis.test.interruptedSessions, 1u);

    // One pupil: facility and times, but nothing that needs a class.
    const ItemAnalysis alone = itemAnalysis(classOf({session({{1, true}, {2, false}})}));
    EXPECT_EQ(alone.test.method, ReliabilityMethod::KuderRichardson20);
    EXPECT_FALSE(alone.test.reliability);
    for (const ItemFigures& item : alone.items) {
        EXPECT_FALSE(item.discrimination);
        EXPECT_FALSE(item.pointBiserial);
        EXPECT_EQ(item.groupSize, 0u);
        // Right or wrong, one pupil says nothing of the question.
        EXPECT_TRUE(item.flags.empty());
    }
    // Every pupil alike: no spread of the total, no reliability.
    const ItemAnalysis alike =
        itemAnalysis(classOf({session({{1, true}, {2, false}}), session({{1, true}, {2, false}})}));
    EXPECT_FALSE(alike.test.reliability);
    // No rows at all.
    EXPECT_TRUE(itemAnalysis(ClassResults{}).items.empty());
}

TEST(ItemAnalysis, TakesAQuestionForAChoiceOnlyWhenEveryAnswerIsAPatternOfItsButtons) {
    const struct {
        std::vector<std::string> answers;
        bool choice;
    } cases[] = {
        {{"010", "001", ""}, true}, // one did not answer
        {{"010", "0011"}, false},   // patterns of two lengths
        {{"10", "Ньютон"}, false},  // a typed text among them
        {{"1", "0"}, false},        // a single button is no choice
        {{"12,5", "13"}, false},    // numbers
        {{"", ""}, false},          // nobody answered
    };
    for (const auto& testCase : cases) {
        std::vector<SessionRow> rows;
        for (const std::string& answer : testCase.answers)
            rows.push_back(session({{1, answer == "010", answer}, {2, true, "y"}}));
        const ItemAnalysis analysis = itemAnalysis(classOf(rows));
        EXPECT_EQ(analysis.items[0].distractors.has_value(), testCase.choice)
            << testCase.answers[0] << " " << testCase.answers[1];
    }
}

TEST(ItemAnalysis, MarksTheOptionsNobodyChoseAndThoseTheStrongestChoseWrongly) {
    // Key "100"; the two strongest (right on question 2) press option 2.
    const ItemAnalysis analysis = itemAnalysis(classOf({
        session({{1, false, "010"}, {2, true}, {3, true}}),
        session({{1, false, "010"}, {2, true}, {3, true}}),
        session({{1, true, "100"}, {2, false}, {3, false}}),
        session({{1, true, "100"}, {2, false}, {3, false}}),
        session({{1, true, "100"}, {2, false}, {3, false}}),
    }));
    const ItemFigures& first = analysis.items[0];
    ASSERT_TRUE(first.distractors);
    EXPECT_EQ(first.distractors->key, "100");
    EXPECT_EQ(first.groupSize, 1u);
    const std::vector<OptionFigures>& options = first.distractors->options;
    ASSERT_EQ(options.size(), 3u);
    EXPECT_TRUE(options[0].inKey);
    EXPECT_EQ(options[1].pressed, 2u);
    EXPECT_TRUE(options[1].strongestChoseWrongly);
    EXPECT_TRUE(options[2].nobodyChose);
    EXPECT_FALSE(options[2].strongestChoseWrongly);
    EXPECT_EQ(first.flags, std::vector<ItemFlag>{ItemFlag::ProbablyWrongKey});

    // Nobody right: the key is not known, and no option is called wrong.
    const ItemAnalysis unknown = itemAnalysis(classOf({
        session({{1, false, "01"}, {2, true}}),
        session({{1, false, "10"}, {2, false}}),
    }));
    ASSERT_TRUE(unknown.items[0].distractors);
    EXPECT_EQ(unknown.items[0].distractors->key, "");
    for (const OptionFigures& option : unknown.items[0].distractors->options) {
        EXPECT_FALSE(option.inKey);
        EXPECT_FALSE(option.strongestChoseWrongly);
    }
}

TEST(ItemAnalysis, FlagsAQuestionAtItsThresholds) {
    // Ten pupils, the first five right on questions 2 and 3; question 1
    // right for the pupils marked "1". The upper and lower groups are three
    // each.
    using Flags = std::vector<ItemFlag>;
    const struct {
        std::string firstRight;
        Flags flags;
    } cases[] = {
        {"1111111110", {ItemFlag::TooEasy}},             // facility 0.9, D 1/3
        {"1111111100", {}},                              // 0.8
        {"1100000000", {ItemFlag::TooHard}},             // 0.2
        {"1110000000", {}},                              // 0.3, D 1
        {"1000000111", {ItemFlag::DoesNotDiscriminate}}, // D 0
        {"0000011111", {ItemFlag::ProbablyWrongKey}},    // D -1
        {"1111111111", {ItemFlag::TooEasy, ItemFlag::DoesNotDiscriminate}},
    };
    for (const auto& testCase : cases) {
        std::vector<SessionRow> rows;
        for (std::size_t pupil = 0; pupil < 10; ++pupil)
            rows.push_back(
                session({{1, testCase.firstRight[pupil] == '1'}, {2, pupil < 5}, {3, pupil < 5}}));
        EXPECT_EQ(itemAnalysis(classOf(rows)).items[0].flags, testCase.flags)
            << testCase.firstRight;
    }
    // Four pupils asked are too few for a flag; five are enough.
    for (const std::size_t pupils : {4u, 5u}) {
        std::vector<SessionRow> rows;
        for (std::size_t pupil = 0; pupil < pupils; ++pupil)
            rows.push_back(session({{1, true}, {2, pupil < 2}}));
        EXPECT_EQ(itemAnalysis(classOf(rows)).items[0].flags.empty(), pupils == 4) << pupils;
    }
}

} // namespace
} // namespace zolvaro::results
