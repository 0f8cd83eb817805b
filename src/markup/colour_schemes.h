// The colour schemes every window is painted from.
//
// A colour is red, green and blue, each 0 to 255; where one number is needed
// it is packed as red + green * 256 + blue * 65536 (white 16777215, black 0).
// A scheme is three colours, colour 1 the lightest, colour 2 the middle and
// colour 3 the darkest. Their roles in every window:
//   colour 1: text box and tool-tip backgrounds, light ends of gradients, the
//             result window's background;
//   colour 2: window backgrounds, the light end of title bands;
//   colour 3: separator lines, the dark end of title bands and section
//             headers, the selected row of the question grid, frames.
//
// The runner paints with one of the eight schemes of the table, chosen by the
// colour scheme field of its test's settings; the creator paints with a scheme
// of its own and offers the eight to the test author. The scheme in use, ACLR,
// lives in markup/shared_settings.h.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace zolvaro {

struct Colour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    // red + green * 256 + blue * 65536.
    constexpr std::uint32_t packed() const {
        return std::uint32_t{red} + std::uint32_t{green} * 256u + std::uint32_t{blue} * 65536u;
    }
    friend constexpr bool operator==(const Colour&, const Colour&) = default;
};

inline constexpr Colour white{255, 255, 255};
inline constexpr Colour black{0, 0, 0};

struct ColourScheme {
    Colour colour1; // lightest
    Colour colour2; // middle
    Colour colour3; // darkest

    friend constexpr bool operator==(const ColourScheme&, const ColourScheme&) = default;
};

// The eight schemes a test can choose; scheme n is ACOLORSTEST[n - 1].
inline constexpr std::array<ColourScheme, 8> ACOLORSTEST = {{
    {{205, 225, 255}, {170, 196, 240}, {54, 102, 187}},  // 1
    {{255, 215, 245}, {230, 180, 220}, {180, 80, 140}},  // 2
    {{250, 245, 200}, {245, 230, 160}, {239, 150, 21}},  // 3
    {{235, 236, 246}, {205, 206, 216}, {140, 138, 168}}, // 4
    {{225, 218, 202}, {207, 198, 182}, {162, 145, 114}}, // 5
    {{190, 255, 245}, {160, 230, 220}, {20, 140, 130}},  // 6
    {{222, 222, 222}, {202, 202, 202}, {112, 112, 112}}, // 7
    {{235, 245, 214}, {215, 225, 194}, {145, 174, 83}},  // 8
}};

inline constexpr int firstColourScheme = 1;
inline constexpr int lastColourScheme = static_cast<int>(ACOLORSTEST.size());

// The scheme a settings number selects: the number itself when it is 1 to 8;
// any other number, which only a damaged test can carry, selects scheme 1, so
// the runner still paints (and finds its scheme's pictures) and never stops
// over it.
constexpr int colourSchemeInUse(int number) {
    return number < firstColourScheme || number > lastColourScheme ? firstColourScheme : number;
}

// The scheme of the table that `number` selects (colourSchemeInUse).
constexpr const ColourScheme& colourSchemeNumbered(int number) {
    return ACOLORSTEST[static_cast<std::size_t>(colourSchemeInUse(number) - 1)];
}

// The creator's own scheme, which is none of the eight.
inline constexpr ColourScheme creatorColourScheme = {
    {205, 255, 235}, {146, 211, 208}, {54, 142, 167}};

} // namespace zolvaro
