// Where everything of the runner window stands, in pixels of its client area.
//
// The places are the design places of the 800 x 600 layout multiplied by the
// process's scale (columns and widths by KW, rows and heights by KH, cut to
// whole pixels), with the exceptions the layout has: the test title keeps its
// design column, the three lines are one pixel thick whatever the scale, the
// horizontal lines span the window's width, the vertical line runs down to the
// bottom edge, and the two headings are as wide as their texts and FONT12 + 16
// pixels high. Each design value is scaled as a whole, so the choice button i
// stands at (390 + 45 * (i - 1)) * KW, not at 390 * KW plus i - 1 scaled steps.
#pragma once

#include "runner/core/screen_scale.h"

#include <string>
#include <string_view>
#include <vector>

namespace zolvaro {

// A rectangle: column and row of its top-left corner, width and height.
struct PixelRectangle {
    int column = 0;
    int row = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const PixelRectangle&, const PixelRectangle&) = default;
};

// A control's name and place. A width of 0 with `sizedToText` means the
// control is as wide as its text in its font.
struct ControlPlace {
    std::string name;
    PixelRectangle place;
    bool sizedToText = false;
};

// The controls of the runner window in their order of creation, from
// "LblName_" to "OtR", the choice pictures and digit labels in pairs
// ("BOt1", "LOt1", "BOt2", ...). "lblNoSt" is listed where it is created; the
// window creates it only when statistics are switched off.
std::vector<ControlPlace> runnerControlPlaces(const RunnerScale& scale);

// The place of one of those controls by its exact name; an empty rectangle
// for a name that is not among them.
PixelRectangle runnerControlPlace(const RunnerScale& scale, std::string_view name);

// The HTML view, the header band (rows 0 to 40) and the footer band (the
// bottom 27 rows), and the row and column of the test title.
PixelRectangle htmlViewPlace(const RunnerScale& scale);
PixelRectangle headerBandPlace(const RunnerScale& scale);
PixelRectangle footerBandPlace(const RunnerScale& scale);
PixelRectangle testTitlePlace(const RunnerScale& scale);

// The width of the grid's visible column.
int gridLabelColumnWidth(const RunnerScale& scale);

// The answer box of a typed-answer question: for "S" at column 390 and 400
// wide, for "N" and "D" at column 480 and 220 wide; row 510, 25 high.
enum class AnswerBoxKind { Text, Number, Date };
PixelRectangle answerBoxPlace(const RunnerScale& scale, AnswerBoxKind kind);

// Order label i (1 to 9) of an ordering question.
PixelRectangle orderLabelPlace(const RunnerScale& scale, int labelNumber);

} // namespace zolvaro
