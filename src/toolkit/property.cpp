// Reading a property value as the kind the caller expects.
#include "toolkit/property.h"

#include <cstdio>

namespace zolvaro {

// Hands out the one alternative held in value_, and a neutral value instead of an error when
// another kind is held.
std::string PropertyValue::text() const {
    if (const auto* text = std::get_if<std::string>(&value_))
        return *text;
    if (const auto* number = std::get_if<double>(&value_)) {
        char buffer[64];
        // At most 15 significant digits, which hides binary rounding: 0.1 + 0.2 gives "0.3".
        std::snprintf(buffer, sizeof buffer, "%.15g", *number);
        return buffer;
    }
    return {};
}

// A flag counts as 1 or 0, but text is not parsed: "12" gives 0.
double PropertyValue::number() const {
    if (const auto* number = std::get_if<double>(&value_))
        return *number;
    if (const auto* flag = std::get_if<bool>(&value_))
        return *flag ? 1 : 0;
    return 0;
}

// Numbers are not converted: 1 gives false.
bool PropertyValue::flag() const {
    if (const auto* flag = std::get_if<bool>(&value_))
        return *flag;
    return false;
}

Colour PropertyValue::colour() const {
    if (const auto* colour = std::get_if<Colour>(&value_))
        return *colour;
    return black;
}

Date PropertyValue::date() const {
    if (const auto* date = std::get_if<Date>(&value_))
        return *date;
    return {};
}

std::vector<std::string> PropertyValue::texts() const {
    if (const auto* texts = std::get_if<std::vector<std::string>>(&value_))
        return *texts;
    return {};
}

} // namespace zolvaro
