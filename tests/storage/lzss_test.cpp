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
    // At the first input byte, index 2030, the sources are 2012 to 2029. The limit of 2030 places
    // back takes over once coding passes 4042. Coding must be at least 2030, or the unsigned
    // subtraction wraps.
    std::size_t first = std::max<std::size_t>(lzssFirstWritePosition - lzssLongestMatch,
                                              coding - lzssFirstWritePosition);
    int best = 0;
    for (std::size_t source = first; source < coding; ++source) {
        int length = 0;
        // A match may run past the coding position into the look-ahead itself, as in a run of
        // equal bytes. The caller must leave 18 bytes from the coding position on, because the end
        // of history is not checked.
        while (length < lzssLongestMatch && history[source + length] == history[coding + length])
            ++length;
        best = std::max(best, length);
    }
    return best;
}

struct Item {
    bool literal;
    // For a reference this is a position in the ring, not a distance back. Literals carry 0 here
    // and length 1, so lengths can be summed without telling the two apart.
    int position;
    int length;
};

std::vector<Item> itemsOf(std::string_view stream) {
    std::vector<Item> items;
    std::size_t at = 0;
    while (at < stream.size()) {
        unsigned flags = static_cast<unsigned char>(stream[at++]);
        // One flag byte covers up to eight items, lowest bit first, and a set bit means a literal.
        // The last group may be shorter, so the end of the stream also stops the loop.
        for (int bit = 0; bit < 8 && at < stream.size(); ++bit, flags >>= 1) {
            if (flags & 1) {
                items.push_back({true, 0, 1});
                ++at;
            } else {
                auto a = static_cast<unsigned char>(stream[at]);
                auto b = static_cast<unsigned char>(stream[at + 1]);
                // The second byte's high four bits extend the position and its low four hold the
                // length less 3. Bytes 0xEE 0x70 give position 0x7EE = 2030 and length 3; the
                // longest length is 15 + 3 = 18.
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
        // The items are parsed from the fifth byte on, so a result that opens with four 0xFF bytes
        // is ruled out before that.
        ASSERT_NE(compressed.substr(0, 4), std::string(4, '\xFF'));
        // With 2030 spaces in front, input byte 0 has index 2030, and an index modulo the ring
        // size is the byte's ring position.
        const std::string history = std::string(lzssFirstWritePosition, ' ') + input;
        std::size_t coding = lzssFirstWritePosition;
        for (const Item& item : itemsOf(std::string_view(compressed).substr(4))) {
            ASSERT_LT(coding, history.size());
            std::size_t lookAhead =
                std::min<std::size_t>(lzssLongestMatch, history.size() - coding);
            // Near the end of the input longestMatch would read past the history, so the last few
            // items are checked just by their total length.
            if (lookAhead == lzssLongestMatch) {
                int longest = longestMatch(history, coding);
                SCOPED_TRACE("input byte " + std::to_string(coding - lzssFirstWritePosition));
                EXPECT_EQ(item.literal ? 1 : item.length, longest < 3 ? 1 : longest);
                if (!item.literal) {
                    // the reference is one of the sources, in ring terms
                    std::size_t back = (coding - item.position) % lzssRingSize;
                    // Distances are taken modulo 2048: at index 5000, ring position 800 is 4200
                    // mod 2048 = 104 places back. A distance of 0 would be the look-ahead itself.
                    // A wrapped unsigned difference still gives the right remainder, as 2048 is a
                    // power of two.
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
    TextByteSource source(text);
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
        // The second argument is a limit. Up to and including the exact length the result is
        // exact; with a smaller limit the result just has to exceed it.
        EXPECT_EQ(lzssStreamLength(input, UINT64_MAX), length);
        EXPECT_EQ(lzssStreamLength(input, length), length);
        // For an empty stream, length - 1 would wrap to the largest value.
        if (length > 0) {
            EXPECT_GT(lzssStreamLength(input, length - 1), length - 1);
        }
    }
}

// The classic encoder written plainly, byte by byte and branch by branch, as
// the reference for the optimised one: same trees, same first longest match,
// same replacement of an equal source, same zeroed ring tail.
std::string plainClassicStream(std::string_view text) {
    constexpr int n = 2048, f = 18, nil = n;
    // The extra f - 1 = 17 bytes mirror the start of the ring, so a comparison of 18 bytes from
    // the last position needs no wrapping.
    std::vector<unsigned char> ring(n + f - 1, 0);
    // Slot n is the nil node, which may be written to harmlessly. The 256 further slots of right
    // are tree roots, one for each first byte: 'a' (97) has its root at 2049 + 97 = 2146.
    std::vector<int> left(n + 1, nil), right(n + 257, nil), parent(n + 1, nil);
    int matchPosition = 0, matchLength = 0;
    auto insert = [&](int r) {
        // Starting at 1 sends the first step to the right, the one side on which a root has a
        // child.
        int comparison = 1, p = n + 1 + ring[r];
        right[r] = left[r] = nil;
        matchLength = 0;
        for (;;) {
            std::vector<int>& side = comparison >= 0 ? right : left;
            if (side[p] == nil) {
                side[p] = r;
                parent[r] = p;
                return;
            }
            p = side[p];
            // Strings in one tree share their first byte, so comparing starts at the second.
            int i = 1;
            for (; i < f; ++i)
                if ((comparison = ring[r + i] - ring[p + i]) != 0)
                    break;
            // The strict comparison keeps the first of several equally long matches. A match of 18
            // bytes means an equal source, which ends the search.
            if (i > matchLength) {
                matchPosition = p;
                if ((matchLength = i) >= f)
                    break;
            }
        }
        // The new string takes over the place and children of the equal one. Clearing parent[p]
        // marks the old node as absent, so a later remove(p) returns at once.
        parent[r] = parent[p], left[r] = left[p], right[r] = right[p];
        parent[left[p]] = r, parent[right[p]] = r;
        (right[parent[p]] == p ? right : left)[parent[p]] = r;
        parent[p] = nil;
    };
    auto remove = [&](int p) {
        if (parent[p] == nil)
            return;
        int q;
        if (right[p] == nil) {
            q = left[p];
        } else if (left[p] == nil) {
            q = right[p];
        } else {
            // With two children, the node is replaced by the largest one of its left subtree,
            // which keeps the order. If the left child has no right child, it moves up itself.
            q = left[p];
            if (right[q] != nil) {
                while (right[q] != nil)
                    q = right[q];
                right[parent[q]] = left[q], parent[left[q]] = parent[q];
                left[q] = left[p], parent[left[p]] = q;
            }
            right[q] = right[p], parent[right[p]] = q;
        }
        parent[q] = parent[p];
        (right[parent[p]] == p ? right : left)[parent[p]] = q;
        parent[p] = nil;
    };
    std::size_t next = 0;
    auto read = [&]() {
        return next < text.size() ? static_cast<unsigned char>(text[next++]) : -1;
    };
    std::fill(ring.begin(), ring.begin() + (n - f), ' ');
    int s = 0, r = n - f, length = 0, c;
    for (; length < f && (c = read()) >= 0; ++length)
        ring[r + length] = static_cast<unsigned char>(c);
    std::string stream;
    if (length == 0)
        return stream;
    // The 18 strings starting in the spaces before the input, at 2029 down to 2012, become
    // sources. Inserting r comes last, because insert leaves the match for the item coded next.
    for (int i = 1; i <= f; ++i)
        insert(r - i);
    insert(r);
    std::string group(1, '\0');
    unsigned mask = 1;
    do {
        // A match can reach beyond the end of the text into old ring bytes, so it is cut to the
        // look-ahead left.
        matchLength = std::min(matchLength, length);
        if (matchLength <= 2) {
            matchLength = 1;
            group[0] = static_cast<char>(group[0] | mask);
            group += static_cast<char>(ring[r]);
        } else {
            group += static_cast<char>(matchPosition & 0xFF);
            group += static_cast<char>(((matchPosition >> 4) & 0xF0) | (matchLength - 3));
        }
        // After eight items the mask is shifted out, and the finished group is written with its
        // flag byte in front.
        if ((mask = (mask << 1) & 0xFF) == 0) {
            stream += group;
            group.assign(1, '\0');
            mask = 1;
        }
        // The length is saved because the insert calls below overwrite matchLength.
        int last = matchLength, i = 0;
        for (; i < last && (c = read()) >= 0; ++i) {
            // The old string at s has to leave its tree before its first byte changes, since
            // remove and insert rely on the order of the strings.
            remove(s);
            ring[s] = static_cast<unsigned char>(c);
            if (s < f - 1)
                ring[s + n] = static_cast<unsigned char>(c);
            s = (s + 1) & (n - 1), r = (r + 1) & (n - 1);
            insert(r);
        }
        // Once the input has ended, old strings still leave the trees while the look-ahead
        // shrinks. Nothing is inserted when it reaches zero.
        for (; i < last; ++i) {
            remove(s);
            s = (s + 1) & (n - 1), r = (r + 1) & (n - 1);
            if (--length)
                insert(r);
        }
    } while (length > 0);
    // A group of size 1 is a bare flag byte without items and is left out.
    if (group.size() > 1)
        stream += group;
    return stream;
}

TEST(LzssEncoder, WritesThePlainClassicEncodersBytes) {
    std::string html;
    while (html.size() < 60000)
        html += "<p class=MsoNormal><span lang=RU>\xC2\xEE\xEF\xF0\xEE\xF1 " +
                std::to_string(html.size() % 977) + "</span></p>\r\n";
    // Spaces and zero bytes are also what the ring holds at first, so runs of them test matches
    // against the initial contents.
    const std::string inputs[] = {
        std::string(5, ' '),
        "abcXabcYabc",
        std::string(17, 'a'),
        testing::wordSalad(40000, 31),
        testing::randomBytes(9000, 32),
        std::string(3000, ' ') + testing::wordSalad(3000, 33) + std::string(3000, '\0'),
        html,
    };
    for (const std::string& input : inputs) {
        SCOPED_TRACE(input.size());
        EXPECT_TRUE(encoded(input) == plainClassicStream(input));
    }
}

class CollectingSink final : public ByteSink {
public:
    bool write(const char* bytes, std::size_t size) override {
        // The decoder must hand over its output in writes of at most one buffer.
        EXPECT_LE(size, lzssBufferSize);
        collected.append(bytes, size);
        return true;
    }
    std::string collected;
};

std::string decodeInPieces(std::string_view stream, std::size_t pieceSize) {
    LzssStreamDecoder decoder;
    CollectingSink sink;
    // The last piece may be shorter. A piece size of 0 would never advance.
    for (std::size_t at = 0; at < stream.size(); at += pieceSize)
        EXPECT_TRUE(
            decoder.decode(stream.data() + at, std::min(pieceSize, stream.size() - at), sink));
    // Output may still be held back until finish, so the text is complete just after this call. It
    // has to succeed for a cut stream too.
    EXPECT_TRUE(decoder.finish(sink));
    return sink.collected;
}

TEST(LzssStreamDecoder, AgreesWithTheWholeStreamDecoderHoweverCut) {
    const std::string text = testing::wordSalad(30000, 13) + std::string(5000, ' ');
    const std::string stream = COMPRESSTEXT(text).substr(4);
    // Pieces of one byte split flag bytes from their items and references in the middle, so the
    // decoder has to carry its state from call to call.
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
        // Asked for just as many bytes as the piecewise decoder delivered, the whole-stream
        // decoder returns the same ones.
        EXPECT_EQ(decodeLzssExactly(stream.substr(0, cut), partial.size()).bytes, partial);
    }
}

} // namespace
} // namespace zolvaro
