// Masks made from number keys, what fits them, how entered numbers and dates
// are written out, and the choice buttons and order labels.
#include "runner/core/answer_entry.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace zolvaro {
namespace {

// Every character of the key except the first point becomes a 9. So the minus of "-3" takes a
// place of its own and gives "99", and the second point of "1.2.3" counts as a decimal place and
// gives "9.999".
TEST(NumericMask, HasTheKeysPlacesBeforeAndAfterItsPoint) {
    const struct {
        std::string key;
        std::string mask;
        int integerPlaces;
        int decimalPlaces;
    } cases[] = {
        {"12.50", "99.99", 2, 2}, {"7", "9", 1, 0},     {"1000", "9999", 4, 0},
        {"0.5", "9.9", 1, 1},     {"-3", "99", 2, 0},   {"-0.25", "99.99", 2, 2},
        {".5", ".9", 0, 1},       {"12.", "99.", 2, 0}, {"1.2.3", "9.999", 1, 3},
        {"", "", 0, 0},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE("key \"" + testCase.key + "\"");
        const auto mask = numericMaskOfKey(testCase.key);
        EXPECT_EQ(mask, testCase.mask);
        // The places are counted in the mask, not in the key, so the minus is included: "-0.25"
        // has two integer places.
        EXPECT_EQ(maskIntegerPlaces(mask), testCase.integerPlaces);
        EXPECT_EQ(maskDecimalPlaces(mask), testCase.decimalPlaces);
    }
}

// An entry is checked while it is still being typed, so unfinished ones such as "", "-" and "12."
// must fit. A minus uses up an integer place: "99" takes "-3" but not "-13", "9.9" takes "-.5" but
// not "-1", and ".9" has no place for it at all. Point and comma are interchangeable, but only one
// of them may appear, and only if the mask has a point.
TEST(NumericMask, AcceptsEntriesWithinItsPlacesAndAMinusInTheFirstPlace) {
    const struct {
        std::string mask;
        std::string entry;
        bool fits;
    } cases[] = {
        {"99", "-3", true},       {"99", "13", true},         {"99", "-13", false},
        {"99", "3-", false},      {"99", "", true},           {"99", "-", true},
        {"99", "1.", false},      {"99.99", "12.5", true},    {"99.99", "12.", true},
        {"99.99", ".5", true},    {"99.99", "12.505", false}, {"99.99", "123", false},
        {"99.99", "1 2", false},  {"99.99", "1,5", true},     {"99.99", "+1", false},
        {"9.9", "-.5", true},     {"9.9", "-1", false},       {".9", "-", false},
        {"99.", "12.", true},     {"99.", "12.0", false},     {"", "", true},
        {"", "0", false},         {"99.99", "12,", true},     {"99.99", "1,5.", false},
        {"99.99", "1,,5", false}, {"99", "1,", false},        {"99.99", "12,505", false},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(fitsNumericMask(testCase.mask, testCase.entry), testCase.fits)
            << "mask \"" << testCase.mask << "\", entry \"" << testCase.entry << "\"";
    }
}

// The mask's decimals are filled up with zeros, leading zeros go, and an entry without digits is
// written as zero: "-" under "99.99" gives "0.00". A zero never keeps its minus, so "-0.00" gives
// "0.00" as well.
TEST(NumberAnswer, IsWrittenWithExactlyTheMasksDecimals) {
    const struct {
        std::string mask;
        std::string entry;
        std::string answer;
    } cases[] = {
        {"99.99", "12.5", "12.50"}, {"99.99", "12.50", "12.50"}, {"99.99", "12.", "12.00"},
        {"99.99", "", "0.00"},      {"99.99", "-", "0.00"},      {"99.99", "-0.00", "0.00"},
        {"99.99", ".5", "0.50"},    {"99.99", "-.5", "-0.50"},   {"999", "012", "12"},
        {"999", "000", "0"},        {"99", "-3", "-3"},          {"99.", "12.", "12"},
        {"9.9", "0.5", "0.5"},      {"9999", "1000", "1000"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE("mask \"" + testCase.mask + "\", entry \"" + testCase.entry + "\"");
        EXPECT_EQ(numberAnswerTextOfEntry(testCase.mask, testCase.entry), testCase.answer);
        // The way through a double must give the same text as the way through the typed
        // characters. That holds for these short entries; the long ones in the next test are
        // checked through the text only.
        EXPECT_EQ(numberAnswerText(READNUMBER(testCase.entry), maskDecimalPlaces(testCase.mask)),
                  testCase.answer);
    }
}

// The text is built from the typed characters, without passing through a double, so long entries
// keep their last digits.
TEST(NumberAnswer, KeepsTheTypedDigitsWithTheCommaAsThePoint) {
    const struct {
        std::string mask;
        std::string entry;
        std::string answer;
    } cases[] = {
        {"99.99", "12,5", "12.50"},
        {"99.99", "-,5", "-0.50"},
        {"99.", "12,", "12"},
        // Beyond what a double holds: 12345678901234567 would come back ...68.
        {"99999999999999999", "12345678901234567", "12345678901234567"},
        {"9.99999999999999999", "0.12345678901234567", "0.12345678901234567"},
        {"9999999999999999999999.9", "-123456789012345678901,2", "-123456789012345678901.2"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE("mask \"" + testCase.mask + "\", entry \"" + testCase.entry + "\"");
        EXPECT_EQ(numberAnswerTextOfEntry(testCase.mask, testCase.entry), testCase.answer);
    }
}

// Rounding comes before the sign is decided: -0.04 with one decimal becomes zero and drops the
// minus, while -0.06 becomes -0.1 and keeps it.
TEST(NumberAnswer, FromANumberRoundsToTheDecimals) {
    EXPECT_EQ(numberAnswerText(12.5, 2), "12.50");
    EXPECT_EQ(numberAnswerText(0.16, 1), "0.2");
    EXPECT_EQ(numberAnswerText(-0.04, 1), "0.0");
    EXPECT_EQ(numberAnswerText(-0.06, 1), "-0.1");
    // 1e20 is beyond the range of a 64-bit integer, so the text cannot be made by converting to
    // one.
    EXPECT_EQ(numberAnswerText(1e20, 0), "100000000000000000000");
    EXPECT_EQ(numberAnswerText(7, 0), "7");
}

// Only the full form of two digits, point, two digits, point, four digits is read; a missing zero,
// another separator or a trailing space gives the empty Date. The day must exist in that month and
// year: 29.02 is read for 2008, a leap year, and not for 2009.
TEST(DateEntry, ReadsOnlyAWhollyFilledRealDate) {
    const struct {
        std::string entry;
        Date date;
    } cases[] = {
        {"05.03.2010", {5, 3, 2010}},
        {"29.02.2008", {29, 2, 2008}},
        {"29.02.2009", {}},
        {"31.04.2010", {}},
        {"05.03.20  ", {}},
        {"  .  .    ", {}},
        {"", {}},
        {"5.3.2010", {}},
        {"05-03-2010", {}},
        {"05.03.0099", {5, 3, 99}},
        {"00.03.2010", {}},
        {"05.03.2010 ", {}},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(readDateEntry(testCase.entry), testCase.date)
            << "entry \"" << testCase.entry << "\"";
    }
    EXPECT_EQ(DATETEXT(readDateEntry("05.03.2010")), "05.03.2010");
    // The year is written with four digits, so the year 99 comes back as 0099, just as it was
    // entered.
    EXPECT_EQ(DATETEXT(readDateEntry("05.03.0099")), "05.03.0099");
}

// The answer has one character per button, "1" for pressed, and is cut to the number of options
// asked for.
TEST(ChoiceButtons, ToggleAndJoinIntoTheAnswer) {
    auto states = releasedChoiceButtons();
    EXPECT_EQ(choiceAnswerText(states, 9), "000000000");
    EXPECT_FALSE(pressesAnyButton(choiceAnswerText(states, 4)));

    // 3 twice leaves it released; 1 and 4 give 1001 for a four-option key.
    for (const int button : {3, 3, 1, 4})
        states[button - 1] = toggledButtonState(states[button - 1]);
    EXPECT_EQ(choiceAnswerText(states, 4), "1001");
    EXPECT_TRUE(pressesAnyButton("1001"));
    EXPECT_EQ(choiceAnswerText(states, 2), "10");
    EXPECT_EQ(choiceAnswerText(states, 0), "");
    // There are nine buttons, so asking for twelve gives nine characters and does not read past
    // the states.
    EXPECT_EQ(choiceAnswerText(states, 12), "100100000");

    EXPECT_EQ(toggledButtonState("1"), "0");
    EXPECT_EQ(toggledButtonState("0"), "1");
    // An empty state counts as released, so toggling it presses the button.
    EXPECT_EQ(toggledButtonState(""), "1");
}

// Each click moves the label on by one and wraps after the last item: starting from 2 with four
// items, the clicks show 3, 4, 1, 2.
TEST(OrderLabels, StepThroughTheKeysItemsAndJoinIntoTheAnswer) {
    std::vector<int> shown;
    for (int number = 2, click = 0; click < 4; ++click) {
        number = nextOrderNumber(number, 4);
        shown.push_back(number);
    }
    EXPECT_EQ(shown, (std::vector<int>{3, 4, 1, 2}));
    EXPECT_EQ(nextOrderNumber(1, 1), 1);
    // The wrap depends on the number of items, not on a fixed limit: 9 of 9 goes to 1.
    EXPECT_EQ(nextOrderNumber(9, 9), 1);
    // The numbers are joined without a separator, the same form as the keys of ordering questions.
    EXPECT_EQ(orderAnswerText({3, 1, 4, 2}), "3142");
    EXPECT_EQ(orderAnswerText({}), "");
}

} // namespace
} // namespace zolvaro
