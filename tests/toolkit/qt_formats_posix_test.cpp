// The file dialog of Qt's own (on POSIX systems; Windows shows its own, in the
// user's formats) lists a folder with its type and date in Russian, whatever
// the system's locale: "Folder" and "1 Jan 2027 ..." in the C locale.
#include "toolkit/fixture.h"

#include <QDir>
#include <QEventLoop>
#include <QFileSystemModel>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

namespace zolvaro {
namespace {

using QtFormatsTest = WindowTest;

TEST_F(QtFormatsTest, TheFileDialogsListSaysFolderAndTheDateInRussian) {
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
}

} // namespace
} // namespace zolvaro
