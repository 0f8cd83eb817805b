// The values that GETPROPERTY gives back and SETPROPERTY and DOMETHOD take: a
// text (Windows-1251), a number, a flag, a colour, a date, a list of texts (a
// grid row), or nothing at all (a window or control absent where the caller
// allows it to be; in builds without assertions, any name that names
// nothing).
#pragma once

#include "markup/text.h"
#include "platform/colour.h"

#include <string>
#include <variant>
#include <vector>

namespace zolvaro {

class PropertyValue {
public:
    PropertyValue() = default;
    PropertyValue(std::string text) : value_(std::move(text)) {}
    PropertyValue(const char* text) : value_(std::string(text)) {}
    PropertyValue(int number) : value_(static_cast<double>(number)) {}
    PropertyValue(long number) : value_(static_cast<double>(number)) {}
    PropertyValue(double number) : value_(number) {}
    PropertyValue(bool flag) : value_(flag) {}
    PropertyValue(Colour colour) : value_(colour) {}
    PropertyValue(Date date) : value_(date) {}
    PropertyValue(std::vector<std::string> texts) : value_(std::move(texts)) {}

    bool isNothing() const { return std::holds_alternative<std::monostate>(value_); }
    bool isText() const { return std::holds_alternative<std::string>(value_); }
    bool isNumber() const { return std::holds_alternative<double>(value_); }
    bool isFlag() const { return std::holds_alternative<bool>(value_); }
    bool isColour() const { return std::holds_alternative<Colour>(value_); }
    bool isDate() const { return std::holds_alternative<Date>(value_); }
    bool isTexts() const { return std::holds_alternative<std::vector<std::string>>(value_); }

    // Each accessor gives the value when it holds that kind, and otherwise an
    // empty text, 0, false, black, the empty date or no texts. A number is
    // also read as a text by `text` ("12", "0.5") and a flag as a number.
    std::string text() const;
    double number() const;
    int integer() const { return static_cast<int>(number()); }
    bool flag() const;
    Colour colour() const;
    Date date() const;
    std::vector<std::string> texts() const;

    friend bool operator==(const PropertyValue&, const PropertyValue&) = default;

private:
    std::variant<std::monostate, std::string, double, bool, Colour, Date, std::vector<std::string>>
        value_;
};

} // namespace zolvaro
