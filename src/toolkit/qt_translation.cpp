// Installing Qt's Russian translation; where it is loaded from is in
// qt_translation_installed.cpp or qt_translation_embedded.cpp.
#include "toolkit/qt_translation.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>
#include <cassert>

namespace zolvaro::detail {

namespace {

// The file dialog's texts that Qt 6 moved to a context of its own, which
// qtbase_ru.qm does not have yet.
class FileDialogTexts : public QTranslator {
public:
    using QTranslator::QTranslator;

    bool isEmpty() const override { return false; }

    QString translate(const char* context, const char* sourceText, const char* = nullptr,
                      int = -1) const override {
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0)
            return {};
        static const struct {
            const char* english;
            const char* russian;
        } texts[] = {
            {"Folder", "Папка"},       {"File Folder", "Папка"}, {"Drive", "Диск"},
            {"File", "Файл"},          {"Shortcut", "Ярлык"},    {"Alias", "Псевдоним"},
            {"Unknown", "Неизвестно"},
        };
        for (const auto& text : texts) {
            if (qstrcmp(sourceText, text.english) == 0)
                return QString::fromUtf8(text.russian);
        }
        return {};
    }
};

} // namespace

void useRussianFormats() {
    const QByteArray all = qgetenv("LC_ALL");
    if (!all.isEmpty()) {
        if (qEnvironmentVariableIsEmpty("LANG"))
            qputenv("LANG", all);
        qunsetenv("LC_ALL");
    }
    qputenv("LC_TIME", "ru_RU.UTF-8");
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
}

void installQtTranslation() {
    assert(QCoreApplication::instance() != nullptr);
    // The translation installed below is asked first (the last installed is).
    QCoreApplication::installTranslator(new FileDialogTexts(QCoreApplication::instance()));
    // Owned by the application, which is never destroyed (see ensureApplication).
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (loadQtTranslation(*translator))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

} // namespace zolvaro::detail
