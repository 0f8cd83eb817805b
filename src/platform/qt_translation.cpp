// Installing Qt's Russian translation; where it is loaded from is in
// qt_translation_installed.cpp or qt_translation_embedded.cpp.
#include "platform/qt_translation.h"

#include <QCoreApplication>
#include <QTranslator>
#include <cassert>

namespace zolvaro::detail {

void installQtTranslation() {
    assert(QCoreApplication::instance() != nullptr);
    // Owned by the application, which is never destroyed (see ensureApplication).
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (loadQtTranslation(*translator))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

} // namespace zolvaro::detail
