// Markup removal in time close to linear.
//
// Cut the text at every ">" into segments (each ends with its one ">") and a
// tail without ">". The removal rule then reads: take the first segment; the
// bytes before its first "<" are final; the rest of it is the stretch t. An
// occurrence of t holds exactly one ">", at its end, so every occurrence is
// the end of one segment and no two overlap: removing "every other
// occurrence" cuts t off the end of each segment that ends with t, judged on
// the text before the pass, and the rest of such a segment joins the segment
// behind it. The first segment is used up by every pass.
//
// A segment's content is a chain of ranges of the original text, so joining
// is a splice and cutting drops bytes from the chain's end. A live segment is
// the bytes joined in front of it followed by its own bytes, untouched. The
// segments ending with t are found two ways:
//   - t lies within the own bytes: an index of the own bytes' suffixes that
//     begin with "<", by hash, built once; every live entry found is a match;
//   - t reaches into the joined bytes: among the joined segments with the
//     same last piece (from the last "<" to the end) as t. A segment's last
//     piece never changes once it holds a "<": joining adds bytes in front.
#include "markup/markup_removal.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace zolvaro {

namespace {

constexpr int none = -1;

// Bytes [begin, end) of the original text, linked into a segment's chain.
struct Range {
    std::size_t begin = 0;
    std::size_t end = 0;
    int previous = none;
    int next = none;
};

struct Segment {
    int firstRange = none;
    int lastRange = none;
    std::size_t length = 0;
    std::size_t ownLength = 0;   // bytes of its own, behind the joined ones
    std::size_t openerCount = 0; // "<" bytes in the content
    int previous = none;         // live neighbours in text order
    int next = none;
    bool joined = false; // bytes of other segments stand in front
    bool listed = false; // entered under its last piece
};

// Polynomial hash modulo 2^61 - 1 of a byte string, with its length mixed in.
class SuffixHash {
public:
    // Adds a byte in front of the bytes hashed so far.
    void prepend(char byte) {
        value_ = add(value_, multiply(static_cast<unsigned char>(byte) + 1u, power_));
        power_ = multiply(power_, base);
        ++length_;
    }
    std::uint64_t key() const { return value_ ^ (length_ * 0x9E3779B97F4A7C15u); }

private:
    static constexpr std::uint64_t modulus = (std::uint64_t{1} << 61) - 1;
    static constexpr std::uint64_t base = 1000003;
    static std::uint64_t multiply(std::uint64_t a, std::uint64_t b) {
        const unsigned __int128 product = static_cast<unsigned __int128>(a) * b;
        return add(static_cast<std::uint64_t>(product & modulus),
                   static_cast<std::uint64_t>(product >> 61));
    }
    static std::uint64_t add(std::uint64_t a, std::uint64_t b) {
        const std::uint64_t sum = a + b;
        return sum >= modulus ? sum - modulus : sum;
    }
    std::uint64_t value_ = 0;
    std::uint64_t power_ = 1;
    std::uint64_t length_ = 0;
};

std::uint64_t keyOf(std::string_view bytes) {
    SuffixHash hash;
    for (auto at = bytes.rbegin(); at != bytes.rend(); ++at)
        hash.prepend(*at);
    return hash.key();
}

class MarkupRemover {
public:
    explicit MarkupRemover(std::string_view text);
    std::string result();

private:
    bool removeFirstStretch();
    std::vector<int> segmentsEndingWith(const std::string& stretch);
    void collectOwnMatches(const std::string& stretch, std::vector<int>& found);
    void collectJoinedMatches(const std::string& stretch, std::vector<int>& found);
    bool endsWith(const Segment& segment, const std::string& stretch) const;
    void cutEnd(Segment& segment, std::size_t length);
    void joinIntoNext(int index);
    void unlink(int index);
    void list(int index);
    void appendContent(const Segment& segment, std::string& to) const;

