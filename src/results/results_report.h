// The results report: one self-contained HTML page (UTF-8, its charts
// inline SVG, no scripts, nothing fetched) that a teacher opens in any
// browser or prints. Its parts, each a <section> with an id of its own:
//   "summary"   the class: how many sessions, the mean and the median
//               percentage, and the grades as a bar chart;
//   "questions" per question the share answered right and the mean time it
//               was open, as a bar chart, the hardest first;
//   "pupils"    every session's pupil in order of names, with the result.
#pragma once

#include "results/class_results.h"

#include <string>

namespace zolvaro::results {

// The report of `results`, whose rows all come from one test.
std::string resultsReport(const ClassResults& results);

// `text` (UTF-8) with the five characters HTML gives a meaning escaped.
std::string escapedForHtml(std::string_view text);

} // namespace zolvaro::results
