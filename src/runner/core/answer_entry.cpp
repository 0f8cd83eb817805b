// Numeric masks, number and date entries, choice buttons and order labels.
#include "runner/core/answer_entry.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <string>
#include <system_error>

namespace zolvaro {

namespace {

bool isDigit(char byte) {
    return byte >= '0' && byte <= '9';
}

// The number written by two to four digits at `start` of `text`.
int digitsValue(std::string_view text, std::size_t start, std::size_t count) {
    // Nothing is checked here: readDateEntry has already matched the length and each digit place
    // against the mask, so the bytes read are digits inside the text.
    int value = 0;
    for (std::size_t index = start; index < start + count; ++index)
        value = value * 10 + (text[index] - '0');
    return value;
}

// Drops the minus sign of a written number all of whose digits are zeros.
void dropNegativeZeroSign(std::string& text) {
    // The search starts at 1 to skip the sign: "-0.00" has only zeros and the point after it and
    // becomes "0.00", while "-0.01" is stopped by its 1 and keeps the sign.
    if (text.starts_with('-') && text.find_first_not_of("0.", 1) == std::string::npos)
        text.erase(0, 1);
}

} // namespace

std::string numericMaskOfKey(std::string_view rightAnswer) {
    const std::string key = TRIMTEXT(UPPERTEXT(rightAnswer));
    // Positions count from 1 and 0 means there is no point. For "12.50" the point is 3 and the
    // length 5, so 3 - 1 nines go before the point and 5 - 3 after it.
    const TextPosition point = FINDFIRST(".", key);
    const auto length = static_cast<TextPosition>(key.size());
    if (point == 0)
        return std::string(static_cast<std::size_t>(length), '9');
    return std::string(static_cast<std::size_t>(point - 1), '9') + "." +
           std::string(static_cast<std::size_t>(length - point), '9');
}

std::string numberAnswerText(double value, int decimalPlaces) {
    assert(decimalPlaces >= 0);
    // The widest double in fixed notation has 309 whole digits and a sign.
    std::string text(312 + static_cast<std::size_t>(decimalPlaces), '\0');
    // std::to_chars writes no terminating zero, hence the cut at `end`. Rounding can leave a sign
    // on nothing, -0.001 with two decimals giving "-0.00", so the sign is looked at only
    // afterwards.
    const auto [end, error] = std::to_chars(text.data(), text.data() + text.size(), value,
                                            std::chars_format::fixed, decimalPlaces);
    assert(error == std::errc());
    text.resize(static_cast<std::size_t>(end - text.data()));
    dropNegativeZeroSign(text);
    return text;
}

Date readDateEntry(std::string_view entry) {
    // The length comes first because the loop indexes the mask and the entry together.
    if (entry.size() != dateMask.size())
        return {};
    for (std::size_t index = 0; index < entry.size(); ++index) {
        const bool wanted = dateMask[index] == '.' ? entry[index] == '.' : isDigit(entry[index]);
        if (!wanted)
            return {};
    }
    const int day = digitsValue(entry, 0, 2);
    const int month = digitsValue(entry, 3, 2);
    const int year = digitsValue(entry, 6, 4);
    if (!isValidDate(day, month, year))
        return {};
    return {day, month, year};
}

ChoiceButtonStates releasedChoiceButtons() {
    ChoiceButtonStates states;
    states.fill("0");
    return states;
}

std::string toggledButtonState(std::string_view state) {
    return state == "1" ? "0" : "1";
}

std::string choiceAnswerText(const ChoiceButtonStates& states, TextPosition optionCount) {
    std::string answer;
    // A negative count gives an empty answer, and the upper bound keeps the index inside the
    // array.
    const auto count = std::clamp<TextPosition>(optionCount, 0, states.size());
    for (TextPosition index = 0; index < count; ++index)
        answer += states[static_cast<std::size_t>(index)];
    return answer;
}

bool pressesAnyButton(std::string_view choiceAnswer) {
    return choiceAnswer.find('1') != std::string_view::npos;
}

int nextOrderNumber(int shown, int itemCount) {
    // Only the equal number wraps, so `shown` must not already be above itemCount. With 4 items a
    // label goes 3, 4, 1.
    return shown == itemCount ? 1 : shown + 1;
}

std::string orderAnswerText(const std::vector<int>& shownNumbers) {
    std::string answer;
    for (const int number : shownNumbers) {
        assert(number >= 0 && number <= 9);
        answer += static_cast<char>('0' + number);
    }
    return answer;
}

} // namespace zolvaro
