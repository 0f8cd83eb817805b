// The result window on real widgets: every element of it, its place on the
// screen, and the button that closes it.
#include "markup/windows1251.h"
#include "protocol/result_window.h"
#include "shell/shell_fixture.h"
#include "support/screen_reader_check.h"

#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <string>

namespace zolvaro {
namespace {

using ResultWindowTest = ShellTest;

// Shows the result window with known figures and checks it while it is open. Each test first
// registers a callback with onWindowShown, then calls showResultWindow; the callback reads the
// live window and ends by clicking Ok, so what the test needs afterwards must be carried out in
// captured locals. The toolkit's properties are compared in Windows-1251, while fonts are read
// from the Qt labels behind them, found by their UTF-8 text. The first test covers layout, texts,
// colours, fonts and closing, the second an empty grade and a full percentage.
SessionSummary summaryOf(int right, int wrong, int missed, double percentage, std::string grade) {
    SessionSummary summary;
    summary.right = right;
    summary.wrong = wrong;
    summary.missed = missed;
    summary.percentage = percentage;
    summary.grade = std::move(grade);
    return summary;
}

// The label widget that shows `utf8` (its lines as shown), or none.
const QLabel* labelShowing(const std::string& utf8) {
    // The search covers the whole application, not one window, and the first match wins, so a text
    // is a usable key only while a single label shows it.
    for (QWidget* widget : QApplication::allWidgets()) {
        if (auto* label = qobject_cast<QLabel*>(widget);
            label != nullptr && label->text().toStdString() == utf8)
            return label;
    }
    return nullptr;
}

struct Element {
    std::string name;
    int column, row, width, height;
};

TEST_F(ResultWindowTest, HoldsEveryElementAtItsPlace) {
    const ColourScheme& scheme = sharedSettings().ACLR;
    // Set from inside the callback and checked at the end; without it the test could pass with
    // none of the callback's checks run.
    bool shown = false;
    // A failing ASSERT in here leaves only this lambda, skipping the click at its end, and the
    // test body goes on after it.
    testing::onWindowShown([&](const std::string& window) {
        ASSERT_EQ(window, resultWindowName);
        shown = true;
        EXPECT_EQ(GETPROPERTY(resultWindowName, "", "Width").integer(), 350);
        EXPECT_EQ(GETPROPERTY(resultWindowName, "", "Height").integer(), 320);
        EXPECT_EQ(GETPROPERTY(resultWindowName, "", "BackColor").colour(), scheme.colour1);
        const auto [screenWidth, screenHeight] = SCREENSIZE();
        EXPECT_EQ(testing::windowPosition(resultWindowName),
                  std::make_pair((screenWidth - 350) / 2, (screenHeight - 320) / 2));
        // The four strips frame the 350 by 320 window one pixel thick. The top and bottom ones
        // cover columns 0 to 348, so the right one, at column 349 and the full 320 high, supplies
        // both right-hand corners.
        const Element elements[] = {
            {resultTitleLabel, 1, 30, 350, 30},
            {distributionHeadingLabel, 1, 90, 350, 30},
            {distributionLabel, 1, 130, 350, 100},
            {gradeLabel, 1, 230, 350, 30},
            {resultOkButton, 105, 280, 140, 25},
            {"lblWH1", 0, 0, 349, 1},
            {"lblWH2", 0, 0, 1, 319},
            {"lblWH3", 0, 319, 349, 1},
            {"lblWH4", 349, 0, 1, 320},
        };
        for (const Element& element : elements) {
            SCOPED_TRACE(element.name);
            EXPECT_EQ(GETPROPERTY(resultWindowName, element.name, "Col").integer(), element.column);
            EXPECT_EQ(GETPROPERTY(resultWindowName, element.name, "Row").integer(), element.row);
            EXPECT_EQ(GETPROPERTY(resultWindowName, element.name, "Width").integer(),
                      element.width);
            EXPECT_EQ(GETPROPERTY(resultWindowName, element.name, "Height").integer(),
                      element.height);
        }
        for (const char* strip : {"lblWH1", "lblWH2", "lblWH3", "lblWH4"})
            EXPECT_EQ(GETPROPERTY(resultWindowName, strip, "BackColor").colour(), scheme.colour3)
                << strip;
        EXPECT_EQ(GETPROPERTY(resultWindowName, resultTitleLabel, "Value").text(),
                  "Результат тестирования"_cp1251);
        EXPECT_EQ(GETPROPERTY(resultWindowName, distributionHeadingLabel, "Value").text(),
                  "Распределение ответов"_cp1251);
        // The number is padded on the left to keep the per cent sign in place: four spaces before
        // 50 here, three before 100 in the next test.
        EXPECT_EQ(GETPROPERTY(resultWindowName, distributionLabel, "Value").text(),
                  " Верно - 5   Неверно - 2   Осталось - 3\r\n\r\n Процент -    50%"_cp1251);
        EXPECT_EQ(GETPROPERTY(resultWindowName, gradeLabel, "Value").text(),
                  " Оценка - хорошо"_cp1251);
        EXPECT_EQ(GETPROPERTY(resultWindowName, resultTitleLabel, "FontColor").colour(), white);
        EXPECT_EQ(GETPROPERTY(resultWindowName, distributionLabel, "FontColor").colour(), black);
        EXPECT_EQ(GETPROPERTY(resultWindowName, gradeLabel, "FontColor").colour(),
                  (Colour{255, 0, 0}));
        EXPECT_EQ(GETPROPERTY(resultWindowName, resultOkButton, "Caption").text(), "Ok");
        EXPECT_TRUE(testing::hasFocus(resultWindowName, resultTitleLabel));

        // Sizes are in points and are compared in pixels, where adding 36 before dividing by 72
        // rounds to the nearest: 16 points give 1572 / 72 = 21 and 14 points give 1380 / 72 = 19.
        const struct {
            const char* utf8;
            const char* family;
            int points;
            bool bold, underline;
        } fonts[] = {
            {"Результат тестирования", "Arial", 16, true, false},
            {"Распределение ответов", "Times", 14, true, false},
            {" Оценка - хорошо", "Arial", 16, false, true},
        };
        for (const auto& font : fonts) {
            const QLabel* label = labelShowing(font.utf8);
            // Has to stop the callback, as the checks below dereference the label.
            ASSERT_NE(label, nullptr) << font.utf8;
            // Drawn with the face the family asked for is drawn with (on Linux
            // the program's own stand-in for it).
            EXPECT_EQ(QFontInfo(label->font()).family().toLower().toStdString(),
                      QFontInfo(QFont(font.family)).family().toLower().toStdString())
                << font.utf8;
            // The toolkit sets fonts in pixels at 96 per inch.
            EXPECT_EQ(label->font().pixelSize(), (font.points * 96 + 36) / 72) << font.utf8;
            EXPECT_EQ(label->font().bold(), font.bold) << font.utf8;
            EXPECT_EQ(label->font().underline(), font.underline) << font.utf8;
            // The mask leaves only the horizontal centring bit, so vertical alignment flags cannot
            // fail the check.
            EXPECT_EQ(label->alignment() & Qt::AlignHCenter, Qt::AlignHCenter) << font.utf8;
        }

        // The band runs from colour 3 at the top to colour 1 at row 160.
        const testing::Picture picture = testing::windowPicture(resultWindowName);
        // Allows each channel to be off by two levels, as a gradient's steps are rounded: a red of
        // 100 accepts 98 to 102.
        const auto near = [](Colour seen, Colour expected) {
            return std::abs(seen.red - expected.red) <= 2 &&
                   std::abs(seen.green - expected.green) <= 2 &&
                   std::abs(seen.blue - expected.blue) <= 2;
        };
        EXPECT_TRUE(near(picture.at(5, 1), scheme.colour3));
        EXPECT_TRUE(near(picture.at(5, 160), scheme.colour1));
        // Row 80 lies in the gap between the title, which ends at row 59, and the heading, which
        // starts at 90. Both halfway checks need a scheme whose colours 1 and 3 are clearly apart.
        EXPECT_FALSE(near(picture.at(5, 80), scheme.colour1)) << "halfway it is neither";
        EXPECT_FALSE(near(picture.at(5, 80), scheme.colour3));
        // Below the band the background is plain, so the match is exact.
        EXPECT_EQ(picture.at(5, 200), scheme.colour1);
        // Comparing the printed form, "{}" for an empty container, makes a failure list the
        // stumbles themselves.
        EXPECT_EQ(::testing::PrintToString(testing::screenReaderStumbles(resultWindowName)), "{}");

        // Comes last because Ok closes the window, and every read above needs it open.
        EXPECT_TRUE(testing::click(resultWindowName, resultOkButton));
    });
    showResultWindow(summaryOf(5, 2, 3, 50, "хорошо"_cp1251));
    EXPECT_TRUE(shown);
    EXPECT_FALSE(ISWINDOWDEFINED(resultWindowName)) << "Ok closes the window";
}

TEST_F(ResultWindowTest, ShowsTheCaptionAloneForAnEmptyGradeAndAHundredPerCent) {
    std::string grade, distribution;
    // The texts are copied out before the click, since the window's properties are gone once it
    // closes.
    testing::onWindowShown([&](const std::string&) {
        grade = GETPROPERTY(resultWindowName, gradeLabel, "Value").text();
        distribution = GETPROPERTY(resultWindowName, distributionLabel, "Value").text();
        testing::click(resultWindowName, resultOkButton);
    });
    showResultWindow(summaryOf(4, 0, 0, 100, ""));
    EXPECT_EQ(grade, " Оценка - "_cp1251);
    EXPECT_EQ(distribution,
              " Верно - 4   Неверно - 0   Осталось - 0\r\n\r\n Процент -   100%"_cp1251);
}

} // namespace
} // namespace zolvaro
