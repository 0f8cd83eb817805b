// Reading the test header.
#include "markup/test_header.h"

#include "markup/text.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zolvaro {

// Turns the colon-separated header text into a record. Each numeric field passes from token to
// double to bounded whole number; the asked count is settled last because it depends on the
// question count.
long long wholeNumber(double number) {
    constexpr double limit = 1e18;
    // NaN must leave here: clamp would pass it through, and converting it to an integer is
    // undefined.
    if (std::isnan(number))
        return 0;
    return static_cast<long long>(std::trunc(std::clamp(number, -limit, limit)));
}

int clampedToInt(long long number) {
    return static_cast<int>(std::clamp<long long>(number, std::numeric_limits<int>::min(),
                                                  std::numeric_limits<int>::max()));
}

TestHeader readTestHeader(std::string_view header) {
    const auto field = [header](TextPosition n) {
        return wholeNumber(READNUMBER(TOKENNTH(header, ":", n)));
    };
    TestHeader record;
    record.title = TOKENNTH(header, ":", 1);
    record.questionCount = field(2);
    record.timeLimitMinutes = field(3);
    record.askedCount = field(4);
    if (record.askedCount == 0 || record.askedCount > record.questionCount)
        record.askedCount = record.questionCount;
    return record;
}

} // namespace zolvaro
