// RUNGENER on the creator window's controls, headless: the paths come from
// the boxes, messages and the confirmation appear in the message dialog, the
// progress label shows while the document is processed, stop boxes show a
// failed resource, and the creator's own places (master, settings file,
// output directory) are used.
#include "creator/create_settings.h"
#include "creator/creator_controls.h"
#include "creator/rungener.h"
#include "markup/file_system_path.h"
#include "markup/windows1251.h"
#include "platform/toolkit.h"
#include "shell/message_dialog.h"
#include "shell/process_state.h"
#include "shell/shell_fixture.h"
#include "support/scratch_directory.h"
#include "support/toolkit_testing.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace zolvaro {
namespace {

namespace fs = std::filesystem;
using testing::ScratchDirectory;
using testing::writeWholeFile;

// One question with the numeric answer 4. The header's numbers come back in the confirmation: 1
// question, 10 minutes, 0 chosen. The literal is converted to windows-1251, as are the Cyrillic
// texts the tests compare with.
const std::string validBody = "[HEADER]Механика:1:10:0[HEADER][RESULT]50=5:1=2[RESULT]"
                              "[QUE][TEXT]Сколько будет два плюс два? Ответ числом.[TEXT]"
                              "[ANSW]N4[ANSW][QUE]"_cp1251;

// One dialog as the author saw it.
struct Dialog {
    std::string text;
    std::string firstButton;
    // Empty when the dialog has no second button; the fixture takes that to mean a plain message
    // instead of a question.
    std::string secondButton;
};

// Replaces the office conversion with a callback that returns validBody, and answers dialogs and
// stop boxes from handlers. RUNGENER can therefore run to its end inside a test's call, and the
// test judges what the handlers recorded and which files are left on disk.
class RungenerTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        fs::create_directory(scratch.path() / "READYTEST");
        fs::create_directory(scratch.path() / "exts");
        // A recognisable beginning: the built executable must start with these bytes, which shows
        // that it was copied from this file.
        writeWholeFile(scratch.file("Zolvaro.exe"), "master");
        writeWholeFile(scratch.file("Physics.doc"), "document");
        // Copied before the paths below are changed, so that TearDown can put the earlier state
        // back.
        savedProcess = processState();
        // The creator runs in its own directory, where the bracket
        // normalisation leaves its copy.
        savedDirectory = fs::current_path();
        fs::current_path(scratch.path());
        processState().FILESTARTFULL = scratch.file("Zolvaro.exe");
        processState().PATHAPP = scratch.prefix();
        processState().PATHTMP = scratch.folder("exts");
        CreatorState& creator = creatorState();
        // Resets what an earlier test left, such as a running activity. It has to come before the
        // assignments below, which it would otherwise wipe out.
        creator = CreatorState{};
        creator.PATHRESULT = scratch.folder("READYTEST");
        creator.AINI.Ole = 2;
        // Runs in the middle of RUNGENER, so it can record things that are gone again once the
        // build returns: the label's text and the work folder.
        creator.convert = [this](OfficeSuite, const std::string&,
                                 const ConversionDirectories& directories,
                                 const ConversionProgress& progress) {
            progress(std::chrono::milliseconds(0));
            workFolders.push_back(directories.PATHTMP);
            workFolderExisted.push_back(fs::is_directory(toFileSystemPath(directories.PATHTMP)));
            labelWhileConverting = GETPROPERTY(creatorWindowName, progressLabel, "Value").text();
            // The file name is appended directly, so PATHRESULT has to end in a separator. Without
            // the bundle the returned body is still valid, so the build gets past the confirmation
            // and fails only afterwards.
            if (writeBundle)
                writeWholeFile(directories.PATHRESULT + "imgtest", "bundle");
            return ConvertedDocument{validBody, "", {}};
        };
        DEFINEWINDOW(creatorWindowName, {0, 0, 800, 520}, {});
        DEFINEBROWSEBOX(creatorWindowName, testFileBox, {180, 85, 410, 25}, {});
        DEFINEBROWSEBOX(creatorWindowName, protocolFileBox, {180, 120, 410, 25}, {});
        DEFINELABEL(creatorWindowName, progressLabel, {180, 150, 410, 20}, {});
        ENDWINDOW();
        testing::showWindow(creatorWindowName);
        // Sees every window shown but handles only the message dialog. The texts are recorded
        // before the click that answers it.
        testing::onWindowShown([this](const std::string& window) {
            if (window != messageDialogName)
                return;
            dialogs.push_back(
                {GETPROPERTY(messageDialogName, messageText, "Value").text(),
                 GETPROPERTY(messageDialogName, messageFirstButton, "Caption").text(),
                 propertyIfPresent(messageDialogName, messageSecondButton, "Caption").text()});
            // Only a dialog with two buttons can be refused. With confirmBuild false the
            // confirmation gets its second button, while a one-button message still gets its
            // first.
            const bool question = !dialogs.back().secondButton.empty();
            testing::click(messageDialogName,
                           question && !confirmBuild ? messageSecondButton : messageFirstButton);
        });
        testing::answerMessageBoxes([this](const std::string& text, const std::string& title) {
            stopBoxes.push_back(title + ":" + text);
        });
    }
    void TearDown() override {
        testing::answerMessageBoxes({});
        // Also drops the convert callback, which holds a pointer to this fixture.
        creatorState() = CreatorState{};
        processState() = savedProcess;
        // Leaves the scratch directory while it still exists; the member is destroyed only after
        // TearDown.
        fs::current_path(savedDirectory);
        ShellTest::TearDown();
    }
    void typePaths(const std::string& test, const std::string& protocol) {
        SETPROPERTY(creatorWindowName, testFileBox, "Value", test);
        SETPROPERTY(creatorWindowName, protocolFileBox, "Value", protocol);
    }

    ScratchDirectory scratch;
    ProcessState savedProcess;
    fs::path savedDirectory;
    std::vector<Dialog> dialogs;
    std::vector<std::string> stopBoxes;
    std::string labelWhileConverting;
    std::vector<std::string> workFolders; // PATHTMP of each conversion
    std::vector<bool> workFolderExisted;
    // Set these two before calling RUNGENER; the handlers read them while it runs.
    bool confirmBuild = true;
    bool writeBundle = true;
};

