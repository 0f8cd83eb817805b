// Fuzzes the runner's answer entry shapes: the numeric mask made from any key,
// whether any entry fits it, how a fitting entry is written out, and the date
// box reading. The input is a key, LF, an entry, LF, a date entry.
//
// Besides staying free of crashes and sanitizer reports, the results must
// agree with each other: the mask has the trimmed key's length, a written-out
// number has exactly the mask's decimals and equals the same number written
// from its binary value whenever that value is exact, and a date read from the
// date box is written back as exactly the text that was read.
#include "markup/text.h"
#include "runner/core/answer_entry.h"
#include "runner/core/clock_and_statistics.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

using namespace zolvaro;

namespace {

void check(bool condition) {
    if (!condition)
        std::abort();
}

// The piece of `input` up to the next LF, moving `input` behind it.
std::string_view takeLine(std::string_view& input) {
    const auto end = input.find('\n');
    const std::string_view line = input.substr(0, end);
    input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
    return line;
}

void checkNumberEntry(std::string_view key, std::string_view entry) {
    const std::string mask = numericMaskOfKey(key);
    check(mask.size() == TRIMTEXT(UPPERTEXT(key)).size());
    const int integerPlaces = maskIntegerPlaces(mask);
    const int decimals = maskDecimalPlaces(mask);
    const bool hasPoint = mask.find('.') != std::string::npos;
    check(static_cast<std::size_t>(integerPlaces + decimals + (hasPoint ? 1 : 0)) == mask.size());
    if (!fitsNumericMask(mask, entry))
        return;
    const std::string written = numberAnswerTextOfEntry(mask, entry);
    const auto point = written.find('.');
    check(decimals == 0 ? point == std::string::npos
                        : written.size() - point - 1 == static_cast<std::size_t>(decimals));
    // A double holds 15 digits exactly; READNUMBER reads only "." as the point.
    std::string withPoint(entry);
    std::replace(withPoint.begin(), withPoint.end(), ',', '.');
    if (integerPlaces + decimals <= 15)
        check(written == numberAnswerText(READNUMBER(withPoint), decimals));
}

void checkDateEntry(std::string_view entry) {
    const Date date = readDateEntry(entry);
    if (!date.isEmpty())
        check(DATETEXT(date) == entry);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string_view key = takeLine(input);
    const std::string_view entry = takeLine(input);
    checkNumberEntry(key, entry);
    checkDateEntry(input);
    const int count = static_cast<int>(key.size()) - 8;
    const int asked = static_cast<int>(entry.size()) - 8;
    check(statisticsLabel(key, count, asked).size() == key.size() + 13);
    check(threeDigitLabel(count * 1000003LL).size() == 3);
    return 0;
}
