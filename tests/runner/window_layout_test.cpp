// The runner window's places at the design size and scaled to a 1024 x 768
// and a 1366 x 768 screen, with the layout's unscaled exceptions.
#include "runner/runner_controls.h"
#include "runner/window_layout.h"

#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace zolvaro {
namespace {

// Checks the runner window's geometry as exact pixel rectangles, written column, row, width,
// height. Each test builds a RunnerScale from a window size setting and a screen size, then
// compares the places computed from it with figures for the 800 x 600 design or for a full screen.
// The tests share no state, and no window is opened, so a changed rounding or anchor shows up as a
// difference of a pixel.
struct PlaceCase {
    std::string name;
    PixelRectangle design;
    PixelRectangle fullScreen1024;
};

// Scaled values are cut, not rounded: at 1.28 the start button's row 35 gives 44.8 and becomes 44.
TEST(RunnerLayout, ControlsStandAtTheirDesignPlacesScaledAndCut) {
    // The full-screen figures are not always the design figure times 1.28. The answer area line's
    // height 120 would give 153 and stop a pixel short; 768 - 614 = 154 reaches the edge. The
    // headings grow by their font alone: 12 + 16 = 28 becomes 15 + 16 = 31.
    const PlaceCase cases[] = {
        {programNameLabel, {5, 55, 120, 25}, {6, 70, 153, 32}},
        {nameBox, {230, 40, 280, 25}, {294, 51, 358, 32}},
        {startButton, {715, 35, 75, 30}, {915, 44, 96, 38}},
        {questionGrid, {715, 78, 75, 400}, {915, 99, 96, 512}},
        {litHintButton, {660, 77, 35, 20}, {844, 98, 44, 25}},
        {remainingQuestionsLabel, {20, 552, 180, 18}, {25, 706, 230, 23}},
        {testClock, {269, 510, 51, 30}, {344, 652, 65, 38}},
        {choicePicture(1), {390, 510, 40, 30}, {499, 652, 51, 38}},
        {choicePicture(9), {750, 510, 40, 30}, {960, 652, 51, 38}},
        {choiceLabel(9), {755, 514, 30, 25}, {966, 657, 38, 32}},
        {confirmButton, {480, 550, 220, 22}, {614, 704, 281, 28}},
        // One pixel thick at every scale; horizontal lines span the window,
        // the vertical one runs to the bottom edge.
        {headerLine, {0, 75, 800, 1}, {0, 96, 1024, 1}},
        {footerLine, {0, 480, 800, 1}, {0, 614, 1024, 1}},
        {clocksLine, {211, 540, 148, 1}, {270, 691, 189, 1}},
        {answerAreaLine, {375, 480, 1, 120}, {480, 614, 1, 154}},
        // Headings are FONT12 + 16 high, their width comes from the text.
        {statisticsHeading, {150, 485, 0, 28}, {192, 620, 0, 31}},
        {answerHeading, {540, 485, 0, 28}, {691, 620, 0, 31}},
    };
    // Setting 2 keeps the design size whatever the screen, setting 1 fills the screen, here by
    // 1024 / 800 = 768 / 600 = 1.28.
    const RunnerScale design(2, 1024, 768);
    const RunnerScale fullScreen(1, 1024, 768);
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(runnerControlPlace(design, testCase.name), testCase.design);
        EXPECT_EQ(runnerControlPlace(fullScreen, testCase.name), testCase.fullScreen1024);
    }
    // An unknown name gives an empty rectangle rather than an error.
    EXPECT_EQ(runnerControlPlace(design, "NoSuchControl"), PixelRectangle{});
}

TEST(RunnerLayout, ControlsAreListedOnceInTheirOrderOfCreation) {
    const auto places = runnerControlPlaces(RunnerScale(2, 800, 600));
    // The indexes below depend on this order: nine picture and label pairs fill 29 to 46, so label
    // 9 is at 30 + 2 * 8 = 46 and the confirm button comes last at 47.
    ASSERT_EQ(places.size(), 48u);
    EXPECT_EQ(places.front().name, programNameLabel);
    EXPECT_EQ(places[6].name, headerLine);
    EXPECT_EQ(places[19].name, statisticsOffLabel);
    EXPECT_EQ(places[28].name, answerHeading);
    EXPECT_EQ(places[29].name, choicePicture(1));
    EXPECT_EQ(places[30].name, choiceLabel(1));
    EXPECT_EQ(places[46].name, choiceLabel(9));
    EXPECT_EQ(places.back().name, confirmButton);
    std::set<std::string> names;
    for (const auto& control : places) {
        // insert reports false for a name already present, which catches a control listed twice.
        EXPECT_TRUE(names.insert(control.name).second) << control.name;
        EXPECT_EQ(control.sizedToText,
                  control.name == statisticsHeading || control.name == answerHeading);
    }
}

TEST(RunnerLayout, ViewBandsTitleAndEntryControls) {
    const RunnerScale fullScreen(1, 1024, 768);
    EXPECT_EQ(htmlViewPlace(fullScreen), (PixelRectangle{6, 128, 896, 473}));
    EXPECT_EQ(headerBandPlace(fullScreen), (PixelRectangle{0, 0, 1024, 51}));
    // The footer band is anchored to the bottom: its height 27 is cut to 34 and its row is 768 -
    // 34 = 734, where scaling row 573 would give 733.
    EXPECT_EQ(footerBandPlace(fullScreen), (PixelRectangle{0, 734, 1024, 34}));
    // The title keeps its design column 30 at every scale.
    EXPECT_EQ(testTitlePlace(fullScreen), (PixelRectangle{30, 6, 0, 0}));
    EXPECT_EQ(gridLabelColumnWidth(fullScreen), 70);
    EXPECT_EQ(answerBoxPlace(fullScreen, AnswerBoxKind::Text), (PixelRectangle{499, 652, 512, 32}));
    EXPECT_EQ(answerBoxPlace(fullScreen, AnswerBoxKind::Number),
              (PixelRectangle{614, 652, 281, 32}));
    EXPECT_EQ(answerBoxPlace(fullScreen, AnswerBoxKind::Date),
              answerBoxPlace(fullScreen, AnswerBoxKind::Number));
    // Order labels stand 45 design pixels apart from column 390, so label 4 is at 390 + 3 * 45 =
    // 525, scaled to 672.
    EXPECT_EQ(orderLabelPlace(fullScreen, 4), (PixelRectangle{672, 652, 51, 34}));

    const RunnerScale design(2, 1024, 768);
    EXPECT_EQ(htmlViewPlace(design), (PixelRectangle{5, 100, 700, 370}));
    EXPECT_EQ(footerBandPlace(design), (PixelRectangle{0, 573, 800, 27}));
    EXPECT_EQ(orderLabelPlace(design, 9), (PixelRectangle{750, 510, 40, 27}));
}

// Columns and widths scale by 1366 / 800 = 1.7075, rows and heights still by 1.28. The start
// button's column 715 thus becomes 1220 while its row stays 44, as on the narrower screen.
TEST(RunnerLayout, AWideScreenStretchesOnlyTheColumns) {
    const RunnerScale wide(1, 1366, 768);
    EXPECT_EQ(runnerControlPlace(wide, headerLine).width, 1366);
    EXPECT_EQ(headerBandPlace(wide).width, 1366);
    EXPECT_EQ(runnerControlPlace(wide, startButton), (PixelRectangle{1220, 44, 128, 38}));
    const auto line = runnerControlPlace(wide, answerAreaLine);
    // The line must still end exactly at the bottom edge of the screen.
    EXPECT_EQ(line.row + line.height, 768);
}

} // namespace
} // namespace zolvaro
