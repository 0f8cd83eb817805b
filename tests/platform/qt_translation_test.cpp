// Qt's own texts speak Russian as the program does: the context menu of a text
// box and the standard buttons of a message box, once the toolkit has made the
// application (from the installation's translation, or from the copy compiled
// into a self-contained or Windows program).
#include "fixture.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QEventLoop>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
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

TEST_F(QtTranslationTest, TheFileDialogsColumnsSayFolderAndTheDateInRussian) {
    defineMainWindow();
    // What the file dialog's list shows for a folder: its type and the date
    // it was changed, "1 Jan 2027 ..." and "Folder" in the C locale.
    QTemporaryDir parent;
    ASSERT_TRUE(parent.isValid());
    ASSERT_TRUE(QDir(parent.path()).mkdir("Тесты"));
    QFileSystemModel model;
    QEventLoop loop;
    QObject::connect(&model, &QFileSystemModel::directoryLoaded, &loop, &QEventLoop::quit);
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    const QModelIndex root = model.setRootPath(parent.path());
    loop.exec();
    ASSERT_EQ(model.rowCount(root), 1);
    const QModelIndex folder = model.index(0, 0, root);
    EXPECT_EQ(model.data(folder.siblingAtColumn(2)).toString().toStdString(), "Папка");
    const QString date = model.data(folder.siblingAtColumn(3)).toString();
    EXPECT_TRUE(
        QRegularExpression("^\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d$").match(date).hasMatch())
        << date.toStdString();
    EXPECT_EQ(QLocale().language(), QLocale::Russian);
}

} // namespace
} // namespace zolvaro
