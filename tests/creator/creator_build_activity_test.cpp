// The creator window while a real LibreOffice conversion runs: the window
// handles its events meanwhile, yet a second press on "Создать" starts no
// second build, and closing the window abandons the build, the suite stopped,
// without a dialog and without an executable. The presses come from a timer of
// the window, which fires while the conversion lets the window's events in.
// POSIX only: the close case starts the suite through a shell wrapper.
#include "creator/creator_controls.h"
#include "creator/creator_window.h"
#include "creator/rungener.h"
#include "markup/file_system_path.h"
#include "markup/windows1251.h"
#include "office/child_process.h"
#include "office/warm_office_suite.h"
#include "shell/message_dialog.h"
#include "shell/shell_fixture.h"
#include "shell/state/process_state.h"
#include "shell/window_frames.h"
#include "support/process_sockets_posix.h"
#include "support/scratch_directory.h"
#include "support/toolkit_testing.h"
#include "toolkit/toolkit.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <thread>

namespace zolvaro {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::ScratchDirectory;
using testing::writeWholeFile;

const std::string window = creatorWindowName;

// What a press from inside the conversion found.
struct PressDuringConversion {
    bool pressed = false;
    bool accepted = false;     // the click reached a shown control
    bool createEnabled = true; // "ButCreate" at that moment
    bool boxEnabled = true;    // "txtFP" at that moment
    std::string progress;      // "lblPr" at that moment
};

class CreatorBuildActivityTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        if (findExecutableProgram("soffice").empty())
            GTEST_SKIP() << "soffice is not installed";
        savedProcess = processState();
        savedDirectory = fs::current_path();
        processState().FILESTARTFULL = scratch.file("Zolvaro.exe");
        processState().PATHAPP = scratch.prefix();
        processState().PATHTMP = scratch.prefix() + "exts/";
        fs::create_directory(scratch.path() / "exts");
        writeWholeFile(scratch.file("Zolvaro.exe"), "master");
        fs::copy_file(fs::path(ZOLVARO_SOURCE_DIR) / "examples" / "physics.doc",
                      scratch.path() / "physics.doc");
        creatorState() = CreatorState{};
        testing::answerMessageBoxes([this](const std::string& text, const std::string& title) {
            dialogs.push_back(title + ":" + text);
        });
        testing::onWindowShown([this](const std::string& shown) {
            if (shown != messageDialogName)
                return;
            dialogs.push_back(GETPROPERTY(messageDialogName, messageText, "Value").text());
            testing::click(messageDialogName, messageFirstButton);
        });
        prepareCreator();
        ASSERT_TRUE(buildCreatorWindow());
        ASSERT_TRUE(testing::showWindow(window));
        dialogs.clear(); // the manual's warnings of prepareCreator
        creatorState().office.progressInterval = 50ms;
        SETPROPERTY(window, testFileBox, "Value", scratch.file("physics.doc"));
    }
    void TearDown() override {
        testing::answerMessageBoxes({});
        ShellTest::TearDown();
        creatorState() = CreatorState{};
        processState() = savedProcess;
        fs::current_path(savedDirectory);
    }
    // A timer of the window that, once the conversion lets it fire, clicks
    // `control` and notes what the window showed then.
    void pressDuringConversion(const std::string& control) {
        defineTimer(window, "tmrPress", 100, [this, control] {
            SETPROPERTY(window, "tmrPress", "Enabled", false);
            press.pressed = true;
            press.createEnabled = GETPROPERTY(window, createButton, "Enabled").flag();
            press.boxEnabled = GETPROPERTY(window, testFileBox, "Enabled").flag();
            press.progress = GETPROPERTY(window, progressLabel, "Value").text();
            press.accepted = testing::click(window, control);
        });
    }
    std::set<std::string> namesIn(const fs::path& folder) {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.insert(fromFileSystemPath(entry.path().filename()));
        return names;
    }

    ScratchDirectory scratch;
    ProcessState savedProcess;
    fs::path savedDirectory;
    std::vector<std::string> dialogs;
    PressDuringConversion press;
};

