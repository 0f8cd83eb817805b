// Numbering of the question tags.
//
// After the bracket normalisation every question stretch lies between two
// bare words "QUE". The runner looks questions up by number, so the k-th pair
// of "QUE" words, counted from the start of the text, becomes a pair of words
// "QUN" followed by k in plain decimal (QUN1, QUN1, QUN2, QUN2, ...).
#pragma once

#include <string>

namespace zolvaro {

// Numbers the question tags of `text` in place. Every "QUE" is a question tag,
// also one inside a longer word. Each step gives the next number to the first
// "QUE" still left; the loop goes on only while a "QUE" stands behind the
// search position, which starts behind the first byte and moves 5 bytes behind
// each tag found, so a text that begins with its only "QUE" stays as it is and
// an odd last "QUE" is numbered alone. Cannot fail.
void QUETAGCREATE(std::string& text);

} // namespace zolvaro
