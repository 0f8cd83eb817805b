// The grid colour rule and the choice-button picture names.
#include "runner/core/runner_colours.h"

namespace zolvaro {

// Maps a verdict to a grid colour and builds button picture names, each from its arguments alone
// with no shared state. The verdict is compared as a whole string, so an empty cell counts as
// neither wrong nor right.
PackedColour BFRCOLOR(int indicationSetting, std::string_view verdictDigit) {
    const bool wrong = verdictDigit == "1";
    const bool right = verdictDigit == "2";
    switch (indicationSetting) {
    case answeredIndication:
        return wrong || right ? packedColour(196, 196, 196) : packedColour(0, 0, 0);
    case rightOrWrongIndication:
        // Only this setting separates wrong from right; answeredIndication gives both the same
        // grey.
        if (wrong)
            return packedColour(255, 164, 164);
        if (right)
            return packedColour(128, 196, 128);
        return packedColour(0, 0, 128);
    default:
        return packedColour(0, 0, 200);
    }
}

ChoiceButtonPictures choiceButtonPictures(int colourScheme) {
    const std::string number = std::to_string(colourScheme);
    return {number + "OT_0", number + "OT_1"};
}

} // namespace zolvaro
