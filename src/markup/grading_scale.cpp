// Reading the grading scale and looking up grades.
#include "markup/grading_scale.h"

#include "markup/text.h"

#include <cmath>

namespace zolvaro {

// Parses the scale text into rows and turns answer counts into a percentage that is looked up in
// them. Rows keep their written order and the first fitting one wins, so a row behind one with a
// lower threshold never matches.
GradingScale readGradingScale(std::string_view scale) {
    GradingScale rows;
    if (scale.empty())
        return rows;
    for (const std::string& item : SPLITLIST(scale, ':'))
        rows.push_back({READNUMBER(TOKENNTH(item, "=", 1)), TOKENNTH(item, "=", 2)});
    return rows;
}

double percentOfRight(long long rightCount, long long askedCount) {
    if (askedCount <= 0)
        return 0;
    // Works in tenths of a percent: 2 of 3 gives 666.67, which rounds to 667 and returns 66.7.
    const double tenths =
        static_cast<double>(rightCount) * 1000.0 / static_cast<double>(askedCount);
    return std::floor(tenths + 0.5) / 10.0;
}

std::string gradeTextFor(const GradingScale& scale, double percent) {
    if (scale.empty())
        return {};
    for (const ScaleRow& row : scale) {
        if (row.threshold <= percent)
            return row.gradeText;
    }
    return scale.back().gradeText;
}

} // namespace zolvaro
