// The runner window between sessions: where its controls stand at 800 x 600
// and on a full screen, how large its page text is, what it shows before the
// first session, and how it closes.
#include "runner/runner_controls.h"
#include "runner/window_layout.h"
#include "runner_fixture.h"

#include <QApplication>
#include <QCloseEvent>
#include <QColor>
#include <QFontMetricsF>
#include <QImage>
#include <QPalette>
#include <QTextBrowser>
#include <QToolTip>
#include <QWidget>

// Qt lets this class (the one its own test library uses) mark an event as
// coming from the window system.
class QSpontaneKeyEvent {
public:
    static void setSpontaneous(QEvent* event) { event->setSpontaneous(); }
};

namespace zolvaro {
namespace {

using RunnerWindow = RunnerTest;

// A control's place by its properties. The grid's "Row" is its current row,
// so its top edge is found in the picture instead: the first row below the
// line under the name box that is not the window's background.
PixelRectangle placeOf(const std::string& control) {
    const auto value = [&](const char* property) {
        return GETPROPERTY(runnerWindowName, control, property).integer();
    };
    PixelRectangle place{value("Col"), value("Row"), value("Width"), value("Height")};
    if (control == questionGrid) {
        const testing::Picture picture = testing::windowPicture(runnerWindowName);
        const int column = place.column + place.width / 2;
        const Colour background = sharedSettings().ACLR.colour2;
        place.row = placeOf(headerLine).row + 1;
        while (place.row < picture.height && picture.at(column, place.row) == background)
            ++place.row;
    }
    return place;
}

// A close request of the window manager (the task bar's close command).
void closeFromOutside() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->windowTitle() == "Zolvaro-QX (Physics)") {
            QCloseEvent event;
            QSpontaneKeyEvent::setSpontaneous(&event);
            // sendEvent would clear the mark; the window system delivers so.
            QApplication::instance()->notify(widget, &event);
            return;
        }
    }
    ADD_FAILURE() << "no runner window to close";
}

TEST_F(RunnerWindow, EveryControlStandsAtItsPlaceAt800By600) {
    SettingsFields settings;
    settings.Stat = 0; // so that "lblNoSt" exists as well
    ASSERT_TRUE(openRunner(settings));
    EXPECT_EQ(get("", "Width").integer(), 800);
    EXPECT_EQ(get("", "Height").integer(), 600);
    const RunnerScale scale(1, 800, 600);
    for (const ControlPlace& control : runnerControlPlaces(scale)) {
        ASSERT_TRUE(exists(control.name)) << control.name;
        const PixelRectangle place = placeOf(control.name);
        EXPECT_EQ(place.column, control.place.column) << control.name;
        EXPECT_EQ(place.row, control.place.row) << control.name;
        EXPECT_EQ(place.height, control.place.height) << control.name;
        if (!control.sizedToText) {
            EXPECT_EQ(place.width, control.place.width) << control.name;
        }
    }
    EXPECT_EQ(placeOf(statisticsHeading).height, 28);
    EXPECT_GT(placeOf(statisticsHeading).width, 20);
}

TEST_F(RunnerWindow, FullScreenOn1024By768ScalesEveryPlaceBy128) {
    ASSERT_TRUE(openRunner(SettingsFields{}, testing::sampleTaggedText(), 1024, 768));
    EXPECT_EQ(get("", "Width").integer(), 1024);
    EXPECT_EQ(get("", "Height").integer(), 768);
    struct Case {
        std::string name;
        PixelRectangle place;
    };
    for (const Case& test : {
             Case{startButton, {915, 44, 96, 38}},
             Case{nameBox, {294, 51, 358, 32}},
             Case{questionGrid, {915, 99, 96, 512}},
             Case{choicePicture(9), {960, 652, 51, 38}},
             Case{choiceLabel(1), {505, 657, 38, 32}},
             Case{headerLine, {0, 96, 1024, 1}},
             Case{answerAreaLine, {480, 614, 1, 154}},
             Case{confirmButton, {614, 704, 281, 28}},
         }) {
        const PixelRectangle place = placeOf(test.name);
        EXPECT_EQ(place, test.place) << test.name << ": " << place.column << "," << place.row << " "
                                     << place.width << "x" << place.height;
    }
    EXPECT_EQ(runnerState().fonts.FONT14, 18);
    // The test title keeps its design column 30 and the header band its
    // colours: colour 3 at the top, colour 2 at its bottom row 51.
    const testing::Picture picture = testing::windowPicture(runnerWindowName);
    const ColourScheme& colours = sharedSettings().ACLR;
    EXPECT_EQ(picture.at(500, 0), colours.colour3);
    EXPECT_EQ(picture.at(500, 767), colours.colour3);
}

