// The hint window on real widgets: its title, place, bottom line and view,
// the page it writes, and the runner's timers firing while it is open.
#include "markup/file_system_path.h"
#include "markup/windows1251.h"
#include "runner/hint_window.h"
#include "runner/page.h"
#include "runner/runner_controls.h"
#include "shell/message_dialog.h"
#include "shell/shell_fixture.h"
#include "shell/window_frames.h"
#include "support/scratch_directory.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QImage>
#include <QTextBrowser>
#include <fstream>
#include <iterator>
#include <string>

namespace zolvaro {
namespace {

// The whole file as raw bytes. A file that can't be opened gives an empty string, so a comparison
// with the expected page fails rather than throwing.
std::string readFile(const std::filesystem::path& path) {
    // Binary mode keeps line ends as they were written, so the bytes can be compared with
    // pageText() exactly.
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

// The text of the visible HTML views, in UTF-8.
std::string shownViewTexts() {
    std::string texts;
    // allWidgets() lists child widgets too, so the view is found wherever it sits in its window.
    // With no visible view the result stays empty, which the tests use to show that the view has
    // gone.
    for (QWidget* widget : QApplication::allWidgets()) {
        if (auto* view = qobject_cast<QTextBrowser*>(widget); view != nullptr && view->isVisible())
            texts += view->toPlainText().toStdString() + "\n";
    }
    return texts;
}

// The actions given to the label and the clocks capture the fixture, so they must not run after it
// is destroyed. GoogleTest makes a new fixture for each test, so the counters start at zero every
// time.
class HintWindowTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // A stand-in for the runner window: a clickable label and the two
        // clocks, whose actions count (their intervals never pass in a test).
        ASSERT_TRUE(DEFINEWINDOW(runnerWindowName, Placement{40, 30, 800, 600}, {}));
        DEFINELABEL("", "lblClick", Placement{10, 10, 100, 20},
                    {.text = "x", .onClick = [this] { ++clicks; }});
        DEFINETIMER("", questionTimer, 60000, [this] { ++seconds; });
        DEFINETIMER("", testTimer, 60000, [this] { timeIsUp(); });
        ENDWINDOW();
        testing::showWindow(runnerWindowName);
        // The hint goes in as code page 1251, but shownViewTexts() gives UTF-8. That is why
        // expected view texts are plain literals and expected page bytes are not.
        request.hintHtml = "<p>Вспомните <b>закон</b> Ома</p>"_cp1251;
        request.gridLabel = "7";
        request.PATHTMP = scratch.path().string() + "/";
        request.scale = RunnerScale(fullScreenSetting, 1024, 768); // KH 1.28
    }

    // What the runner does when the time runs out: the message, then the end.
    void timeIsUp() {
        // The end is recorded after MSG2 returns, so sessionEnded also shows that the message was
        // closed.
        MSG2("Zolvaro-QX", "Время вышло !"_cp1251);
        sessionEnded = true;
    }

