// What stands in for the system's caption bar and frame, which no window of
// the program has: a drawn title bar by which the window is dragged, with an
// optional close button, and a frame of four thin coloured strips.
#pragma once

#include "markup/colour_schemes.h"

#include <string>
#include <utility>

namespace zolvaro {

enum class CloseButton { Without, With };

// Adds the title bar to a window whose definition is open: the band from
// ACLR colour 3 to colour 2 over columns 1 to W - 32, rows 1 to 24, the title
// at column 10, row 5 in black "Times" 11, a white line on row 25; the drag
// label "LblWin" and, with a close button, the bitmap button "WinClose" that
// releases the window. The focus goes to "LblWin".
// The names of the title bar's drag label and close button.
inline constexpr const char* frameDragLabel = "LblWin";
inline constexpr const char* frameCloseButton = "WinClose";

void SETWINTOP(const std::string& window, const std::string& title,
               CloseButton closeButton = CloseButton::Without);

// Adds the labels prefix + "1" to prefix + "4" to the window whose definition
// is open: top and left edge in colour A, bottom and right edge in colour B,
// `thickness` pixels wide.
void LBLBOX(const std::string& prefix, int top, int left, int bottom, int right, int thickness,
            std::pair<Colour, Colour> colours);

// Lets the user drag the window (the active one when none is named) with the
// mouse until the button is released, as by a caption bar.
void MOVEACTIVEWINDOW(const std::string& window = "");

} // namespace zolvaro
