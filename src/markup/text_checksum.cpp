// The settings file checksum: every byte but the first counts once as the low
// and once as the high byte of a 16-bit word.
#include "markup/text_checksum.h"

namespace zolvaro {

std::uint32_t TEXTCHECKSUM(std::string_view text) {
    std::uint32_t sum = 0;
    for (std::size_t index = 0; index < text.size(); ++index) {
        const std::uint32_t low = static_cast<unsigned char>(text[index]);
        const std::uint32_t high =
            index + 1 < text.size() ? static_cast<unsigned char>(text[index + 1]) : 0u;
        sum += low + 256u * high;
    }
    const auto lengthByte = static_cast<std::uint32_t>(text.size() % 256);
    return (lengthByte << 24) | (sum & 0xFFFFFFu);
}

} // namespace zolvaro
