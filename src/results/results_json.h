// The figures of the report and of the pupils' history as JSON (UTF-8), for
// a school's own tools: every figure the pages show, each under a name of
// its own, a figure that cannot be computed as null, shares as fractions
// (0.75, not 75) and percentages as the tables' percentages (75).
#pragma once

#include "results/class_results.h"

#include <ostream>
#include <string>
#include <string_view>

namespace zolvaro::results {

// The report's figures of `results`, whose rows all come from one test:
//   {"test": title, "sessions", "interruptedSessions", "unreadableRows",
//    "repeatedRows", "meanPercentage", "medianPercentage",
//    "grades": [{"grade", "count"}], "percentageBands": [10 counts],
//    "reliability": {"method": "KR-20" | "alpha", "coefficient",
//                    "standardDeviation", "standardError"},
//    "questions": [{"number", "asked", "right", "facility", "groupSize",
//                   "upperFacility", "lowerFacility", "discrimination",
//                   "pointBiserial", "meanAttempts", "meanSeconds",
//                   "medianSeconds", "flags": [texts],
//                   "distractors": null | {"key", "answered", "options":
//                     [{"option", "pressed", "pressedByUpper",
//                       "pressedByLower", "inKey", "nobodyChose",
//                       "strongestChoseWrongly"}]}}],
//    "pupils": [{"name", "group", "date", "time", "right", "asked",
//                "percentage", "grade", "seconds", "interruptions",
//                "downtime"}]}
// Each is written to `output` as it is made, or given whole.
void writeReportJson(const ClassResults& results, std::ostream& output);
std::string reportJson(const ClassResults& results);

// The history's figures: {"groups": [{"group", "pupils": [{"name",
// "trend", "trendText", "sessions": [{"date", "time", "test",
// "percentage", "grade"}]}]}]}.
void writeHistoryJson(const ClassResults& results, std::ostream& output);
std::string historyJson(const ClassResults& results);

// `text` (UTF-8) as a JSON string, quotes included.
std::string jsonString(std::string_view text);

} // namespace zolvaro::results
