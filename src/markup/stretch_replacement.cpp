// Repeated replacement of delimited stretches: the literal loop and the fast
// way to the same result.
//
// The fast way cuts the text at every closing text into segments. A stretch
// always ends with a closing text and holds no other one, so each of its
// occurrences is the end of one segment followed by that segment's closing
// text, and "replace every occurrence" means: change every segment whose
// content ends with the stretch (without its closing text). The closing text of
// such a segment is gone afterwards, so what is left of the segment joins the
// next one. A segment only ever grows at its front, so each suffix of its
// content that begins with an opening text stays a suffix of it for as long
// as the segment lives; an occurrence of the stretch is one of them. The
// segments are found through an index of these suffixes by hash and length,
// entered once for every opening text, and each candidate is compared byte by
// byte, so a collision of hashes costs time and never changes the result.
//
// The literal loop looks at the text anew after every replacement. With
// delimiters of one byte nothing new can appear where two pieces join; with
// longer ones a removal can glue an opening or a closing text together (for
// example "<!-" + "-"). The fast way watches every joint and, where that
// happens, leaves the whole text to the literal loop.
#include "markup/stretch_replacement.h"

#include "markup/text.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

namespace zolvaro {

std::string noReplacement(std::string_view) {
    return {};
}

std::string replaceStretchesLiterally(std::string_view text, StretchDelimiters delimiters,
                                      const StretchReplacement& replacement,
                                      ClosingBeforeOpening closingBeforeOpening) {
    const auto closeLength = static_cast<TextPosition>(delimiters.close.size());
    std::string result(text);
    for (;;) {
        const TextPosition start = FINDFIRST(delimiters.open, result);
        if (start == 0)
            return result;
        if (closingBeforeOpening == ClosingBeforeOpening::EndsTheLoop) {
            const TextPosition firstClosing = FINDFIRST(delimiters.close, result);
            if (firstClosing != 0 && firstClosing < start)
                return result;
        }
        // The first closing text that begins at the opening text or behind it.
        const TextPosition closing = FINDNTH(delimiters.close, result, 1, start - 1);
        if (closing == 0)
            return result;
        const std::string stretch = SUBTEXT(result, start, closing + closeLength - start);
        result = REPLACETEXT(result, stretch, replacement(stretch));
    }
}

namespace {

// A polynomial hash modulo 2^61 - 1 of a byte string, built from its end
// towards its front.
class SuffixHash {
public:
    // Puts `byte` in front of the bytes hashed so far.
    void prepend(char byte) {
        value_ = add(multiply(static_cast<unsigned char>(byte) + 1, power_), value_);
        power_ = multiply(power_, base);
    }
    std::uint64_t value() const { return value_; }

private:
    static constexpr std::uint64_t modulus = (std::uint64_t{1} << 61) - 1;
    static constexpr std::uint64_t base = 1000003;
    static std::uint64_t multiply(std::uint64_t left, std::uint64_t right) {
        const unsigned __int128 product = static_cast<unsigned __int128>(left) * right;
        const std::uint64_t folded = static_cast<std::uint64_t>(product & modulus) +
                                     static_cast<std::uint64_t>(product >> 61);
        return folded >= modulus ? folded - modulus : folded;
    }
    static std::uint64_t add(std::uint64_t left, std::uint64_t right) {
        const std::uint64_t sum = left + right;
        return sum >= modulus ? sum - modulus : sum;
    }

    std::uint64_t value_ = 0;
    std::uint64_t power_ = 1;
};

// A suffix of a segment's content that begins with an opening text.
struct SuffixKey {
    std::uint64_t hash;
    std::size_t length;
    bool operator==(const SuffixKey&) const = default;
};

struct SuffixKeyHash {
    std::size_t operator()(const SuffixKey& key) const {
        return static_cast<std::size_t>(key.hash ^ (key.length * 0x9E3779B97F4A7C15ULL));
    }
};

// The text between two live closing texts.
struct Segment {
    std::string content;
    // The hash of the last `hashedLength` bytes of the content, which begin
    // at its first opening text: no opening text begins in front of them.
    SuffixHash hash;
    std::size_t hashedLength = 0;
    int previous = -1;
    int next = -1;
    bool live = true;
};

class StretchReplacer {
public:
    StretchReplacer(std::string_view text, StretchDelimiters delimiters,
                    const StretchReplacement& replacement,
                    ClosingBeforeOpening closingBeforeOpening);

