// Windows has no font configuration to read in advance, and keeps its own
// faces where it has them; see font_configuration.h.
#include "toolkit/font_configuration.h"

#include <QFontDatabase>

namespace zolvaro::detail {

FontConfigurationLoading::FontConfigurationLoading() = default;

FontConfigurationLoading::~FontConfigurationLoading() = default;

bool embeddedFaceNeeded(const QString& systemFamily) {
    return !QFontDatabase::hasFamily(systemFamily);
}

void setUniformRendering(QFont&) {}

void useUniformApplicationFont() {}

} // namespace zolvaro::detail
