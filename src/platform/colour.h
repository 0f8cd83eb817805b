// Colours as the program's windows use them: red, green and blue from 0 to
// 255, and the packed single number red + green * 256 + blue * 65536 that the
// colour rules and settings speak in.
#pragma once

namespace zolvaro {

struct Rgb {
    int red = 0;
    int green = 0;
    int blue = 0;

    friend bool operator==(const Rgb&, const Rgb&) = default;
};

inline constexpr Rgb white{255, 255, 255};
inline constexpr Rgb black{0, 0, 0};

// The packed form; white is 16777215, black 0.
constexpr long packedColour(Rgb colour) {
    return colour.red + colour.green * 256L + colour.blue * 65536L;
}

// The colour of a packed number; bits above the 24 of a colour are ignored.
constexpr Rgb unpackedColour(long packed) {
    return Rgb{static_cast<int>(packed & 0xFF), static_cast<int>((packed >> 8) & 0xFF),
               static_cast<int>((packed >> 16) & 0xFF)};
}

} // namespace zolvaro