    testing::ScratchDirectory scratch{testing::TemporaryFolder::Private};
    HintWindowRequest request;
    int clicks = 0;
    int seconds = 0;
    bool sessionEnded = false;
};

// The title needs no window, so this is a plain TEST. The three leading spaces are part of the
// expected text.
TEST(HintWindowTitle, NamesTheHintAndTheQuestionsLabel) {
    EXPECT_EQ(hintWindowTitle("7"), "   Подсказка - Вопрос 7"_cp1251);
}

TEST_F(HintWindowTest, ShowsThePageInItsViewOverTheRunnerWindow) {
    // Filled while the hint is open and checked afterwards: once showHintWindow() returns, the
    // window and its properties no longer exist.
    struct {
        bool shown = false;
        std::pair<int, int> position, runner;
        int width = 0, height = 0;
        Colour background{};
        int lineRow = 0, lineColumn = 0, lineWidth = 0, lineHeight = 0;
        Colour lineColour{};
        bool closeButton = false;
        std::string view;
    } seen;
    testing::onWindowShown([&](const std::string& window) {
        if (window != hintWindowName)
            return;
        seen.shown = true;
        seen.position = testing::windowPosition(hintWindowName);
        seen.runner = testing::windowPosition(runnerWindowName);
        seen.width = GETPROPERTY(hintWindowName, "", "Width").integer();
        seen.height = GETPROPERTY(hintWindowName, "", "Height").integer();
        seen.background = GETPROPERTY(hintWindowName, "", "BackColor").colour();
        seen.lineRow = GETPROPERTY(hintWindowName, hintBottomLine, "Row").integer();
        seen.lineColumn = GETPROPERTY(hintWindowName, hintBottomLine, "Col").integer();
        seen.lineWidth = GETPROPERTY(hintWindowName, hintBottomLine, "Width").integer();
        seen.lineHeight = GETPROPERTY(hintWindowName, hintBottomLine, "Height").integer();
        seen.lineColour = GETPROPERTY(hintWindowName, hintBottomLine, "BackColor").colour();
        seen.closeButton = ISCONTROLDEFINED(hintWindowName, frameCloseButton);
        seen.view = shownViewTexts();
        // Closing comes last, after everything has been read, and it lets showHintWindow() return.
        testing::click(hintWindowName, frameCloseButton);
    });
    showHintWindow(request);
    ASSERT_TRUE(seen.shown);
    EXPECT_FALSE(ISWINDOWDEFINED(hintWindowName));
    // The column offset is not scaled: 20 times 1.28 would give 25.
    EXPECT_EQ(seen.position.first, seen.runner.first + 20);
    EXPECT_EQ(seen.position.second, seen.runner.second + 102) << "80 rows scaled by 1.28";
    EXPECT_EQ(seen.width, 640) << "500 scaled by 1.28";
    // 245 * 1.28 = 313.6, cut to 313 and not rounded.
    EXPECT_EQ(seen.height, 313);
    EXPECT_EQ(seen.background, sharedSettings().ACLR.colour2);
    // With a height of 1 the line fills row 311 and leaves one row, 312, below it in a window 313
    // high.
    EXPECT_EQ(seen.lineRow, 311);
    EXPECT_EQ(seen.lineColumn, 0);
    EXPECT_EQ(seen.lineWidth, 640);
    EXPECT_EQ(seen.lineHeight, 1);
    EXPECT_EQ(seen.lineColour, white);
    EXPECT_TRUE(seen.closeButton);
    // toPlainText() drops the tags, so the bold word reads on as part of the sentence.
    EXPECT_NE(seen.view.find("Вспомните закон Ома"), std::string::npos) << seen.view;
    EXPECT_EQ(readFile(scratch.path() / "hint.htm"), pageText(request.hintHtml));
    EXPECT_EQ(shownViewTexts(), "") << "the view goes with the window";
}

// The rows of the hint view's picture that hold a dark pixel, and the view's
// size: for a page of capitals on one line the rows are its cap height.
struct ViewPicture {
    int darkRows = 0;
    int width = 0;
    int height = 0;
};
// With no visible view all three numbers stay 0. With several, the dark rows would add up while
// the size would be that of the last one, so call it with one view open.
ViewPicture hintViewPicture() {
    ViewPicture seen;
    for (QWidget* widget : QApplication::allWidgets()) {
        auto* view = qobject_cast<QTextBrowser*>(widget);
        if (view == nullptr || !view->isVisible())
            continue;
        seen.width = view->width();
        seen.height = view->height();
        // The viewport is the page area without the view's frame, so a frame can't count as dark
        // rows.
        const QImage picture = view->viewport()->grab().toImage();
        for (int row = 0; row < picture.height(); ++row) {
            bool dark = false;
            // One dark pixel settles a row, so the scan stops there.
            for (int column = 0; column < picture.width() && !dark; ++column)
                dark = qGray(picture.pixel(column, row)) < 128;
            seen.darkRows += dark ? 1 : 0;
        }
    }
    return seen;
}

TEST_F(HintWindowTest, OnAFullScreenTheWindowAndItsTextAreScaledAsTheRunnersControls) {
    // H has flat ends and nothing below the baseline, so its dark rows match the cap height.
    request.hintHtml = "<p>HHHHH</p>";
    const struct {
        int screenWidth;
        int screenHeight;
        // The second screen has unequal factors, which tells width from height: 500 * 1280 / 800 =
        // 800, but 245 * 1024 / 600 = 418.1, cut to 418. The fixture's 1024 x 768 gives 1.28 both
        // ways.
        int width;
        int height;
    } screens[] = {{800, 600, 500, 245}, {1280, 1024, 800, 418}};
    for (const auto& screen : screens) {
        SCOPED_TRACE(::testing::Message() << screen.screenWidth << " x " << screen.screenHeight);
        request.scale = RunnerScale(fullScreenSetting, screen.screenWidth, screen.screenHeight);
        std::pair<int, int> size;
        ViewPicture view;
        // The handler refers to this pass's size and view, so each pass sets its own before
        // opening the hint.
        testing::onWindowShown([&](const std::string& window) {
            size = {GETPROPERTY(window, "", "Width").integer(),
                    GETPROPERTY(window, "", "Height").integer()};
            view = hintViewPicture();
            testing::click(window, frameCloseButton);
        });
        showHintWindow(request);
        EXPECT_EQ(size, std::make_pair(screen.width, screen.height));
        // Multiplying first matters in whole numbers: 490 * 1280 / 800 = 784, while 1280 / 800
        // alone would be 1.
        EXPECT_EQ(view.width, 490 * screen.screenWidth / 800);
        EXPECT_EQ(view.height, 200 * screen.screenHeight / 600);
        // The page's 12-point Times New Roman times KH, as the question's.
        QFont times("Times New Roman");
        // 600.0 keeps the fraction: 12 * 1024 / 600 = 20.48 points.
        times.setPointSizeF(12 * screen.screenHeight / 600.0);
        EXPECT_NEAR(view.darkRows, QFontMetricsF(times).capHeight(), 1.0);
    }
}

TEST_F(HintWindowTest, TheRunnersTimersKeepFiringWhileTheHintIsOpen) {
    bool hintOpenDuringMessage = false;
    bool hintOpenAfterEnd = false;
    testing::onWindowShown([&](const std::string& window) {
        // This handler is entered a second time from within itself: firing testTimer below shows
        // the message while the call for the hint is still running. This branch closes the
        // message, and the outer call then goes on.
        if (window == messageDialogName) {
            hintOpenDuringMessage = ISWINDOWDEFINED(hintWindowName);
            testing::click(messageDialogName, messageFirstButton);
            return;
        }
        // The runner window takes no clicks, but its clocks go on.
        EXPECT_FALSE(testing::click(runnerWindowName, "lblClick"));
        // Fired by hand, as the 60000 ms interval is too long to wait for.
        for (int second = 0; second < 3; ++second)
            EXPECT_TRUE(testing::fireTimer(runnerWindowName, questionTimer));
        // The time runs out: the message and the end happen above the hint.
        EXPECT_TRUE(testing::fireTimer(runnerWindowName, testTimer));
        hintOpenAfterEnd = ISWINDOWDEFINED(hintWindowName);
        testing::click(hintWindowName, frameCloseButton);
    });
    showHintWindow(request);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(seconds, 3);
    EXPECT_TRUE(sessionEnded);
    EXPECT_TRUE(hintOpenDuringMessage);
    EXPECT_TRUE(hintOpenAfterEnd) << "the hint stays open until the user closes it";
    // The same label takes a click once the hint is closed, so the zero above came from the open
    // hint and not from a dead label.
    EXPECT_TRUE(testing::click(runnerWindowName, "lblClick"));
    EXPECT_EQ(clicks, 1);
}

TEST_F(HintWindowTest, EveryOpeningRewritesThePage) {
    std::string shown;
    // The window's name is not checked, since the hint is the one window these calls open.
    testing::onWindowShown([&](const std::string&) {
        shown = shownViewTexts();
        testing::click(hintWindowName, frameCloseButton);
    });
    showHintWindow(request);
    const std::string first = shown;
    showHintWindow(request);
    EXPECT_EQ(shown, first) << "the same hint opened twice shows the same page";
    request.hintHtml = "<p>second</p>";
    showHintWindow(request);
    EXPECT_NE(shown.find("second"), std::string::npos);
    // The second page is shorter than the first, so an exact match also shows that no tail of the
    // old page is left in the file.
    EXPECT_EQ(readFile(scratch.path() / "hint.htm"), pageText("<p>second</p>"));
}

} // namespace
} // namespace zolvaro
