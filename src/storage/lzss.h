// The LZSS stream: a 2048-byte ring buffer of past output, first filled with
// spaces and written from position 2030 on, and groups of eight items behind a
// flag byte (bit k set: item k is a literal byte; clear: a match of two bytes
// A, B copying L = (B & 0x0F) + 3 bytes from the absolute ring position
// P = A | (B & 0xF0) << 4). There is no end marker.
//
// The encoder is the classic binary-tree encoder (a search tree of the 18-byte
// strings at the sources, one per first byte; the first longest match met on
// the new string's path; a full 18-byte match replacing the older source),
// reproduced step for step so that it writes the classic encoder's bytes.
// The decoders come in two forms: one for a whole stream in memory that must
// produce an exact number of bytes (compressed texts), and one that takes the
// stream piece by piece (compressed files).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zolvaro {

inline constexpr int lzssRingSize = 2048;
inline constexpr int lzssLongestMatch = 18;
inline constexpr int lzssShortestMatch = 3;
inline constexpr int lzssFirstWritePosition = lzssRingSize - lzssLongestMatch;
// The size of the buffers through which streams are read and written.
inline constexpr std::size_t lzssBufferSize = 8192;

// Where an encoder gets its input: up to `capacity` bytes per call, 0 at the
// end, -1 on a read error.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual long read(char* buffer, std::size_t capacity) = 0;
};

// Where a coder puts its output; false refuses the bytes and stops the coder.
class ByteSink {
public:
    virtual ~ByteSink() = default;
    virtual bool write(const char* bytes, std::size_t size) = 0;
};

// A text in memory as a source: hands out its bytes in order.
class TextByteSource final : public ByteSource {
public:
    explicit TextByteSource(std::string_view text) : rest_(text) {}
    long read(char* buffer, std::size_t capacity) override;

private:
    std::string_view rest_;
};

// The classic encoder. Its state (ring, search trees) is large, so keep one
// object rather than one per call where that matters.
class LzssEncoder {
public:
    enum class Result { Encoded, SourceFailed, SinkRefused };

    // Encodes all bytes of `source` into `sink`, handing the sink at most
    // lzssBufferSize bytes per call. On SourceFailed the stream written so far
    // encodes the bytes read before the failure; on SinkRefused encoding
    // stopped at the refused bytes.
    Result encode(ByteSource& source, ByteSink& sink);

private:
    class Input;
    void reset();
    void advance(int count, Input& input);
    void insertSource(int position);
    void replaceSource(int node, int position);
    void removeSource(int position);

    // The ring plus a copy of its first 17 bytes behind it, so that an 18-byte
    // string starting anywhere can be compared without wrapping. The copy is
    // only refreshed when input is stored there; like the ring's unused tail it
    // starts out as zero bytes, which decides between equal matches near the
    // end of short inputs exactly as the classic encoder does.
    std::array<unsigned char, lzssRingSize + lzssLongestMatch - 1> ring_{};
    // Binary search trees of source positions, one per first byte: the roots
    // are the right children of lzssRingSize + 1 + byte; lzssRingSize stands
    // for "none". The two children of a node lie side by side, right first,
    // so that the search picks a side by index rather than by a branch.
    std::array<std::array<std::int16_t, 2>, lzssRingSize + 257> children_{};
    std::int16_t& right(int node) { return children_[static_cast<std::size_t>(node)][0]; }
    std::int16_t& left(int node) { return children_[static_cast<std::size_t>(node)][1]; }
    std::array<std::int16_t, lzssRingSize + 1> parent_{};
    int matchPosition_ = 0;
    int matchLength_ = 0;
    int oldest_ = 0;                      // where the next input byte goes
    int coding_ = lzssFirstWritePosition; // the first byte of the look-ahead
    int lookAhead_ = 0;                   // bytes from coding_ not yet coded
};

// The length of the stream LzssEncoder writes for `text`, or some value above
// `limit` once the length is known to exceed it. Computed without the search
// trees: the encoder always takes a longest match, and its length does not
// depend on which of the equally long ones the trees yield, so a plain scan
// of the window gives the same items. Fast where matches are rare; on text
// full of repeats the encoder itself is faster.
std::uint64_t lzssStreamLength(std::string_view text, std::uint64_t limit);

// How a stream relates to the number of bytes it was meant to produce.
enum class StreamEnd { Exact, TooLong, TooShort };

struct DecodedText {
    StreamEnd end = StreamEnd::Exact;
    // Exactly the stated number of bytes when end is Exact; empty otherwise.
    std::string bytes;
};

// Decodes a whole stream that must produce exactly `expectedSize` bytes.
// TooLong when it would produce more (decoding stops at the first byte too
// many), TooShort when it ends earlier. The output grows as the stream
// produces bytes, so a refused stream costs memory in proportion to what it
// produced (at most about twice that), never what `expectedSize` claims.
DecodedText decodeLzssExactly(std::string_view stream, std::uint64_t expectedSize);

// Decodes a stream handed over in pieces of any size; items may be split
// between pieces.
class LzssStreamDecoder {
public:
    LzssStreamDecoder();
    // Decodes `size` more bytes of stream into `sink` (through a buffer of
    // lzssBufferSize bytes); false when the sink refused bytes.
    bool decode(const char* stream, std::size_t size, ByteSink& sink);
    // Hands the sink what is still buffered; false when it refused it.
    bool finish(ByteSink& sink);

private:
    bool put(unsigned char byte, ByteSink& sink);

    std::array<unsigned char, lzssRingSize> ring_;
    int writePosition_ = lzssFirstWritePosition;
    // The flag byte with a marker bit above the unused bits; 1 when none is left.
    unsigned flags_ = 1;
    // The first byte of a match whose second byte is still to come, or -1.
    int pendingMatchByte_ = -1;
    std::array<char, lzssBufferSize> output_;
    std::size_t outputSize_ = 0;
};

} // namespace zolvaro
