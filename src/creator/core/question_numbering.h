// Numbering of the question tags.
//
// After the bracket normalisation every question stretch lies between two
// bare words "QUE". The runner looks questions up by number, so the k-th pair
// of "QUE" words, counted from the start of the text, becomes a pair of words
// "QUN" followed by k in plain decimal (QUN1, QUN1, QUN2, QUN2, ...).
#pragma once

#include <string>

namespace zolvaro {

// Numbers the question tags of `text` in place: the k-th pair of "QUE" byte
// sequences (also those inside a longer capitalised word) becomes two times
// "QUN" + k; an odd last "QUE" is numbered alone. A text without "QUE" stays
// as it is. Cannot fail.
void QUETAGCREATE(std::string& text);

} // namespace zolvaro
