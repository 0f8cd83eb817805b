// The runner window's places from the design layout and the scale.
#include "runner/window_layout.h"

#include "runner/runner_controls.h"

#include <cassert>

namespace zolvaro {

namespace {

// Design columns of the nine choice buttons and order labels.
int choiceColumn(int number) {
    // Number 1 stands at 390 and number 9 at 750. A picture 40 wide leaves a gap of 5 to the next,
    // and the ninth ends at 790.
    return 390 + 45 * (number - 1);
}

PixelRectangle scaled(const RunnerScale& scale, int column, int row, int width, int height) {
    // Columns and widths take the horizontal scale, rows and heights the vertical one, so
    // proportions change when the two scales differ.
    return {scale.horizontal(column), scale.vertical(row), scale.horizontal(width),
            scale.vertical(height)};
}

// A one-pixel line across the whole window at a design row.
PixelRectangle horizontalLine(const RunnerScale& scale, int row) {
    // The height of 1 is left unscaled, so the line stays one pixel thick at every window size.
    return {0, scale.vertical(row), scale.windowWidth(), 1};
}

// A heading as wide as its text at a design column and row.
ControlPlace heading(const RunnerScale& scale, std::string name, int column, int row) {
    // The width of 0 goes with the true flag, since the text decides the width. The height follows
    // the scaled font plus 16 pixels, not the vertical scale.
    return {std::move(name),
            {scale.horizontal(column), scale.vertical(row), 0, scale.fontSize(12) + 16},
            true};
}

void appendFixedControls(const RunnerScale& scale, std::vector<ControlPlace>& places) {
    // Takes design units only; places that mix scaled values with plain pixels are pushed directly
    // below.
    const auto add = [&](std::string name, int column, int row, int width, int height) {
        places.push_back({std::move(name), scaled(scale, column, row, width, height), false});
    };
    add(programNameLabel, 5, 55, 120, 25);
    add(nameCaption, 130, 45, 110, 20);
    add(nameBox, 230, 40, 280, 25);
    add(groupCaption, 530, 45, 60, 20);
    add(groupBox, 590, 40, 80, 25);
    add(startButton, 715, 35, 75, 30);
    places.push_back({headerLine, horizontalLine(scale, 75), false});
    // Ends at row 478, just above the footer line at 480.
    add(questionGrid, 715, 78, 75, 400);
    add(questionNumberLabel, 310, 80, 100, 18);
    add(hintButton, 662, 78, 35, 20);
    // The same size as the unlit button, but two columns further left and one row higher, so the
    // two overlap.
    add(litHintButton, 660, 77, 35, 20);
    places.push_back({footerLine, horizontalLine(scale, 480), false});
    places.push_back(heading(scale, statisticsHeading, 150, 485));
    // The bars are stacked every 20 rows. Each label starts two rows below the top of its bar and
    // ends with it: 510 + 20 and 512 + 18 both give 530.
    add(rightAnswersBar, 20, 510, 180, 20);
    add(rightAnswersLabel, 20, 512, 180, 18);
    add(wrongAnswersBar, 20, 530, 180, 20);
    add(wrongAnswersLabel, 20, 532, 180, 18);
    add(remainingQuestionsBar, 20, 550, 180, 20);
    add(remainingQuestionsLabel, 20, 552, 180, 18);
    // Takes rows 530 to 560, inside the 510 to 570 of the bars, so it overlaps them if both are
    // visible.
    add(statisticsOffLabel, 20, 530, 180, 30);
    // Neighbouring parts of a clock overlap by one design column: the caption ends at 270 and the
    // number starts at 269.
    add(testClockCaption, 210, 510, 60, 30);
    add(testClock, 269, 510, 51, 30);
    add(testClockUnit, 319, 510, 41, 30);
    // Fills the row between the two clocks, as the upper one ends at 540 and the lower one starts
    // at 541.
    places.push_back({clocksLine,
                      {scale.horizontal(211), scale.vertical(540), scale.horizontal(148), 1},
                      false});
    add(questionClockCaption, 210, 541, 60, 30);
    add(questionClock, 269, 541, 51, 30);
    add(questionClockUnit, 319, 541, 41, 30);
    // Scaled once and used for both the top and the height, so that the line ends exactly at the
    // window's bottom edge.
    const int lineTop = scale.vertical(480);
    places.push_back({answerAreaLine,
                      {scale.horizontal(375), lineTop, 1, scale.windowHeight() - lineTop},
                      false});
    places.push_back(heading(scale, answerHeading, 540, 485));
}

} // namespace

std::vector<ControlPlace> runnerControlPlaces(const RunnerScale& scale) {
    std::vector<ControlPlace> places;
    appendFixedControls(scale, places);
    for (int number = 1; number <= 9; ++number) {
        const std::string digit = std::to_string(number);
        places.push_back(
            {choicePicturePrefix + digit, scaled(scale, choiceColumn(number), 510, 40, 30), false});
        // Lies within its picture: 5 columns in and 4 rows down, ending at row 539 where the
        // picture ends at 540.
        places.push_back({choiceLabelPrefix + digit,
                          scaled(scale, choiceColumn(number) + 5, 514, 30, 25), false});
    }
    places.push_back({confirmButton, scaled(scale, 480, 550, 220, 22), false});
    return places;
}

PixelRectangle runnerControlPlace(const RunnerScale& scale, std::string_view name) {
    // The full list is built again for each lookup, so a caller that needs many places does better
    // to take runnerControlPlaces once. An unknown name gives an empty result, not an error.
    for (const auto& control : runnerControlPlaces(scale)) {
        if (control.name == name)
            return control.place;
    }
    return {};
}

PixelRectangle htmlViewPlace(const RunnerScale& scale) {
    // Ends at column 705 and row 470, clear of the grid at 715 and the footer line at 480.
    return scaled(scale, 5, 100, 700, 370);
}

PixelRectangle headerBandPlace(const RunnerScale& scale) {
    return {0, 0, scale.windowWidth(), scale.vertical(40)};
}

PixelRectangle footerBandPlace(const RunnerScale& scale) {
    const int height = scale.vertical(27);
    // The top is worked out from the scaled height, so the band always meets the window's bottom
    // edge.
    return {0, scale.windowHeight() - height, scale.windowWidth(), height};
}

PixelRectangle testTitlePlace(const RunnerScale& scale) {
    // The column is in plain pixels while the row is scaled; only the position carries
    // information.
    return {30, scale.vertical(5), 0, 0};
}

int gridLabelColumnWidth(const RunnerScale& scale) {
    return scale.horizontal(55);
}

PixelRectangle answerBoxPlace(const RunnerScale& scale, AnswerBoxKind kind) {
    // A text answer gets columns 390 to 790, the full span of the nine choices. Other kinds get
    // 480 to 700, in line with the confirm button below.
    if (kind == AnswerBoxKind::Text)
        return scaled(scale, 390, 510, 400, 25);
    return scaled(scale, 480, 510, 220, 25);
}

PixelRectangle orderLabelPlace(const RunnerScale& scale, int labelNumber) {
    // The check is gone in builds with NDEBUG, so callers must keep to 1 to 9 themselves; 0 would
    // give column 345.
    assert(labelNumber >= 1 && labelNumber <= 9);
    return scaled(scale, choiceColumn(labelNumber), 510, 40, 27);
}

} // namespace zolvaro
