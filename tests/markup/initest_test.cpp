// The INITEST string: its written form, reading it back, and how damaged or
// short strings read.
#include "markup/initest.h"

#include <climits>
#include <gtest/gtest.h>
#include <string>

namespace zolvaro {
namespace {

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
    EXPECT_EQ(initestString(SettingsFields{}), "1,1,1,1,1,1,1,1,1, 1,1,1,0");
    EXPECT_EQ(initestString(everyFieldDifferent()), "3,2,0,1,3,0,1,0,2, 7,2,2,0");
    SettingsFields scheme8;
    scheme8.Clr = 8;
    EXPECT_EQ(initestString(scheme8), "1,1,1,1,1,1,1,1,1, 8,1,1,0");
}

TEST(InitestString, NumbersTooWideForTheirFieldBecomeAsterisks) {
    SettingsFields fields;
    fields.Mix = 10;
    fields.Ind = -1;
    fields.Clr = 10;
    fields.Scr = 0;
    fields.Ole = 123;
    EXPECT_EQ(initestString(fields), "*,*,1,1,1,1,1,1,1,10,0,*,0");
    fields.Clr = -1;
    EXPECT_EQ(twelveFieldText(fields).substr(18, 2), "-1");
    fields.Clr = 100;
    EXPECT_EQ(twelveFieldText(fields).substr(18, 2), "**");
}

TEST(InitestString, ReadsBackWhatWasWritten) {
    EXPECT_EQ(readInitestString(initestString(everyFieldDifferent())),
              (TestSettings{everyFieldDifferent(), 0}));
    for (int scheme = 1; scheme <= 8; ++scheme) {
        SettingsFields fields;
        fields.Clr = scheme;
        EXPECT_EQ(readInitestString(initestString(fields)).Clr, scheme);
    }
}

TEST(InitestString, MissingOrUnreadableFieldsReadAsZero) {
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

    const TestSettings read = readInitestString("1,1,1,1,1,1,1,1,1,99999999999999,1,1,7");
    EXPECT_EQ(read.Clr, INT_MAX);
    EXPECT_EQ(read.reserved, 7);
    EXPECT_EQ(readInitestString("-99999999999999").Mix, INT_MIN);
}

TEST(InitestString, TravelsInTheFirstLineOfTheTestText) {
    EXPECT_EQ(settingsLine("1,1,1,1,1,1,1,1,1, 1,1,1,0"),
              "INITEST 1,1,1,1,1,1,1,1,1, 1,1,1,0 INITEST\r\n");
}

} // namespace
} // namespace zolvaro
