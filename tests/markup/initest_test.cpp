// The INITEST string: its written form, reading it back, and how damaged or
// short strings read.
#include "markup/initest.h"

#include <climits>
#include <gtest/gtest.h>
#include <string>

namespace zolvaro {
namespace {

// Clr is 7 so that a test reading these fields back can tell the selected scheme, at index 6, from
// the fallback at index 0.
SettingsFields everyFieldDifferent() {
    SettingsFields fields;
    fields.Mix = 3;
    fields.Ind = 2;
    fields.Next = 0;
    fields.Timer = 1;
    fields.Rep = 3;
    fields.Auto = 0;
    fields.Hint = 1;
    fields.Stat = 0;
    fields.Log = 2;
    fields.Clr = 7;
    fields.Scr = 2;
    fields.Ole = 2;
    return fields;
}

TEST(InitestString, IsWrittenInTheFieldWidths) {
    // Nine fields are one byte wide. Clr, the tenth, is two bytes wide and right-aligned, hence
    // the blank before its 1. The last 0 is the reserved number, which SettingsFields does not
    // hold.
    EXPECT_EQ(initestString(SettingsFields{}), "1,1,1,1,1,1,1,1,1, 1,1,1,0");
    EXPECT_EQ(initestString(everyFieldDifferent()), "3,2,0,1,3,0,1,0,2, 7,2,2,0");
    SettingsFields scheme8;
    scheme8.Clr = 8;
    EXPECT_EQ(initestString(scheme8), "1,1,1,1,1,1,1,1,1, 8,1,1,0");
}

// A number that does not fit is replaced by as many asterisks as its field is wide, so the later
// fields keep their positions. The minus sign takes a byte too: -1 is too wide for Ind but fits
// Clr.
TEST(InitestString, NumbersTooWideForTheirFieldBecomeAsterisks) {
    SettingsFields fields;
    fields.Mix = 10;
    fields.Ind = -1;
    fields.Clr = 10;
    fields.Scr = 0;
    fields.Ole = 123;
    EXPECT_EQ(initestString(fields), "*,*,1,1,1,1,1,1,1,10,0,*,0");
    fields.Clr = -1;
    // Nine one-byte fields with a comma after each take 18 bytes, so Clr starts at offset 18.
    EXPECT_EQ(twelveFieldText(fields).substr(18, 2), "-1");
    fields.Clr = 100;
    EXPECT_EQ(twelveFieldText(fields).substr(18, 2), "**");
}

TEST(InitestString, ReadsBackWhatWasWritten) {
    EXPECT_EQ(readInitestString(initestString(everyFieldDifferent())),
              (TestSettings{everyFieldDifferent(), 0}));
    // Schemes 1 to 8 are all written with a leading blank, which reading has to skip.
    for (int scheme = 1; scheme <= 8; ++scheme) {
        SettingsFields fields;
        fields.Clr = scheme;
        EXPECT_EQ(readInitestString(initestString(fields)).Clr, scheme);
    }
}

TEST(InitestString, MissingOrUnreadableFieldsReadAsZero) {
    // The zeros are spelled out because a default SettingsFields holds ones, not zeros.
    const TestSettings allZero{
        SettingsFields{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        0,
    };
    EXPECT_EQ(readInitestString(""), allZero);
    EXPECT_EQ(readInitestString(",,,"), allZero);
    EXPECT_EQ(readInitestString("x,y"), allZero);

    TestSettings expected = allZero;
    expected.Mix = 2;
    expected.Ind = 3;
    EXPECT_EQ(readInitestString("2,3"), expected);
    // Adjacent commas merge: the 3 is field 2.
    EXPECT_EQ(readInitestString("2,,3"), expected);
    // Fields are read as numbers: blanks in front, a fraction and trailing
    // bytes do not matter.
    EXPECT_EQ(readInitestString("  2.9,3xyz"), expected);

    // A number too large for int is clamped to INT_MAX, and its extra digits do not disturb the
    // fields behind it: the thirteenth still reads as 7.
    const TestSettings read = readInitestString("1,1,1,1,1,1,1,1,1,99999999999999,1,1,7");
    EXPECT_EQ(read.Clr, INT_MAX);
    EXPECT_EQ(read.reserved, 7);
    EXPECT_EQ(readInitestString("-99999999999999").Mix, INT_MIN);
}

TEST(InitestString, TravelsInTheFirstLineOfTheTestText) {
    EXPECT_EQ(settingsLine("1,1,1,1,1,1,1,1,1, 1,1,1,0"),
              "INITEST 1,1,1,1,1,1,1,1,1, 1,1,1,0 INITEST\r\n");
}

// A stored test text: the settings line, then a body that holds other tags.
std::string testText(std::string_view settingsLineText) {
    // The body carries HEADER and QUN1 tags, so the tests also show that READINI takes its fields
    // from the INITEST pair alone.
    return std::string(settingsLineText) + "<p class=MsoNormal>HEADER Physics:2:10:0 HEADER</p>\r\n"
                                           "<p>QUN1 TEXT 1+1? TEXT ANSW N2 ANSW QUN1</p>";
}

TEST(ReadIni, ReadsTheSettingsLineAndSelectsTheScheme) {
    SharedSettings state;
    const SettingsFields fields = everyFieldDifferent();
    const TestSettings read = READINI(testText(settingsLine(initestString(fields))), state);
    EXPECT_EQ(read, (TestSettings{fields, 0}));
    // The settings are both returned and stored in the shared state, and the two must agree.
    EXPECT_EQ(state.AINITEST, read);
    EXPECT_EQ(state.ACLR, ACOLORSTEST[6]);
}

TEST(ReadIni, DropsMarkupAndLineBreaksInsideTheTag) {
    SharedSettings state;
    const TestSettings read =
        READINI(testText("INITEST <span>3,2,0,1,3,0,1,0,2,</span>\r\n 7,2,2,0 INITEST\r\n"), state);
    // With the span tags and the line break gone, the content is "3,2,0,1,3,0,1,0,2, 7,2,2,0", the
    // same text as the written form.
    EXPECT_EQ(read, (TestSettings{everyFieldDifferent(), 0}));
}

TEST(ReadIni, SchemeOutsideTheTableSelectsSchemeOne) {
    const struct {
        std::string line;
        int Clr;
    } cases[] = {
        {"INITEST 1,1,1,1,1,1,1,1,1, 9,1,1,0 INITEST\r\n", 9},
        {"INITEST 1,1,1,1,1,1,1,1,1, 0,1,1,0 INITEST\r\n", 0},
        {"INITEST 1,1,1,1,1,1,1,1,1,-3,1,1,0 INITEST\r\n", -3},
        {"INITEST 1,1,1,1,1,1,1,1,1,99999999999,1,1,0 INITEST\r\n", INT_MAX},
        {"INITEST 1,1,1 INITEST\r\n", 0},
        {"", 0}, // no settings line at all
    };
    for (const auto& testCase : cases) {
        SharedSettings state;
        // Starting from scheme five makes the check below meaningful: index 0 can only come from
        // READINI having set it.
        state.ACLR = ACOLORSTEST[4];
        // Clr is returned as read, even when it is out of range; only the choice of colours falls
        // back to scheme one. "INITEST 1,1,1 INITEST" has no tenth field, so its Clr is 0.
        EXPECT_EQ(READINI(testText(testCase.line), state).Clr, testCase.Clr) << testCase.line;
        EXPECT_EQ(state.ACLR, ACOLORSTEST[0]) << testCase.line;
    }
}

} // namespace
} // namespace zolvaro
