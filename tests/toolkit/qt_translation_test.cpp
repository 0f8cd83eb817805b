// Qt's own texts speak Russian as the program does: the context menu of a text
// box, the standard buttons of a message box and a folder's type in the file
// dialog, once the toolkit has made the
// application (from the installation's translation, or from the copy compiled
// into a self-contained or Windows program).
#include "toolkit/fixture.h"

#include <QDialogButtonBox>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <memory>

namespace zolvaro {
namespace {

using QtTranslationTest = WindowTest;

TEST_F(QtTranslationTest, TextBoxMenusAndStandardButtonsAreRussian) {
    defineMainWindow(); // makes the application
    QLineEdit edit;
    edit.setText("текст");
    const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList texts;
    for (const QAction* action : menu->actions()) {
        if (!action->isSeparator())
            texts << action->text().section('\t', 0, 0); // without the shortcut
    }
    EXPECT_TRUE(texts.contains(QString::fromUtf8("&Копировать")))
        << texts.join(" | ").toStdString();
    EXPECT_TRUE(texts.contains(QString::fromUtf8("В&ставить"))) << texts.join(" | ").toStdString();

    const QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text().toStdString(), "Отмена");
}

TEST_F(QtTranslationTest, TheFileDialogCallsAFolderAFolderInRussian) {
    defineMainWindow();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    EXPECT_EQ(QFileIconProvider().type(QFileInfo(folder.path())).toStdString(), "Папка");
    EXPECT_EQ(QLocale().language(), QLocale::Russian);
}

} // namespace
} // namespace zolvaro
