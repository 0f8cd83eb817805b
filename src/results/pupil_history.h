// A pupil's history: the sessions of several tests read as one class, each
// pupil's results across them in order of time, grouped by the pupil's
// group, and the trend of the percentages.
#pragma once

#include "results/class_results.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zolvaro::results {

// A trend of at least this many percentage points per session, up or down,
// is named a rise or a fall; the page states it.
inline constexpr double trendThreshold = 2.0;

// One session of a pupil, its texts viewing the row of the results it was
// gathered from.
struct HistoryEntry {
    std::string_view date;
    std::string_view time;
    std::string_view title;
    double percentage = 0;
    std::string_view grade;
};

struct PupilHistory {
    std::string name;
    // The sessions in order of date and time.
    std::vector<HistoryEntry> entries;
    // The least-squares slope of the percentages over the sessions' order
    // (percentage points per session); nothing with fewer than two.
    std::optional<double> trend;
};

struct GroupHistory {
    std::string group;
    // In order of names.
    std::vector<PupilHistory> pupils;
};

// The histories of the pupils of `results`, their groups in order of names;
// a pupil is their name within their group. The entries view the rows of
// `results`, which must outlive them.
std::vector<GroupHistory> pupilHistories(const ClassResults& results);

// The trend in words: "растёт", "падает" or "ровно" (Windows-1251).
std::string trendText(double trend);

} // namespace zolvaro::results
