// The font configuration read in advance through fontconfig, the library
// through which the toolkit finds its fonts on Linux, and the Linux form of
// the program's own faces; see font_configuration.h.
#include "toolkit/font_configuration.h"
#include "toolkit/internal.h"

#include <QApplication>
#include <fontconfig/fontconfig.h>
#include <system_error>

namespace zolvaro::detail {

FontConfigurationLoading::FontConfigurationLoading() {
    try {
        // Loads the configuration once for the process: a later call, the
        // toolkit's own included, finds it loaded (or loads it itself when
        // this one failed).
        thread_ = std::thread([] { FcInit(); });
    } catch (const std::system_error&) {
    }
}

FontConfigurationLoading::~FontConfigurationLoading() {
    if (thread_.joinable())
        thread_.join();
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
