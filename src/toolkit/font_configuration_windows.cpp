// Windows has no font configuration to prepare, and keeps its own faces where
// it has them; see font_configuration.h.
#include "toolkit/font_configuration.h"

#include <QFontDatabase>

namespace zolvaro::detail {

FontConfigurationLoading::FontConfigurationLoading(std::vector<EmbeddedFace>) {}

FontConfigurationLoading::~FontConfigurationLoading() = default;

bool registerEmbeddedFace(const EmbeddedFace& face) {
    return !face.data.isEmpty() && QFontDatabase::addApplicationFontFromData(face.data) >= 0;
}

bool embeddedFaceNeeded(const QString& systemFamily) {
    return !QFontDatabase::hasFamily(systemFamily);
}

void setUniformRendering(QFont&) {}

void useUniformApplicationFont() {}

} // namespace zolvaro::detail
