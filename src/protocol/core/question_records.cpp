// The session summary: verdict counts and the rounded percentage.
#include "protocol/core/question_records.h"

#include <cmath>

namespace zolvaro {

SessionSummary summarizeSession(const std::vector<QuestionRecord>& records, int askedCount) {
    SessionSummary summary;
    for (const QuestionRecord& record : records) {
        switch (record.verdict) {
        case Verdict::Right:
            ++summary.right;
            break;
        case Verdict::Wrong:
            ++summary.wrong;
            break;
        case Verdict::Unanswered:
            ++summary.missed;
            break;
        }
    }
    if (askedCount > 0) {
        // Tenths of a per cent, rounded halves up in whole numbers so that
        // 12.5 stays exactly 12.5 and 66.66... becomes 66.7.
        const long long asked = askedCount;
        const long long tenths = (2LL * summary.right * 1000 + asked) / (2 * asked);
        summary.percentage = static_cast<double>(tenths) / 10;
    }
    return summary;
}

long long wholePercentage(const SessionSummary& summary) {
    const long long tenths = std::llround(summary.percentage * 10);
    return tenths >= 0 ? (tenths + 5) / 10 : -((-tenths + 4) / 10);
}

bool answeredAnyQuestion(const SessionSummary& summary) {
    return summary.right + summary.wrong > 0;
}

} // namespace zolvaro
