// How the runner window fits the screen.
//
// The runner's layout is designed for an 800 x 600 window. With the window
// size setting 1 (full screen) every design column and width is multiplied by
// KW = screen width / 800 and every design row and height by KH = screen
// height / 600, fractions cut to whole pixels; font sizes follow KH alone,
// rounded to the nearest whole point with halves going up. With any other
// setting the window keeps its design size.
//
// The products are computed in whole numbers from the screen size, not from
// the rounded real factors, so that for example the full width 800 x KW is the
// screen width exactly and a font size that is a true half rounds up.
#pragma once

namespace zolvaro {

// The window size setting that scales the layout to the screen.
inline constexpr int fullScreenSetting = 1;

// The design size of the runner window.
inline constexpr int designWindowWidth = 800;
inline constexpr int designWindowHeight = 600;

// The point sizes of the runner window's texts, named by their design size.
struct FontSizes {
    int FONT9 = 9;
    int FONT10 = 10;
    int FONT11 = 11;
    int FONT12 = 12;
    int FONT14 = 14;
    int FONT16 = 16;
    int FONT20 = 20;
    friend bool operator==(const FontSizes&, const FontSizes&) = default;
};

// The scaling of one runner process, fixed when the test is loaded.
class RunnerScale {
public:
    // `windowSizeSetting` is the test's window size setting; the screen size
    // is that of the primary screen in pixels and must not be negative.
    RunnerScale(int windowSizeSetting, int screenWidth, int screenHeight);

    // The horizontal and vertical factor as real numbers (1 unless full screen).
    double KW() const;
    double KH() const;

    // A design column or width, and a design row or height, scaled and cut
    // to whole pixels. Design values are not negative.
    int horizontal(int designValue) const;
    int vertical(int designValue) const;

    // The window's size: the screen's in full-screen mode, else 800 x 600.
    int windowWidth() const { return horizontal(designWindowWidth); }
    int windowHeight() const { return vertical(designWindowHeight); }

    // A design font size times KH, rounded to the nearest whole number with
    // halves going up.
    int fontSize(int designSize) const;
    FontSizes fontSizes() const;

private:
    long long baseWidth_;
    long long baseHeight_;
};

// The top-left corner that centres a window on the screen: (screen - window)
// / 2 in each direction, cut towards zero.
struct ScreenPoint {
    int column = 0;
    int row = 0;
    friend bool operator==(const ScreenPoint&, const ScreenPoint&) = default;
};
ScreenPoint centredWindowOrigin(int screenWidth, int screenHeight, int windowWidth,
                                int windowHeight);

} // namespace zolvaro