TEST_F(RungenerTest, BuildsTheDocumentOfTheBoxAfterTheConfirmation) {
    // The blanks around the path must not survive: the settings and the creator state are checked
    // for the bare path.
    typePaths("  " + scratch.file("Physics.doc") + " ", "");
    RUNGENER();
    EXPECT_EQ(labelWhileConverting, "*** Идет обработка ***"_cp1251);
    EXPECT_EQ(GETPROPERTY(creatorWindowName, progressLabel, "Value").text(), "");
    // The confirmation comes first, then the success message. The assertion stops the test before
    // the indexing below could run past the end.
    ASSERT_EQ(dialogs.size(), 2u);
    EXPECT_EQ(dialogs[0].text, "\"Механика\"\r\nВопросов - 1  Выбрано - 0  Время - 10min\r\n"
                               "Протокол - отсутствует"_cp1251);
    EXPECT_EQ(dialogs[0].firstButton, "Продолжить"_cp1251);
    EXPECT_EQ(dialogs[0].secondButton, "Отмена"_cp1251);
    // Named after the document: Physics.doc becomes Physics.exe in the result folder.
    const std::string executable = scratch.file("READYTEST/Physics.exe");
    EXPECT_EQ(dialogs[1].text, "Исполняемый файл создан!\r\n"_cp1251 + executable);
    EXPECT_EQ(dialogs[1].firstButton, "Ok");
    // A copy of the running program (FILESTARTFULL) with the resources behind.
    EXPECT_TRUE(testing::readWholeFile(executable).starts_with("master"));
    EXPECT_TRUE(stopBoxes.empty());
    // The settings beside the program, the state left for the window.
    const CreatorSettings saved = READGENCFG(scratch.path());
    ASSERT_TRUE(saved.paths);
    EXPECT_EQ(saved.paths->CFILETEST, scratch.file("Physics.doc"));
    EXPECT_EQ(creatorState().CFILETEST, scratch.file("Physics.doc"));
    // An empty protocol box is stored as this word, and the confirmation reports the protocol as
    // absent.
    EXPECT_EQ(creatorState().CFORMPROT, "NOTPROT");
    EXPECT_TRUE(creatorState().CTHEME.starts_with("INITEST 1,1,1,1,1,1,1,1,1, 1,1,2,0 INITEST"));
    // Written to the current directory, which is why SetUp changes into the scratch directory.
    EXPECT_TRUE(fs::exists(scratch.path() / "ccccc.htm"));
    EXPECT_TRUE(fs::is_empty(scratch.path() / "exts"));
}

