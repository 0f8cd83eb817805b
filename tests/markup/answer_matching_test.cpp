// Matching recorded answers against the keys of every kind.
#include "markup/answer_matching.h"
#include "markup/windows1251.h"

#include <gtest/gtest.h>
#include <string>

namespace zolvaro {
namespace {

// Only the S rows ignore case and outer blanks and accept one of several alternatives, and even
// there the whole alternative must match, so "Mosc" fails. In the other kinds the bytes must
// agree: "12.5" is wrong against "12.50" and "7" against "007", although the numbers are equal.
TEST(AnswerMatching, AppliesTheRuleOfTheKeyKind) {
    const struct {
        std::string answerType;
        std::string recorded;
        std::string rightAnswer;
        bool right;
    } cases[] = {
        {"S", "moscow", "Moscow==Moskva", true},
        {"S", "MOSKVA", "Moscow==Moskva", true},
        {"S", "  Moscow  ", "Moscow==Moskva", true},
        {"S", "Mosc", "Moscow==Moskva", false},
        {"S", "Moscow==Moskva", "Moscow==Moskva", false},
        // Without "==" a single "=" is an ordinary byte.
        {"S", "a=b", "a=b", true},
        {"S", "a", "a=b", false},
        // With "==" every "=" separates, and alternatives are trimmed.
        {"S", "x", "x=1==y", true},
        {"S", "1", "x=1==y", true},
        {"S", "Y", "x = 1 == y", true},
        {"S", "x=1", "x=1==y", false},
        {"S", "МОСКВА"_cp1251, "Москва==Moscow"_cp1251, true},
        {"S", "москв"_cp1251, "Москва==Moscow"_cp1251, false},
        // The small and the capital io are not each other's case.
        {"S", "ёж"_cp1251, "Ёж"_cp1251, false},
        {"S", "Ёж"_cp1251, "Ёж"_cp1251, true},
        {"S", "&nbsp;a", "&nbsp;a", true},
        {"N", "12.50", "12.50", true},
        {"N", "12.5", "12.50", false},
        {"N", "7", "007", false},
        {"N", "-3", "-3", true},
        {"D", "05.03.2010", "05.03.2010", true},
        {"D", "05.03.2010", "5.3.2010", false},
        {"R", "3142", "3142", true},
        {"R", "1234", "3142", false},
        {"0", "0101", "0101", true},
        {"0", "0100", "0101", false},
        {"0", "0111", "0101", false},
        {"1", "1", "1", true},
    };
    // EXPECT_EQ lets the remaining rows run after a mismatch, and since all rows share this one
    // check, the message has to print the three inputs to tell which row failed.
    for (const auto& test : cases)
        EXPECT_EQ(isRightAnswer(test.answerType, test.recorded, test.rightAnswer), test.right)
            << test.answerType << " " << test.recorded << " against " << test.rightAnswer;
}

// The lookup is case-sensitive: "S" is Text, but "s" falls through to Choice like the digit "0".
// The empty string has no first byte and must land in Choice as well.
TEST(AnswerMatching, KindsByFirstByte) {
    EXPECT_EQ(answerKindOf("S"), AnswerKind::Text);
    EXPECT_EQ(answerKindOf("N"), AnswerKind::Number);
    EXPECT_EQ(answerKindOf("D"), AnswerKind::Date);
    EXPECT_EQ(answerKindOf("R"), AnswerKind::Order);
    EXPECT_EQ(answerKindOf("s"), AnswerKind::Choice);
    EXPECT_EQ(answerKindOf("0"), AnswerKind::Choice);
    EXPECT_EQ(answerKindOf(""), AnswerKind::Choice);
}

} // namespace
} // namespace zolvaro
