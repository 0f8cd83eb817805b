// The LZSS encoder and decoders (layout in lzss.h).
#include "storage/lzss.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>
#include <vector>

namespace zolvaro {
namespace {

constexpr int none = lzssRingSize;
constexpr int ringMask = lzssRingSize - 1;

// The encoder's output, handed on in blocks of at most lzssBufferSize bytes.
class BlockWriter {
public:
    explicit BlockWriter(ByteSink& sink) : sink_(sink) {}

    bool write(const unsigned char* bytes, std::size_t size) {
        if (size_ + size > buffer_.size() && !flush())
            return false;
        std::memcpy(buffer_.data() + size_, bytes, size);
        size_ += size;
        return true;
    }
    bool flush() {
        bool accepted = size_ == 0 || sink_.write(buffer_.data(), size_);
        size_ = 0;
        return accepted;
    }

private:
    ByteSink& sink_;
    std::array<char, lzssBufferSize> buffer_;
    std::size_t size_ = 0;
};

// Bytes 1 to 16 of the 18-byte string at `bytes` as one big-endian number:
// comparing two such numbers compares those bytes in order.
inline unsigned __int128 middleOf(const unsigned char* bytes) {
    std::uint64_t high, low;
    std::memcpy(&high, bytes + 1, 8);
    std::memcpy(&low, bytes + 9, 8);
    if constexpr (std::endian::native == std::endian::little) {
        high = __builtin_bswap64(high);
        low = __builtin_bswap64(low);
    }
    return static_cast<unsigned __int128>(high) << 64 | low;
}

// The number of leading equal bytes among bytes 1 to 16 of two strings whose
// middles differ in `difference` (not zero), counting byte 0.
inline int equalLength(unsigned __int128 difference) {
    auto high = static_cast<std::uint64_t>(difference >> 64);
    auto low = static_cast<std::uint64_t>(difference);
    std::uint64_t word = high != 0 ? high : low;
    int skipped = high != 0 ? 0 : 64;
    return 1 + (skipped + std::countl_zero(word)) / 8;
}

} // namespace

// The encoder's input, read in blocks of lzssBufferSize bytes.
class LzssEncoder::Input {
public:
    explicit Input(ByteSource& source) : source_(source) {}

    // The next byte, or -1 at the end of the input and after a read error.
    int next() {
        if (position_ == count_ && !refill())
            return -1;
        return static_cast<unsigned char>(buffer_[position_++]);
    }
    bool failed() const { return failed_; }

private:
    bool refill() {
        if (ended_)
            return false;
        long count = source_.read(buffer_.data(), buffer_.size());
        if (count <= 0) {
            ended_ = true;
            failed_ = count < 0;
            return false;
        }
        count_ = static_cast<std::size_t>(count);
        position_ = 0;
        return true;
    }

