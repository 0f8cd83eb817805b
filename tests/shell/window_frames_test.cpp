// Drawn title bars, strip frames, and dragging a window by its title bar.
#include "shell/window_frames.h"
#include "shell_fixture.h"

namespace zolvaro {
namespace {

using WindowFramesTest = ShellTest;

TEST_F(WindowFramesTest, TitleBarBandTextLineAndCloseButton) {
    const ColourScheme& scheme = colourSchemeNumbered(1);
    WindowOptions options;
    options.background = scheme.colour2;
    ASSERT_TRUE(DEFINEMODALWINDOW("WinHint", Placement{0, 0, 500, 245}, options));
    SETWINTOP("WinHint", "   Hint", CloseButton::With);
    ENDWINDOW();
    ASSERT_TRUE(testing::showWindow("WinHint"));
    EXPECT_EQ(testing::windowPixel("WinHint", 1, 1), scheme.colour3);
    EXPECT_EQ(testing::windowPixel("WinHint", 468, 24), scheme.colour2);
    EXPECT_EQ(testing::windowPixel("WinHint", 0, 0), scheme.colour2) << "outside the band";
    EXPECT_EQ(testing::windowPixel("WinHint", 200, 25), white);
    EXPECT_EQ(testing::windowPixel("WinHint", 498, 25), white);
    EXPECT_EQ(testing::windowPixel("WinHint", 499, 25), scheme.colour2);
    EXPECT_EQ(GETPROPERTY("WinHint", frameDragLabel, "Width").integer(), 470);
    EXPECT_EQ(GETPROPERTY("WinHint", frameCloseButton, "Col").integer(), 470);
    EXPECT_EQ(GETPROPERTY("WinHint", frameCloseButton, "Row").integer(), 9);
    EXPECT_TRUE(testing::hasFocus("WinHint", frameDragLabel));
    bool dark = false; // the black title text somewhere at column 13 to 60, row 5 to 20
    for (int row = 5; row < 20 && !dark; ++row)
        for (int column = 13; column < 60 && !dark; ++column)
            dark = testing::windowPixel("WinHint", column, row).red < 60;
    EXPECT_TRUE(dark);
    testing::click("WinHint", frameCloseButton);
    EXPECT_FALSE(ISWINDOWDEFINED("WinHint"));
}

TEST_F(WindowFramesTest, WithoutCloseButtonTheDragLabelSpansTheWidth) {
    ASSERT_TRUE(DEFINEMODALWINDOW("WinMsg", Placement{0, 0, 320, 110}, {}));
    SETWINTOP("WinMsg", "Zolvaro-QX");
    EXPECT_EQ(GETPROPERTY("WinMsg", frameDragLabel, "Width").integer(), 320);
    EXPECT_FALSE(ISCONTROLDEFINED("WinMsg", frameCloseButton));
}

TEST_F(WindowFramesTest, StripFrameLiesOnTheOutermostPixels) {
    ASSERT_TRUE(DEFINEWINDOW("WinRez", Placement{0, 0, 350, 320}, {.background = white}));
    LBLBOX("lblWH", 0, 0, 319, 349, 1, {Colour{1, 2, 3}, Colour{4, 5, 6}});
    struct Strip {
        const char* name;
        int column, row, width, height;
    };
    // The far edges are the last row and column, 319 and 349. The strips do not overlap at the
    // right and bottom: lblWH3 covers columns 0 to 348, and the corner at 349, 319 belongs to
    // lblWH4, which is one pixel longer than lblWH2. The first colour goes to the top and left,
    // the second to the bottom and right.
    for (const Strip& strip : {Strip{"lblWH1", 0, 0, 349, 1}, Strip{"lblWH2", 0, 0, 1, 319},
                               Strip{"lblWH3", 0, 319, 349, 1}, Strip{"lblWH4", 349, 0, 1, 320}}) {
        EXPECT_EQ(GETPROPERTY("WinRez", strip.name, "Col").integer(), strip.column) << strip.name;
        EXPECT_EQ(GETPROPERTY("WinRez", strip.name, "Row").integer(), strip.row) << strip.name;
        EXPECT_EQ(GETPROPERTY("WinRez", strip.name, "Width").integer(), strip.width) << strip.name;
        EXPECT_EQ(GETPROPERTY("WinRez", strip.name, "Height").integer(), strip.height)
            << strip.name;
    }
    ASSERT_TRUE(testing::showWindow("WinRez"));
    EXPECT_EQ(testing::windowPixel("WinRez", 100, 0), (Colour{1, 2, 3}));
    EXPECT_EQ(testing::windowPixel("WinRez", 0, 318), (Colour{1, 2, 3}));
    EXPECT_EQ(testing::windowPixel("WinRez", 100, 319), (Colour{4, 5, 6}));
    EXPECT_EQ(testing::windowPixel("WinRez", 349, 319), (Colour{4, 5, 6}));
    EXPECT_EQ(testing::windowPixel("WinRez", 100, 100), white);
}

TEST_F(WindowFramesTest, PressingTheTitleBarDragsTheWindow) {
    ASSERT_TRUE(DEFINEWINDOW("WinGen", Placement{0, 0, 400, 200}, {}));
    SETWINTOP("WinGen", "Zolvaro-QX  Ver. 2.0", CloseButton::With);
    ASSERT_TRUE(testing::showWindow("WinGen"));
    SETPROPERTY("WinGen", "", "Col", 10);
    SETPROPERTY("WinGen", "", "Row", 20);
    testing::pressMouse("WinGen", frameDragLabel, 100, 10);
    testing::dragMouseTo(10 + 100 + 55, 20 + 11 + 33);
    testing::releaseMouse("WinGen", frameDragLabel, 155, 43);
    EXPECT_EQ(testing::windowPosition("WinGen"), std::make_pair(65, 53));
}

} // namespace
} // namespace zolvaro