TEST_F(CreatorBuildActivityTest, ASecondPressDuringTheConversionStartsNoSecondBuild) {
    pressDuringConversion(createButton);
    ASSERT_TRUE(testing::click(window, createButton));
    ASSERT_TRUE(press.pressed) << "the conversion let the window's events in";
    EXPECT_TRUE(press.accepted);
    EXPECT_EQ(press.progress, "*** Идет обработка ***"_cp1251);
    EXPECT_FALSE(press.createEnabled) << "the window shows that it takes no input";
    EXPECT_FALSE(press.boxEnabled);
    ASSERT_EQ(dialogs.size(), 2u) << (dialogs.empty() ? "" : dialogs.back());
    EXPECT_TRUE(dialogs[0].starts_with("\"")) << dialogs[0]; // the confirmation
    EXPECT_TRUE(dialogs[1].starts_with("Исполняемый файл создан!"_cp1251)) << dialogs[1];
    EXPECT_EQ(namesIn(scratch.path() / "READYTEST"), std::set<std::string>{"physics.exe"});
    EXPECT_TRUE(fs::is_empty(scratch.path() / "exts"));
    // The window takes input again.
    EXPECT_TRUE(GETPROPERTY(window, createButton, "Enabled").flag());
    EXPECT_TRUE(GETPROPERTY(window, optionPicture(questionOrderGroup, 2), "Enabled").flag());
    EXPECT_EQ(GETPROPERTY(window, progressLabel, "Value").text(), "");
}

TEST_F(CreatorBuildActivityTest, ClosingTheWindowDuringTheConversionAbandonsTheBuild) {
    // LibreOffice started through a wrapper that notes its process and waits
    // first, so that the close surely comes while the suite runs.
    const fs::path wrapper = scratch.path() / "slow-soffice";
    writeWholeFile(wrapper, "#!/bin/sh\necho $$ > \"" + scratch.file("suite.pid") +
                                "\"\nsleep 5\nexec soffice \"$@\"\n");
    fs::permissions(wrapper, fs::perms::owner_all);
    creatorState().office.program = wrapper.string();
    pressDuringConversion(frameCloseButton);
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(testing::click(window, createButton));
    ASSERT_TRUE(press.pressed);
    EXPECT_TRUE(press.accepted) << "the close button takes input while a build runs";
    EXPECT_FALSE(isWindowDefined(window));
    EXPECT_TRUE(dialogs.empty()) << dialogs.front();
    EXPECT_TRUE(fs::is_empty(scratch.path() / "READYTEST"));
    EXPECT_TRUE(fs::is_empty(scratch.path() / "exts"));
    EXPECT_FALSE(fs::exists(scratch.path() / "zolvaro.cfg"));
    EXPECT_LT(std::chrono::steady_clock::now() - started, 4s) << "the suite was stopped";
    const pid_t suite = std::stoi(testing::readWholeFile(scratch.file("suite.pid")));
    EXPECT_NE(::kill(suite, 0), 0) << "the suite's process is gone (and reaped)";
    EXPECT_EQ(creatorState().activity, BuildActivity::Idle);
}

TEST_F(CreatorBuildActivityTest, TheWindowBuildsThroughItsWarmSuiteAndEndsItWhenItCloses) {
    if (std::system("/usr/bin/python3 -c 'import uno' 2>/dev/null") != 0)
        GTEST_SKIP() << "python3-uno is not installed";
    // The user's reused profile, in a cache folder of the test's own.
    const char* previous = std::getenv("XDG_CACHE_HOME");
    const std::string savedCache = previous == nullptr ? "" : previous;
    testing::setEnvironmentVariable("XDG_CACHE_HOME", scratch.file("cache"));
    startWarmOfficeSuite();
    testing::setEnvironmentVariable("XDG_CACHE_HOME", savedCache);
    std::shared_ptr<WarmOfficeSuite> suite = creatorState().office.warmSuite;
    ASSERT_TRUE(suite);
    for (int build = 0; build < 2; ++build) {
        ASSERT_TRUE(testing::click(window, createButton));
        ASSERT_EQ(dialogs.size(), 2u * (build + 1)) << dialogs.back();
        EXPECT_TRUE(dialogs.back().starts_with("Исполняемый файл создан!"_cp1251))
            << dialogs.back();
    }
    EXPECT_EQ(namesIn(scratch.path() / "READYTEST"),
              (std::set<std::string>{"physics.exe", "physics_1.exe"}));
    EXPECT_EQ(testing::readWholeFile(scratch.file("READYTEST/physics.exe")),
              testing::readWholeFile(scratch.file("READYTEST/physics_1.exe")));
    EXPECT_EQ(suite->form(), WarmSuiteForm::Warm);
    EXPECT_EQ(suite->starts(), 1);
    EXPECT_TRUE(fs::is_directory(scratch.path() / "cache/zolvaro/office-profile"));
    const long group = suite->suiteProcessGroup().value_or(0);
    ASSERT_GT(group, 1);
    suite.reset();
    ASSERT_TRUE(testing::click(window, frameCloseButton));
    EXPECT_FALSE(creatorState().office.warmSuite);
    bool suiteRuns = true;
    for (int look = 0; look < 100 && suiteRuns; ++look) {
        suiteRuns = testing::groupHasRunningProcesses(group);
        std::this_thread::sleep_for(20ms);
    }
    EXPECT_FALSE(suiteRuns) << "the suite ends with the window";
}

} // namespace
} // namespace zolvaro