    ByteSource& source_;
    std::array<char, lzssBufferSize> buffer_;
    std::size_t position_ = 0;
    std::size_t count_ = 0;
    bool ended_ = false;
    bool failed_ = false;
};

// Puts `position` in the tree in the place of `node`, which leaves it.
void LzssEncoder::replaceSource(int node, int position) {
    parent_[position] = parent_[node];
    left(position) = left(node);
    right(position) = right(node);
    parent_[left(node)] = static_cast<std::int16_t>(position);
    parent_[right(node)] = static_cast<std::int16_t>(position);
    if (right(parent_[node]) == node)
        right(parent_[node]) = static_cast<std::int16_t>(position);
    else
        left(parent_[node]) = static_cast<std::int16_t>(position);
    parent_[node] = none;
}

// Adds `position` as a match source, and finds on the way the longest match
// for its string among the sources (the first of that length met on the
// path). A source with an equal 18-byte string is replaced by the new one.
//
// No two sources have equal strings, and the walk for a string that a source
// holds ends at that source, every source before it on the path matching
// fewer bytes; so when such a source is known beforehand, the walk's result
// is that source with 18 bytes. Inside a long repeat it is known: after a
// full match at q, the source to try for the next position is q + 1.
void LzssEncoder::insertSource(int position) {
    const unsigned char* key = &ring_[static_cast<std::size_t>(position)];
    if (matchLength_ == lzssLongestMatch) {
        const int next = (matchPosition_ + 1) & ringMask;
        if (parent_[next] != none &&
            std::memcmp(key, &ring_[static_cast<std::size_t>(next)], lzssLongestMatch) == 0) {
            matchPosition_ = next;
            replaceSource(next, position);
            return;
        }
    }
    const unsigned __int128 keyMiddle = middleOf(key);
    int node = lzssRingSize + 1 + key[0];
    int side = 0; // right from the root
    right(position) = left(position) = none;
    int bestLength = 0;
    int bestPosition = matchPosition_;
    for (;;) {
        // The sides taken are as good as random: they are chosen by index,
        // without a branch to mispredict.
        std::int16_t& child = children_[static_cast<std::size_t>(node)][side];
        if (child == none) {
            child = static_cast<std::int16_t>(position);
            parent_[position] = static_cast<std::int16_t>(node);
            matchLength_ = bestLength;
            matchPosition_ = bestPosition;
            return;
        }
        node = child;
        const unsigned char* source = &ring_[static_cast<std::size_t>(node)];
        const unsigned __int128 sourceMiddle = middleOf(source);
        int length;
        if (keyMiddle != sourceMiddle) {
            length = equalLength(keyMiddle ^ sourceMiddle);
            side = keyMiddle < sourceMiddle;
        } else if (key[17] != source[17]) {
            length = lzssLongestMatch - 1;
            side = key[17] < source[17];
        } else {
            length = lzssLongestMatch;
        }
        const bool longer = length > bestLength;
        bestPosition = longer ? node : bestPosition;
        bestLength = longer ? length : bestLength;
        if (length == lzssLongestMatch)
            break;
    }
    matchLength_ = bestLength;
    matchPosition_ = bestPosition;
    replaceSource(node, position);
}

// Removes `position` from its tree; nothing when it is not a source.
void LzssEncoder::removeSource(int position) {
    if (parent_[position] == none)
        return;
    int replacement;
    if (right(position) == none) {
        replacement = left(position);
    } else if (left(position) == none) {
        replacement = right(position);
    } else {
        replacement = left(position);
        if (right(replacement) != none) {
            do {
                replacement = right(replacement);
            } while (right(replacement) != none);
            right(parent_[replacement]) = left(replacement);
            parent_[left(replacement)] = parent_[replacement];
            left(replacement) = left(position);
            parent_[left(position)] = static_cast<std::int16_t>(replacement);
        }
        right(replacement) = right(position);
        parent_[right(position)] = static_cast<std::int16_t>(replacement);
    }
    parent_[replacement] = parent_[position];
    if (right(parent_[position]) == position)
        right(parent_[position]) = static_cast<std::int16_t>(replacement);
    else
        left(parent_[position]) = static_cast<std::int16_t>(replacement);
    parent_[position] = none;
}

void LzssEncoder::reset() {
    ring_.fill(0);
    std::fill(ring_.begin(), ring_.begin() + lzssFirstWritePosition, ' ');
    for (int root = lzssRingSize + 1; root < lzssRingSize + 257; ++root)
        right(root) = none;
    std::fill(parent_.begin(), parent_.end(), none);
    matchPosition_ = matchLength_ = 0;
    oldest_ = 0;
    coding_ = lzssFirstWritePosition;
    lookAhead_ = 0;
}

// Moves the coding position on by `count` bytes, reading as many new input
// bytes into the ring; once the input is exhausted the look-ahead shrinks.
void LzssEncoder::advance(int count, Input& input) {
    int i = 0;
    for (; i < count; ++i) {
        int byte = input.next();
        if (byte < 0)
            break;
        removeSource(oldest_);
        ring_[oldest_] = static_cast<unsigned char>(byte);
        if (oldest_ < lzssLongestMatch - 1)
            ring_[oldest_ + lzssRingSize] = static_cast<unsigned char>(byte);
        oldest_ = (oldest_ + 1) & ringMask;
        coding_ = (coding_ + 1) & ringMask;
        insertSource(coding_);
    }
    for (; i < count; ++i) {
        removeSource(oldest_);
        oldest_ = (oldest_ + 1) & ringMask;
        coding_ = (coding_ + 1) & ringMask;
        if (--lookAhead_ != 0)
            insertSource(coding_);
    }
}

LzssEncoder::Result LzssEncoder::encode(ByteSource& source, ByteSink& sink) {
    reset();
    Input input(source);
    BlockWriter output(sink);
    for (; lookAhead_ < lzssLongestMatch; ++lookAhead_) {
        int byte = input.next();
        if (byte < 0)
            break;
        ring_[coding_ + lookAhead_] = static_cast<unsigned char>(byte);
    }
    if (lookAhead_ == 0)
        return input.failed() ? Result::SourceFailed : Result::Encoded;
    for (int i = 1; i <= lzssLongestMatch; ++i)
        insertSource(coding_ - i);
    insertSource(coding_);

    std::array<unsigned char, 17> group{};
    std::size_t groupSize = 1;
    unsigned mask = 1;
    do {
        matchLength_ = std::min(matchLength_, lookAhead_);
        if (matchLength_ < lzssShortestMatch) {
            matchLength_ = 1;
            group[0] |= static_cast<unsigned char>(mask);
            group[groupSize++] = ring_[coding_];
        } else {
            group[groupSize++] = static_cast<unsigned char>(matchPosition_);
            group[groupSize++] = static_cast<unsigned char>(((matchPosition_ >> 4) & 0xF0) |
                                                            (matchLength_ - lzssShortestMatch));
        }
        mask = (mask << 1) & 0xFF;
        if (mask == 0) {
            if (!output.write(group.data(), groupSize))
                return Result::SinkRefused;
            group[0] = 0;
            groupSize = 1;
            mask = 1;
        }
        advance(matchLength_, input);
    } while (lookAhead_ > 0);
    if ((groupSize > 1 && !output.write(group.data(), groupSize)) || !output.flush())
        return Result::SinkRefused;
    return input.failed() ? Result::SourceFailed : Result::Encoded;
}

namespace {

// The length of the longest match for the look-ahead at `coding` in `history`
// (the initial spaces, then the input) among the encoder's sources there: the
// initial spaces from 2012 on and every coding position passed, at most 2030
// places back (the oldest leaves only when the next byte is read). `chains` links each source to
// the previous one with the same first three bytes.
int longestMatchAt(const std::string& history, std::size_t coding, std::size_t lookAhead,
                   std::int64_t newest, const std::vector<std::int64_t>& chains) {
    const std::int64_t oldest =
        std::max<std::int64_t>(lzssFirstWritePosition - lzssLongestMatch,
                               static_cast<std::int64_t>(coding) - lzssFirstWritePosition);
    int best = 0;
    for (std::int64_t source = newest; source >= oldest && best < static_cast<int>(lookAhead);
         source = chains[static_cast<std::size_t>(source)]) {
        int length = 0;
        while (static_cast<std::size_t>(length) < lookAhead &&
               history[static_cast<std::size_t>(source) + length] == history[coding + length])
            ++length;
        best = std::max(best, length);
    }
    return best;
}

std::size_t tripleHash(const std::string& history, std::size_t at) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(history[at + i]); };
    return ((byte(0) << 16 | byte(1) << 8 | byte(2)) * 2654435761u >> 18) & 0x3FFF;
}

} // namespace

