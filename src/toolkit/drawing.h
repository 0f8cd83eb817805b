// What the toolkit hands to the painter of an owner-drawn button: a surface to
// draw on, the button's rectangle, why it is drawn and in which state. The
// painter itself lives with the colour schemes; this header keeps it free of
// the window system.
#pragma once

#include "toolkit/colour.h"

#include <string>

namespace zolvaro {

// A rectangle by its edges, in pixels: left and top are its first column and
// row, right and bottom the first column and row past it (so a button of
// 120 x 20 is {0, 0, 120, 20}).
struct Rectangle {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    friend bool operator==(const Rectangle&, const Rectangle&) = default;
};

enum class GradientDirection {
    Downward,  // first colour at the top, second at the bottom
    Rightward, // first colour at the left, second at the right
};

// Colours of the system's three-dimensional look.
enum class SystemColour {
    Highlight3D,
    Shadow3D,
};

struct TextMetrics {
    int height = 0; // ascent + descent of the selected font
    int descent = 0;
};

// A drawing surface of one button. Coordinates are those of the button's
// rectangle: (0, 0) is its top-left pixel; the ring one pixel outside it can
// be drawn on as well.
class DrawingSurface {
public:
    virtual ~DrawingSurface() = default;

    // Fills the rectangle with a linear gradient; the end colours sit on the
    // rectangle's first and last pixel line.
    virtual void fillGradient(Rectangle area, Colour from, Colour to,
                              GradientDirection direction) = 0;
    // An unfilled outline one pixel wide on the rectangle's outermost pixels;
    // with a corner size above 0 its corners are rounded by an ellipse of
    // that size.
    virtual void drawOutline(Rectangle area, Colour colour, int cornerSize) = 0;
    // A focus mark: a dotted outline one pixel wide on the rectangle's
    // outermost pixels, its dots alternating between the two colours.
    virtual void drawFocusMark(Rectangle area, Colour first, Colour second) = 0;
    // Draws the lines of `text` (Windows-1251, broken only at CR LF) centred
    // horizontally in `box`, the first line at its top, clipped to the box.
    virtual void drawText(Rectangle box, const std::string& text, Colour colour) = 0;
    virtual TextMetrics textMetrics() const = 0;
    virtual Colour systemColour(SystemColour which) const = 0;
};

// Why a button is drawn (several can hold at once).
enum DrawReason : unsigned {
    DrawWhole = 1,
    DrawSelection = 2,
    DrawFocus = 4,
};

enum DrawState : unsigned {
    StatePressed = 1,
    StateDisabled = 2,
    StateFocused = 4,
    // The button has the focus but the mouse, not the keyboard, is in use:
    // no focus mark is drawn.
    StateFocusMarkHidden = 8,
};

enum class DrawnControlKind {
    PushButton,
    Other,
};

// The per-button state the painter reads and keeps.
struct OwnerButtonState {
    std::string caption{};  // Windows-1251
    bool hover = false;     // the mouse is over the button
    Colour captionColour{}; // the caption colour the painter used last
};

struct OwnerDrawRequest {
    DrawingSurface* surface = nullptr; // none: nothing can be drawn
    DrawnControlKind kind = DrawnControlKind::PushButton;
    OwnerButtonState* button = nullptr; // none: not an owner-drawn button of ours
    Rectangle rectangle;
    unsigned reasons = 0; // DrawReason flags
    unsigned state = 0;   // DrawState flags
};

} // namespace zolvaro
