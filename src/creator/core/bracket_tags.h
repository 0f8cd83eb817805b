// Bracketed tags: from what the author typed to the bare tag words.
//
// The author types every tag as a word in square brackets. After conversion
// the office suite may have split such a word with markup, wrapped it over two
// lines or put TABs into it. The bracket normalisation takes every fragment in
// square brackets, strips the markup, line breaks and TABs inside it, turns
// the known tags into bare tag words (the form the runner searches for) and
// leaves every other fragment in its brackets, without its formatting.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace zolvaro {

// The tag words of a test, in the order in which the normalisation looks for
// them.
inline constexpr std::array<std::string_view, 7> ATAGTEST = {"HEADER", "DESCR", "RESULT", "QUE",
                                                             "ANSW",   "TEXT",  "HINT"};

// The text with every bracketed fragment normalised. When the text has no
// "[" or no "]", the result is the failure text "ERROR" CR LF "Этот не формат
// теста"; when it has not as many "[" as "]", it is "ERROR" CR LF
// "Несоответствие количества [ ]". Neither failure text holds a test header,
// so validation stops the build.
std::string normalisedBracketTags(std::string_view text);

// Writes `text` to "ccccc.htm" in the current working directory, replacing
// the file. Nothing reads that copy, so a failure to write it is ignored.
void writeBracketTagsCopyIgnoringFailure(std::string_view text);

// The bracket normalisation of a build: `normalisedBracketTags`, with the
// copy written when the normalisation succeeded.
std::string CLEAROOTAG(std::string_view text);

} // namespace zolvaro
