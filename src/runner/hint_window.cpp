// The hint window.
#include "runner/hint_window.h"

#include "markup/file_system_path.h"
#include "markup/shared_settings.h"
#include "markup/windows1251.h"
#include "platform/html_view.h"
#include "platform/toolkit.h"
#include "runner/assistive_texts.h"
#include "runner/page.h"
#include "runner/runner_texts.h"
#include "shell/window_frames.h"

#include <fstream>
#include <memory>

namespace zolvaro {

namespace {

// ALANG's "Подсказка".
constexpr int hintCaptionNumber = 11;

// The view's place inside the window, in design pixels.
constexpr int viewRow = 35;
constexpr int viewColumn = 5;
constexpr int viewWidth = 490;
constexpr int viewHeight = 200;

// The window's offset from the runner window's top-left corner (the row in
// design rows).
constexpr int columnOffset = 20;
// This offset goes through the vertical scale when the window is placed, while the column offset
// is added as it stands.
constexpr int designRowOffset = 80;

// Replaces the page left by an earlier hint. Binary mode writes the bytes without line-end
// conversion, and a failed write is not reported to the caller.
void writePageQuietly(const std::string& path, std::string_view fragment) {
    std::ofstream file(toFileSystemPath(path), std::ios::binary | std::ios::trunc);
    const std::string page = pageText(fragment);
    file.write(page.data(), static_cast<std::streamsize>(page.size()));
}

} // namespace

std::string hintWindowTitle(std::string_view gridLabel) {
    std::string title = "   ";
    title += ALANG(hintCaptionNumber);
    title += " - ";
    title += questionCaption(gridLabel);
    return title;
}

void showHintWindow(const HintWindowRequest& request) {
    const std::string window(hintWindowName);
    if (ISWINDOWDEFINED(window))
        return;
    const std::string page = request.PATHTMP + std::string(hintPageFileName);
    writePageQuietly(page, request.hintHtml);

    // Without that window (a gallery of the hint alone) it is placed as over
    // one at the screen's corner.
    const int left = propertyIfPresent(request.runnerWindow, "", "Col").integer() + columnOffset;
    const int top = propertyIfPresent(request.runnerWindow, "", "Row").integer() +
                    request.scale.vertical(designRowOffset);
    const RunnerScale& scale = request.scale;
    const int width = scale.horizontal(hintWindowWidth);
    const int height = scale.vertical(hintWindowHeight);
    auto view = std::make_shared<TActiveX>();
    WindowOptions options;
    options.background = sharedSettings().ACLR.colour2;
    options.onRelease = [view] { view->Release(); };
    if (!DEFINEMODALWINDOW(window, Placement{left, top, width, height}, options))
        return;
    SETWINTOP(window, hintWindowTitle(request.gridLabel), CloseButton::With);
    DEFINELABEL(window, hintBottomLine, Placement{0, height - 2, width, 1}, {.background = white});
    // Esc closes the hint; the page text keys act here as in the runner window.
    DEFINEWINDOWKEY(window, NoModifier, Key::Escape, [window] { DOMETHOD(window, "", "Release"); });
    const double KH = scale.KH();
    const auto resize = [view, KH](int percent) {
        pageTextPercent() = percent;
        view->rescaleShownPage(KH * percent / 100.0);
    };
    DEFINEWINDOWKEY(window, ControlModifier, Key::Plus,
                    [resize] { resize(enlargedPageTextPercent(pageTextPercent())); });
    DEFINEWINDOWKEY(window, ControlModifier, Key::Minus,
                    [resize] { resize(reducedPageTextPercent(pageTextPercent())); });
    DEFINEWINDOWKEY(window, ControlModifier, letterKey('0'),
                    [resize] { resize(normalPageTextPercent); });
    ENDWINDOW();
    view->New(window, "Shell.Explorer.2", scale.vertical(viewRow), scale.horizontal(viewColumn),
              scale.horizontal(viewWidth), scale.vertical(viewHeight));
    view->setTextScale(KH * pageTextPercent() / 100.0);
    view->setAccessibleName("Текст подсказки"_cp1251);
    HtmlBrowser browser = view->Load();
    browser.Navigate(page);
    // The reader begins with the hint, not with the close button.
    view->focus();
    ACTIVATEWINDOW(window);
}

} // namespace zolvaro