    // Runs the loop to its end. False when a joint glued a delimiter together;
    // the state is then of no use.
    bool run();

    // The text after a successful run.
    std::string result() const;

private:
    bool opensAt(std::string_view content, std::size_t at) const;
    std::optional<std::size_t> firstOpenStart(std::string_view content) const;
    void enterSuffixes(int segment, std::size_t frontLength);
    static SuffixKey keyOf(std::string_view text);
    std::vector<int> takeMatchingSegments(std::string_view body);
    bool replaceOccurrences(std::string_view body);
    std::string leftContext(const std::string& base, std::string_view carry,
                            std::string_view before) const;
    std::string rightContext(int next) const;
    bool formsDelimiterAcross(std::string_view left, std::string_view right) const;
    void prependToSegmentOrTail(int target, std::string carry);
    void unlink(int segment);

    std::string open_;
    std::string close_;
    const StretchReplacement& replacement_;
    ClosingBeforeOpening closingBeforeOpening_;
    bool watchJoints_;
    std::size_t contextLength_;
    std::vector<Segment> segments_;
    std::unordered_map<SuffixKey, std::vector<int>, SuffixKeyHash> index_;
    std::string settled_;                  // final text: holds no opening text
    int first_ = -1;                       // the first live segment; -1 when none is left
    bool ended_ = false;                   // the loop ended with segments still live
    std::vector<std::string> tailCarries_; // texts put in front of the tail, oldest first
    std::string tail_;
};

StretchReplacer::StretchReplacer(std::string_view text, StretchDelimiters delimiters,
                                 const StretchReplacement& replacement,
                                 ClosingBeforeOpening closingBeforeOpening)
    : open_(delimiters.open), close_(delimiters.close), replacement_(replacement),
      closingBeforeOpening_(closingBeforeOpening),
      watchJoints_(open_.size() > 1 || close_.size() > 1),
      contextLength_(std::max(open_.size(), close_.size()) - 1) {
    assert(!open_.empty() && !close_.empty());
    assert(close_.find(open_[0]) == std::string::npos);
    assert(open_.size() <= close_.size() + 1);
    std::size_t from = 0;
    for (std::size_t at = text.find(close_); at != std::string_view::npos;
         at = text.find(close_, from)) {
        Segment segment;
        segment.content = std::string(text.substr(from, at - from));
        segment.previous = static_cast<int>(segments_.size()) - 1;
        segments_.push_back(std::move(segment));
        from = at + close_.size();
    }
    tail_ = std::string(text.substr(from));
    for (std::size_t index = 0; index < segments_.size(); ++index) {
        Segment& segment = segments_[index];
        if (index + 1 < segments_.size())
            segment.next = static_cast<int>(index) + 1;
        enterSuffixes(static_cast<int>(index), segment.content.size());
    }
    first_ = segments_.empty() ? -1 : 0;
}

// Whether an opening text begins at `at` of a segment's content; it may reach
// into the segment's closing text.
bool StretchReplacer::opensAt(std::string_view content, std::size_t at) const {
    for (std::size_t offset = 0; offset < open_.size(); ++offset) {
        const std::size_t position = at + offset;
        const char byte =
            position < content.size() ? content[position] : close_[position - content.size()];
        if (byte != open_[offset])
            return false;
    }
    return true;
}

std::optional<std::size_t> StretchReplacer::firstOpenStart(std::string_view content) const {
    const std::size_t inside = content.find(open_);
    if (inside != std::string_view::npos)
        return inside;
    const std::size_t from = content.size() >= open_.size() ? content.size() - open_.size() + 1 : 0;
    for (std::size_t at = from; at < content.size(); ++at) {
        if (opensAt(content, at))
            return at;
    }
    return std::nullopt;
}

// Enters into the index every suffix of a segment's content that begins with
// an opening text among its first `frontLength` bytes, which were just put in
// front of the rest. Bytes in front of the first opening text are not hashed
// until an opening text arrives in front of them.
void StretchReplacer::enterSuffixes(int index, std::size_t frontLength) {
    Segment& segment = segments_[index];
    const std::string_view content = segment.content;
    std::optional<std::size_t> firstOpen;
    for (std::size_t at = content.find(open_[0]); at < frontLength;
         at = content.find(open_[0], at + 1)) {
        if (opensAt(content, at)) {
            firstOpen = at;
            break;
        }
    }
    if (!firstOpen)
        return;
    for (std::size_t at = content.size() - segment.hashedLength; at > *firstOpen; --at) {
        segment.hash.prepend(content[at - 1]);
        if (at - 1 < frontLength && opensAt(content, at - 1))
            index_[{segment.hash.value(), content.size() - (at - 1)}].push_back(index);
    }
    segment.hashedLength = content.size() - *firstOpen;
}

SuffixKey StretchReplacer::keyOf(std::string_view text) {
    SuffixHash hash;
    for (std::size_t at = text.size(); at > 0; --at)
        hash.prepend(text[at - 1]);
    return {hash.value(), text.size()};
}

bool StretchReplacer::run() {
    while (first_ != -1) {
        const Segment& first = segments_[first_];
        const auto open = firstOpenStart(first.content);
        if (!open) {
            // A closing text with no opening text before it: the loop ends
            // there, or it is ordinary text.
            if (closingBeforeOpening_ == ClosingBeforeOpening::EndsTheLoop) {
                ended_ = true;
                return true;
            }
            settled_ += first.content;
            settled_ += close_;
            unlink(first_);
            continue;
        }
        const std::string body = first.content.substr(*open);
        if (!replaceOccurrences(body))
            return false;
    }
    return true;
}

// The live segments whose content ends with `body`, which begins with an
// opening text, in text order, taken out of the index. Entries of segments
// that are gone are dropped.
std::vector<int> StretchReplacer::takeMatchingSegments(std::string_view body) {
    std::vector<int>& candidates = index_[keyOf(body)];
    std::vector<int> matched;
    std::vector<int> kept;
    for (const int index : candidates) {
        const Segment& segment = segments_[index];
        if (!segment.live)
            continue;
        const std::string_view content = segment.content;
        if (content.size() >= body.size() && content.substr(content.size() - body.size()) == body)
            matched.push_back(index);
        else
            kept.push_back(index);
    }
    candidates = std::move(kept);
    std::sort(matched.begin(), matched.end());
    return matched;
}

// One turn of the loop: every occurrence of `body` + closing text is replaced.
// The first live segment is always among them. False when a joint glued a
// delimiter together.
bool StretchReplacer::replaceOccurrences(std::string_view body) {
    const std::string replacementText = replacement_(std::string(body) + close_);
    assert(watchJoints_ ? replacementText.empty()
                        : replacementText.find_first_of(open_ + close_) == std::string::npos);
    const std::vector<int> matched = takeMatchingSegments(body);
    assert(!matched.empty() && matched.front() == first_);

    // What is left of consecutive replaced segments travels on as the carry
    // until a segment that stays, or the tail, takes it in front of its content.
    std::string carry;
    const std::string* base = &settled_; // what stands before the carry
    int previous = -1;
    for (const int index : matched) {
        if (previous != -1 && segments_[previous].next != index) {
            prependToSegmentOrTail(segments_[previous].next, std::move(carry));
            carry.clear();
            base = &close_;
        }
        const std::string& content = segments_[index].content;
        const std::string_view before =
            std::string_view(content).substr(0, content.size() - body.size());
        if (watchJoints_ && formsDelimiterAcross(leftContext(*base, carry, before),
                                                 rightContext(segments_[index].next)))
            return false;
        if (index != first_ && carry.empty()) {
            // The carry starts as the segment's own text, cut to what stands
            // before the stretch: long carries travel without being copied.
            const std::size_t beforeLength = before.size();
            carry = std::move(segments_[index].content);
            carry.resize(beforeLength);
        } else {
            std::string& target = index == first_ ? settled_ : carry;
            target += before;
        }
        (index == first_ ? settled_ : carry) += replacementText;
        previous = index;
    }
    prependToSegmentOrTail(segments_[previous].next, std::move(carry));
    for (const int index : matched)
        unlink(index);
    return true;
}

// The last bytes before a joint: `base`, then `carry`, then `before`.
std::string StretchReplacer::leftContext(const std::string& base, std::string_view carry,
                                         std::string_view before) const {
    std::string context = base.substr(base.size() - std::min(base.size(), contextLength_));
    context += carry.substr(carry.size() - std::min(carry.size(), contextLength_));
    context += before.substr(before.size() - std::min(before.size(), contextLength_));
    return context.substr(context.size() - std::min(context.size(), contextLength_));
}

// The first bytes behind a joint, which is followed by segment `next` (or by
// the tail when it is -1).
std::string StretchReplacer::rightContext(int next) const {
    std::string context;
    if (next != -1) {
        context = segments_[next].content.substr(0, contextLength_) + close_;
    } else {
        for (auto carry = tailCarries_.rbegin(); carry != tailCarries_.rend(); ++carry) {
            context += carry->substr(0, contextLength_);
            if (context.size() >= contextLength_)
                break;
        }
        context += tail_.substr(0, contextLength_);
    }
    return context.substr(0, contextLength_);
}

bool StretchReplacer::formsDelimiterAcross(std::string_view left, std::string_view right) const {
    const std::string window = std::string(left) + std::string(right);
    for (const std::string& delimiter : {open_, close_}) {
        const std::size_t from =
            left.size() >= delimiter.size() ? left.size() - delimiter.size() + 1 : 0;
        for (std::size_t at = from; at < left.size(); ++at) {
            if (window.compare(at, delimiter.size(), delimiter) == 0)
                return true;
        }
    }
    return false;
}

void StretchReplacer::prependToSegmentOrTail(int target, std::string carry) {
    if (carry.empty())
        return;
    if (target == -1) {
        tailCarries_.push_back(std::move(carry));
        return;
    }
    const std::size_t frontLength = carry.size();
    std::string& content = segments_[target].content;
    if (carry.size() > content.size()) {
        carry += content;
        content.swap(carry);
    } else {
        content.insert(0, carry);
    }
    enterSuffixes(target, frontLength);
}

void StretchReplacer::unlink(int index) {
    Segment& segment = segments_[index];
    segment.live = false;
    // What a carry took from a segment is not needed twice: long carries
    // would otherwise keep every copy they left behind.
    std::string().swap(segment.content);
    if (segment.previous != -1)
        segments_[segment.previous].next = segment.next;
    if (segment.next != -1)
        segments_[segment.next].previous = segment.previous;
    if (first_ == index)
        first_ = segment.next;
}

std::string StretchReplacer::result() const {
    assert(first_ == -1 || ended_);
    std::string text = settled_;
    for (int index = first_; index != -1; index = segments_[index].next) {
        text += segments_[index].content;
        text += close_;
    }
    for (auto carry = tailCarries_.rbegin(); carry != tailCarries_.rend(); ++carry)
        text += *carry;
    text += tail_;
    return text;
}

} // namespace

std::string replaceStretches(std::string_view text, StretchDelimiters delimiters,
                             const StretchReplacement& replacement,
                             ClosingBeforeOpening closingBeforeOpening) {
    StretchReplacer replacer(text, delimiters, replacement, closingBeforeOpening);
    if (replacer.run())
        return replacer.result();
    return replaceStretchesLiterally(text, delimiters, replacement, closingBeforeOpening);
}

} // namespace zolvaro
