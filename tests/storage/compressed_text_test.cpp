// Compressed texts: the exact bytes of known texts, the raw form and its
// threshold, round trips, and every way expansion can fail.
#include "storage/compressed_text.h"
#include "storage_test_support.h"

#include <gtest/gtest.h>
#include <set>
#include <string>

namespace zolvaro {
namespace {

using testing::bytesOf;

struct KnownText {
    std::string name;
    std::string text;
    std::string compressed;
};

TEST(CompressText, WritesTheKnownBytes) {
    const KnownText cases[] = {
        {"empty", "", bytesOf({0, 0, 0, 0})},
        {"NOTPROT", "NOTPROT", bytesOf({0x07, 0, 0, 0, 0x7F, 'N', 'O', 'T', 'P', 'R', 'O', 'T'})},
        // an 18-byte match into the initial spaces, then two literals
        {"twenty spaces", std::string(20, ' '),
         bytesOf({0x14, 0, 0, 0, 0x06, 0xDC, 0x7F, 0x20, 0x20})},
        // three literals, then a 9-byte match overlapping its own output
        {"xyz four times", "xyzxyzxyzxyz",
         bytesOf({0x0C, 0, 0, 0, 0x07, 0x78, 0x79, 0x7A, 0xEE, 0x76})},
        // of two equally long matches, the first met on the tree path: here
        // the older one, at 2030, not the one at 2034
        {"equal matches", "abcXabcYabc",
         bytesOf({0x0B, 0, 0, 0, 0x2F, 'a', 'b', 'c', 'X', 0xEE, 0x70, 'Y', 0xEE, 0x70})},
        // the ring behind a short input starts out as zero bytes, so the
        // initial spaces differ in their tails and the nearest one, 2029, is
        // met first
        {"five spaces", std::string(5, ' '), bytesOf({0x05, 0, 0, 0, 0x00, 0xED, 0x72})},
        // the last byte of the stream is 0x1A
        {"end of file byte", "\x1A", bytesOf({0x01, 0, 0, 0, 0x01, 0x1A})},
    };
    for (const KnownText& known : cases) {
        SCOPED_TRACE(known.name);
        EXPECT_EQ(COMPRESSTEXT(known.text), known.compressed);
        ExpandedText expanded = EXPANDTEXT(known.compressed);
        EXPECT_EQ(expanded.outcome, Expansion::Expanded);
        EXPECT_EQ(expanded.text, known.text);
    }
}

// Bytes without any repeated three-byte string and without three spaces, so
// that every byte is coded as a literal: the stream of n bytes is n + n/8
// (rounded up) long.
std::string literalsOnly(std::size_t size) {
    std::mt19937 generator(7);
    std::set<std::string> seen;
    std::string bytes;
    while (bytes.size() < size) {
        char next = static_cast<char>(generator() & 0xFF);
        if (bytes.size() >= 2) {
            std::string triple = bytes.substr(bytes.size() - 2) + next;
            if (triple == "   " || seen.count(triple))
                continue;
            seen.insert(triple);
        }
        bytes.push_back(next);
    }
    return bytes;
}

TEST(CompressText, UsesTheRawFormOnlyBeyondTheAllowance) {
    // 2024 literals make a stream of exactly 2024 + 253 bytes: still coded.
    std::string fits = literalsOnly(2024);
    std::string coded = COMPRESSTEXT(fits);
    EXPECT_EQ(coded.size(), 4 + 2024 + 253u);
    EXPECT_EQ(coded.substr(0, 4), bytesOf({0xE8, 0x07, 0, 0}));
    EXPECT_EQ(EXPANDTEXT(coded).text, fits);

    // One more byte needs one more flag byte: the raw form.
    std::string tooLong = literalsOnly(2025);
    std::string raw = COMPRESSTEXT(tooLong);
    EXPECT_EQ(raw, bytesOf({0xFF, 0xFF, 0xFF, 0xFF}) + tooLong);
    ExpandedText expanded = EXPANDTEXT(raw);
    EXPECT_EQ(expanded.outcome, Expansion::Raw);
    EXPECT_TRUE(expanded.succeeded());
    EXPECT_EQ(expanded.text, tooLong);
}

TEST(CompressText, RoundTripsAnyBytes) {
    const std::pair<std::string, std::string> cases[] = {
        {"zero and 0x1A bytes", std::string("\x00\x1A\x00\x00\x1A\x1A\x1A\x00", 8)},
        {"leading spaces", std::string(2100, ' ') + "x" + std::string(40, ' ')},
        {"one long run", std::string(70000, '\xE0')},
        {"partial matches across ring wraps", testing::wordSalad(9000, 1)},
        {"incompressible megabyte", testing::randomBytes(1 << 20, 2)},
        // looks incompressible at first, yet shrinks
        {"random start, then a long run",
         testing::randomBytes(20000, 3) + std::string(300000, ' ')},
        {"sixteen-byte period",
         [] {
             std::string text;
             for (int i = 0; i < 3000; ++i)
                 text += "0123456789abcdef"[i % 16];
             return text;
         }()},
    };
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        ExpandedText expanded = EXPANDTEXT(COMPRESSTEXT(text));
        EXPECT_TRUE(expanded.succeeded());
        EXPECT_EQ(expanded.text, text);
        // only the incompressible megabyte is stored raw
        EXPECT_EQ(COMPRESSTEXT(text).compare(0, 4, "\xFF\xFF\xFF\xFF") == 0,
                  name == "incompressible megabyte");
    }
}

struct DamagedText {
    std::string name;
    std::string compressed;
    Expansion outcome;
};

TEST(ExpandText, GivesDamagedTextsBackUnchangedAndSaysWhy) {
    const std::string stream = COMPRESSTEXT("NOTPROT").substr(4);
    const DamagedText cases[] = {
        {"no header", bytesOf({7, 0, 0}), Expansion::NoHeader},
        {"nothing at all", "", Expansion::NoHeader},
        {"header smaller than the stream", bytesOf({6, 0, 0, 0}) + stream,
         Expansion::StreamTooLong},
        {"match beyond the stated size", bytesOf({2, 0, 0, 0, 0x00, 0xDC, 0x70}),
         Expansion::StreamTooLong},
        {"header larger than the stream", bytesOf({8, 0, 0, 0}) + stream,
         Expansion::StreamTooShort},
        {"stream cut inside a match", bytesOf({18, 0, 0, 0, 0x00, 0xDC}),
         Expansion::StreamTooShort},
        {"empty stream, size stated", bytesOf({1, 0, 0, 0}), Expansion::StreamTooShort},
        // nearly 4 GiB promised by a stream of eight bytes: refused without
        // trying to reserve the memory
        {"huge header", bytesOf({0xFE, 0xFF, 0xFF, 0xFF}) + stream, Expansion::StreamTooShort},
    };
    for (const DamagedText& damaged : cases) {
        SCOPED_TRACE(damaged.name);
        ExpandedText expanded = EXPANDTEXT(damaged.compressed);
        EXPECT_EQ(expanded.outcome, damaged.outcome);
        EXPECT_FALSE(expanded.succeeded());
        EXPECT_EQ(expanded.text, damaged.compressed);
    }
}

} // namespace
} // namespace zolvaro
