// Text boxes: Windows-1251 values of typed text, characters outside the code
// page, capitals as typed, the numeric mask and the date box.
#include "markup/windows1251.h"
#include "toolkit/fixture.h"

#include <string>
#include <vector>

namespace zolvaro {
namespace {

using TextBoxesTest = WindowTest;

TEST_F(TextBoxesTest, TypedTextArrivesInWindows1251WithReferencesForTheRest) {
    defineMainWindow();
    defineTextBox("WinTest", "txtDV", Placement{0, 0, 300, 25}, {.maxLength = 255});
    showMainWindow();
    testing::type("WinTest", "txtDV", "Ответ Δx ё");
    EXPECT_EQ(GETPROPERTY("WinTest", "txtDV", "Value").text(), "Ответ &#916;x ё"_cp1251);
}

TEST_F(TextBoxesTest, UpperCaseBoxMakesCapitalsAsTyped) {
    defineMainWindow();
    defineTextBox("WinTest", "txtGrup", Placement{0, 0, 80, 25}, {.letterCase = LetterCase::Upper});
    showMainWindow();
    testing::type("WinTest", "txtGrup", "ф-12аb ё");
    // The small io stays small, as the code page's upper-casing leaves it.
    EXPECT_EQ(GETPROPERTY("WinTest", "txtGrup", "Value").text(), "Ф-12АB ё"_cp1251);
}

TEST_F(TextBoxesTest, PlainBoxKeepsAtMostItsLength) {
    defineMainWindow();
    defineTextBox("WinTest", "txtFio", Placement{0, 0, 80, 25}, {.maxLength = 5});
    showMainWindow();
    testing::type("WinTest", "txtFio", "abcdefg");
    EXPECT_EQ(GETPROPERTY("WinTest", "txtFio", "Value").text(), "abcde");
}

TEST_F(TextBoxesTest, NumericBoxGivesTheNumberWithTheMasksDecimals) {
    struct Case {
        std::string mask, typed, value;
    };
    const std::vector<Case> cases = {
        {"99.99", "12.5", "12.50"},
        {"99.99", "", "0.00"},     // nothing entered is the number 0
        {"99.99", "123", "12.00"}, // a third place before the point is refused
        {"99.99", "1.234", "1.23"},
        {"9", "7", "7"},
        {"9", "7.5", "7"},  // no point without decimals, and one place only
        {"99", "-3", "-3"}, // the minus takes a digit place, as in the key -3
        {"99", "-33", "-3"},
        {"9.9", ".5", "0.5"},
        {"9999", "0012", "12"},
        {"99.9", "-0.0", "0.0"}, // never a negative zero
        // The Russian decimal comma stands for the point.
        {"99.99", "12,5", "12.50"},
        {"99.99", "-,5", "-0.50"},
        {"99.99", "1,2,3", "1.23"}, // a second separator is refused
        {"99", "1,5", "15"},        // no comma either where the mask has no point
        // Digits beyond a binary number's precision are kept as typed.
        {"99999999999999999", "12345678901234567", "12345678901234567"},
        {"9.99999999999999999", "0,12345678901234567", "0.12345678901234567"},
    };
    for (const Case& test : cases) {
        defineMainWindow();
        defineTextBox("WinTest", "txtDV", Placement{0, 0, 220, 25},
                      {.kind = TextBoxKind::Numeric, .mask = test.mask, .value = 0});
        showMainWindow();
        testing::type("WinTest", "txtDV", test.typed);
        EXPECT_EQ(GETPROPERTY("WinTest", "txtDV", "Value").text(), test.value)
            << test.mask << " typed " << test.typed;
        testing::releaseAllWindows();
    }
}

TEST_F(TextBoxesTest, DateBoxGivesADateOnlyWhenAWholeValidDateStandsInIt) {
    struct Case {
        std::string typed;
        Date value;
    };
    const std::vector<Case> cases = {
        {"05032010", Date{5, 3, 2010}},
        {"", Date{}},         // the empty mask reads ".."
        {"0503", Date{}},     // partly filled
        {"0503201", Date{}},  // a three-digit year
        {"31022010", Date{}}, // no such day
        {"29022012", Date{29, 2, 2012}},
    };
    for (const Case& test : cases) {
        defineMainWindow();
        defineTextBox("WinTest", "txtDV", Placement{0, 0, 220, 25}, {.kind = TextBoxKind::Date});
        showMainWindow();
        testing::type("WinTest", "txtDV", test.typed);
        EXPECT_EQ(GETPROPERTY("WinTest", "txtDV", "Value").date(), test.value) << test.typed;
        testing::releaseAllWindows();
    }
}

TEST_F(TextBoxesTest, TypingIntoAnEmptyDateBoxStartsAtItsFirstPlace) {
    defineMainWindow();
    defineTextBox("WinTest", "txtDV", Placement{0, 0, 220, 25}, {.kind = TextBoxKind::Date});
    showMainWindow();
    testing::clickAt("WinTest", "txtDV", 200, 12); // far right, behind the mask
    EXPECT_EQ(testing::cursorPosition("WinTest", "txtDV"), 0);
    testing::type("WinTest", "txtDV", "01092024");
    EXPECT_EQ(GETPROPERTY("WinTest", "txtDV", "Value").date(), (Date{1, 9, 2024}));
    EXPECT_EQ(testing::shownText("WinTest", "txtDV"), "01.09.2024");
}

TEST_F(TextBoxesTest, BoxValuesCanBeSetByTheProgram) {
    defineMainWindow();
    defineTextBox("WinTest", "txtN", Placement{0, 0, 220, 25},
                  {.kind = TextBoxKind::Numeric, .mask = "99.99"});
    defineTextBox("WinTest", "txtD", Placement{0, 30, 220, 25}, {.kind = TextBoxKind::Date});
    SETPROPERTY("WinTest", "txtN", "Value", 3.5);
    SETPROPERTY("WinTest", "txtD", "Value", Date{5, 3, 2010});
    EXPECT_EQ(GETPROPERTY("WinTest", "txtN", "Value").text(), "3.50");
    EXPECT_EQ(GETPROPERTY("WinTest", "txtD", "Value").date(), (Date{5, 3, 2010}));
    SETPROPERTY("WinTest", "txtD", "Value", Date{});
    EXPECT_TRUE(GETPROPERTY("WinTest", "txtD", "Value").date().isEmpty());
}

TEST_F(TextBoxesTest, EnterInABoxRunsItsEnterAction) {
    defineMainWindow();
    int enters = 0;
    defineTextBox("WinTest", "txt", Placement{0, 0, 220, 25}, {.onEnter = [&] { ++enters; }});
    showMainWindow();
    testing::pressKey("WinTest", "txt", testing::SpecialKey::Enter);
    EXPECT_EQ(enters, 1);
}

} // namespace
} // namespace zolvaro