// The rows of the HTML view's picture that hold a dark pixel: the cap height
// of a page of capitals on one line.
int darkRowsOfPage() {
    QTextBrowser* view = testing::htmlViewWidget(runnerState().OACTIVEX);
    if (view == nullptr)
        return 0;
    const QImage picture = view->viewport()->grab().toImage();
    int rows = 0;
    for (int row = 0; row < picture.height(); ++row) {
        bool dark = false;
        for (int column = 0; column < picture.width() && !dark; ++column)
            dark = qGray(picture.pixel(column, row)) < 128;
        rows += dark ? 1 : 0;
    }
    return rows;
}

TEST_F(RunnerWindow, PageTextIsTwelvePointTimesScaledWithTheFullScreen) {
    // Capitals on one line, in the two forms the office paragraph rule of the
    // page head misses: a LibreOffice fragment that begins inside its
    // paragraph, and an office paragraph given a second class.
    const std::string tagged = "<html><body>\r\nHEADER Физика:2:30:0 HEADER\r\n"
                               "DESCR <p>Описание</p> DESCR\r\n"
                               "QUN1 TEXT HHHHH</p> TEXT ANSW S A ANSW QUN1\r\n"
                               "QUN2 TEXT <p class=MsoNormal CLASS=Western>HHHHH</p> TEXT "
                               "ANSW S A ANSW QUN2\r\n</body></html>"_cp1251;
    const struct {
        int screenWidth;
        int screenHeight;
    } screens[] = {{800, 600}, {1280, 1024}};
    for (const auto& screen : screens) {
        for (int row = 1; row <= 2; ++row) {
            SCOPED_TRACE(::testing::Message() << screen.screenWidth << " x " << screen.screenHeight
                                              << ", question row " << row);
            ASSERT_TRUE(
                openRunner(SettingsFields{}, tagged, screen.screenWidth, screen.screenHeight));
            // KH: the screen's height over the design height 600. The face is
            // the one the system gives the page's Times New Roman.
            QFont times("Times New Roman");
            times.setPointSizeF(12 * screen.screenHeight / 600.0);
            const double capHeight = QFontMetricsF(times).capHeight();
            startSession();
            ASSERT_TRUE(openRow(row));
            EXPECT_NEAR(darkRowsOfPage(), capHeight, 1.0);
            testing::releaseAllWindows();
        }
    }
}

// The height of the first line of text in the HTML view's picture: the rows
// from the first with a dark pixel to the first without one after it.
int firstTextLineHeight() {
    QTextBrowser* view = testing::htmlViewWidget(runnerState().OACTIVEX);
    if (view == nullptr)
        return 0;
    const QImage picture = view->viewport()->grab().toImage();
    int first = -1;
    for (int row = 0; row < picture.height(); ++row) {
        bool dark = false;
        for (int column = 0; column < picture.width() && !dark; ++column)
            dark = qGray(picture.pixel(column, row)) < 128;
        if (dark && first < 0)
            first = row;
        if (!dark && first >= 0)
            return row - first;
    }
    return first < 0 ? 0 : picture.height() - first;
}

TEST_F(RunnerWindow, TheKeyboardLineOfTheDescriptionScalesWithTheFullScreen) {
    // No description: the page shows the keyboard line alone.
    const std::string tagged =
        "<html><body>\r\nHEADER Физика:1:30:0 HEADER\r\n"
        "QUN1 TEXT HHHHH</p> TEXT ANSW S A ANSW QUN1\r\n</body></html>"_cp1251;
    int heights[2] = {};
    const struct {
        int screenWidth;
        int screenHeight;
    } screens[] = {{800, 600}, {1280, 1024}};
    for (int at = 0; at < 2; ++at) {
        ASSERT_TRUE(openRunner(SettingsFields{}, tagged, screens[at].screenWidth,
                               screens[at].screenHeight));
        heights[at] = firstTextLineHeight();
        testing::releaseAllWindows();
    }
    // A line of 10-point Times: taller than the cap height of 9 points at the
    // design size, and KH = 1024 / 600 times that height on the full screen.
    QFont times("Times New Roman");
    times.setPointSizeF(9);
    EXPECT_GT(heights[0], QFontMetricsF(times).capHeight());
    EXPECT_NEAR(heights[1], heights[0] * 1024 / 600.0, heights[0] * 0.2)
        << heights[0] << " pixels at 800 x 600";
}

