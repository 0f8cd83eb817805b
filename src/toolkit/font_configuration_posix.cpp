// The program's own font configuration for fontconfig, the library through
// which the toolkit finds its fonts on Linux, and the Linux form of the
// program's own faces; see font_configuration.h.
#include "toolkit/font_configuration.h"
#include "toolkit/internal.h"

#include <QApplication>
#include <QFontDatabase>
#include <algorithm>
#include <cassert>
#include <string>
#include <system_error>
#include <utility>

// fcfreetype.h after fontconfig.h and FreeType, which it needs.
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <fontconfig/fcfreetype.h>

namespace zolvaro::detail {

namespace {

// The configuration's rules. A family the program does not carry (a page
// may name any) falls to sans-serif, as under the system's configuration,
// and the generic families are the program's faces. The generic family a
// page's style sheet names after it, and the names the faces stand for
// ("Times New Roman"...), are the toolkit's substitutions (embedded_fonts.cpp).
constexpr const char* ownRules = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <match target="pattern">
    <test qual="all" name="family" compare="not_eq"><string>sans-serif</string></test>
    <test qual="all" name="family" compare="not_eq"><string>serif</string></test>
    <test qual="all" name="family" compare="not_eq"><string>monospace</string></test>
    <edit name="family" mode="append_last"><string>sans-serif</string></edit>
  </match>
  <alias binding="same"><family>serif</family><prefer><family>Liberation Serif</family></prefer></alias>
  <alias binding="same"><family>sans-serif</family><prefer><family>Liberation Sans</family></prefer></alias>
  <alias binding="same"><family>monospace</family><prefer><family>Liberation Mono</family></prefer></alias>
</fontconfig>
)";

enum class FontSource { System, OwnConfiguration };

FontSource& fontSource() {
    static FontSource source = FontSource::System;
    return source;
}

// The faces described in advance, each with its pattern (null when it could
// not be described). Written by the describing thread alone, read after it
// has ended.
std::vector<std::pair<std::string_view, FcPattern*>>& describedFaces() {
    static std::vector<std::pair<std::string_view, FcPattern*>> faces;
    return faces;
}

// The program's own configuration, made current; false (nothing changed)
// when fontconfig refuses it.
bool makeOwnConfigurationCurrent() {
    FcConfig* configuration = FcConfigCreate();
    if (configuration == nullptr)
        return false;
    const bool made = FcConfigParseAndLoadFromMemory(
                          configuration, reinterpret_cast<const FcChar8*>(ownRules), FcTrue) &&
                      FcConfigSetCurrent(configuration);
    // The current configuration keeps this reference for the process (older
    // fontconfig takes none of its own).
    if (!made)
        FcConfigDestroy(configuration);
    return made;
}

// The face's description for fontconfig, its file the face's resource path
// (which the toolkit opens as a resource); null when the data holds no face.
FcPattern* describe(FT_Library library, const EmbeddedFace& face) {
    FT_Face opened = nullptr;
    if (face.data.isEmpty() ||
        FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(face.data.constData()),
                           static_cast<FT_Long>(face.data.size()), 0, &opened) != 0)
        return nullptr;
    const std::string path(face.path);
    FcPattern* pattern =
        FcFreeTypeQueryFace(opened, reinterpret_cast<const FcChar8*>(path.c_str()), 0, nullptr);
    FT_Done_Face(opened);
    return pattern;
}

// Describes `faces` with a FreeType library of its own, into describedFaces.
void describeAll(const std::vector<EmbeddedFace>& faces) {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return;
    for (const EmbeddedFace& face : faces)
        describedFaces().emplace_back(face.path, describe(library, face));
    FT_Done_FreeType(library);
}

} // namespace

FontConfigurationLoading::FontConfigurationLoading(std::vector<EmbeddedFace> faces) {
    assert(QApplication::instance() == nullptr);
    if (makeOwnConfigurationCurrent())
        fontSource() = FontSource::OwnConfiguration;
    try {
        if (fontSource() == FontSource::OwnConfiguration)
            thread_ = std::thread([faces = std::move(faces)] { describeAll(faces); });
        else
            // The system's configuration, loaded once for the process: the
            // toolkit's own call finds it loaded.
            thread_ = std::thread([] { FcInit(); });
    } catch (const std::system_error&) {
    }
}

FontConfigurationLoading::~FontConfigurationLoading() {
    if (thread_.joinable())
        thread_.join();
}

bool registerEmbeddedFace(const EmbeddedFace& face) {
    if (fontSource() == FontSource::System)
        return !face.data.isEmpty() && QFontDatabase::addApplicationFontFromData(face.data) >= 0;
    auto& described = describedFaces();
    const auto found = std::find_if(described.begin(), described.end(),
                                    [&](const auto& entry) { return entry.first == face.path; });
    FcPattern* pattern = nullptr;
    if (found != described.end()) {
        pattern = std::exchange(found->second, nullptr);
    } else {
        // Not described in advance (no thread): described now.
        FT_Library library = nullptr;
        if (FT_Init_FreeType(&library) == 0) {
            pattern = describe(library, face);
            FT_Done_FreeType(library);
        }
    }
    if (pattern == nullptr)
        return false;
    // The configuration's own fonts, which no clearing of an application's
    // fonts removes.
    FcFontSet* fonts = FcConfigGetFonts(nullptr, FcSetSystem);
    if (fonts == nullptr || !FcFontSetAdd(fonts, pattern)) {
        FcPatternDestroy(pattern);
        return false;
    }
    return true;
}

bool embeddedFaceNeeded(const QString&) {
    return true;
}

void setUniformRendering(QFont& font) {
    font.setHintingPreference(QFont::PreferVerticalHinting);
    font.setStyleStrategy(
        static_cast<QFont::StyleStrategy>(font.styleStrategy() | QFont::NoSubpixelAntialias));
}

void useUniformApplicationFont() {
    QApplication::setFont(toQFont(Font{.name = "Arial", .points = 9}));
}

} // namespace zolvaro::detail
