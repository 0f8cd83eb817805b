// What expanding a compressed text may allocate: a header that claims far more
// than its stream produces must not make the decoder take memory for the
// claim. The program replaces the global allocation functions to record the
// largest single request while a case runs, so it is a test program of its
// own.
#include "storage/compressed_text.h"
#include "storage/lzss.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>
#include <new>
#include <string>

namespace {

bool recording = false;
std::size_t largestRequest = 0;

void* allocate(std::size_t size) {
    if (recording)
        largestRequest = std::max(largestRequest, size);
    return std::malloc(size == 0 ? 1 : size);
}

} // namespace

void* operator new(std::size_t size) {
    if (void* block = allocate(size))
        return block;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return allocate(size);
}
void operator delete(void* block) noexcept {
    std::free(block);
}
void operator delete[](void* block) noexcept {
    std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    std::free(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
    std::free(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
    std::free(block);
}

namespace zolvaro {
namespace {

// The largest single allocation `action` makes.
template <typename Action>
std::size_t largestAllocationOf(Action action) {
    largestRequest = 0;
    recording = true;
    action();
    recording = false;
    return largestRequest;
}

// `groups` groups of eight items: literals (flag FF and eight bytes) or the
// shortest matches (flag 00 and eight pairs, three bytes each).
enum class Items { Literals, ShortMatches };
std::string streamOf(Items items, std::size_t groups) {
    std::string stream;
    for (std::size_t group = 0; group < groups; ++group) {
        if (items == Items::Literals)
            stream += '\xFF' + std::string(8, 'x');
        else
            stream += std::string(17, '\0');
    }
    return stream;
}

std::string withHeader(std::uint32_t claimed, const std::string& stream) {
    std::string text;
    for (int i = 0; i < 4; ++i)
        text += static_cast<char>((claimed >> (8 * i)) & 0xFF);
    return text + stream;
}

TEST(ExpansionAllocation, ClaimBeyondTheStreamCostsWhatTheStreamProduces) {
    // Every stream here passes the first check (at most nine bytes per
    // stream byte) and then produces far less than its header claims.
    struct Case {
        const char* name;
        std::string stream;
        std::uint64_t claimed;
    };
    const std::string literals = streamOf(Items::Literals, 120000);
    const std::string matches = streamOf(Items::ShortMatches, 60000);
    const Case cases[] = {
        {"literals, nine bytes per byte claimed", literals, 9 * literals.size()},
        {"short matches, nine bytes per byte claimed", matches, 9 * matches.size()},
        {"literals cut inside a group", literals.substr(0, literals.size() - 4),
         8 * literals.size()},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const std::string compressed =
            withHeader(static_cast<std::uint32_t>(test.claimed), test.stream);
        ExpandedText expanded;
        const std::size_t largest = largestAllocationOf([&] { expanded = EXPANDTEXT(compressed); });
        EXPECT_EQ(expanded.outcome, Expansion::StreamTooShort);
        EXPECT_EQ(expanded.text, compressed);
        EXPECT_LE(largest, 3 * test.stream.size());

        DecodedText decoded;
        EXPECT_LE(
            largestAllocationOf([&] { decoded = decodeLzssExactly(test.stream, test.claimed); }),
            3 * test.stream.size());
        EXPECT_EQ(decoded.end, StreamEnd::TooShort);
    }
}

TEST(ExpansionAllocation, TrueClaimStillDecodesInFull) {
    // The same streams with their true lengths: the output grows to them.
    for (Items items : {Items::Literals, Items::ShortMatches}) {
        const std::string stream = streamOf(items, 50000);
        const std::size_t produced = items == Items::Literals ? 8 * 50000 : 24 * 50000;
        const DecodedText decoded = decodeLzssExactly(stream, produced);
        ASSERT_EQ(decoded.end, StreamEnd::Exact);
        ASSERT_EQ(decoded.bytes.size(), produced);
        EXPECT_EQ(decoded.bytes.find_first_not_of(items == Items::Literals ? 'x' : ' '),
                  std::string::npos);
    }
}

} // namespace
} // namespace zolvaro
