// The question numbering: pairs numbered in order of the text, every "QUE"
// counted (also inside words), numbers of more than one digit; the same result
// as the step-by-step search loop wherever that loop numbers every pair, and
// every pair numbered where that loop stops too early.
#include "creator/core/literal_question_numbering.h"
#include "creator/core/question_numbering.h"

#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace zolvaro {
namespace {

struct Case {
    const char* name;
    const char* text;
    const char* expected;
};

TEST(QuestionNumbering, NumbersPairsInTextOrder) {
    const std::vector<Case> cases = {
        {"three pairs", "<p>QUE a QUE</p><p>QUE b QUE</p><p>QUE c QUE</p>",
         "<p>QUN1 a QUN1</p><p>QUN2 b QUN2</p><p>QUN3 c QUN3</p>"},
        {"a capital word holding QUE", "xQUE q UNIQUE QUE a QUE", "xQUN1 q UNIQUN1 QUN2 a QUN2"},
        {"odd last tag numbered alone", "xQUE a QUE b QUE", "xQUN1 a QUN1 b QUN2"},
        {"no tag", "no question here", "no question here"},
        {"adjacent tags", "xQUEQUE", "xQUN1QUN1"},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        std::string text = testCase.text;
        QUETAGCREATE(text);
        EXPECT_EQ(text, testCase.expected);
        std::string literal = testCase.text;
        literal::numberQuestionTags(literal);
        EXPECT_EQ(literal, testCase.expected);
    }
}

// The search loop moves its search position 5 bytes behind the tag it found,
// which may be the one after the tag it numbers. Pairs typed close together
// ("[QUE] [QUE]") make it lag by one more tag each time, and it stops with the
// last pairs left as "QUE"; a text that begins with its only tag is not found
// at all. All pairs are numbered here.
TEST(QuestionNumbering, NumbersPairsTheSearchLoopWouldMiss) {
    const std::vector<Case> cases = {
        {"pairs one blank apart", "<p>QUE a QUE QUE b QUE QUE c QUE",
         "<p>QUN1 a QUN1 QUN2 b QUN2 QUN3 c QUN3"},
        {"the only tag at the very start", "QUE text", "QUN1 text"},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        std::string text = testCase.text;
        QUETAGCREATE(text);
        EXPECT_EQ(text, testCase.expected);
        std::string literal = testCase.text;
        literal::numberQuestionTags(literal);
        EXPECT_NE(literal, testCase.expected);
    }
}

TEST(QuestionNumbering, NumbersOfSeveralDigits) {
    std::string text = "<body>";
    std::string expected = "<body>";
    for (int question = 1; question <= 120; ++question) {
        text += "QUE text ANSW 1 ANSW QUE\r\n";
        const std::string tag = "QUN" + std::to_string(question);
        expected += tag + " text ANSW 1 ANSW " + tag + "\r\n";
    }
    QUETAGCREATE(text);
    EXPECT_EQ(text, expected);
}

TEST(QuestionNumbering, AgreesWithTheSearchLoopWhereTagsStandApart) {
    // Tags at least 6 bytes apart and not at the very start, as in every
    // document where each tag has its own paragraph.
    const std::vector<std::string> pieces = {"QUE", "QU", "Q", "E", "x", "</p>", "QUN1", "UNIQUE"};
    std::mt19937 random(7);
    std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
    std::uniform_int_distribution<int> length(0, 40);
    for (int round = 0; round < 20000; ++round) {
        std::string text = "<body>";
        for (int piece = length(random); piece > 0; --piece) {
            text += pieces[pick(random)];
            text += "<br>\r\n";
        }
        std::string fast = text;
        QUETAGCREATE(fast);
        std::string literal = text;
        literal::numberQuestionTags(literal);
        ASSERT_EQ(fast, literal) << "text: " << text;
    }
}

} // namespace
} // namespace zolvaro
