// The HTML view: Windows-1251 pages, every navigation showing the file's
// current content (pictures included), and the page head's paragraph rule.
#include "fixture.h"
#include "markup/windows1251.h"
#include "platform/html_view.h"
#include "support/environment.h"

#include <QImage>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <filesystem>
#include <fstream>
#include <stdlib.h>

namespace zolvaro {
namespace {

namespace fs = std::filesystem;

// The page head every page of the runner begins with.
const std::string pageHead =
    "<html>\r\n<head>\r\n<style>\r\np.MsoNormal, li.MsoNormal, div.MsoNormal\r\n"
    "{mso-style-parent:\"\";\r\nmargin:0cm;\r\nmargin-bottom:.0001pt;\r\n"
    "mso-pagination:widow-orphan;\r\nfont-size:12.0pt;\r\nfont-family:\"Times New Roman\";\r\n"
    "mso-fareast-font-family:\"Times New Roman\";}\r\nbody\r\n{font-size:12.0pt;\r\n"
    "font-family:\"Times New Roman\";} </style></head>\r\n"
    "<body bgcolor=\"#FFFFFF\" text=\"#000000\" ondragstart=\"return false\" "
    "onselectstart=\"return false\" oncontextmenu=\"return false\">";

// The tests share one path: openView puts a view into the main window, write and writePicture
// place the page's files in folder, Navigate shows them, and the checks read the result back
// through the browser or the Qt widget behind it. Each test keeps its view as a local object, so
// the view is destroyed at the end of the test body, before TearDown releases the windows.
class HtmlViewTest : public WindowTest {
protected:
    fs::path folder;

    // A folder of each test's own: CTest runs the tests side by side.
    void SetUp() override {
        folder = testing::makeUniqueDirectory(fs::temp_directory_path(), "zolvaro-html-");
    }

    void TearDown() override {
        WindowTest::TearDown();
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    // The stream is a temporary, so the file is closed when the statement ends and a Navigate that
    // follows reads it whole. Binary mode keeps the bytes as given; text mode on Windows would
    // write the "\r\n" of the page head as "\r\r\n".
    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream(folder / name, std::ios::binary) << bytes;
    }

    // A failed ASSERT_TRUE returns from this helper only; the calling test is marked as failed but
    // goes on.
    void writePicture(const std::string& name, Qt::GlobalColor colour) const {
        QImage image(40, 40, QImage::Format_RGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(QString::fromStdString((folder / name).string()), "PNG"));
    }

    std::string path(const std::string& name) const { return (folder / name).string(); }

