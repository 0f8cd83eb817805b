// Drawn title bars and strip frames.
#include "shell/window_frames.h"

#include "markup/shared_settings.h"
#include "markup/text.h"
#include "markup/windows1251.h"
#include "platform/toolkit.h"

namespace zolvaro {

// Draws a window's caption from a gradient, the title and a line, then lays controls over it: a
// drag label that passes a click to MOVEACTIVEWINDOW and, on request, a button that sends the
// window Release. Positions come from the Width read at the call. LBLBOX separately builds a frame
// from four labels.
void SETWINTOP(const std::string& window, const std::string& title, CloseButton closeButton) {
    const ColourScheme& scheme = sharedSettings().ACLR;
    const int width = GETPROPERTY(window, "", "Width").integer();
    DRAWGRADIENT(window, 1, 1, 24, width - 32, scheme.colour3, scheme.colour2,
                 GradientDirection::Rightward);
    DRAWTEXTOUT(window, 5, 10, title, black, Font{.name = "Times", .points = 11});
    DRAWLINE(window, 25, 1, 25, width - 2, white);
    const bool withClose = closeButton == CloseButton::With;
    // The label leaves the last 30 columns to the close button, or spans the window without one.
    // The handler copies the name because it runs after this function has returned.
    DEFINELABEL(window, frameDragLabel, Placement{0, 1, withClose ? width - 30 : width, 25},
                {.onClick = [window] { MOVEACTIVEWINDOW(window); }});
    // Dragging is for the mouse: Tab and screen readers pass the drag label by.
    SETPROPERTY(window, frameDragLabel, "TabStop", false);
    SETPROPERTY(window, frameDragLabel, "AccessibleHidden", true);
    // A reader calls the window by its title.
    SETPROPERTY(window, "", "AccessibleName", TRIMTEXT(title));
    if (withClose) {
        DEFINEBITMAPBUTTON(
            window, frameCloseButton, Placement{width - 30, 9, 26, 13},
            {.picture = "WC", .onClick = [window] { DOMETHOD(window, "", "Release"); }});
        SETPROPERTY(window, frameCloseButton, "AccessibleName", "Закрыть"_cp1251);
    }
    DOMETHOD(window, frameDragLabel, "SetFocus");
}

void LBLBOX(const std::string& prefix, int top, int left, int bottom, int right, int thickness,
            std::pair<Colour, Colour> colours) {
    const auto [a, b] = colours;
    // With top 10, left 20, bottom 110, right 220 and thickness 2, the right strip starts at
    // column 220 and is 102 high, not 100, which fills the corner beside the bottom strip.
    const struct {
        Placement placement;
        Colour colour;
    } strips[] = {
        {{left, top, right - left, thickness}, a},
        {{left, top, thickness, bottom - top}, a},
        {{left, bottom, right - left, thickness}, b},
        {{right, top, thickness, bottom - top + thickness}, b},
    };
    int number = 1;
    for (const auto& strip : strips) {
        DEFINELABEL("", prefix + std::to_string(number++), strip.placement,
                    {.background = strip.colour});
    }
}

void MOVEACTIVEWINDOW(const std::string& window) {
    MOVEWINDOWBYMOUSE(window);
}

} // namespace zolvaro
