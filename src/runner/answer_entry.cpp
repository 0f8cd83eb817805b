// Numeric masks, number and date entries, choice buttons and order labels.
#include "runner/answer_entry.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <string>
#include <system_error>

namespace zolvaro {

namespace {

// A plain range test does not depend on the locale and accepts bytes above 127, which may be
// negative as `char`; `std::isdigit` is undefined for such values.
bool isDigit(char byte) {
    return byte >= '0' && byte <= '9';
}

// The number written by two to four digits at `start` of `text`.
int digitsValue(std::string_view text, std::size_t start, std::size_t count) {
    // Nothing is checked here: the caller must have made sure that the range lies inside the text
    // and holds digits only, as `readDateEntry` does.
    int value = 0;
    for (std::size_t index = start; index < start + count; ++index)
        value = value * 10 + (text[index] - '0');
    return value;
}

// Drops the minus sign of a written number all of whose digits are zeros.
std::string withoutNegativeZero(std::string text) {
    // Characters other than digits are ignored, so "-0.00" becomes "0.00" while "-0.05" keeps its
    // sign.
    if (!text.empty() && text.front() == '-' &&
        std::all_of(text.begin() + 1, text.end(),
                    [](char byte) { return !isDigit(byte) || byte == '0'; }))
        text.erase(0, 1);
    return text;
}

} // namespace

// Every character of the trimmed key becomes a 9, apart from the first point. A minus sign counts
// too: "-3.5" gives "99.9", which leaves the place that `fitsNumericMask` charges for a sign.
std::string numericMaskOfKey(std::string_view rightAnswer) {
    const std::string key = TRIMTEXT(UPPERTEXT(rightAnswer));
    const TextPosition point = FINDFIRST(".", key);
    const auto length = static_cast<TextPosition>(key.size());
    // Positions count from 1 and 0 means no point, so `point - 1` characters stand before the
    // point and `length - point` after it.
    if (point == 0)
        return std::string(static_cast<std::size_t>(length), '9');
    return std::string(static_cast<std::size_t>(point - 1), '9') + "." +
           std::string(static_cast<std::size_t>(length - point), '9');
}

int maskIntegerPlaces(std::string_view mask) {
    const auto point = mask.find('.');
    return static_cast<int>(point == std::string_view::npos ? mask.size() : point);
}

int maskDecimalPlaces(std::string_view mask) {
    const auto point = mask.find('.');
    return point == std::string_view::npos ? 0 : static_cast<int>(mask.size() - point - 1);
}

// Accepts unfinished entries as well as complete ones. For the mask "99.9" the empty entry, "-1"
// and "12." fit; "-12" does not, as the sign takes a place, and neither does "1.25". Without a
// point in the mask an entry may have none either.
bool fitsNumericMask(std::string_view mask, std::string_view entry) {
    std::size_t index = 0;
    int places = 0;
    if (index < entry.size() && entry[index] == '-') {
        ++index;
        ++places;
    }
    for (; index < entry.size() && isDigit(entry[index]); ++index)
        ++places;
    if (places > maskIntegerPlaces(mask))
        return false;
    if (index == entry.size())
        return true;
    if (entry[index] != '.' || mask.find('.') == std::string_view::npos)
        return false;
    int decimals = 0;
    for (++index; index < entry.size() && isDigit(entry[index]); ++index)
        ++decimals;
    // Stopping before the end means that something other than a digit follows the decimals, such
    // as a second point.
    return index == entry.size() && decimals <= maskDecimalPlaces(mask);
}

std::string numberAnswerText(double value, int decimalPlaces) {
    assert(decimalPlaces >= 0);
    // The widest double in fixed notation has 309 whole digits and a sign.
    std::string text(312 + static_cast<std::size_t>(decimalPlaces), '\0');
    const auto [end, error] = std::to_chars(text.data(), text.data() + text.size(), value,
                                            std::chars_format::fixed, decimalPlaces);
    assert(error == std::errc());
    // `std::to_chars` writes no terminating zero and returns the end of what it wrote, so the
    // unused rest of the buffer is cut off here.
    text.resize(static_cast<std::size_t>(end - text.data()));
    // Rounding can leave a sign on zero: -0.004 with two decimals is written "-0.00" and returned
    // as "0.00".
    return withoutNegativeZero(std::move(text));
}

// Works on the typed characters without going through a `double`, so no digit is changed by
// rounding. With the mask "99.9", "-7" gives "-7.0", "05" gives "5.0" and an empty entry "0.0".
std::string numberAnswerTextOfEntry(std::string_view mask, std::string_view entry) {
    assert(fitsNumericMask(mask, entry));
    const bool negative = !entry.empty() && entry.front() == '-';
    const std::string_view unsignedPart = negative ? entry.substr(1) : entry;
    const auto point = unsignedPart.find('.');
    std::string_view whole = unsignedPart.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : unsignedPart.substr(point + 1);
    // The last digit stays even when it is a zero, so "00" becomes "0" and not an empty text.
    while (whole.size() > 1 && whole.front() == '0')
        whole.remove_prefix(1);
    std::string text = negative ? "-" : "";
    text += whole.empty() ? "0" : whole;
    const auto decimals = static_cast<std::size_t>(maskDecimalPlaces(mask));
    if (decimals > 0) {
        text += '.';
        text += fraction;
        // The entry must fit the mask: with more decimals than the mask has, this unsigned
        // subtraction would wrap round to a huge count.
        text.append(decimals - fraction.size(), '0');
    }
    return withoutNegativeZero(std::move(text));
}

// Checks the shape first and the calendar second, and returns an empty `Date` when either fails.
// "1.2.2024" already fails by its length; "31.02.2024" has the right shape and is left to
// `isValidDate`.
Date readDateEntry(std::string_view entry) {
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

// The states are texts, so a new array would hold empty strings; `RESETBUTOT` compares with "0"
// and would take those for pressed buttons.
ChoiceButtonStates releasedChoiceButtons() {
    ChoiceButtonStates states;
    states.fill("0");
    return states;
}

// Any state other than "1" counts as released and turns into "1".
std::string toggledButtonState(std::string_view state) {
    return state == "1" ? "0" : "1";
}

// One character per option in button order: with 4 options and only button 2 pressed the answer is
// "0100". The count is clamped, so a key with more options than there are buttons reads nothing
// past the array.
std::string choiceAnswerText(const ChoiceButtonStates& states, TextPosition optionCount) {
    std::string answer;
    const auto count = std::clamp<TextPosition>(optionCount, 0, states.size());
    for (TextPosition index = 0; index < count; ++index)
        answer += states[static_cast<std::size_t>(index)];
    return answer;
}

bool pressesAnyButton(std::string_view choiceAnswer) {
    return choiceAnswer.find('1') != std::string_view::npos;
}

// Expects a number from 1 to `itemCount`. With 4 items, 3 is followed by 4, and 4 by 1.
int nextOrderNumber(int shown, int itemCount) {
    return shown == itemCount ? 1 : shown + 1;
}

// Each number becomes exactly one character, hence the limit to 9: labels showing 2, 1 and 3 give
// "213".
std::string orderAnswerText(const std::vector<int>& shownNumbers) {
    std::string answer;
    for (const int number : shownNumbers) {
        assert(number >= 0 && number <= 9);
        answer += static_cast<char>('0' + number);
    }
    return answer;
}

} // namespace zolvaro
