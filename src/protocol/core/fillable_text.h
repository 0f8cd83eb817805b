// A template text being filled, in which what has been put in is never
// searched again.
//
// The text is a sequence of pieces: stretches of the template itself, which
// searches and replacements see, and inserted values, which they pass over.
// A user called "TIMER", a title holding "TABLEA" or an answer "!!" therefore
// lands in the protocol as typed and can neither be replaced by a later
// placeholder nor act as a mark of the row block.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zolvaro {

class FillableText {
public:
    FillableText() = default;
    explicit FillableText(std::string templateText);

    // Replaces every occurrence of `placeholder` inside the template's own
    // stretches (left to right, without overlap) by `value`, which becomes an
    // inserted value. An empty placeholder changes nothing.
    void replaceAll(std::string_view placeholder, std::string_view value);

    // Removes every occurrence, or the first one, of `pattern` from the
    // template's own stretches. The template on both sides of a removed
    // occurrence becomes one stretch again, as if it had never been there.
    void removeAll(std::string_view pattern);
    void removeFirst(std::string_view pattern);

    // Whether the text has no bytes at all.
    bool empty() const { return pieces_.empty(); }

    // Cuts the text at the first and the last occurrence of `pattern` in the
    // template's stretches: `before` ends in front of the first occurrence,
    // `block` runs from its first byte to the last byte of the last
    // occurrence, `after` holds the rest. False (and nothing set) when the
    // pattern does not occur.
    bool splitAround(std::string_view pattern, FillableText& before, FillableText& block,
                     FillableText& after) const;

    // The leading (trailing) template stretch: empty when the text begins
    // (ends) with an inserted value or is empty.
    std::string_view leadingTemplate() const;
    std::string_view trailingTemplate() const;
    // Removes `count` bytes from the start of the leading (the end of the
    // trailing) template stretch. Precondition: that stretch is at least
    // `count` bytes long.
    void removeLeading(std::size_t count);
    void removeTrailing(std::size_t count);

    // Appends the pieces of `other`.
    void append(const FillableText& other);

    // The whole text.
    std::string text() const;

private:
    enum class PieceKind { Template, Value };
    struct Piece {
        std::string bytes;
        PieceKind kind;
    };
    // Hands each template piece to `edit`, which appends what is to stand in
    // its place (appendPiece); value pieces are kept as they are.
    template <typename Edit>
    void editTemplatePieces(Edit edit);
    void appendPiece(Piece piece);

    std::vector<Piece> pieces_;
};

} // namespace zolvaro
