// The LZSS coder against a brute-force reading of its contract: the encoder is
// greedy (every item is the longest match among its sources, or a literal when
// that is shorter than three bytes), and the piecewise decoder agrees with the
// whole-stream decoder however the stream is cut.
#include "storage/compressed_text.h"
#include "storage/lzss.h"
#include "storage_test_support.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace zolvaro {
namespace {

// The longest match for the look-ahead at `coding` in `history` (the initial
// spaces followed by the input), among the sources the encoder holds there:
// the 18 spaces before the input and every coding position passed, at most
// 2030 places back.
int longestMatch(const std::string& history, std::size_t coding) {
    std::size_t first = std::max<std::size_t>(lzssFirstWritePosition - lzssLongestMatch,
                                              coding - lzssFirstWritePosition);
    int best = 0;
    for (std::size_t source = first; source < coding; ++source) {
        int length = 0;
        while (length < lzssLongestMatch && history[source + length] == history[coding + length])
            ++length;
        best = std::max(best, length);
    }
    return best;
}

struct Item {
    bool literal;
    int position;
    int length;
};

std::vector<Item> itemsOf(std::string_view stream) {
    std::vector<Item> items;
    std::size_t at = 0;
    while (at < stream.size()) {
        unsigned flags = static_cast<unsigned char>(stream[at++]);
        for (int bit = 0; bit < 8 && at < stream.size(); ++bit, flags >>= 1) {
            if (flags & 1) {
                items.push_back({true, 0, 1});
                ++at;
            } else {
                auto a = static_cast<unsigned char>(stream[at]);
                auto b = static_cast<unsigned char>(stream[at + 1]);
                items.push_back({false, a | ((b & 0xF0) << 4), (b & 0x0F) + 3});
                at += 2;
            }
        }
    }
    return items;
}

TEST(LzssEncoder, TakesTheLongestMatchAtEveryStep) {
    // the first holds a match from the oldest source, 2030 places back
    const std::string inputs[] = {testing::wordSalad(20000, 16),
                                  std::string(30, ' ') + testing::wordSalad(3000, 12)};
    for (const std::string& input : inputs) {
        std::string compressed = COMPRESSTEXT(input);
        ASSERT_NE(compressed.substr(0, 4), std::string(4, '\xFF'));
        const std::string history = std::string(lzssFirstWritePosition, ' ') + input;
        std::size_t coding = lzssFirstWritePosition;
        for (const Item& item : itemsOf(std::string_view(compressed).substr(4))) {
            ASSERT_LT(coding, history.size());
            std::size_t lookAhead =
                std::min<std::size_t>(lzssLongestMatch, history.size() - coding);
            if (lookAhead == lzssLongestMatch) {
                int longest = longestMatch(history, coding);
                SCOPED_TRACE("input byte " + std::to_string(coding - lzssFirstWritePosition));
                EXPECT_EQ(item.literal ? 1 : item.length, longest < 3 ? 1 : longest);
                if (!item.literal) {
                    // the reference is one of the sources, in ring terms
                    std::size_t back = (coding - item.position) % lzssRingSize;
                    EXPECT_GE(back, 1u);
                    EXPECT_LE(back, std::size_t{lzssFirstWritePosition});
                }
            }
            coding += static_cast<std::size_t>(item.length);
        }
        EXPECT_EQ(coding, history.size());
    }
}

// The stream the encoder writes for `text`.
std::string encoded(std::string_view text) {
    class Source final : public ByteSource {
    public:
        explicit Source(std::string_view rest) : rest_(rest) {}
        long read(char* buffer, std::size_t capacity) override {
            std::size_t count = std::min(capacity, rest_.size());
            std::copy_n(rest_.data(), count, buffer);
            rest_.remove_prefix(count);
            return static_cast<long>(count);
        }

    private:
        std::string_view rest_;
    } source(text);
    class Sink final : public ByteSink {
    public:
        bool write(const char* bytes, std::size_t size) override {
            stream.append(bytes, size);
            return true;
        }
        std::string stream;
    } sink;
    LzssEncoder encoder;
    EXPECT_EQ(encoder.encode(source, sink), LzssEncoder::Result::Encoded);
    return sink.stream;
}

TEST(LzssStreamLength, IsTheLengthOfTheEncodersStream) {
    std::string mixed = testing::randomBytes(30000, 14);
    mixed.replace(10000, 5000, testing::wordSalad(5000, 15));
    mixed.replace(20000, 3000, std::string(3000, ' '));
    const std::string inputs[] = {
        "",
        "a",
        "ab",
        std::string(5, ' '),
        "xyzxyzxyzxyz",
        std::string(17, 'q') + "r",
        testing::wordSalad(20000, 16),
        testing::randomBytes(20000, 17),
        mixed,
        std::string(40, ' ') + testing::randomBytes(2500, 18) + std::string(40, ' '),
    };
    for (const std::string& input : inputs) {
        SCOPED_TRACE(input.size());
        const std::size_t length = encoded(input).size();
        EXPECT_EQ(lzssStreamLength(input, UINT64_MAX), length);
        EXPECT_EQ(lzssStreamLength(input, length), length);
        if (length > 0) {
            EXPECT_GT(lzssStreamLength(input, length - 1), length - 1);
        }
    }
}

class CollectingSink final : public ByteSink {
public:
    bool write(const char* bytes, std::size_t size) override {
        EXPECT_LE(size, lzssBufferSize);
        collected.append(bytes, size);
        return true;
    }
    std::string collected;
};

std::string decodeInPieces(std::string_view stream, std::size_t pieceSize) {
    LzssStreamDecoder decoder;
    CollectingSink sink;
    for (std::size_t at = 0; at < stream.size(); at += pieceSize)
        EXPECT_TRUE(
            decoder.decode(stream.data() + at, std::min(pieceSize, stream.size() - at), sink));
    EXPECT_TRUE(decoder.finish(sink));
    return sink.collected;
}

TEST(LzssStreamDecoder, AgreesWithTheWholeStreamDecoderHoweverCut) {
    const std::string text = testing::wordSalad(30000, 13) + std::string(5000, ' ');
    const std::string stream = COMPRESSTEXT(text).substr(4);
    for (std::size_t pieceSize :
         {std::size_t{1}, std::size_t{2}, std::size_t{17}, lzssBufferSize, stream.size()}) {
        SCOPED_TRACE(pieceSize);
        EXPECT_EQ(decodeInPieces(stream, pieceSize), text);
    }
    // A stream cut anywhere decodes to a prefix of the text; the whole-stream
    // decoder, asked for the full size, calls it short.
    for (std::size_t cut : {std::size_t{1}, std::size_t{2}, stream.size() / 3, stream.size() - 1}) {
        std::string partial = decodeInPieces(stream.substr(0, cut), 5);
        EXPECT_EQ(partial, text.substr(0, partial.size()));
        EXPECT_LT(partial.size(), text.size());
        EXPECT_EQ(decodeLzssExactly(stream.substr(0, cut), text.size()).end, StreamEnd::TooShort);
        EXPECT_EQ(decodeLzssExactly(stream.substr(0, cut), partial.size()).bytes, partial);
    }
}

} // namespace
} // namespace zolvaro
