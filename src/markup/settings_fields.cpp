// The written form of the twelve shared settings fields.
#include "markup/settings_fields.h"

#include "markup/text.h"

#include <algorithm>
#include <cassert>
#include <climits>
#include <cmath>

namespace zolvaro {

// Converts the twelve settings fields to fixed-width text joined by commas, and back. Both
// directions walk settingsFieldOrder, so that table ties each position to its member, and changing
// its order changes the meaning of texts already written. Widths matter only for writing.
std::string fixedWidthNumber(int value, int width) {
    assert(width > 0);
    const std::string digits = std::to_string(value);
    const auto size = static_cast<std::size_t>(width);
    if (digits.size() > size)
        return std::string(size, '*');
    return std::string(size - digits.size(), ' ') + digits;
}

std::string twelveFieldText(const SettingsFields& fields) {
    std::string text;
    for (const SettingsField& field : settingsFieldOrder) {
        if (!text.empty())
            text += ',';
        text += fixedWidthNumber(fields.*field.member, field.width);
    }
    return text;
}

int readSettingsNumber(std::string_view field) {
    // Cuts towards zero, so 2.9 reads as 2 and -2.9 as -2.
    const double number = std::trunc(READNUMBER(field));
    // Must precede the clamp, which would let NaN through to a conversion to int that is undefined
    // for it.
    if (std::isnan(number))
        return 0;
    return static_cast<int>(
        std::clamp(number, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

void readTwelveFields(std::string_view text, SettingsFields& fields) {
    TextPosition n = 1;
    for (const SettingsField& field : settingsFieldOrder)
        fields.*field.member = readSettingsNumber(TOKENNTH(text, ",", n++));
}

} // namespace zolvaro
