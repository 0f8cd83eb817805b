// The shapes of answer entry and the answer texts they produce.
//
// A number question gets a numeric box whose mask follows its key: as many
// digit places before the point as the key has bytes before its point (a
// minus sign in the key takes one of them, and may be typed in the first
// place), and exactly as many after it; the point may be typed as "." or ",".
// The entered number is written out in plain decimal from its typed digits
// with exactly the mask's decimals (markup/numeric_entry.h), and that text is
// what is judged and recorded. A date question gets a box with the mask "99.99.9999".
// Choice buttons toggle between "0" and "1"; order labels step through 1 to n.
#pragma once

#include "markup/numeric_entry.h"
#include "markup/text.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace zolvaro {

// The numeric mask of a number question's key (its `rightAnswer`), made
// after UPPERTEXT and TRIMTEXT: with p the position of the first "." and L the
// length, "9" L times when there is no point, else "9" p - 1 times, ".", and
// "9" L - p times. "12.50" gives "99.99", "-3" gives "99", "0.5" gives "9.9".
std::string numericMaskOfKey(std::string_view rightAnswer);

// The answer text of a number: `value` in plain decimal notation with exactly
// `decimalPlaces` decimals (0 or more), rounded to them, "-" in front when
// negative, no blanks and no leading zeros ("0" before the point when the
// value is below 1). A value that rounds to zero has no minus sign.
std::string numberAnswerText(double value, int decimalPlaces);

// The mask of a date box: day, month and four-digit year.
inline constexpr std::string_view dateMask = "99.99.9999";

// The date in the text of a date box: exactly two digits, ".", two digits,
// ".", four digits forming a real date, the year taken as typed; the empty
// date for anything else, a partly filled box among it.
Date readDateEntry(std::string_view entry);

// The nine choice buttons' pressed states ("1" pressed, "0" released).
using ChoiceButtonStates = std::array<std::string, 9>;

// All nine released.
ChoiceButtonStates releasedChoiceButtons();

// A button's state after a click: "1" becomes "0", anything else "1".
std::string toggledButtonState(std::string_view state);

// The answer text of a choice question: the states of buttons 1 to
// optionCount joined (at most 9 buttons exist; a larger count joins all nine).
std::string choiceAnswerText(const ChoiceButtonStates& states, TextPosition optionCount);

// Whether a choice answer text presses anything; one that does not is no
// answer.
bool pressesAnyButton(std::string_view choiceAnswer);

// The number an order label shows after a click when it showed `shown` and the
// key has `itemCount` items: 1 after itemCount, else shown + 1.
int nextOrderNumber(int shown, int itemCount);

// The answer text of an order question: the numbers shown by labels 1 to n
// (each 1 to 9), one digit each, in label order.
std::string orderAnswerText(const std::vector<int>& shownNumbers);

} // namespace zolvaro
