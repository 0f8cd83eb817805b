// The results gallery: a developer tool (not installed) that renders the
// windows a session ends with into PNG files, to look at what they show:
//   result-window.png             the result window of a graded session
//   result-window-no-grade.png    the same with an empty grading scale
//   hint-window.png               the hint window of question 7
// Usage: zolvaro_results_gallery OUTPUT-FOLDER (the hint page is written there)
#include "markup/shared_settings.h"
#include "markup/windows1251.h"
#include "platform/toolkit.h"
#include "protocol/result_window.h"
#include "runner/hint_window.h"
#include "shell/button_colours.h"
#include "shell/button_painter.h"
#include "support/toolkit_testing.h"

#include <cstdio>
#include <string>

namespace zolvaro {
namespace {

bool failed = false;

// Saves the next window shown into `path` and closes it.
void saveNextWindow(const std::string& path) {
    testing::onWindowShown([path](const std::string& window) {
        DOEVENTS();
        if (!testing::saveWindowPicture(window, path)) {
            std::fprintf(stderr, "results gallery: cannot write %s\n", path.c_str());
            failed = true;
        }
        DOMETHOD(window, "", "Release");
    });
}

void renderResultWindows(const std::string& folder) {
    SessionSummary summary;
    summary.right = 5;
    summary.wrong = 2;
    summary.missed = 3;
    summary.percentage = 50;
    summary.grade = "удовлетворительно"_cp1251;
    saveNextWindow(folder + "/result-window.png");
    showResultWindow(summary);
    summary.grade = std::string();
    saveNextWindow(folder + "/result-window-no-grade.png");
    showResultWindow(summary);
}

void renderHintWindow(const std::string& folder) {
    HintWindowRequest request;
    request.hintHtml = "<p class=MsoNormal>Вспомните второй закон <b>Ньютона</b>: "
                       "F&nbsp;=&nbsp;m&nbsp;&middot;&nbsp;a.</p>"_cp1251;
    request.gridLabel.assign(1, '7');
    request.PATHTMP = folder + "/";
    saveNextWindow(folder + "/hint-window.png");
    showHintWindow(request);
}

} // namespace
} // namespace zolvaro

int main(int argumentCount, char** arguments) {
    using namespace zolvaro;
    if (argumentCount != 2) {
        std::fprintf(stderr, "usage: zolvaro_results_gallery OUTPUT-FOLDER\n");
        return 2;
    }
    const std::string folder = arguments[1];
    sharedSettings().ACLR = colourSchemeNumbered(1);
    SETBUTTONCOLOURS(Role::Runner);
    INSTALLSHELLPAINTING();
    renderResultWindows(folder);
    renderHintWindow(folder);
    testing::onWindowShown({});
    return failed ? 1 : 0;
}