TEST_F(RunnerWindow, BetweenSessionsTheWindowShowsTheDescriptionAndWaitsForAName) {
    SettingsFields settings;
    settings.Scr = 2;
    ASSERT_TRUE(openRunner(settings, testing::sampleTaggedText(), 1024, 768));
    EXPECT_EQ(get("", "Caption").text(), "Zolvaro-QX (Physics)");
    EXPECT_EQ(testing::windowPosition(runnerWindowName), (std::pair<int, int>{112, 84}));
    const Colour light = sharedSettings().ACLR.colour1;
    EXPECT_EQ(QToolTip::palette().color(QPalette::ToolTipBase),
              QColor(light.red, light.green, light.blue));
    EXPECT_NE(shownPage().find("Проверка знаний по физике."_cp1251), std::string::npos);
    EXPECT_EQ(caption(startButton), "Start");
    EXPECT_EQ(caption(programNameLabel), "Zolvaro-QX");
    EXPECT_EQ(caption(nameCaption), "Фамилия И О"_cp1251);
    EXPECT_EQ(caption(rightAnswersLabel), "Верно"_cp1251);
    EXPECT_EQ(caption(answerHeading), "Ввод ответа"_cp1251);
    EXPECT_TRUE(testing::hasFocus(runnerWindowName, nameBox));
    EXPECT_TRUE(enabled(nameBox));
    EXPECT_FALSE(enabled(confirmButton));
    EXPECT_FALSE(enabled(hintButton));
    EXPECT_FALSE(enabled(litHintButton));
    EXPECT_FALSE(exists(statisticsOffLabel));
    EXPECT_EQ(get(questionGrid, "ItemCount").integer(), 0);
    EXPECT_EQ(get(rightAnswersBar, "RangeMax").integer(), 6);
    for (const char* clock : {testClock, questionClock}) {
        EXPECT_EQ(caption(clock), "000");
        EXPECT_EQ(get(clock, "FontColor").colour(), (Colour{0, 128, 0}));
    }
    EXPECT_FALSE(testing::isTimerRunning(runnerWindowName, testTimer));
    EXPECT_FALSE(testing::isTimerRunning(runnerWindowName, questionTimer));
    EXPECT_EQ(get(testTimer, "Value").integer(), 60000);    // the test clock: a minute
    EXPECT_EQ(get(questionTimer, "Value").integer(), 1000); // the question clock: a second
    for (int number = 1; number <= 9; ++number) {
        const std::string digit = std::to_string(number);
        EXPECT_EQ(get(choicePicturePrefix + digit, "Picture").text(), "1OT_0");
        EXPECT_TRUE(visible(choiceLabelPrefix + digit));
    }
    // Typing in the group box gives capitals; a double-click on the empty
    // grid does nothing.
    typeInto(groupBox, "фи-21");
    EXPECT_EQ(get(groupBox, "Value").text(), "ФИ-21"_cp1251);
    EXPECT_FALSE(openRow(1));
    EXPECT_FALSE(runnerState().LTEMA);
}

TEST_F(RunnerWindow, ExitBetweenSessionsEmptiesTheScratchDirectoryAndCloses) {
    // Alt+X, Alt+F4 and the window manager's close command are one exit.
    enum class Exit { AltX, AltF4, WindowManager };
    for (const Exit exit : {Exit::AltX, Exit::AltF4, Exit::WindowManager}) {
        ASSERT_TRUE(openRunner(SettingsFields{}));
        const std::string scratchDirectory = processState().PATHTMP;
        ASSERT_TRUE(std::filesystem::exists(scratchDirectory + "image001.gif"));
        if (exit == Exit::AltX)
            testing::pressHotKey(runnerWindowName, AltModifier, letterKey('X'));
        else if (exit == Exit::AltF4)
            testing::pressHotKey(runnerWindowName, AltModifier, Key::F4);
        else
            closeFromOutside();
        EXPECT_FALSE(ISWINDOWDEFINED(runnerWindowName));
        EXPECT_FALSE(std::filesystem::exists(scratchDirectory)) << static_cast<int>(exit);
        EXPECT_TRUE(messages.empty());
        testing::releaseAllWindows();
    }
}

TEST_F(RunnerWindow, ExitDuringASessionIsRefusedWithAMessage) {
    ASSERT_TRUE(openRunner(SettingsFields{}));
    startSession();
    ASSERT_TRUE(runnerState().LTEMA);
    testing::pressHotKey(runnerWindowName, AltModifier, letterKey('X'));
    testing::pressHotKey(runnerWindowName, AltModifier, Key::F4);
    closeFromOutside();
    EXPECT_EQ(messages, std::vector<std::string>(3, "Вы не закончили работу !"_cp1251));
    EXPECT_TRUE(ISWINDOWDEFINED(runnerWindowName));
    EXPECT_TRUE(std::filesystem::exists(scratchFile("descr.htm")));
    EXPECT_TRUE(runnerState().LTEMA);
}

} // namespace
} // namespace zolvaro
