// The texts of the runner's clocks and statistics area.
//
// Both clock labels show three digits with zeros in front; a longer number
// shows only its first three characters (1000 seconds read "100"). The
// statistics labels show a caption, the count right-aligned in 4 characters,
// " (", the count as a percentage of the asked questions right-aligned in 5
// characters with one decimal, and "%)": "Верно   3 ( 30.0%)". A number too
// wide for its width is written as that many asterisks.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zolvaro {

// `number` with three digits, zeros in front, cut to its first three
// characters when longer. A negative number is written with its sign first
// ("-05" for -5).
std::string threeDigitLabel(long long number);

// What the test clock does at "Start".
struct TestClockStart {
    // The text of the minutes label: the limit in three digits while the
    // clock runs, "999" for a limit that is not enforced, "000" for none.
    std::string label;
    // Whether the test clock runs (and the label turns bright green).
    bool runs = false;
};
TestClockStart testClockAtStart(long long timeLimitMinutes, int timerSetting);

// What one tick of the test clock shows and decides, once `countedMinutes`
// (the minutes counted so far in the session, this tick included) is known:
// the minutes left in three digits, and whether the time is up (the counted
// minutes have reached the limit), which ends the session.
struct TestClockTick {
    std::string label;
    bool timeIsUp = false;
};
TestClockTick testClockTick(int timeLimitMinutes, int countedMinutes);

// A time of day as "hh:mm:ss" on the 24-hour clock.
std::string timeOfDayText(int hours, int minutes, int seconds);

// The counts the statistics area shows: right and wrong verdicts, and the
// asked questions that remain.
struct StatisticsCounts {
    int right = 0;
    int wrong = 0;
    int remaining = 0;
    friend bool operator==(const StatisticsCounts&, const StatisticsCounts&) = default;
};
// Counts verdicts 2 as right and 1 as wrong; remaining is askedCount - right
// - wrong. A session has questions left to answer while remaining is not 0.
StatisticsCounts countVerdicts(const std::vector<int>& verdicts, int askedCount);

// A statistics label: caption, count in 4, " (", the percentage
// count * 100 / askedCount with one decimal (halves rounded up) in 5, "%)".
// With askedCount 0 or less the percentage is 0.0.
std::string statisticsLabel(std::string_view caption, int count, int askedCount);

} // namespace zolvaro
