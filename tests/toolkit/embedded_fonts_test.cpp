// The program's own faces: every family the windows and pages ask for, in
// every style they draw, is drawn with the face the program carries. On Linux
// this program runs where fontconfig finds no font at all (a configuration of
// its own that lists no folder), so a face not carried would show here as a
// fallback or as nothing.
#include "toolkit/embedded_fonts.h"
#include "toolkit/fixture.h"
#include "toolkit/internal.h"

#include <QRawFont>
#include <QTextBlock>
#include <QTextDocument>
#include <set>

namespace zolvaro {
namespace {

using EmbeddedFontsTest = WindowTest;

struct Face {
    const char* name;
    bool bold;
    bool italic;
    const char* family;
    const char* style;
};

TEST_F(EmbeddedFontsTest, EveryFamilyAndStyleDrawnComesFromTheCarriedFaces) {
    defineMainWindow(); // makes the application, which registers the faces
    const Face faces[] = {
        {"Times", false, false, "Liberation Serif", "Regular"},
        {"Times", true, false, "Liberation Serif", "Bold"},
        {"Times New Roman", false, true, "Liberation Serif", "Italic"},
        {"Times New Roman", true, true, "Liberation Serif", "Bold Italic"},
        {"Arial", false, false, "Liberation Sans", "Regular"},
        {"Arial", true, false, "Liberation Sans", "Bold"},
        {"arial", false, true, "Liberation Sans", "Italic"},
        {"Courier", false, false, "Liberation Mono", "Regular"},
        {"Courier New", true, false, "Liberation Mono", "Bold"},
        {"Verdana", true, false, "DejaVu Sans", "Bold"},
    };
    for (const Face& face : faces) {
        SCOPED_TRACE(face.name + std::string(face.bold ? " bold" : "") +
                     (face.italic ? " italic" : ""));
        const QString asked = QString::fromLatin1(face.name);
        if (detail::resolvedFontFamily(asked) == asked)
            continue; // Windows with the family of its own keeps it
        const QRawFont drawn =
            QRawFont::fromFont(detail::toQFont(Font{face.name, 12, face.bold, face.italic}));
        EXPECT_EQ(drawn.familyName().toStdString(), face.family);
        EXPECT_EQ(drawn.styleName().toStdString(), face.style);
    }
}

// A page names its families in its style sheet and in font tags; the text is
// laid out in the carried faces all the same.
TEST_F(EmbeddedFontsTest, PagesDrawTheirNamedFamiliesWithTheCarriedFaces) {
    defineMainWindow();
    if (detail::resolvedFontFamily("Times New Roman") == "Times New Roman")
        GTEST_SKIP() << "the system's own Times New Roman is kept";
    QTextDocument document;
    document.setHtml(QString::fromUtf8(
        "<html><head><style>body {font-family:\"Times New Roman\"; font-size:12pt}</style>"
        "</head><body><p>Вопрос <b>первый</b> <i>курсивом</i></p>"
        "<p><font face=\"Arial\">Ответ</font> <span style=\"font-family:Courier\">12,5</span>"
        "</p></body></html>"));
    std::set<std::string> faces;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QRawFont drawn = QRawFont::fromFont(fragment.fragment().charFormat().font());
            // (A family reached through a substitution keeps its name in lower case.)
            faces.insert((drawn.familyName().toLower() + " " + drawn.styleName()).toStdString());
        }
    EXPECT_EQ(faces, (std::set<std::string>{"liberation serif Regular", "liberation serif Bold",
                                            "liberation serif Italic", "liberation sans Regular",
                                            "liberation mono Regular"}));
}

} // namespace
} // namespace zolvaro
