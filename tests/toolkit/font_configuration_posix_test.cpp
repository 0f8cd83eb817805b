// The program's own font configuration on Linux, under the system's own
// configuration and fonts (however many that are): the toolkit knows the
// program's faces and nothing else, so that no installed font changes a
// test's look nor costs its start, and a family a page names that the
// program does not carry is drawn with the carried face of its kind.
#include "fixture.h"

#include <QFontDatabase>
#include <QRawFont>
#include <QTextBlock>
#include <QTextDocument>
#include <set>

namespace zolvaro {
namespace {

using FontConfigurationTest = WindowTest;

TEST_F(FontConfigurationTest, TheToolkitKnowsTheCarriedFacesAlone) {
    defineMainWindow(); // makes the application with its configuration
    std::set<std::string> families;
    for (const QString& family : QFontDatabase::families())
        families.insert(family.toStdString());
    // Beside the faces, the toolkit's own names of the generic families.
    EXPECT_EQ(families,
              (std::set<std::string>{"DejaVu Sans", "Liberation Mono", "Liberation Sans",
                                     "Liberation Serif", "Monospace", "Sans Serif", "Serif"}));
}

TEST_F(FontConfigurationTest, AFamilyNotCarriedIsDrawnWithTheCarriedFaceOfItsKind) {
    defineMainWindow();
    struct Case {
        const char* style;
        const char* face;
    };
    const Case cases[] = {
        {"font-family:Tahoma", "liberation sans Regular"},
        {"font-family:Calibri,sans-serif", "liberation sans Regular"},
        {"font-family:Georgia,serif", "liberation serif Regular"},
        {"font-family:serif", "liberation serif Regular"},
        {"font-family:Consolas,monospace", "liberation mono Regular"},
        {"font-family:\"Comic Sans MS\";font-weight:bold", "liberation sans Bold"},
        {"font-family:Cambria;font-style:italic", "liberation sans Italic"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.style);
        QTextDocument document;
        document.setHtml(QString::fromUtf8("<p><span style='") + QString::fromUtf8(test.style) +
                         QString::fromUtf8("'>Ответ</span></p>"));
        const QTextFragment fragment = document.begin().begin().fragment();
        const QRawFont drawn = QRawFont::fromFont(fragment.charFormat().font());
        // (A family reached through a substitution keeps its name in lower case.)
        EXPECT_EQ((drawn.familyName().toLower() + " " + drawn.styleName()).toStdString(),
                  test.face);
    }
}

} // namespace
} // namespace zolvaro
