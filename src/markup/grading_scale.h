// The grading scale and the grade of a session.
//
// The plain content of the "RESULT" tag is a list of items separated by ":"
// (SPLITLIST: a ":" inside quotes does not separate, so an apostrophe in a
// grade text joins the following items to it). Each item is a threshold, "="
// and a grade text. The list is AREZULT's; the global itself belongs to the
// runner.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zolvaro {

struct ScaleRow {
    double threshold = 0; // a percentage of right answers
    std::string gradeText;

    friend bool operator==(const ScaleRow&, const ScaleRow&) = default;
};

using GradingScale = std::vector<ScaleRow>;

// One row per item, in the order written: the threshold is READNUMBER of the
// item's first "="-token, the grade text its second token, blanks kept. An
// empty scale content gives no rows.
GradingScale readGradingScale(std::string_view scale);

// Right answers as a percentage of the questions asked, rounded to one
// decimal with halves going up. 0 when no question was asked.
double percentOfRight(long long rightCount, long long askedCount);

// The grade text of the first row whose threshold is not above the percent;
// the last row's when there is none; empty for an empty scale.
std::string gradeTextFor(const GradingScale& scale, double percent);

} // namespace zolvaro
