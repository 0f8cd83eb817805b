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

// Installs the translation into the application that has just been made,
// with the few texts of Qt's file dialog that qtbase_ru.qm lacks (a folder's
// type "Folder", "Drive", "File"); those are installed even where the
// translation itself is missing. Called by ensureApplication.
void installQtTranslation();

// The Russian locale's formats for Qt's own texts, dates and numbers, whatever
// the system's locale: Qt's default locale becomes Russian, and the time
// locale Qt reads from the environment for the file dialog's dates ("1 Jan"
// in the C locale) becomes ru_RU (LC_TIME; a set LC_ALL, which would override
// it, is moved to LANG). Called by ensureApplication before the application
// is made; the processes the program starts inherit the environment.
void useRussianFormats();

} // namespace zolvaro::detail