std::uint64_t lzssStreamLength(std::string_view text, std::uint64_t limit) {
    std::string history(lzssFirstWritePosition, ' ');
    history.append(text);
    history.append(2, '\0'); // lets every position be hashed
    std::vector<std::int64_t> heads(0x4000, -1);
    std::vector<std::int64_t> chains(history.size(), -1);
    auto addSource = [&](std::size_t position) {
        std::size_t hash = tripleHash(history, position);
        chains[position] = heads[hash];
        heads[hash] = static_cast<std::int64_t>(position);
    };
    for (std::size_t position = lzssFirstWritePosition - lzssLongestMatch;
         position < lzssFirstWritePosition; ++position)
        addSource(position);

    const std::size_t end = lzssFirstWritePosition + text.size();
    std::uint64_t length = 0;
    std::uint64_t items = 0;
    for (std::size_t coding = lzssFirstWritePosition; coding < end && length <= limit;) {
        std::size_t lookAhead = std::min<std::size_t>(lzssLongestMatch, end - coding);
        int match = lookAhead < lzssShortestMatch
                        ? 0
                        : longestMatchAt(history, coding, lookAhead,
                                         heads[tripleHash(history, coding)], chains);
        std::size_t advance = match >= lzssShortestMatch ? static_cast<std::size_t>(match) : 1;
        length += advance == 1 ? 1 : 2;
        if (items++ % 8 == 0)
            ++length; // the flag byte of a new group
        for (std::size_t i = 0; i < advance; ++i)
            addSource(coding + i);
        coding += advance;
    }
    return length;
}

namespace {

// The most bytes a group of eight items yields: eight 18-byte matches.
constexpr std::size_t groupMost = 8 * lzssLongestMatch;

// The output of decodeLzssExactly with room for one more group of items at
// `produced`, and for the whole 18 bytes a match copy may write behind its
// last byte. The room at least doubles when it grows and never exceeds the
// expected size plus that slack, so it stays within about twice what the
// stream has produced. Returns the output's bytes, which growing may move.
char* roomForGroup(std::string& output, std::size_t produced, std::size_t expected) {
    const std::size_t needed = std::min(produced + groupMost, expected) + lzssLongestMatch;
    if (output.size() < needed)
        output.resize(std::min(std::max(needed, 2 * output.size()), expected + lzssLongestMatch));
    return output.data();
}

} // namespace

