// The settings file checksum: the given examples and the properties the file
// check relies on (length in the top byte, 32-bit wrap of the sum, bytes read
// as unsigned).
#include "markup/text_checksum.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>

namespace zolvaro {
namespace {

TEST(TextChecksum, GivesTheKnownValues) {
    const struct {
        std::string text;
        std::uint32_t checksum;
    } cases[] = {
        {"", 0u},
        {"a", 16777313u},
        {"xyz", 50394219u},
        {"1,1,1,1,1,1,1,1,1, 1,1,1,C:\\Tests\\a.doc,", 671714741u},
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(TEXTCHECKSUM(testCase.text), testCase.checksum) << testCase.text;
}

// b[0] + 257 * (b[1] + ... + b[n-1]) modulo 2^32, computed in 64 bits.
std::uint32_t checksumByClosedForm(const std::string& text) {
    std::uint64_t rest = 0;
    for (std::size_t index = 1; index < text.size(); ++index)
        rest += static_cast<unsigned char>(text[index]);
    const std::uint64_t first = text.empty() ? 0 : static_cast<unsigned char>(text[0]);
    const auto sum = static_cast<std::uint32_t>(first + 257 * rest);
    return (static_cast<std::uint32_t>(text.size() % 256) << 24) | (sum & 0xFFFFFFu);
}

TEST(TextChecksum, CountsBytesAsUnsignedAndWrapsTheSum) {
    // 70000 bytes 0xFF: the sum passes 2^32; every byte is above 0x7F.
    const std::string cases[] = {std::string(70000, '\xFF'), "\xE0\xFF\x01", std::string(256, 'a'),
                                 std::string(257, '\x80')};
    for (const std::string& text : cases)
        EXPECT_EQ(TEXTCHECKSUM(text), checksumByClosedForm(text)) << text.size() << " bytes";
}

TEST(TextChecksum, TopByteIsTheLengthModulo256) {
    EXPECT_EQ(TEXTCHECKSUM(std::string(256, 'a')) >> 24, 0u);
    EXPECT_EQ(TEXTCHECKSUM(std::string(257, 'a')) >> 24, 1u);
    EXPECT_EQ(TEXTCHECKSUM(std::string(255, 'a')) >> 24, 255u);
}

} // namespace
} // namespace zolvaro
