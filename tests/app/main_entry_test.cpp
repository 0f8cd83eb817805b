// The start of the program: one process per executable file, the role by the
// file name, the working directory and the private scratch directory, and a
// test executable run from MAIN to its window and back.
#include "app/main_entry.h"
#include "creator/creator_controls.h"
#include "markup/file_system_path.h"
#include "runner/runner_controls.h"
#include "runner/runner_fixture.h"
#include "runner/session_recording.h"
#include "shell/message_dialog.h"
#include "shell/window_frames.h"

namespace zolvaro {
namespace {

using testing::namesIn;

using ProgramStart = RunnerTest;

TEST_F(ProgramStart, ASecondStartOfTheSameFileStopsWithAMessage) {
    const std::string executable = makeExecutable(SettingsFields{});
    SingleInstanceLock running;
    ASSERT_EQ(running.claim(executable), InstanceClaim::Acquired);
    // The program's own dialog, above the running copy's (full-screen) window.
    std::vector<std::string> shown;
    bool onTop = false;
    testing::onWindowShown([&](const std::string& window) {
        shown.push_back(window + ": " + GETPROPERTY(window, messageText, "Value").text());
        onTop = testing::staysOnTop(window);
        testing::click(window, messageFirstButton);
    });
    EXPECT_EQ(MAIN(executable), 0);
    EXPECT_EQ(shown, std::vector<std::string>{"WinMsg: Программа уже запущена"_cp1251});
    EXPECT_TRUE(onTop);
    EXPECT_TRUE(boxes.empty()) << "no plain box of the toolkit";
    EXPECT_FALSE(ISWINDOWDEFINED(runnerWindowName));
    EXPECT_TRUE(namesIn(scratch.temporary()).empty());
    // Another test executable runs beside it.
    const std::string other =
        makeExecutable(SettingsFields{}, testing::sampleTaggedText(), "Other.exe");
    testing::onWindowShown([](const std::string& window) {
        if (window == runnerWindowName)
            testing::pressHotKey(window, AltModifier, letterKey('X'));
    });
    EXPECT_EQ(MAIN(other), 0);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ProgramStart, TheMasterFileNameRunsTheCreatorAndAnyOtherTheRunner) {
    struct Case {
        const char* name;
        bool creator;    // the creator window opens (and is closed by its close button)
        std::string box; // otherwise what the program shows
    };
    // The manual beside the program, as a release has it.
    std::filesystem::create_directory(folder / "help");
    testing::writeWholeFile((folder / "help" / "index.html").string(), "<html></html>");
    for (const Case& test :
         {Case{"Zolvaro.exe", true, ""}, Case{"Zolvaro.exe.copy", true, ""},
          Case{"zolvaro.exe", false, "Error readres!"}, Case{"Physics", false, "Error readres!"}}) {
        boxes.clear();
        std::vector<std::string> shown;
        testing::onWindowShown([&shown](const std::string& window) {
            shown.push_back(window);
            if (window == creatorWindowName)
                testing::click(window, frameCloseButton);
        });
        const std::string path = (folder / test.name).string();
        ASSERT_TRUE(testing::makeTestExecutable(path, {}));
        EXPECT_EQ(MAIN(path), 0);
        if (test.creator) {
            EXPECT_EQ(shown, std::vector<std::string>{creatorWindowName}) << test.name;
            EXPECT_TRUE(boxes.empty()) << test.name;
            EXPECT_FALSE(ISWINDOWDEFINED(creatorWindowName)) << test.name;
        } else {
            ASSERT_EQ(boxes.size(), 1u) << test.name;
            EXPECT_EQ(boxes[0].first, test.box) << test.name;
        }
        EXPECT_EQ(std::filesystem::current_path(), folder) << test.name;
        EXPECT_TRUE(namesIn(scratch.temporary()).empty()) << test.name;
    }
    testing::onWindowShown({});
}

TEST_F(ProgramStart, ATestExecutableOpensItsWindowRunsASessionAndClosesClean) {
    const std::string executable = makeExecutable(SettingsFields{});
    struct Seen {
        std::string title, page;
        bool scratchMade = false;
        bool sessionRan = false;
        std::string exitMessage;
    } seen;
    testing::onWindowShown([&](const std::string& window) {
        if (window == messageDialogName) {
            seen.exitMessage = GETPROPERTY(messageDialogName, messageText, "Value").text();
            testing::click(messageDialogName, messageFirstButton);
            return;
        }
        // The window takes input once the offer of an interrupted session has run.
        testing::fireTimer(window, interruptedSessionTimer);
        seen.title = GETPROPERTY(window, "", "Caption").text();
        seen.page = runnerState().OACTIVEX.shownText();
        seen.scratchMade = std::filesystem::is_directory(toFileSystemPath(processState().PATHTMP));
        startSession();
        openRow(1);
        click(choiceLabel(2));
        seen.sessionRan = runnerState().LTEMA && runnerState().ABUTOT[1] == "1";
        // Refused while the session runs; possible again once it is over
        // (standing in for the end of the session here).
        testing::pressHotKey(window, AltModifier, letterKey('X'));
        ASSERT_TRUE(ISWINDOWDEFINED(window));
        runnerState().LTEMA = false;
        testing::pressHotKey(window, AltModifier, letterKey('X'));
    });
    EXPECT_EQ(MAIN(executable), 0);
    EXPECT_EQ(seen.title, "Zolvaro-QX (Physics)");
    EXPECT_NE(seen.page.find("Проверка знаний по физике."_cp1251), std::string::npos);
    EXPECT_TRUE(seen.scratchMade);
    EXPECT_TRUE(seen.sessionRan);
    EXPECT_EQ(seen.exitMessage, "Вы не закончили работу !"_cp1251);
    EXPECT_FALSE(ISWINDOWDEFINED(runnerWindowName));
    EXPECT_TRUE(namesIn(scratch.temporary()).empty());
    EXPECT_EQ(std::filesystem::current_path(), folder);
    EXPECT_TRUE(boxes.empty());
}

} // namespace
} // namespace zolvaro
