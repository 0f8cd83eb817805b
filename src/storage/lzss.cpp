// The LZSS encoder and decoders (layout in lzss.h).
#include "storage/lzss.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>

namespace zolvaro {
namespace {

constexpr int none = lzssRingSize;
constexpr int ringMask = lzssRingSize - 1;

// The encoder's input, read in blocks of lzssBufferSize bytes.
class BlockReader {
public:
    explicit BlockReader(ByteSource& source) : source_(source) {}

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

// The 8 bytes at `bytes` as a big-endian number: comparing two such numbers
// compares the bytes in order.
inline std::uint64_t bigEndianAt(const unsigned char* bytes) {
    std::uint64_t value;
    std::memcpy(&value, bytes, 8);
    if constexpr (std::endian::native == std::endian::little)
        value = __builtin_bswap64(value);
    return value;
}

// How the 18-byte strings at a and b, whose first 9 bytes are equal, compare:
// the number of equal leading bytes (18 when all are) and the sign of the
// first difference.
inline int compareTails(const unsigned char* a, const unsigned char* b, int& comparison) {
    std::uint64_t x = bigEndianAt(a + 9);
    std::uint64_t y = bigEndianAt(b + 9);
    if (x != y) {
        comparison = x > y ? 1 : -1;
        return 9 + std::countl_zero(x ^ y) / 8;
    }
    comparison = a[17] - b[17];
    return comparison == 0 ? lzssLongestMatch : lzssLongestMatch - 1;
}

} // namespace

// The bucket of the equal-string index for the 18-byte string at `bytes`.
inline std::size_t bucketOf(const unsigned char* bytes) {
    std::uint64_t first, second;
    std::uint16_t last;
    std::memcpy(&first, bytes, 8);
    std::memcpy(&second, bytes + 8, 8);
    std::memcpy(&last, bytes + 16, 2);
    std::uint64_t mixed = first * 0x9E3779B97F4A7C15u ^ (second + last) * 0xC2B2AE3D27D4EB4Fu;
    mixed ^= mixed >> 29;
    return static_cast<std::size_t>((mixed * 0x165667B19E3779F9u) >> (64 - 12));
}

void LzssEncoder::linkEqualString(int position, std::size_t bucket) {
    const auto at = static_cast<std::size_t>(position);
    buckets_[at] = static_cast<std::uint16_t>(bucket);
    nextEqual_[at] = bucketHeads_[bucket];
    previousEqual_[at] = none;
    if (bucketHeads_[bucket] != none)
        previousEqual_[static_cast<std::size_t>(bucketHeads_[bucket])] =
            static_cast<std::int16_t>(position);
    bucketHeads_[bucket] = static_cast<std::int16_t>(position);
}

void LzssEncoder::unlinkEqualString(int position) {
    const auto at = static_cast<std::size_t>(position);
    const int next = nextEqual_[at];
    const int previous = previousEqual_[at];
    if (previous == none)
        bucketHeads_[buckets_[at]] = static_cast<std::int16_t>(next);
    else
        nextEqual_[static_cast<std::size_t>(previous)] = static_cast<std::int16_t>(next);
    if (next != none)
        previousEqual_[static_cast<std::size_t>(next)] = static_cast<std::int16_t>(previous);
}

// The source whose 18-byte string equals the one at `position`, or none.
int LzssEncoder::findEqualString(int position, std::size_t bucket) const {
    const unsigned char* key = &ring_[static_cast<std::size_t>(position)];
    for (int node = bucketHeads_[bucket]; node != none;
         node = nextEqual_[static_cast<std::size_t>(node)])
        if (std::memcmp(key, &ring_[static_cast<std::size_t>(node)], lzssLongestMatch) == 0)
            return node;
    return none;
}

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
    unlinkEqualString(node);
}

// Adds `position` as a match source, and finds on the way the longest match
// for its string among the sources: the first of that length met on the path
// from the root. A source with an equal 18-byte string is replaced by the new
// one.
//
// No two sources have equal strings, and a search for a string the tree
// holds ends at that source, with every source before it on the path
// matching fewer than 18 bytes; so when the equal-string index knows such a
// source, the answer is that source with 18 bytes and the walk is skipped.
// The result is the same as the walk's, step for step.
void LzssEncoder::insertSource(int position) {
    const auto at = static_cast<std::size_t>(position);
    const unsigned char* key = &ring_[at];
    // Bytes 1 to 8 of every source, kept from its insertion: no byte of a
    // source's string is overwritten while it is in a tree.
    const std::uint64_t keyPrefix = bigEndianAt(key + 1);
    prefixes_[at] = keyPrefix;
    const std::size_t bucket = bucketOf(key);
    if (int equal = findEqualString(position, bucket); equal != none) {
        replaceSource(equal, position);
        linkEqualString(position, bucket);
        matchPosition_ = equal;
        matchLength_ = lzssLongestMatch;
        return;
    }
    int comparison = 1;
    int node = lzssRingSize + 1 + key[0];
    right(position) = left(position) = none;
    int bestLength = 0;
    int bestPosition = matchPosition_;
    for (;;) {
        std::int16_t* slot = &children_[static_cast<std::size_t>(node)][comparison < 0];
        if (*slot == none) {
            *slot = static_cast<std::int16_t>(position);
            parent_[position] = static_cast<std::int16_t>(node);
            break;
        }
        node = *slot;
        const std::uint64_t nodePrefix = prefixes_[static_cast<std::size_t>(node)];
        int length;
        if (keyPrefix != nodePrefix) {
            comparison = keyPrefix > nodePrefix ? 1 : -1;
            length = 1 + std::countl_zero(keyPrefix ^ nodePrefix) / 8;
        } else {
            length = compareTails(key, &ring_[static_cast<std::size_t>(node)], comparison);
        }
        assert(length < lzssLongestMatch);
        if (length > bestLength) {
            bestPosition = node;
            bestLength = length;
        }
    }
    linkEqualString(position, bucket);
    matchLength_ = bestLength;
    matchPosition_ = bestPosition;
}

// Removes `position` from its tree; nothing when it is not a source.
void LzssEncoder::removeSource(int position) {
    if (parent_[position] == none)
        return;
    unlinkEqualString(position);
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

LzssEncoder::Result LzssEncoder::encode(ByteSource& source, ByteSink& sink) {
    ring_.fill(0);
    std::fill(ring_.begin(), ring_.begin() + lzssFirstWritePosition, ' ');
    for (int root = lzssRingSize + 1; root < lzssRingSize + 257; ++root)
        right(root) = none;
    std::fill(parent_.begin(), parent_.end(), none);
    bucketHeads_.fill(none);
    matchPosition_ = matchLength_ = 0;

    BlockReader input(source);
    BlockWriter output(sink);
    int oldest = 0;                      // the position the next input byte goes to
    int coding = lzssFirstWritePosition; // the first byte of the look-ahead
    int lookAhead = 0;
    for (; lookAhead < lzssLongestMatch; ++lookAhead) {
        int byte = input.next();
        if (byte < 0)
            break;
        ring_[coding + lookAhead] = static_cast<unsigned char>(byte);
    }
    if (lookAhead == 0)
        return input.failed() ? Result::SourceFailed : Result::Encoded;
    for (int i = 1; i <= lzssLongestMatch; ++i)
        insertSource(coding - i);
    insertSource(coding);

    std::array<unsigned char, 17> group{};
    std::size_t groupSize = 1;
    unsigned mask = 1;
    do {
        if (matchLength_ > lookAhead)
            matchLength_ = lookAhead;
        if (matchLength_ < lzssShortestMatch) {
            matchLength_ = 1;
            group[0] |= static_cast<unsigned char>(mask);
            group[groupSize++] = ring_[coding];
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
        int advance = matchLength_;
        int i = 0;
        for (; i < advance; ++i) {
            int byte = input.next();
            if (byte < 0)
                break;
            removeSource(oldest);
            ring_[oldest] = static_cast<unsigned char>(byte);
            if (oldest < lzssLongestMatch - 1)
                ring_[oldest + lzssRingSize] = static_cast<unsigned char>(byte);
            oldest = (oldest + 1) & ringMask;
            coding = (coding + 1) & ringMask;
            insertSource(coding);
        }
        for (; i < advance; ++i) {
            removeSource(oldest);
            oldest = (oldest + 1) & ringMask;
            coding = (coding + 1) & ringMask;
            if (--lookAhead != 0)
                insertSource(coding);
        }
    } while (lookAhead > 0);
    if (groupSize > 1 && !output.write(group.data(), groupSize))
        return Result::SinkRefused;
    if (!output.flush())
        return Result::SinkRefused;
    return input.failed() ? Result::SourceFailed : Result::Encoded;
}

DecodedText decodeLzssExactly(std::string_view stream, std::uint64_t expectedSize) {
    // A match item of two bytes yields at most 18 bytes, so no stream yields
    // more than nine bytes per byte.
    if (expectedSize / 9 > stream.size())
        return {StreamEnd::TooShort, {}};
    const std::size_t expected = static_cast<std::size_t>(expectedSize);
    // Room for a whole 18-byte match copy behind the last byte.
    std::string output(expected + lzssLongestMatch, '\0');
    char* out = output.data();
    std::size_t produced = 0;
    const auto* in = reinterpret_cast<const unsigned char*>(stream.data());
    const auto* end = in + stream.size();

    while (in != end) {
        unsigned flags = *in++;
        if (flags == 0xFF && end - in >= 8 && produced + 8 <= expected) {
            std::memcpy(out + produced, in, 8);
            in += 8;
            produced += 8;
            continue;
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

} // namespace zolvaro
