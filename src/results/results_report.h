// The results report: one self-contained HTML page (UTF-8, its charts
// inline SVG, no scripts, nothing fetched) that a teacher opens in any
// browser or prints. Its parts, each a <section> with an id of its own:
//   "summary"   the class: how many sessions, the mean and the median
//               percentage, and the grades as a bar chart;
//   "questions" per question the share answered right and the mean time it
//               was open, as a bar chart, the hardest first;
//   "test"      the test's reliability, standard error of measurement and
//               the distribution of the percentages as a bar chart;
//   "analysis"  per question its facility, discrimination, point-biserial
//               correlation, attempts and times, flags in words, and for
//               choice questions the table of their options;
//   "pupils"    every session's pupil in order of names, with the result;
//   "notes"     how each figure is computed and the flags' thresholds.
// A print style sheet lays it out on A4 in black and white, no table row
// cut between pages. The pupils' history is a page of the same kind with a
// section per group, each group on pages of its own in print.
#pragma once

#include "results/class_results.h"

#include <ostream>
#include <string>
#include <string_view>

namespace zolvaro::results {

// The report of `results`, whose rows all come from one test; written to
// `output` as it is made, or given whole.
void writeResultsReport(const ClassResults& results, std::ostream& output);
std::string resultsReport(const ClassResults& results);

// The history of the pupils of `results` (the sessions of any tests): per
// group, each pupil's sessions (date, test, percentage, grade) and trend.
void writeHistoryReport(const ClassResults& results, std::ostream& output);
std::string historyReport(const ClassResults& results);

// `text` (UTF-8) with the five characters HTML gives a meaning escaped.
std::string escapedForHtml(std::string_view text);

} // namespace zolvaro::results
