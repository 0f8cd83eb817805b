// Qt's Russian translation compiled into the program (the array generated
// from qtbase_ru.qm by cmake/EmbedFile.cmake), for a program that carries its
// own Qt and cannot count on the system's translations.
#include "toolkit/qt_translation.h"

#include <QTranslator>
#include <cstddef>

namespace zolvaro::detail {

extern const unsigned char embeddedQtTranslation[];
extern const std::size_t embeddedQtTranslation_size;

bool loadQtTranslation(QTranslator& translator) {
    return translator.load(embeddedQtTranslation, static_cast<int>(embeddedQtTranslation_size));
}

} // namespace zolvaro::detail
