// The system dialogs behind GETFILE and the message boxes, answered as they
// open; and the clickable kinds that open them (browse button, hyperlink,
// picture).
#include "markup/file_system_path.h"
#include "markup/windows1251.h"
#include "support/scratch_directory.h"
#include "toolkit/fixture.h"
#include "toolkit/internal.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>
#include <QUrl>
#include <filesystem>
#include <fstream>

namespace zolvaro {
namespace {

namespace fs = std::filesystem;

using DialogsTest = WindowTest;

// Runs `answer` on the modal dialog of type Dialog as soon as it is open.
template <typename Dialog>
void whenOpen(std::function<void(Dialog&)> answer) {
    QTimer::singleShot(0, [answer] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        answer(*dialog);
    });
}

// Qt's own dialogs while it lives: one the test can answer. A platform with
// dialogs of its own (windows, as under Xvfb) would show one that no test
// reaches; offscreen has none. What a user sees is left to the platform.
class QtOwnDialogs {
public:
    QtOwnDialogs() { QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, true); }
    ~QtOwnDialogs() { QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, false); }
    QtOwnDialogs(const QtOwnDialogs&) = delete;
    QtOwnDialogs& operator=(const QtOwnDialogs&) = delete;
};

// The path comes back as the system writes it ("\\" on Windows), whatever
// the dialog keeps inside; a Cyrillic folder name survives both ways.
TEST_F(DialogsTest, FileDialogOffersTheFiltersInTheStartFolderAndGivesThePath) {
    const QtOwnDialogs ownDialogs;
    const testing::ScratchDirectory scratch{testing::TemporaryFolder::Private};
    const fs::path folder = scratch.path() / u8"Тесты";
    fs::create_directories(folder);
    std::ofstream(folder / "physics.doc") << "x";
    QStringList filters;
    QString directory;
    whenOpen<QFileDialog>([&](QFileDialog& dialog) {
        filters = dialog.nameFilters();
        directory = dialog.directory().absolutePath();
        EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFile);
        dialog.selectFile(detail::toQt(fromFileSystemPath(folder / "physics.doc")));
        QMetaObject::invokeMethod(&dialog, "accept");
    });
    const std::string chosen =
        GETFILE({{"Файл теста (doc)"_cp1251, "*.doc"}}, "Open", directoryText(folder));
    EXPECT_EQ(chosen, fromFileSystemPath(folder / "physics.doc"));
    EXPECT_EQ(filters, QStringList{QString::fromUtf8("Файл теста (doc) (*.doc)")});
    EXPECT_EQ(fs::path(directory.toStdU16String()), folder);
    whenOpen<QFileDialog>([](QFileDialog& dialog) { dialog.reject(); });
    EXPECT_EQ(
        GETFILE({{"Файл протокол  (rtf)"_cp1251, "*.rtf"}}, "Open", fromFileSystemPath(folder)),
        "");
}

TEST_F(DialogsTest, MessageBoxesShowTheirTextTitleAndIcon) {
    for (const bool stop : {true, false}) {
        QString text, title;
        QMessageBox::Icon icon{};
        whenOpen<QMessageBox>([&](QMessageBox& box) {
            text = box.text();
            title = box.windowTitle();
            icon = box.icon();
            box.accept();
        });
        if (stop)
            MSGSTOP("Программа уже запущена"_cp1251, "Zolvaro-QX");
        else
            MSGBOX("Error readres!", "Warning");
        EXPECT_EQ(text, stop ? QString::fromUtf8("Программа уже запущена") : "Error readres!");
        EXPECT_EQ(title, stop ? "Zolvaro-QX" : "Warning");
        EXPECT_EQ(icon, stop ? QMessageBox::Critical : QMessageBox::NoIcon);
    }
}

TEST_F(DialogsTest, AModalWindowOfAProcessWithNoWindowShownStaysAboveOtherPrograms) {
    // A second start's message: nothing of the process on screen yet.
    ASSERT_TRUE(DEFINEMODALWINDOW("WinMsg", Placement{0, 0, 320, 110}, {}));
    ENDWINDOW();
    EXPECT_TRUE(testing::staysOnTop("WinMsg"));
    DOMETHOD("WinMsg", "", "Release");
    // A message over the program's own window stays among its windows, and
    // so does the main window itself.
    defineMainWindow();
    EXPECT_FALSE(testing::staysOnTop("WinTest"));
    showMainWindow();
    ASSERT_TRUE(DEFINEMODALWINDOW("WinMsg", Placement{0, 0, 320, 110}, {}));
    ENDWINDOW();
    EXPECT_FALSE(testing::staysOnTop("WinMsg"));
}

TEST_F(DialogsTest, BrowseButtonHyperlinkAndPictureRunTheirActions) {
    defineMainWindow();
    std::vector<std::string> seen;
    defineBrowseBox("WinTest", "txtFP", Placement{10, 10, 300, 25},
                    {.onBrowse = [&] { seen.push_back("browse " + actionControlName()); }});
    defineHyperlink("WinTest", "hlWWW", Placement{10, 50, 0, 0},
                    {.text = "zolvaro.example",
                     .address = "https://zolvaro.example/",
                     .onNotOpened = [&](const std::string& address) {
                         seen.push_back("not opened " + address);
                     }});
    defineImage("WinTest", "ImageTimer", Placement{10, 80, 16, 16},
                {.picture = "C1", .onClick = [&] { seen.push_back("picture"); }});
    defineImage("WinTest", "ImgBG0", Placement{30, 80, 16, 16}, {.picture = "f1"});
    showMainWindow();
    bool browserStarts = true;
    testing::answerAddressOpening([&](const std::string& address) {
        seen.push_back(address);
        return browserStarts;
    });
    testing::clickAt("WinTest", "txtFP", 290, 12); // the small button at the right end
    testing::click("WinTest", "hlWWW");
    testing::click("WinTest", "ImageTimer");
    testing::click("WinTest", "ImgBG0"); // takes no clicks
    browserStarts = false;
    testing::click("WinTest", "hlWWW");
    EXPECT_EQ(seen, (std::vector<std::string>{"browse txtFP", "https://zolvaro.example/", "picture",
                                              "https://zolvaro.example/",
                                              "not opened https://zolvaro.example/"}));
}

// A local file reaches the browser as a file URL whatever it is called ("#"
// and "%" included, which a browser's reading would take for URL syntax),
// with this system's separators; anything else is read as typed.
TEST(AddressUrl, LocalFilesBecomeFileUrlsAndOtherAddressesAreReadAsTyped) {
    const fs::path help = fs::temp_directory_path() / u8"Справка Δ #1 100%" / "index.html";
    const QUrl local = detail::addressUrl(fromFileSystemPath(help));
    EXPECT_TRUE(local.isLocalFile()) << local.toString().toStdString();
    const std::u8string generic = help.generic_u8string();
    EXPECT_EQ(local.toLocalFile(), QString::fromUtf8(reinterpret_cast<const char*>(generic.data()),
                                                     qsizetype(generic.size())));
    EXPECT_EQ(local.fragment(), QString());

    EXPECT_EQ(detail::addressUrl("www.example.org"), QUrl("http://www.example.org"));
    EXPECT_EQ(detail::addressUrl("https://zolvaro.example/a?b=1"),
              QUrl("https://zolvaro.example/a?b=1"));
}

} // namespace
} // namespace zolvaro
