// The roles' button colour sets.
#include "shell/button_colours.h"

#include "markup/shared_settings.h"

namespace zolvaro {

// Derives a role's button colours from a scheme and keeps them for the whole process. The mirrored
// gradient puts colour 3 at both sides and colour 1 in the middle. setButtonColours replaces the
// shared list, so it has to be called again after the scheme changes.
std::vector<ButtonColourSet> buttonColourSets(Role role, const ColourScheme& scheme) {
    ButtonColourSet set;
    set.style = GradientStyle::RightwardMirrored;
    set.normalA = scheme.colour3;
    set.normalB = scheme.colour1;
    set.normalText = black;
    set.hoverText = white;
    set.frameStyle = FrameStyle::Rectangle;
    set.normalFrame = scheme.colour3;
    if (role == Role::Runner) {
        set.hoverA = scheme.colour1;
        set.hoverB = scheme.colour3;
        set.hoverFrame = white;
    } else {
        // Equal ends turn the gradient into a flat fill.
        set.hoverA = scheme.colour3;
        set.hoverB = scheme.colour3;
        set.hoverFrame = scheme.colour3;
    }
    return {set};
}

std::vector<ButtonColourSet>& AOBCLR() {
    static std::vector<ButtonColourSet> sets;
    return sets;
}

void setButtonColours(Role role) {
    AOBCLR() = buttonColourSets(role, sharedSettings().ACLR);
}

} // namespace zolvaro