    std::string_view text_;
    std::vector<Range> ranges_;
    std::vector<Segment> segments_; // the last one is the tail
    std::unordered_map<std::uint64_t, std::vector<int>> byOwnSuffix_;
    std::unordered_map<std::string, std::vector<int>> joinedByLastPiece_;
    int first_ = 0;
    std::string kept_; // bytes in front of the segments, final
};

MarkupRemover::MarkupRemover(std::string_view text) : text_(text) {
    std::size_t begin = 0;
    const auto addSegment = [&](std::size_t end) {
        const int index = static_cast<int>(segments_.size());
        ranges_.push_back({begin, end, none, none});
        Segment segment;
        segment.firstRange = segment.lastRange = static_cast<int>(ranges_.size()) - 1;
        segment.length = segment.ownLength = end - begin;
        SuffixHash suffix;
        const bool endsWithCloser = end > begin && text[end - 1] == '>'; // not the tail
        for (std::size_t at = end; endsWithCloser && at > begin;) {
            suffix.prepend(text[--at]);
            if (text[at] == '<') {
                ++segment.openerCount;
                byOwnSuffix_[suffix.key()].push_back(index);
            }
        }
        segment.previous = index - 1;
        segment.next = index + 1;
        segments_.push_back(segment);
        begin = end;
    };
    for (std::size_t at = text.find('>'); at != std::string_view::npos; at = text.find('>', begin))
        addSegment(at + 1);
    addSegment(text.size());
    segments_.back().next = none;
}

std::string MarkupRemover::result() {
    while (removeFirstStretch()) {
    }
    std::string text = std::move(kept_);
    for (int index = first_; index != none; index = segments_[index].next)
        appendContent(segments_[index], text);
    return text;
}

// One pass of the rule. False when the removal has ended (no ">" left, or
// the first ">" stands before the first "<").
bool MarkupRemover::removeFirstStretch() {
    if (segments_[first_].next == none)
        return false; // only the tail is left: no ">" at all
    Segment& segment = segments_[first_];
    std::string stretch;
    for (int range = segment.firstRange; range != none; range = ranges_[range].next) {
        const Range& bytes = ranges_[range];
        const std::string_view piece = text_.substr(bytes.begin, bytes.end - bytes.begin);
        if (!stretch.empty()) {
            stretch += piece;
            continue;
        }
        const std::size_t opener = piece.find('<');
        if (opener != std::string_view::npos)
            stretch = piece.substr(opener);
    }
    if (stretch.empty())
        return false;
    appendContent(segment, kept_);
    kept_.resize(kept_.size() - stretch.size());
    const int used = first_;
    unlink(used);
    const std::size_t stretchOpeners =
        static_cast<std::size_t>(std::count(stretch.begin(), stretch.end(), '<'));
    for (const int index : segmentsEndingWith(stretch)) {
        Segment& other = segments_[index];
        cutEnd(other, stretch.size());
        other.openerCount -= stretchOpeners;
        joinIntoNext(index);
        unlink(index);
    }
    return true;
}

// The live segments that end with `stretch`, in text order.
std::vector<int> MarkupRemover::segmentsEndingWith(const std::string& stretch) {
    std::vector<int> found;
    collectOwnMatches(stretch, found);
    collectJoinedMatches(stretch, found);
    std::sort(found.begin(), found.end());
    return found;
}

// Matches within a segment's own bytes. Drops the entries of segments gone.
void MarkupRemover::collectOwnMatches(const std::string& stretch, std::vector<int>& found) {
    const auto entry = byOwnSuffix_.find(keyOf(stretch));
    if (entry == byOwnSuffix_.end())
        return;
    std::vector<int>& listed = entry->second;
    std::size_t keep = 0;
    for (const int index : listed) {
        const Segment& segment = segments_[index];
        if (segment.length == 0)
            continue; // used up
        listed[keep++] = index;
        if (segment.ownLength >= stretch.size() && endsWith(segment, stretch))
            found.push_back(index);
    }
    listed.resize(keep);
}

// Matches that reach into the bytes joined in front of a segment.
void MarkupRemover::collectJoinedMatches(const std::string& stretch, std::vector<int>& found) {
    const auto entry = joinedByLastPiece_.find(stretch.substr(stretch.rfind('<')));
    if (entry == joinedByLastPiece_.end())
        return;
    std::vector<int>& listed = entry->second;
    std::size_t keep = 0;
    for (const int index : listed) {
        const Segment& segment = segments_[index];
        if (segment.length == 0)
            continue;
        listed[keep++] = index;
        if (segment.ownLength < stretch.size() && endsWith(segment, stretch))
            found.push_back(index);
    }
    listed.resize(keep);
}

bool MarkupRemover::endsWith(const Segment& segment, const std::string& stretch) const {
    if (segment.length < stretch.size())
        return false;
    std::size_t remaining = stretch.size();
    for (int range = segment.lastRange; remaining > 0; range = ranges_[range].previous) {
        const Range& bytes = ranges_[range];
        const std::size_t take = std::min(bytes.end - bytes.begin, remaining);
        remaining -= take;
        if (std::memcmp(text_.data() + bytes.end - take, stretch.data() + remaining, take) != 0)
            return false;
    }
    return true;
}

void MarkupRemover::cutEnd(Segment& segment, std::size_t length) {
    assert(length <= segment.length);
    segment.length -= length;
    while (length > 0) {
        Range& bytes = ranges_[segment.lastRange];
        const std::size_t size = bytes.end - bytes.begin;
        if (size > length) {
            bytes.end -= length;
            return;
        }
        length -= size;
        segment.lastRange = bytes.previous;
        if (segment.lastRange == none)
            segment.firstRange = none;
        else
            ranges_[segment.lastRange].next = none;
    }
}

// Puts what is left of segment `index` in front of the next live segment.
void MarkupRemover::joinIntoNext(int index) {
    Segment& left = segments_[index];
    Segment& next = segments_[left.next];
    if (left.firstRange != none) {
        ranges_[left.lastRange].next = next.firstRange;
        if (next.firstRange != none)
            ranges_[next.firstRange].previous = left.lastRange;
        else
            next.lastRange = left.lastRange;
        next.firstRange = left.firstRange;
        next.length += left.length;
        next.openerCount += left.openerCount;
        next.joined = true;
    }
    left.firstRange = left.lastRange = none;
    left.length = 0;
    left.openerCount = 0;
    if (next.joined && !next.listed && next.openerCount > 0 && next.next != none)
        list(left.next);
}

void MarkupRemover::unlink(int index) {
    Segment& segment = segments_[index];
    segment.length = 0;
    if (segment.previous != none)
        segments_[segment.previous].next = segment.next;
    else
        first_ = segment.next;
    if (segment.next != none)
        segments_[segment.next].previous = segment.previous;
}

// Enters a joined segment that holds a "<" under its last piece.
void MarkupRemover::list(int index) {
    Segment& segment = segments_[index];
    std::string reversedPiece;
    for (int range = segment.lastRange; range != none; range = ranges_[range].previous) {
        const Range& bytes = ranges_[range];
        std::size_t at = bytes.end;
        while (at > bytes.begin) {
            reversedPiece += text_[--at];
            if (text_[at] == '<') {
                joinedByLastPiece_[std::string(reversedPiece.rbegin(), reversedPiece.rend())]
                    .push_back(index);
                segment.listed = true;
                return;
            }
        }
    }
    assert(false && "a listed segment holds a <");
}

void MarkupRemover::appendContent(const Segment& segment, std::string& to) const {
    for (int range = segment.firstRange; range != none; range = ranges_[range].next)
        to.append(text_.substr(ranges_[range].begin, ranges_[range].end - ranges_[range].begin));
}

} // namespace

std::string withoutMarkup(std::string_view text) {
    return MarkupRemover(text).result();
}

} // namespace zolvaro
