// Clock labels, times of day and statistics labels.
#include "runner/core/clock_and_statistics.h"

#include <cassert>
#include <cstdio>

namespace zolvaro {

namespace {

// `text` right-aligned in `width` characters, or `width` asterisks when longer.
std::string rightAligned(const std::string& text, std::size_t width) {
    // Must come before the subtraction below, which is unsigned and would wrap around for a longer
    // text.
    if (text.size() > width)
        return std::string(width, '*');
    std::string aligned(width - text.size(), ' ');
    aligned += text;
    return aligned;
}

// numerator / denominator rounded to the nearest whole number, halves up.
long long roundedQuotient(long long numerator, long long denominator) {
    assert(denominator > 0);
    // Adds one half in whole numbers: n / d + 1/2 is (2n + d) / 2d. For 2000 / 3 that is 4003 / 6,
    // which gives 667.
    const long long doubled = 2 * numerator + denominator;
    const long long divisor = 2 * denominator;
    long long quotient = doubled / divisor;
    // Division truncates towards zero, so a negative quotient with a remainder is moved down:
    // -1000 / 3 gives -1997 / 6 = -332, then -333.
    if (doubled % divisor != 0 && doubled < 0)
        --quotient;
    return quotient;
}

// Tenths as a decimal with one fraction digit: 333 gives "33.3", -5 "-0.5".
std::string tenthsText(long long tenths) {
    // The sign is handled apart because -5 / 10 is 0 and would lose it, and a negative remainder
    // would give a character below '0'.
    const bool negative = tenths < 0;
    const long long magnitude = negative ? -tenths : tenths;
    std::string text = negative ? "-" : "";
    text += std::to_string(magnitude / 10);
    text += '.';
    text += static_cast<char>('0' + magnitude % 10);
    return text;
}

} // namespace

std::string threeDigitLabel(long long number) {
    char text[32];
    std::snprintf(text, sizeof text, "%03lld", number);
    return std::string(text).substr(0, 3);
}

TestClockStart testClockAtStart(long long timeLimitMinutes, int timerSetting) {
    // Having no limit is tested first, so "000" is shown whatever the timer setting is.
    if (timeLimitMinutes <= 0)
        return {"000", false};
    if (timerSetting != 1)
        return {"999", false};
    return {threeDigitLabel(timeLimitMinutes), true};
}

TestClockTick testClockTick(int timeLimitMinutes, int countedMinutes) {
    // With a limit of 45, 44 counted minutes show "001" and 45 show "000" with the time up.
    // Minutes counted past the limit show a minus sign, 46 giving "-01".
    return {threeDigitLabel(static_cast<long long>(timeLimitMinutes) - countedMinutes),
            countedMinutes >= timeLimitMinutes};
}

std::string timeOfDayText(int hours, int minutes, int seconds) {
    assert(hours >= 0 && hours < 24 && minutes >= 0 && minutes < 60 && seconds >= 0 &&
           seconds < 60);
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", hours, minutes, seconds);
    return text;
}

StatisticsCounts countVerdicts(const std::vector<int>& verdicts, int askedCount) {
    StatisticsCounts counts;
    for (const int verdict : verdicts) {
        if (verdict == 2)
            ++counts.right;
        else if (verdict == 1)
            ++counts.wrong;
    }
    // Verdicts other than 1 and 2 stay among the remaining questions.
    counts.remaining = askedCount - counts.right - counts.wrong;
    return counts;
}

std::string statisticsLabel(std::string_view caption, int count, int askedCount) {
    // Scaling by 1000 gives tenths of a percent: 1 of 3 becomes 333, written "33.3". The test of
    // askedCount keeps the divisor above zero.
    const long long tenths =
        askedCount > 0 ? roundedQuotient(static_cast<long long>(count) * 1000, askedCount) : 0;
    std::string label(caption);
    label += rightAligned(std::to_string(count), 4);
    label += " (";
    label += rightAligned(tenthsText(tenths), 5);
    label += "%)";
    return label;
}

} // namespace zolvaro
