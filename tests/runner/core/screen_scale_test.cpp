// Scale factors, scaled places and font sizes of the runner window.
#include "runner/core/screen_scale.h"

#include <gtest/gtest.h>

namespace zolvaro {
namespace {

struct ScaleCase {
    int setting;
    int screenWidth;
    int screenHeight;
    double widthFactor;
    double heightFactor;
    FontSizes fonts;
};

TEST(RunnerScale, FactorsAndFontsFollowTheSettingAndTheScreenHeight) {
    const ScaleCase cases[] = {
        {2, 1024, 768, 1.0, 1.0, {9, 10, 11, 12, 14, 16, 20}},
        {1, 800, 600, 1.0, 1.0, {9, 10, 11, 12, 14, 16, 20}},
        {1, 1024, 768, 1.28, 1.28, {12, 13, 14, 15, 18, 20, 26}},
        // A wider screen of the same height: wider window, the same fonts.
        {1, 1366, 768, 1.7075, 1.28, {12, 13, 14, 15, 18, 20, 26}},
        // KH 1.25: 10 and 14 points give true halves (12.5, 17.5), which round up.
        {1, 1000, 750, 1.25, 1.25, {11, 13, 14, 15, 18, 20, 25}},
        // A setting the creator never writes behaves as "not full screen".
        {0, 1920, 1080, 1.0, 1.0, {9, 10, 11, 12, 14, 16, 20}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "setting " << testCase.setting << ", " << testCase.screenWidth << " x "
                     << testCase.screenHeight);
        const RunnerScale scale(testCase.setting, testCase.screenWidth, testCase.screenHeight);
        EXPECT_DOUBLE_EQ(scale.KW(), testCase.widthFactor);
        EXPECT_DOUBLE_EQ(scale.KH(), testCase.heightFactor);
        EXPECT_EQ(scale.fontSizes(), testCase.fonts);
    }
}

TEST(RunnerScale, PlacesAreCutToWholePixelsAndTheWindowFillsTheScreen) {
    const RunnerScale wide(1, 1366, 768);
    // 800 x 1.7075 as a real product falls just short of 1366.
    EXPECT_EQ(wide.windowWidth(), 1366);
    EXPECT_EQ(wide.windowHeight(), 768);
    EXPECT_EQ(wide.horizontal(715), 1220); // 1220.86
    EXPECT_EQ(wide.vertical(27), 34);      // 34.56

    const RunnerScale screen(1, 1024, 768);
    EXPECT_EQ(screen.horizontal(715), 915); // 915.2
    EXPECT_EQ(screen.vertical(78), 99);     // 99.84
    EXPECT_EQ(screen.horizontal(390 + 45 * 8), 960);
    EXPECT_EQ(screen.vertical(0), 0);

    const RunnerScale minimal(2, 1024, 768);
    EXPECT_EQ(minimal.windowWidth(), 800);
    EXPECT_EQ(minimal.windowHeight(), 600);
    EXPECT_EQ(minimal.horizontal(715), 715);
}

TEST(RunnerScale, WindowIsCentredOnTheScreen) {
    EXPECT_EQ(centredWindowOrigin(1024, 768, 800, 600), (ScreenPoint{112, 84}));
    EXPECT_EQ(centredWindowOrigin(1025, 769, 800, 600), (ScreenPoint{112, 84}));
    EXPECT_EQ(centredWindowOrigin(1024, 768, 1024, 768), (ScreenPoint{0, 0}));
}

} // namespace
} // namespace zolvaro