DecodedText decodeLzssExactly(std::string_view stream, std::uint64_t expectedSize) {
    // A match item of two bytes yields at most 18 bytes, so no stream yields
    // more than nine bytes per byte.
    if (expectedSize / 9 > stream.size())
        return {StreamEnd::TooShort, {}};
    const std::size_t expected = static_cast<std::size_t>(expectedSize);
    // The output grows with what the stream produces, never to what the
    // header claims before the stream has shown it. It starts with room for
    // the most that a stream of literals produces.
    std::string output;
    output.resize(std::min<std::size_t>(expected, stream.size()) + lzssLongestMatch);
    char* out = output.data();
    std::size_t produced = 0;
    const auto* in = reinterpret_cast<const unsigned char*>(stream.data());
    const auto* end = in + stream.size();

    // Kept apart from the output, whose size the byte writes could alias.
    std::size_t room = output.size();
    // A group of eight literals is copied at once while it ends below this;
    // any other group first makes room for the most it can yield.
    std::size_t literalLimit = std::min(expected, room);
    while (in != end) {
        unsigned flags = *in++;
        if (flags == 0xFF && end - in >= 8 && produced + 8 <= literalLimit) {
            std::memcpy(out + produced, in, 8);
            in += 8;
            produced += 8;
            continue;
        }
        if (produced + groupMost + lzssLongestMatch > room) [[unlikely]] {
            out = roomForGroup(output, produced, expected);
            room = output.size();
            literalLimit = std::min(expected, room);
        }
        for (int item = 0; item < 8; ++item, flags >>= 1) {
            if (in == end)
                break;
            if (flags & 1) {
                if (produced == expected)
                    return {StreamEnd::TooLong, {}};
                out[produced++] = static_cast<char>(*in++);
                continue;
            }
            if (end - in < 2) {
                in = end;
                break;
            }
            unsigned position = in[0] | ((in[1] & 0xF0u) << 4);
            std::size_t length = (in[1] & 0x0Fu) + lzssShortestMatch;
            in += 2;
            if (expected - produced < length)
                return {StreamEnd::TooLong, {}};
            // Ring position p holds the output byte `distance` places back,
            // or one of the initial spaces when there is no such byte yet.
            unsigned writePosition = (lzssFirstWritePosition + produced) & ringMask;
            std::size_t distance = ((writePosition - position - 1) & ringMask) + 1;
            if (distance >= lzssLongestMatch && distance <= produced) {
                std::memcpy(out + produced, out + produced - distance, lzssLongestMatch);
                produced += length;
            } else {
                for (std::size_t k = 0; k < length; ++k, ++produced)
                    out[produced] = distance <= produced ? out[produced - distance] : ' ';
            }
        }
    }
    if (produced != expected)
        return {StreamEnd::TooShort, {}};
    output.resize(expected);
    return {StreamEnd::Exact, std::move(output)};
}

LzssStreamDecoder::LzssStreamDecoder() {
    ring_.fill(' ');
}

bool LzssStreamDecoder::put(unsigned char byte, ByteSink& sink) {
    ring_[static_cast<std::size_t>(writePosition_)] = byte;
    writePosition_ = (writePosition_ + 1) & ringMask;
    output_[outputSize_++] = static_cast<char>(byte);
    return outputSize_ < output_.size() || finish(sink);
}

bool LzssStreamDecoder::finish(ByteSink& sink) {
    bool accepted = outputSize_ == 0 || sink.write(output_.data(), outputSize_);
    outputSize_ = 0;
    return accepted;
}

bool LzssStreamDecoder::decode(const char* stream, std::size_t size, ByteSink& sink) {
    const auto* in = reinterpret_cast<const unsigned char*>(stream);
    const auto* end = in + size;
    while (in != end) {
        if (pendingMatchByte_ >= 0) {
            unsigned position = static_cast<unsigned>(pendingMatchByte_) | ((*in & 0xF0u) << 4);
            unsigned length = (*in & 0x0Fu) + lzssShortestMatch;
            ++in;
            pendingMatchByte_ = -1;
            for (unsigned k = 0; k < length; ++k)
                if (!put(ring_[(position + k) & ringMask], sink))
                    return false;
            continue;
        }
        if (flags_ == 1) {
            flags_ = *in++ | 0x100u;
            continue;
        }
        bool literal = (flags_ & 1) != 0;
        flags_ >>= 1;
        if (literal) {
            if (!put(*in++, sink))
                return false;
        } else {
            pendingMatchByte_ = *in++;
        }
    }
    return true;
}

long TextByteSource::read(char* buffer, std::size_t capacity) {
    const std::size_t count = std::min(capacity, rest_.size());
    std::memcpy(buffer, rest_.data(), count);
    rest_.remove_prefix(count);
    return static_cast<long>(count);
}

} // namespace zolvaro
