// Loading the system's font configuration in the background while the
// toolkit starts. On Linux the first text of the first window reads the
// whole font configuration (a few dozen configuration files and the font
// caches) before it can look up any face; begun on a thread of its own before
// the toolkit connects to the display, that reading is done, or under way,
// when the first text needs it. Windows has nothing to read in advance.
//
// Also the systems' differences in the program's own faces (embedded_fonts.h):
// where a stand-in is needed, and what makes text render alike everywhere.
#pragma once

#include <QFont>
#include <QString>
#include <thread>

namespace zolvaro::detail {

// Starts the reading when made; waits for its end when destroyed. A thread
// that cannot be started leaves the reading to the first text, as without
// this object; a reading that fails leaves it to the first text too, which
// then fails or succeeds as it would have.
class FontConfigurationLoading {
public:
    FontConfigurationLoading();
    ~FontConfigurationLoading();
    FontConfigurationLoading(const FontConfigurationLoading&) = delete;
    FontConfigurationLoading& operator=(const FontConfigurationLoading&) = delete;

private:
    std::thread thread_;
};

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
