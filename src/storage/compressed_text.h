// The compressed text: a 4-byte little-endian length header and the LZSS
// stream of the text (lzss.h), or the header FF FF FF FF and the text itself
// (the raw form, for data that does not shrink). The test text and the
// protocol template travel inside a test executable in this form.
#pragma once

#include <string>
#include <string_view>

namespace zolvaro {

// The compressed form of `text`. The stream is the classic encoder's, byte for
// byte; when it would be longer than the text plus 253 bytes, or the text is
// too long for the header, the raw form is used instead.
std::string COMPRESSTEXT(std::string_view text);

enum class Expansion {
    Expanded,       // the text is the expanded text
    Raw,            // the text is the raw form's content
    NoHeader,       // shorter than a header: the text is the argument unchanged
    StreamTooLong,  // would produce more than the header says: argument unchanged
    StreamTooShort, // ends before producing that many bytes: argument unchanged
};

struct ExpandedText {
    std::string text;
    Expansion outcome = Expansion::Expanded;

    // Whether `text` is a text that was compressed (as opposed to the
    // argument given back because it could not be expanded).
    bool succeeded() const { return outcome == Expansion::Expanded || outcome == Expansion::Raw; }
};

// The text that `compressed` holds. A compressed text that cannot be expanded
// comes back unchanged, and the outcome says why; it never yields bytes the
// stream did not produce.
ExpandedText EXPANDTEXT(std::string_view compressed);

} // namespace zolvaro