TEST_F(RungenerTest, EachBuildWorksInAFolderOfItsOwnThatIsGoneAfterwards) {
    typePaths(scratch.file("Physics.doc"), "");
    RUNGENER();
    RUNGENER();
    ASSERT_EQ(workFolders.size(), 2u);
    EXPECT_NE(workFolders[0], workFolders[1]);
    for (std::size_t build = 0; build < 2; ++build) {
        EXPECT_TRUE(workFolders[build].starts_with(scratch.folder("exts"))) << workFolders[build];
        // A folder below exts, not exts itself, because the folder is removed after the build
        // while exts stays.
        EXPECT_NE(workFolders[build], scratch.folder("exts"));
        EXPECT_EQ(workFolders[build].back(), pathSeparator) << workFolders[build];
        EXPECT_TRUE(workFolderExisted[build]);
    }
    EXPECT_TRUE(fs::is_empty(scratch.path() / "exts"));
}

TEST_F(RungenerTest, NoBuildStartsWhileOneRuns) {
    typePaths(scratch.file("Physics.doc"), "");
    // Set by hand to stand for a build in progress. RUNGENER must return without converting or
    // showing a dialog, and must leave the flag as it found it.
    creatorState().activity = BuildActivity::Running;
    RUNGENER();
    EXPECT_TRUE(workFolders.empty());
    EXPECT_TRUE(dialogs.empty());
    EXPECT_EQ(creatorState().activity, BuildActivity::Running);
}

TEST_F(RungenerTest, CancelledConfirmationWritesNothing) {
    confirmBuild = false;
    typePaths(scratch.file("Physics.doc"), "");
    RUNGENER();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_FALSE(dialogs[0].secondButton.empty());
    EXPECT_FALSE(fs::exists(scratch.path() / "READYTEST" / "Physics.exe"));
    // The settings file is checked too: a refused build must not save the paths either.
    EXPECT_FALSE(fs::exists(scratch.path() / "zolvaro.cfg"));
}

TEST_F(RungenerTest, FaultsAreShownInTheDialogAndStopBoxes) {
    typePaths("", "");
    RUNGENER();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].text, "Не был выбран файл теста."_cp1251);

    dialogs.clear();
    writeBundle = false;
    typePaths(scratch.file("Physics.doc"), "");
    RUNGENER();
    // The list is not cleared between the two runs, so comparing all of it also shows that the
    // empty path raised no stop box. The part before the colon is the box's title, the rest its
    // text.
    EXPECT_EQ(stopBoxes, std::vector<std::string>{"IMGTEST:         1"});
    ASSERT_EQ(dialogs.size(), 2u); // the confirmation, then the fault
    EXPECT_TRUE(dialogs[1].text.starts_with("Исполняемый файл не создан!"_cp1251));
    EXPECT_FALSE(fs::exists(scratch.path() / "READYTEST" / "Physics.exe"));
}

} // namespace
} // namespace zolvaro
