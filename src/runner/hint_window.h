// The hint window "WinHint": the hint of the open question as an HTML page in
// a small modal window above the runner window.
//
// SHOWHINT, the action of the hint labels "ButHint" and "ButHint1", gathers
// the open question's hint and grid label and calls showHintWindow. The
// window is modal for input only: the runner's timers keep firing while it is
// open, so the question's seconds and the test clock go on counting, and when
// the time runs out meanwhile the message and the end of the session take
// place on top of it; the hint stays open until the user closes it with its
// title bar's close button.
#pragma once

#include "runner/runner_controls.h"
#include "runner/screen_scale.h"

#include <string>
#include <string_view>

namespace zolvaro {

inline constexpr const char* hintWindowName = "WinHint";
// The white line along its bottom edge.
inline constexpr const char* hintBottomLine = "LblLB";
// The page of the hint in the temporary directory, rewritten at each use.
inline constexpr std::string_view hintPageFileName = "hint.htm";

// The window's design size, scaled as the runner window's controls are.
inline constexpr int hintWindowWidth = 500;
inline constexpr int hintWindowHeight = 245;

struct HintWindowRequest {
    // The question's hint, HTML kept.
    std::string hintHtml;
    // The `label` of the question's grid row.
    std::string gridLabel;
    // The temporary directory, a Windows-1251 path ending with its separator.
    std::string PATHTMP;
    // The window the hint is placed over (as over one at the screen's corner
    // when there is none), and the runner's scale.
    std::string runnerWindow = runnerWindowName;
    RunnerScale scale{0, designWindowWidth, designWindowHeight};
};

// The title: three blanks, "Подсказка", " - ", "Вопрос", a blank and the label
// ("   Подсказка - Вопрос 7").
std::string hintWindowTitle(std::string_view gridLabel);

// Writes the hint page (page head, the hint, page end) into PATHTMP, builds
// "WinHint" (500 x 245, background colour 2 of the scheme, 20 pixels right of
// the runner window's left edge and 80 rows below its top) with its title bar
// and close button, the white bottom line "LblLB" and the HTML view (column 5,
// row 35, 490 x 200) showing the page, and shows it modally. Sizes, rows and
// columns but the 20 pixels are design values scaled by the runner's scale,
// and the page text follows KH as the question's does, so that on a full
// screen the hint is as large as the rest.
// Returns when the window has been closed; the view goes with the window.
// A page that cannot be written shows as an empty page. Does nothing when a
// hint window is already open.
void showHintWindow(const HintWindowRequest& request);

} // namespace zolvaro
