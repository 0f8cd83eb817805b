// Removal of HTML markup from the plain pieces of a tagged test text.
//
// The header, the grading scale, the answer keys and the settings line are
// read as plain text out of HTML. Their markup is removed by one fixed rule,
// and the answer keys depend on its exact result, quirks included:
//
//     as long as the text holds a "<": take the first "<" and the first ">";
//     if that ">" stands behind that "<", drop the stretch from the "<"
//     through the ">" and, in the same pass over the text as it was, every
//     other occurrence of exactly the same stretch; otherwise stop and keep
//     the remaining bytes as they are.
//
// Done literally this rescans the whole text once per distinct stretch.
// withoutMarkup gives the same result in time close to linear in the text.
#pragma once

#include <string>
#include <string_view>

namespace zolvaro {

// `text` with its markup removed by the rule above. Total on any bytes: a
// "<" with no ">" behind it, or a ">" before the first "<", ends the removal
// and the rest of the text stays as it is. No CR LF handling, no trimming:
// the tag extraction does those around this call.
//
// Running time is linear in the text (plus sorting the stretches found
// together) for every text in which no "<" is followed by another "<" before
// the next ">" — every text converted office HTML produces. Stray "<" bytes
// inside text can make a removal compare its stretch against other stretches
// ending in the same tag, which in contrived texts grows with their number.
std::string withoutMarkup(std::string_view text);

} // namespace zolvaro
