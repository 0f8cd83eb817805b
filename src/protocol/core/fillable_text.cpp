// Template stretches and inserted values of a text being filled.
#include "protocol/core/fillable_text.h"

#include <cassert>

namespace zolvaro {

// Holds a text as an ordered list of pieces so that searches read template bytes and step over
// inserted ones. The replacing and removing methods rebuild the list through appendPiece, which
// drops empty pieces and merges neighbouring template pieces. Two rules follow: no piece is empty,
// and no two template pieces stand side by side. empty(), leadingTemplate and trailingTemplate
// rely on them, since they look at the list or at one end piece alone. splitAround deals the
// pieces out to three other texts, and append joins texts again under the same rules.
FillableText::FillableText(std::string templateText) {
    appendPiece({std::move(templateText), PieceKind::Template});
}

void FillableText::appendPiece(Piece piece) {
    if (piece.bytes.empty())
        return;
    // Merging lets a later search find a pattern that lies across the place where something was
    // removed. Two value pieces in a row stay separate, which no search notices.
    if (piece.kind == PieceKind::Template && !pieces_.empty() &&
        pieces_.back().kind == PieceKind::Template) {
        pieces_.back().bytes += piece.bytes;
        return;
    }
    pieces_.push_back(std::move(piece));
}

template <typename Edit>
void FillableText::editTemplatePieces(Edit edit) {
    // The old list is taken out first because `edit` appends to pieces_ while the loop runs. The
    // views handed to `edit` point into `old`, so they are valid only during the call.
    std::vector<Piece> old;
    old.swap(pieces_);
    for (Piece& piece : old) {
        if (piece.kind == PieceKind::Value)
            appendPiece(std::move(piece));
        else
            edit(std::string_view(piece.bytes));
    }
}

void FillableText::replaceAll(std::string_view placeholder, std::string_view value) {
    if (placeholder.empty())
        return;
    editTemplatePieces([&](std::string_view bytes) {
        std::size_t from = 0;
        // With placeholder "X", "aXbX" becomes template "a", value, template "b", value; the empty
        // rest is dropped by appendPiece. An empty value is dropped too, and then "a" and "b"
        // merge into one stretch.
        for (std::size_t found = bytes.find(placeholder); found != std::string_view::npos;
             found = bytes.find(placeholder, from)) {
            appendPiece({std::string(bytes.substr(from, found - from)), PieceKind::Template});
            appendPiece({std::string(value), PieceKind::Value});
            from = found + placeholder.size();
        }
        appendPiece({std::string(bytes.substr(from)), PieceKind::Template});
    });
}

void FillableText::removeAll(std::string_view pattern) {
    if (pattern.empty())
        return;
    editTemplatePieces([&](std::string_view bytes) {
        std::size_t from = 0;
        // The search runs over the old bytes, so an occurrence that arises only from the joining
        // stays: removing "ab" from "aabb" leaves "ab".
        for (std::size_t found = bytes.find(pattern); found != std::string_view::npos;
             found = bytes.find(pattern, from)) {
            appendPiece({std::string(bytes.substr(from, found - from)), PieceKind::Template});
            from = found + pattern.size();
        }
        appendPiece({std::string(bytes.substr(from)), PieceKind::Template});
    });
}

void FillableText::removeFirst(std::string_view pattern) {
    if (pattern.empty())
        return;
    // Shared by the calls for all pieces: once it is set, later template pieces are copied
    // unsearched.
    bool removed = false;
    editTemplatePieces([&](std::string_view bytes) {
        const std::size_t found = removed ? std::string_view::npos : bytes.find(pattern);
        if (found == std::string_view::npos) {
            appendPiece({std::string(bytes), PieceKind::Template});
            return;
        }
        removed = true;
        appendPiece({std::string(bytes.substr(0, found)), PieceKind::Template});
        appendPiece({std::string(bytes.substr(found + pattern.size())), PieceKind::Template});
    });
}

bool FillableText::splitAround(std::string_view pattern, FillableText& before, FillableText& block,
                               FillableText& after) const {
    if (pattern.empty())
        return false;
    // The piece count stands for "not found", as no index can equal it; it also keeps the loop
    // going until the first hit.
    std::size_t firstPiece = pieces_.size();
    std::size_t firstOffset = 0;
    for (std::size_t index = 0; index < pieces_.size() && firstPiece == pieces_.size(); ++index) {
        if (pieces_[index].kind != PieceKind::Template)
            continue;
        firstOffset = pieces_[index].bytes.find(pattern);
        if (firstOffset != std::string::npos)
            firstPiece = index;
    }
    if (firstPiece == pieces_.size())
        return false;
    std::size_t lastPiece = firstPiece;
    std::size_t lastEnd = 0;
    // Counts down to firstPiece inclusive, without the unsigned index running below zero.
    // firstPiece holds the pattern, so a hit is certain; with a single occurrence it is the same
    // one, and the block is just the pattern.
    for (std::size_t index = pieces_.size(); index-- > firstPiece;) {
        if (pieces_[index].kind != PieceKind::Template)
            continue;
        const std::size_t found = pieces_[index].bytes.rfind(pattern);
        if (found != std::string::npos) {
            lastPiece = index;
            lastEnd = found + pattern.size();
            break;
        }
    }

    // Cleared only now, so that a false return leaves the three untouched. None of them may be
    // this object, whose pieces are still to be read.
    before = {};
    block = {};
    after = {};
    for (std::size_t index = 0; index < pieces_.size(); ++index) {
        const Piece& piece = pieces_[index];
        const std::string_view bytes = piece.bytes;
        // For "xTABLEAyTABLEAz" in one piece, firstOffset is 1 and lastEnd 14: "x" goes before, 13
        // bytes into the block, "z" after. A piece strictly between the two ends runs from 0 to
        // its full size, so it lands in the block whole, value pieces included.
        const std::size_t blockStart = index == firstPiece ? firstOffset : 0;
        const std::size_t blockEnd = index == lastPiece ? lastEnd : bytes.size();
        if (index < firstPiece) {
            before.appendPiece(piece);
        } else if (index > lastPiece) {
            after.appendPiece(piece);
        } else {
            before.appendPiece({std::string(bytes.substr(0, blockStart)), piece.kind});
            block.appendPiece(
                {std::string(bytes.substr(blockStart, blockEnd - blockStart)), piece.kind});
            after.appendPiece({std::string(bytes.substr(blockEnd)), piece.kind});
        }
    }
    return true;
}

std::string_view FillableText::leadingTemplate() const {
    if (pieces_.empty() || pieces_.front().kind != PieceKind::Template)
        return {};
    return pieces_.front().bytes;
}

std::string_view FillableText::trailingTemplate() const {
    if (pieces_.empty() || pieces_.back().kind != PieceKind::Template)
        return {};
    return pieces_.back().bytes;
}

void FillableText::removeLeading(std::size_t count) {
    assert(leadingTemplate().size() >= count);
    // Needed before front() is touched: with a count of 0 the list may be empty.
    if (count == 0)
        return;
    pieces_.front().bytes.erase(0, count);
    // An empty piece left here would make empty() report false for a text without bytes.
    if (pieces_.front().bytes.empty())
        pieces_.erase(pieces_.begin());
}

void FillableText::removeTrailing(std::size_t count) {
    assert(trailingTemplate().size() >= count);
    if (count == 0)
        return;
    std::string& bytes = pieces_.back().bytes;
    bytes.erase(bytes.size() - count);
    if (bytes.empty())
        pieces_.pop_back();
}

void FillableText::append(const FillableText& other) {
    // Going through appendPiece merges a template end with a template start at the seam. `other`
    // must be a different object, since the list would otherwise grow while it is being walked.
    for (const Piece& piece : other.pieces_)
        appendPiece(piece);
}

std::string FillableText::text() const {
    std::string whole;
    for (const Piece& piece : pieces_)
        whole += piece.bytes;
    return whole;
}

} // namespace zolvaro
