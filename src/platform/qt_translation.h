// Qt's own texts in Russian: the file dialog, the context menu of a text box,
// the standard buttons of message boxes. The program speaks Russian only, so
// the translation is installed whatever the system's language. Where it comes
// from is chosen by CMake: the Qt installation's translations folder
// (qt_translation_installed.cpp; Debian's qt6-translations-l10n), or a copy
// compiled into the program for the builds that carry their own Qt
// (qt_translation_embedded.cpp: the self-contained Linux tree and Windows).
#pragma once

class QTranslator;

namespace zolvaro::detail {

// Loads Qt's Russian translation (qtbase_ru.qm) into `translator`. False when
// there is none to load (the installation lacks it); Qt's texts stay English.
bool loadQtTranslation(QTranslator& translator);

// Installs the translation into the application that has just been made;
// does nothing when loadQtTranslation finds none. Called by ensureApplication.
void installQtTranslation();

} // namespace zolvaro::detail