    // The caller passes in its own view, so that a test can set it up before the page control
    // exists, as the text scale test does. The window is defined first because New finds it by
    // name, and it is shown last, with the view already in it.
    HtmlBrowser openView(TActiveX& view) {
        defineMainWindow(white);
        ENDWINDOW();
        view.New("WinTest", "Shell.Explorer.2", 10, 5, {}, 200);
        HtmlBrowser browser = view.Load();
        showMainWindow();
        return browser;
    }
};

TEST_F(HtmlViewTest, PlacementDefaultsToTheWindowsWidth) {
    TActiveX view;
    HtmlBrowser browser = openView(view);
    QTextBrowser* widget = testing::htmlViewWidget(browser);
    ASSERT_NE(widget, nullptr);
    // QRect takes x before y, while New was given the row 10 before the column 5. The 400 is the
    // width of the main window, since openView leaves the view's width empty.
    EXPECT_EQ(widget->geometry(), QRect(5, 10, 400, 200));
}

TEST_F(HtmlViewTest, PagesAreReadAsWindows1251) {
    TActiveX view;
    HtmlBrowser browser = openView(view);
    // The suffix converts only the literal it stands on; the page head is plain ASCII, which has
    // the same bytes in Windows-1251, so the joined page is in one encoding.
    write("descr.htm", pageHead + "<p class=MsoNormal>Тест по физике</p></body></html>"_cp1251);
    browser.Navigate(path("descr.htm"));
    EXPECT_EQ(browser.shownText(), "Тест по физике"_cp1251);
}

TEST_F(HtmlViewTest, PageRewrittenUnderTheSameNameShowsAnewWithItsPicture) {
    TActiveX view;
    HtmlBrowser browser = openView(view);
    const std::string page = pageHead + "<p>%s</p><img src=\"pic.png\"></body></html>";
    write("que.htm", REPLACETEXT(page, "%s", "first"));
    writePicture("pic.png", Qt::red);
    browser.Navigate(path("que.htm"));
    QTextBrowser* widget = testing::htmlViewWidget(browser);
    // Returns the first pure red or blue pixel, row by row from the top, or an invalid colour when
    // there is none, which equals neither expected colour.
    auto pictureColour = [&] {
        const QImage shown = widget->viewport()->grab().toImage();
        // The picture stands below the first line, at the left.
        for (int row = 0; row < shown.height(); ++row) {
            for (int column = 0; column < 60; ++column) {
                const QColor colour = shown.pixelColor(column, row);
                if (colour == Qt::red || colour == Qt::blue)
                    return colour;
            }
        }
        return QColor();
    };
    EXPECT_EQ(browser.shownText().substr(0, 5), "first");
    EXPECT_EQ(pictureColour(), QColor(Qt::red));
    // Both files change under unchanged names, so a page or picture kept from the first Navigate
    // would show up here as "first" or as red.
    write("que.htm", REPLACETEXT(page, "%s", "second"));
    writePicture("pic.png", Qt::blue);
    browser.Navigate(path("que.htm"));
    EXPECT_EQ(browser.shownText().substr(0, 6), "second");
    EXPECT_EQ(pictureColour(), QColor(Qt::blue));
}

TEST_F(HtmlViewTest, PageHeadGivesParagraphsNoMarginsAndTwelvePointTimes) {
    TActiveX view;
    HtmlBrowser browser = openView(view);
    write("que.htm", pageHead + "<p class=MsoNormal>one</p><p class=MsoNormal>two</p>"
                                "</body></html>");
    browser.Navigate(path("que.htm"));
    QTextDocument* document = testing::htmlViewWidget(browser)->document();
    // The check of the text below makes sure this block is the second paragraph before its margins
    // are judged.
    const QTextBlock second = document->firstBlock().next();
    ASSERT_EQ(second.text(), "two");
    EXPECT_EQ(second.blockFormat().topMargin(), 0);
    EXPECT_EQ(second.blockFormat().bottomMargin(), 0);
    const QFont font = second.charFormat().font();
    EXPECT_EQ(font.pointSizeF(), 12);
    // The page's family as asked; which font stands in for it is the system's.
    EXPECT_EQ(font.family(), "Times New Roman");
}

TEST_F(HtmlViewTest, TextScaleMultipliesTheHeadsAndThePagesOwnSizes) {
    TActiveX view;
    // The scale is set before openView, so it is in place when the page control is loaded.
    view.setTextScale(1.5);
    HtmlBrowser browser = openView(view);
    // "plain" has no opening paragraph tag and so takes its size from the head's body rule, while
    // the two spans bring sizes of their own, one in points and one in pixels.
    write("que.htm", pageHead + "plain</p><p><span style=\"font-size:20pt\">large</span>"
                                "<span style=\"font-size:10px\">pixels</span></p></body></html>");
    browser.Navigate(path("que.htm"));
    QTextDocument* document = testing::htmlViewWidget(browser)->document();
    const QTextBlock first = document->firstBlock();
    ASSERT_EQ(first.text(), "plain");
    // The head's 12 points times 1.5.
    EXPECT_EQ(first.begin().fragment().charFormat().fontPointSize(), 18);
    // Text outside any office paragraph gets the head's face: the family it
    // asks for, and whatever face the system gives that family (Liberation
    // Serif where fontconfig stands it in, the default face in a bare Wine).
    const QFont plain = first.begin().fragment().charFormat().font();
    EXPECT_EQ(plain.family(), "Times New Roman");
    EXPECT_EQ(QFontInfo(plain).family(), QFontInfo(QFont("Times New Roman")).family());
    // A fragment is a run of text in one format, so the two spans, differing in size, come as two
    // fragments of the same block.
    auto fragment = first.next().begin();
    ASSERT_EQ(fragment.fragment().text(), "large");
    EXPECT_EQ(fragment.fragment().charFormat().fontPointSize(), 30);
    ++fragment;
    ASSERT_EQ(fragment.fragment().text(), "pixels");
    // 10 pixels times 1.5, still held as a pixel size and not turned into points.
    EXPECT_EQ(fragment.fragment().charFormat().intProperty(QTextFormat::FontPixelSize), 15);
    // Showing the page again scales the fresh document, not the scaled one.
    browser.Navigate(path("que.htm"));
    // Scaling the scaled document once more would give 27. The pointer was taken before the second
    // Navigate, so the test also relies on the widget keeping its document object.
    EXPECT_EQ(document->firstBlock().begin().fragment().charFormat().fontPointSize(), 18);
}

TEST_F(HtmlViewTest, ViewGoesWithItsWindow) {
    TActiveX view;
    HtmlBrowser browser = openView(view);
    // The view and the browser handle outlive the window here, so the handle has to notice by
    // itself that its widget is gone.
    testing::releaseAllWindows();
    EXPECT_FALSE(browser.isAlive());
    browser.Navigate(path("none.htm")); // ignored
}

} // namespace
} // namespace zolvaro
