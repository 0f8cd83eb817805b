// Numeric box entries and their number texts; see numeric_entry.h.
#include "markup/numeric_entry.h"

#include <algorithm>
#include <cassert>

namespace zolvaro {

namespace {

// Checks a typed entry against a digit mask and rewrites an accepted one as a number text with the
// mask's decimals. numberAnswerTextOfEntry depends on fitsNumericMask having accepted the entry,
// which it only asserts, and both take their limits from the same two place counters.
bool isDigit(char byte) {
    return byte >= '0' && byte <= '9';
}

bool isDecimalSeparator(char byte) {
    return byte == '.' || byte == ',';
}

// Drops the minus sign of a written number all of whose digits are zeros.
void dropNegativeZeroSign(std::string& text) {
    // The search starts behind the sign: "-0.05" still has a 5 and keeps its minus, "-0.00" loses
    // it.
    if (text.starts_with('-') && text.find_first_not_of("0.", 1) == std::string::npos)
        text.erase(0, 1);
}

} // namespace

int maskIntegerPlaces(std::string_view mask) {
    const auto point = mask.find('.');
    return static_cast<int>(point == std::string_view::npos ? mask.size() : point);
}

int maskDecimalPlaces(std::string_view mask) {
    const auto point = mask.find('.');
    return point == std::string_view::npos ? 0 : static_cast<int>(mask.size() - point - 1);
}

bool fitsNumericMask(std::string_view mask, std::string_view entry) {
    std::size_t index = 0;
    int places = 0;
    if (index < entry.size() && entry[index] == '-') {
        ++index;
        // The minus sign uses up a digit place: with the mask "99.99", "-5" fits and "-55" does
        // not.
        ++places;
    }
    for (; index < entry.size() && isDigit(entry[index]); ++index)
        ++places;
    if (places > maskIntegerPlaces(mask))
        return false;
    if (index == entry.size())
        return true;
    if (!isDecimalSeparator(entry[index]) || mask.find('.') == std::string_view::npos)
        return false;
    int decimals = 0;
    for (++index; index < entry.size() && isDigit(entry[index]); ++index)
        ++decimals;
    // The loop stops at the first byte that is no digit, so a second separator or a letter leaves
    // the index short of the end.
    return index == entry.size() && decimals <= maskDecimalPlaces(mask);
}

std::string numberAnswerTextOfEntry(std::string_view mask, std::string_view entry) {
    assert(fitsNumericMask(mask, entry));
    const bool negative = !entry.empty() && entry.front() == '-';
    const std::string_view unsignedPart = negative ? entry.substr(1) : entry;
    const auto point = unsignedPart.find_first_of(".,");
    std::string_view whole = unsignedPart.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : unsignedPart.substr(point + 1);
    // Leaves the last digit standing, so "007" becomes "7" and "000" becomes "0".
    while (whole.size() > 1 && whole.front() == '0')
        whole.remove_prefix(1);
    std::string text = negative ? "-" : "";
    text += whole.empty() ? "0" : whole;
    const auto decimals = static_cast<std::size_t>(maskDecimalPlaces(mask));
    if (decimals > 0) {
        text += '.';
        text += fraction;
        // The subtraction is unsigned and would wrap for a fraction longer than the mask's
        // decimals; the precondition rules that out. With "99.99", the entry "5,5" gets one zero
        // and becomes "5.50".
        text.append(decimals - fraction.size(), '0');
    }
    // Must come last, because the decimals also decide whether the number is zero.
    dropNegativeZeroSign(text);
    return text;
}

} // namespace zolvaro
