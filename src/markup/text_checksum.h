// The checksum that guards the creator settings file against damage.
#pragma once

#include <cstdint>
#include <string_view>

namespace zolvaro {

// The length of the text modulo 256 in the top byte and, below it, the low 24
// bits of b[0] + 257 * (b[1] + ... + b[n-1]) computed modulo 2^32, b being the
// bytes of the text. The empty text gives 0, "a" gives 16777313.
std::uint32_t TEXTCHECKSUM(std::string_view text);

} // namespace zolvaro
