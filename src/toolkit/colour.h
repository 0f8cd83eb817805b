// Colours as the toolkit takes and gives them: the program's Colour of
// markup/colour_schemes.h (red, green, blue from 0 to 255), and the packed
// single number red + green * 256 + blue * 65536 back into a colour.
#pragma once

#include "markup/colour_schemes.h"

namespace zolvaro {

// The colour of a packed number; bits above the 24 of a colour are ignored.
constexpr Colour unpackedColour(std::uint32_t packed) {
    return Colour{static_cast<std::uint8_t>(packed & 0xFF),
                  static_cast<std::uint8_t>((packed >> 8) & 0xFF),
                  static_cast<std::uint8_t>((packed >> 16) & 0xFF)};
}

} // namespace zolvaro
