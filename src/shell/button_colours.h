// The button colour sets AOBCLR: the colours the owner-drawn buttons are
// painted with, derived from the current scheme ACLR by the role.
//
//   runner:  dark-light-dark with black text and a frame in colour 3; while
//            the mouse is over it light-dark-light with white text and a
//            white frame;
//   creator: the same at rest; plain colour 3 with white text under the mouse.
#pragma once

#include "markup/colour_schemes.h"
#include "shell/state/process_state.h"

#include <vector>

namespace zolvaro {

enum class GradientStyle {
    Downward = 1,         // A at the top to B at the bottom
    DownwardMirrored = 2, // A to B over the top half, B to A below
    Rightward = 3,        // A at the left to B at the right
    RightwardMirrored = 4 // A to B over the left half, B to A to the right
};

enum class FrameStyle { None = 0, Rectangle = 1, RoundedRectangle = 2 };

struct ButtonColourSet {
    GradientStyle style = GradientStyle::RightwardMirrored;
    Colour normalA{};
    Colour normalB{};
    Colour hoverA{};
    Colour hoverB{};
    Colour normalText = black;
    Colour hoverText = white;
    FrameStyle frameStyle = FrameStyle::Rectangle;
    Colour normalFrame{};
    Colour hoverFrame{};

    friend bool operator==(const ButtonColourSet&, const ButtonColourSet&) = default;
};

// The sets a role builds from a scheme; the painter uses the first.
std::vector<ButtonColourSet> buttonColourSets(Role role, const ColourScheme& scheme);

// The process's sets; empty until the role sets them.
std::vector<ButtonColourSet>& AOBCLR();

// Sets AOBCLR for the role from the current scheme ACLR (set that first).
void setButtonColours(Role role);

} // namespace zolvaro
