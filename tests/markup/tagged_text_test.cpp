// Tag extraction, the question index and the reading of a question.
#include "markup/literal_extraction.h"
#include "markup/random_text.h"
#include "markup/tagged_text.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace zolvaro {
namespace {

TEST(TagExtraction, FindsTheFirstStretchOfATag) {
    const struct {
        std::string tag;
        std::string text;
        TagMode mode;
        std::string expected;
    } cases[] = {
        {"HEADER", "no tags here", TagMode::Plain, ""},
        {"HEADER", "HEADER once only", TagMode::Plain, ""},
        {"", "any text", TagMode::Markup, ""},
        {"HEADER", "xHEADER  T:1:0:0 \r\nHEADERy HEADER z HEADER", TagMode::Plain, "T:1:0:0"},
        {"DESCR", "DESCR\r\n <p>a</p>\r\n DESCR", TagMode::Markup, "<p>a</p>\r\n"},
        // A tag written twice in a row does not close there.
        {"ANSW", "ANSWANSW x ANSW", TagMode::Markup, "ANSW x"},
        {"ANSW", "ANSWANSW x", TagMode::Markup, ""},
        // Plain mode: CR LF pairs go, a lone CR or LF stays, markup goes, and
        // the trimming keeps a trailing TAB.
        {"ANSW", "ANSW S1\r\n2\r3\n4 ANSW", TagMode::Plain, "S12\r3\n4"},
        {"ANSW", "ANSW a\r\r\n\nb ANSW", TagMode::Plain, "a\r\nb"},
        {"ANSW", "ANSW <b>S\r\n</b>Mos\r\ncow ANSW", TagMode::Plain, "SMoscow"},
        {"HEADER", "HEADER <b> T:1:0:0 </b>\t HEADER", TagMode::Plain, "T:1:0:0 \t"},
        {"ANSW", "ANSW 2<3 ANSW", TagMode::Plain, "2<3"},
        // Tags are found inside markup too.
        {"TEXT", "<p title=TEXT>question</p>TEXT", TagMode::Markup, ">question</p>"},
    };
    for (const auto& test : cases)
        EXPECT_EQ(EXTRTAGHTML(test.tag, test.text, test.mode), test.expected) << test.text;
}

TEST(TagExtraction, AgreesWithTheLiteralRule) {
    RandomText random(7);
    const std::vector<std::string> pieces = {"ANSW", "AN", "SW", "<b>", "</b>", "<", ">",
                                             "\r\n", "\r", "\n", " ",   "S",    "x"};
    for (int round = 0; round < 20000; ++round) {
        const std::string text = random.from(pieces, 24);
        for (const TagMode mode : {TagMode::Plain, TagMode::Markup})
            ASSERT_EQ(EXTRTAGHTML("ANSW", text, mode), literal::EXTRTAGHTML("ANSW", text, mode))
                << text;
    }
}

void expectIndexAgrees(const std::string& text, long long lastQuestion) {
    const QuestionTagIndex index(text);
    for (long long k = 0; k <= lastQuestion; ++k)
        ASSERT_EQ(index.stretch(k), EXTRTAGHTML(questionTag(k), text, TagMode::Markup))
            << "question " << k << " of " << text;
}

TEST(QuestionTagIndex, FindsWhatTheSearchFromTheStartFinds) {
    const std::string fixtures[] = {
        // Question 1 first, then 10: each is found by its own pair.
        "QUN1 one QUN1 QUN10 ten QUN10 QUN2 two QUN2",
        // Question 1 without its second tag closes at the start of "QUN10".
        "QUN1 one QUN10 ten QUN10",
        // Questions in the wrong order: "QUN1" stands in "QUN12" first.
        "QUN12 twelve QUN12 QUN1 one QUN1",
        // A pair with nothing between runs on to the third tag.
        "QUN2QUN2 two QUN2 QUN3QUN3",
        // Leading zeros name no question; a long digit run names many.
        "QUN01 zero QUN01 QUN12345678901234567890 long QUN12345678901234567890",
        "QUNQUN1QUN",
        "",
    };
    for (const std::string& text : fixtures)
        expectIndexAgrees(text, 13);
    EXPECT_EQ(QuestionTagIndex(fixtures[0]).stretch(1), "one");
    EXPECT_EQ(QuestionTagIndex(fixtures[1]).stretch(1), "one");
    const QuestionTagIndex index(fixtures[4]);
    EXPECT_EQ(index.stretch(1234567890123456789), "0 long");
    EXPECT_EQ(index.stretch(1), "2345678901234567890 long");
}

TEST(QuestionTagIndex, AgreesOnRandomTexts) {
    RandomText random(11);
    const std::vector<std::string> pieces = {"QUN",  "1",     "2",    "0",  "3", " x ",
                                             "QUN1", "QUN10", "QUN2", "QU", "N"};
    for (int round = 0; round < 5000; ++round)
        expectIndexAgrees(random.from(pieces, 30), 40);
}

TEST(ReadQuestion, TakesTypeAndExpectedAnswerFromTheKey) {
    const struct {
        std::string key;
        std::string answerType;
        std::string rightAnswer;
    } cases[] = {
        {"0101", "0", "0101"},
        {"S  Moscow  ", "S", "Moscow"},
        {"N 12.50", "N", "12.50"},
        {"D05.03.2010", "D", "05.03.2010"},
        {"R3142", "R", "3142"},
        {"x01", "x", "01"},
        {"", "", ""},
    };
    for (const auto& test : cases) {
        const TaggedQuestion question = readQuestionOfStretch("ANSW " + test.key + " ANSW");
        EXPECT_EQ(question.answerType, test.answerType) << test.key;
        EXPECT_EQ(question.rightAnswer, test.rightAnswer) << test.key;
    }
}

TEST(ReadQuestion, ReadsTheTagsInsideTheStretchOnly) {
    const std::string text =
        "TEXT outside TEXT QUN1</p><p>TEXT</p><p>What is <b>2+2</b>?</p><p>TEXT</p>"
        "<p>ANSW</p><p><span>N</span>4</p><p>ANSW</p><p>HINT</p><p>Count.</p><p>HINT</p>QUN1"
        " QUN2 ANSW S x ANSW QUN2";
    const QuestionTagIndex index(text);
    const TaggedQuestion first = index.question(1);
    EXPECT_EQ(first.textHtml, "</p><p>What is <b>2+2</b>?</p><p>");
    EXPECT_EQ(first.answerKey, "N4");
    EXPECT_EQ(first.answerType, "N");
    EXPECT_EQ(first.rightAnswer, "4");
    EXPECT_EQ(first.hintHtml, "</p><p>Count.</p><p>");
    const TaggedQuestion second = readQuestion(text, 2);
    EXPECT_EQ(second.rightAnswer, "x");
    EXPECT_EQ(second.textHtml, "");
    EXPECT_EQ(second.hintHtml, "");
    EXPECT_EQ(index.question(3).answerType, "");
}

} // namespace
} // namespace zolvaro
