// Repeated replacement of delimited stretches, the loop at the heart of the
// HTML clean-up and of the plain-mode markup removal.
//
// Three clean-up steps and the markup removal share one loop: "as long as the
// text holds an opening text, take the stretch from its first occurrence
// through the end of the first closing text behind it, and replace that
// stretch and every other occurrence of the same stretch in the whole text".
// The comments of Word's HTML ("<!--" ... "-->"), the markup inside a
// bracketed fragment ("<" ... ">") and the bracketed fragments themselves
// ("[" ... "]") are cut this way, and so is the markup of a plain piece of a
// test text (markup_removal.h).
//
// Done literally, every stretch costs a pass over the whole text, which is far
// too slow for a long document. `replaceStretches` gives exactly the same
// result in about one pass; `replaceStretchesLiterally` is the plain loop,
// kept as the fallback for the rare texts where the fast way cannot be sure
// and as the yardstick of the tests.
//
// Where no closing text stands behind the first opening text, nothing more is
// cut and the rest of the text stays as it is. What a closing text that stands
// before the first opening text means is the caller's choice
// (ClosingBeforeOpening).
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace zolvaro {

// The text that takes the place of a stretch (the opening text through the
// closing text, both included).
using StretchReplacement = std::function<std::string(std::string_view stretch)>;

// The replacement that removes a stretch.
std::string noReplacement(std::string_view stretch);

// The delimiters of the stretches. Both are non-empty; the first byte of the
// opening text is not a byte of the closing text; the closing text cannot
// overlap itself; the opening text is at most one byte longer than the
// closing text. When either is longer than one byte the replacement must be
// `noReplacement`; otherwise it must never contain either delimiter byte.
struct StretchDelimiters {
    std::string_view open;
    std::string_view close;
};

// What the loop does when the first closing text of the text, as it stands at
// the start of a turn, comes before its first opening text.
enum class ClosingBeforeOpening {
    // That closing text is ordinary text and is skipped: the stretch runs to
    // the first closing text behind the opening text (the clean-up).
    IsText,
    // The loop ends there and the rest of the text stays as it is (the
    // plain-mode markup removal).
    EndsTheLoop,
};

// The text after the loop described above has run to its end. Never fails;
// always ends.
std::string
replaceStretches(std::string_view text, StretchDelimiters delimiters,
                 const StretchReplacement& replacement,
                 ClosingBeforeOpening closingBeforeOpening = ClosingBeforeOpening::IsText);

// The same loop done literally, one whole-text replacement per stretch.
std::string
replaceStretchesLiterally(std::string_view text, StretchDelimiters delimiters,
                          const StretchReplacement& replacement,
                          ClosingBeforeOpening closingBeforeOpening = ClosingBeforeOpening::IsText);

} // namespace zolvaro
