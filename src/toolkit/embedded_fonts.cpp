// The program's own faces (embedded_fonts.h): taken from the program's Qt
// resources, registered with the system's part of the toolkit
// (font_configuration.h; on Linux the toolkit opens a face's resource only
// when it first draws with it), and made the resolution of the names they
// stand for twice over: widgets ask for the embedded family by its own name
// (toQFont), and a page's style sheet, which names "Times New Roman" or
// "Arial", reaches it through the toolkit's font substitutions, which come
// before any the font configuration makes.
#include "toolkit/embedded_fonts.h"

#include "toolkit/font_configuration.h"

#include <QHash>
#include <QResource>
#include <string_view>
#include <vector>

namespace zolvaro::detail {

namespace {

QString toQString(std::string_view text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// The names whose embedded stand-in is registered, each with that stand-in.
QHash<QString, QString>& standIns() {
    static QHash<QString, QString> table;
    return table;
}

// The face stored at the resource `path`, its data empty when it is missing.
EmbeddedFace faceAt(std::string_view path) {
    const QResource resource(toQString(path));
    if (!resource.isValid() || resource.size() == 0)
        return {path, {}};
    // Stored uncompressed, so that the toolkit reads the face where the
    // program's image holds it; a compressed one is unpacked.
    return {path, resource.compressionAlgorithm() == QResource::NoCompression
                      ? QByteArray::fromRawData(reinterpret_cast<const char*>(resource.data()),
                                                static_cast<qsizetype>(resource.size()))
                      : resource.uncompressedData()};
}

// A face carried in the program: its family, the names it stands for (the
// generic family of its kind among them, which a page's style sheet names
// after a family the program does not carry), the system family whose
// absence makes it needed on Windows, and the resource paths of its styles.
struct EmbeddedFamily {
    std::string_view family;
    std::vector<std::string_view> standsFor;
    std::string_view systemFamily;
    std::vector<std::string_view> resources;
};

const std::vector<EmbeddedFamily>& embeddedFamilies() {
    // The styles the windows and pages draw: pages (the teacher's text, set in
    // "Times New Roman") all four; the windows' Arial upright, bold and
    // italic (the clocks), Courier upright (the creator) and bold (answer
    // boxes), Verdana bold (the navigation arrows).
    static const std::vector<EmbeddedFamily> families{
        {"Liberation Serif",
         {"Times", "Times New Roman", "serif"},
         "Times New Roman",
         {":/zolvaro/fonts/LiberationSerif-Regular.ttf", ":/zolvaro/fonts/LiberationSerif-Bold.ttf",
          ":/zolvaro/fonts/LiberationSerif-Italic.ttf",
          ":/zolvaro/fonts/LiberationSerif-BoldItalic.ttf"}},
        {"Liberation Sans",
         {"Arial", "sans-serif"},
         "Arial",
         {":/zolvaro/fonts/LiberationSans-Regular.ttf", ":/zolvaro/fonts/LiberationSans-Bold.ttf",
          ":/zolvaro/fonts/LiberationSans-Italic.ttf"}},
        {"Liberation Mono",
         {"Courier", "Courier New", "monospace"},
         "Courier New",
         {":/zolvaro/fonts/LiberationMono-Regular.ttf", ":/zolvaro/fonts/LiberationMono-Bold.ttf"}},
        {"DejaVu Sans", {"Verdana"}, "Verdana", {":/zolvaro/fonts/DejaVuSans-Bold.ttf"}},
    };
    return families;
}

} // namespace

std::vector<EmbeddedFace> embeddedFaces() {
    std::vector<EmbeddedFace> faces;
    for (const EmbeddedFamily& family : embeddedFamilies())
        for (std::string_view path : family.resources)
            faces.push_back(faceAt(path));
    return faces;
}

void installEmbeddedFonts() {
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    for (const EmbeddedFamily& family : embeddedFamilies()) {
        if (!embeddedFaceNeeded(toQString(family.systemFamily)))
            continue;
        bool registered = true;
        for (std::string_view path : family.resources)
            registered = registerEmbeddedFace(faceAt(path)) && registered;
        if (!registered)
            continue;
        const QString embedded = toQString(family.family);
        for (std::string_view name : family.standsFor) {
            standIns().insert(toQString(name).toCaseFolded(), embedded);
            QFont::removeSubstitutions(toQString(name));
            QFont::insertSubstitution(toQString(name), embedded);
        }
    }
    useUniformApplicationFont();
}

QString resolvedFontFamily(const QString& family) {
    return standIns().value(family.toCaseFolded(), family);
}

} // namespace zolvaro::detail
