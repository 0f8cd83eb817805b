// The systems' differences in the program's own faces (embedded_fonts.h):
// how the toolkit's fonts are prepared while it starts, how a face is
// registered, where a stand-in is needed and what makes text render alike
// everywhere.
//
// On Linux the toolkit finds its fonts through fontconfig. The system's
// configuration costs the first window most of its start: a few dozen rule
// files parsed, every installed font listed, and each font engine matched
// against all of them through every rule, although the windows draw only the
// program's own faces. So the program gives fontconfig a configuration of its
// own, made in memory before the application exists: the program's faces and
// a handful of rules, no font folder of the system and no rule file. A test
// then looks the same on every computer, whatever the system has installed
// or its configuration says, and its first frame pays only for the faces it
// draws. The faces are described (their character sets computed) on a thread
// of its own while the application connects to the display. Windows has
// nothing to prepare and keeps its own faces where it has them.
#pragma once

#include <QByteArray>
#include <QFont>
#include <QString>
#include <string_view>
#include <thread>
#include <vector>

namespace zolvaro::detail {

// A face the program carries: its resource path and its bytes (where the
// program's image holds them, or an unpacked copy).
struct EmbeddedFace {
    std::string_view path;
    QByteArray data;
};

// Prepares the toolkit's fonts while the application starts: made before the
// application object, destroyed (which waits for the thread) once it exists,
// before installEmbeddedFonts and before any text is laid out. On Linux it makes the program's own
// font configuration current and describes `faces` on a thread. Where the configuration or the
// thread cannot be made, the system's configuration is read on the thread instead (as the toolkit
// would read it at the first text), or nothing is done; registerEmbeddedFace then registers the
// faces through the toolkit as an application's fonts.
class FontConfigurationLoading {
public:
    explicit FontConfigurationLoading(std::vector<EmbeddedFace> faces);
    ~FontConfigurationLoading();
    FontConfigurationLoading(const FontConfigurationLoading&) = delete;
    FontConfigurationLoading& operator=(const FontConfigurationLoading&) = delete;

private:
    std::thread thread_;
};

// Makes `face` one of the toolkit's fonts; false when it is refused (no
// face in the data). After the application exists and before the first text
// is laid out.
bool registerEmbeddedFace(const EmbeddedFace& face);

// Whether the embedded stand-in for `systemFamily` ("Times New Roman",
// "Arial", "Courier New", "Verdana") is to be registered: always on Linux,
// where what the system gives for the name depends on what is installed; on
// Windows only where the system lacks the family.
bool embeddedFaceNeeded(const QString& systemFamily);

// Sets on `font` what the system's font configuration would otherwise decide
// per machine: on Linux slight hinting (fontconfig's and Debian's default) and
// greyscale antialiasing, never subpixel colours; on Windows nothing.
void setUniformRendering(QFont& font);

// The application's default font (message boxes, the file dialog): on Linux
// the stand-in for Arial at 9 points, which the desktop's font would
// otherwise replace; Windows keeps its own. After installEmbeddedFonts has
// registered the faces.
void useUniformApplicationFont();

} // namespace zolvaro::detail
