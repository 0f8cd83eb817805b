// The header record, the grading scale and the grade of a session.
#include "markup/grading_scale.h"
#include "markup/test_header.h"
#include "markup/windows1251.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <ostream>
#include <string>

namespace zolvaro {

// GoogleTest finds this overload by argument-dependent lookup, so it stays outside the unnamed
// namespace below; a failed scale comparison then prints rows as 75=4.
void PrintTo(const ScaleRow& row, std::ostream* out) {
    *out << row.threshold << "=" << row.gradeText;
}

namespace {

TEST(TestHeader, ReadsTheFourFields) {
    // The header text gives title, questions, minutes, asked, while the expected aggregate puts
    // asked before minutes: "Title:10:20:5" becomes {"Title", 10, 5, 20}. An asked number of 0, or
    // one above the questions, turns into the number of questions, so 15 of 10 is read as 10.
    const struct {
        std::string header;
        TestHeader expected; // title, questions, asked, minutes
    } cases[] = {
        {"Title:10:20:5", {"Title", 10, 5, 20}},
        {":Title:10:20:5:", {"Title", 10, 5, 20}},
        {"Title:10:20:0", {"Title", 10, 10, 20}},
        {"Title:10:20:15", {"Title", 10, 10, 20}},
        // Adjacent separators merge: field 4 is missing, field 3 is "5".
        {"Title:10::5", {"Title", 10, 10, 5}},
        {"Title:ten:x:y", {"Title", 0, 0, 0}},
        {"Title:2.9:1.5:1", {"Title", 2, 1, 1}},
        {"", {"", 0, 0, 0}},
        {"Physics:1000000000000000000000000:0:0",
         {"Physics", 1000000000000000000, 1000000000000000000, 0}},
    };
    for (const auto& test : cases)
        EXPECT_EQ(readTestHeader(test.header), test.expected) << test.header;
}

// Fractions are dropped towards zero and the result is held within plus or minus 10^18, with NaN
// read as 0. A bare cast of infinity, NaN or 1e300 to an integer type would be undefined
// behaviour.
TEST(TestHeader, WholeNumbersAreDefinedForEveryReading) {
    EXPECT_EQ(wholeNumber(-2.9), -2);
    EXPECT_EQ(wholeNumber(std::numeric_limits<double>::infinity()), 1000000000000000000);
    EXPECT_EQ(wholeNumber(-1e300), -1000000000000000000);
    EXPECT_EQ(wholeNumber(std::nan("")), 0);
}

TEST(TestHeader, NumbersBeyondAnIntAreClampedNeverCut) {
    EXPECT_EQ(clampedToInt(4294967297), std::numeric_limits<int>::max()) << "2^32 + 1, not 1";
    EXPECT_EQ(clampedToInt(1000000000000000000), std::numeric_limits<int>::max());
    EXPECT_EQ(clampedToInt(-4294967297), std::numeric_limits<int>::min());
    EXPECT_EQ(clampedToInt(-12), -12);
    EXPECT_EQ(clampedToInt(std::numeric_limits<int>::max()), std::numeric_limits<int>::max());
}

// Rows keep the order of the text, and grade texts keep their blanks. An empty item still makes a
// row, {0, ""}, which the validation of a scale reports as a fault.
TEST(GradingScale, ReadsOneRowPerItem) {
    const struct {
        std::string scale;
        GradingScale expected;
    } cases[] = {
        {"", {}},
        {"90=5:75=4:50=3:1=2", {{90, "5"}, {75, "4"}, {50, "3"}, {1, "2"}}},
        {"90= Good :50=Bad", {{90, " Good "}, {50, "Bad"}}},
        {"90=A::50=B", {{90, "A"}, {0, ""}, {50, "B"}}},
        // The apostrophe swallows the items up to the next one.
        {"90=O'K:75=4:50=3'x:1=2", {{90, "O'K:75"}, {1, "2"}}},
        // The token walk skips a leading "=": "Good" is token 1, and there is
        // no token 2.
        {"=Good", {{0, ""}}},
    };
    for (const auto& test : cases)
        EXPECT_EQ(readGradingScale(test.scale), test.expected) << test.scale;
}

// 1 of 16 is 6.25 percent and must give 6.3; rounding halves to even would give 6.2. Asking
// nothing gives 0 instead of a division by zero.
TEST(Grade, PercentIsRoundedToOneDecimalHalvesUp) {
    const struct {
        long long right;
        long long asked;
        double percent;
    } cases[] = {{2, 3, 66.7}, {1, 3, 33.3}, {1, 8, 12.5}, {1, 16, 6.3},
                 {3, 3, 100},  {0, 5, 0},    {1, 0, 0}};
    for (const auto& test : cases)
        EXPECT_DOUBLE_EQ(percentOfRight(test.right, test.asked), test.percent)
            << test.right << " of " << test.asked;
}

TEST(Grade, TakesTheFirstRowReachedOrTheLast) {
    const GradingScale downwards = readGradingScale("90=5:75=4:50=3:1=2");
    const GradingScale upwards = readGradingScale("50=C:70=B:90=A");
    const struct {
        const GradingScale& scale;
        double percent;
        std::string grade;
    } cases[] = {
        {downwards, 74.9, "3"}, {downwards, 75, "4"}, {downwards, 100, "5"}, {downwards, 0.5, "2"},
        {downwards, 0, "2"},    {upwards, 95, "C"},   {upwards, 40, "A"},
    };
    for (const auto& test : cases)
        EXPECT_EQ(gradeTextFor(test.scale, test.percent), test.grade) << test.percent;
    EXPECT_EQ(gradeTextFor({}, 50), "");
}

} // namespace
} // namespace zolvaro
