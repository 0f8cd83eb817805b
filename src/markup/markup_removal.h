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
// withoutMarkup gives the same result in about one pass: it is the stretch
// replacement loop (stretch_replacement.h) in which a closing text in front of
// the first opening text ends the loop.
#pragma once

#include <string>
#include <string_view>

namespace zolvaro {

// `text` with its markup removed by the rule above. Total on any bytes: a
// "<" with no ">" behind it, or a ">" before the first "<", ends the removal
// and the rest of the text stays as it is. No CR LF handling, no trimming:
// the tag extraction does those around this call.
std::string withoutMarkup(std::string_view text);

} // namespace zolvaro
