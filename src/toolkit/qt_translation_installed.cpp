// Qt's Russian translation from the Qt installation's translations folder
// (/usr/share/qt6/translations with Debian's qt6-translations-l10n).
#include "toolkit/qt_translation.h"

#include <QLibraryInfo>
#include <QTranslator>

namespace zolvaro::detail {

bool loadQtTranslation(QTranslator& translator) {
    return translator.load("qtbase_ru", QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

} // namespace zolvaro::detail
