// The runner's colour rules: the colour of a question number in the grid by
// the test's indication setting, the names of the choice-button pictures of
// the colour scheme, and the colours of the clock labels.
//
// Colours are packed as red + green * 256 + blue * 65536.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zolvaro {

using PackedColour = std::uint32_t;

constexpr PackedColour packedColour(int red, int green, int blue) {
    return static_cast<PackedColour>(red) + static_cast<PackedColour>(green) * 256u +
           static_cast<PackedColour>(blue) * 65536u;
}

// The indication settings: what the grid tells about answered questions.
inline constexpr int noIndication = 1;
inline constexpr int answeredIndication = 2;
inline constexpr int rightOrWrongIndication = 3;

// The colour of a grid row's question number. `verdictDigit` is the row's
// first cell: "1" wrong, "2" right, anything else (normally "0") not answered.
// An indication setting other than 2 or 3 behaves as 1: every number blue.
PackedColour BFRCOLOR(int indicationSetting, std::string_view verdictDigit);

// The names of the released and the pressed choice-button picture of a colour
// scheme: the scheme number in decimal digits followed by "OT_0" or "OT_1"
// ("3OT_0" and "3OT_1" for scheme 3).
struct ChoiceButtonPictures {
    std::string CPICTBUT0;
    std::string CPICTBUT1;
};
ChoiceButtonPictures choiceButtonPictures(int colourScheme);

// Colours of the clock labels: bright while a session runs, dark between
// sessions.
inline constexpr PackedColour runningClockColour = packedColour(0, 255, 0);
inline constexpr PackedColour idleClockColour = packedColour(0, 128, 0);

} // namespace zolvaro
