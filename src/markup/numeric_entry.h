// What may be typed into a numeric box with a digit mask, and the number text
// it stands for. The runner's answer box and the toolkit's numeric box share
// these rules, so that what the box lets the pupil type is what is recorded.
//
// A mask is "9" places with at most one "." ("99.99"). The decimal separator
// may be typed as "." or as "," (the Russian keyboard's separator); the number
// text is always written with ".", so it compares with a key written that way.
// The digits are carried as text from the entry to the number text, never
// through a binary number, so a key of any length is matched exactly.
#pragma once

#include <string>
#include <string_view>

namespace zolvaro {

// The digit places of a mask before and after its point (0 after when it has
// none).
int maskIntegerPlaces(std::string_view mask);
int maskDecimalPlaces(std::string_view mask);

// Whether `entry` may stand in a numeric box with `mask`, also while it is
// being typed: an optional "-" in the first place, then digits, together at
// most the mask's places before the point; then, only when the mask has a
// point, an optional "." or "," and at most the mask's decimals. The empty
// entry, a lone "-" and a trailing separator fit.
bool fitsNumericMask(std::string_view mask, std::string_view entry);

// The number text of a numeric box's entry, written out exactly from its
// digits: "-" in front when negative, no leading zeros ("0" before the point
// when nothing stands there), "." and exactly the mask's decimals, missing
// ones made zeros. An empty entry or a lone "-" is 0; a number whose digits
// are all zeros has no minus sign. Precondition: `entry` fits `mask`.
std::string numberAnswerTextOfEntry(std::string_view mask, std::string_view entry);

} // namespace zolvaro
