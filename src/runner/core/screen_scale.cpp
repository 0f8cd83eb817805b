// Scale factors and font sizes of the runner window, in exact whole-number
// arithmetic.
#include "runner/core/screen_scale.h"

#include <cassert>

namespace zolvaro {

// Chooses a base size once, the screen's or the design window's, and derives every scaled column,
// row and font size from it. The base is kept as long long so that the products are formed in wide
// arithmetic before the division.
RunnerScale::RunnerScale(int windowSizeSetting, int screenWidth, int screenHeight)
    : baseWidth_(designWindowWidth), baseHeight_(designWindowHeight) {
    assert(screenWidth >= 0 && screenHeight >= 0);
    if (windowSizeSetting == fullScreenSetting) {
        baseWidth_ = screenWidth;
        baseHeight_ = screenHeight;
    }
}

double RunnerScale::KW() const {
    return static_cast<double>(baseWidth_) / designWindowWidth;
}

double RunnerScale::KH() const {
    return static_cast<double>(baseHeight_) / designWindowHeight;
}

int RunnerScale::horizontal(int designValue) const {
    assert(designValue >= 0);
    // Multiplying before dividing keeps the fraction until the end: column 390 on a 1024 wide
    // screen gives 399360 / 800 = 499.
    return static_cast<int>(designValue * baseWidth_ / designWindowWidth);
}

int RunnerScale::vertical(int designValue) const {
    assert(designValue >= 0);
    return static_cast<int>(designValue * baseHeight_ / designWindowHeight);
}

int RunnerScale::fontSize(int designSize) const {
    // Adding half the divisor turns the cut into rounding. Size 10 at height 750 is 12.5, and
    // 15600 / 1200 gives 13.
    assert(designSize >= 0);
    // round(size * height / 600) with halves up, as (2 * size * height + 600) / 1200.
    return static_cast<int>((2 * designSize * baseHeight_ + designWindowHeight) /
                            (2 * designWindowHeight));
}

FontSizes RunnerScale::fontSizes() const {
    return {fontSize(9),  fontSize(10), fontSize(11), fontSize(12),
            fontSize(14), fontSize(16), fontSize(20)};
}

ScreenPoint centredWindowOrigin(int screenWidth, int screenHeight, int windowWidth,
                                int windowHeight) {
    // A window larger than the screen gets a negative origin: widths 640 and 800 give column -80.
    return {(screenWidth - windowWidth) / 2, (screenHeight - windowHeight) / 2};
}

} // namespace zolvaro
