// A fixture for the runner's window tests: a test executable in a scratch
// folder, the process state of a runner started from it, and helpers that
// act as the user would through the real controls. Every message the runner
// shows is recorded and answered with its first button. Each test keeps its
// session records in a state folder of its own, so that no session another
// test left running is offered to it.
#pragma once

#include "markup/shared_settings.h"
#include "markup/windows1251.h"
#include "platform/process_environment.h"
#include "platform/toolkit.h"
#include "runner/runner_controls.h"
#include "runner/runner_state.h"
#include "runner/runner_window.h"
#include "runner/test_executable.h"
#include "runner/test_loading.h"
#include "shell/message_dialog.h"
#include "shell/process_state.h"
#include "support/environment.h"
#include "support/scratch_directory.h"
#include "support/toolkit_testing.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace zolvaro {

class RunnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        previousDirectory_ = std::filesystem::current_path();
        // Beside the test program's own, emptied first: what the toolkit
        // learns of the folder once in a process stays valid after the test.
        const ::testing::TestInfo& test = *::testing::UnitTest::GetInstance()->current_test_info();
        const std::filesystem::path state =
            std::filesystem::path(ZOLVARO_BINARY_DIR) / "test-state" /
            (std::string(test.test_suite_name()) + "." + test.name());
        std::error_code ignored;
        std::filesystem::remove_all(state, ignored);
        for (const char* name : {"XDG_STATE_HOME", "LOCALAPPDATA"}) {
            const char* value = std::getenv(name);
            previousState_.emplace_back(name, value == nullptr ? "" : value);
            testing::setEnvironmentVariable(name, state.string());
        }
        folder = scratch.path() / "tests";
        std::filesystem::create_directory(folder);
        picture = (scratch.path() / "image001.gif").string();
        testing::writeWholeFile(picture, "GIF89a-picture-bytes");
        testing::onWindowShown([this](const std::string& window) {
            if (window != messageDialogName)
                return;
            messages.push_back(GETPROPERTY(messageDialogName, messageText, "Value").text());
            testing::click(messageDialogName, messageFirstButton);
        });
        testing::answerMessageBoxes([this](const std::string& text, const std::string& title) {
            boxes.emplace_back(text, title);
        });
        runnerState().random = &random;
    }

    void TearDown() override {
        testing::onWindowShown({});
        testing::answerMessageBoxes({});
        testing::releaseAllWindows();
        runnerState().random = &processRandomSource();
        runnerState().testModulePath.reset();
        if (!processState().PATHTMP.empty())
            removePrivateTemporaryDirectory(processState().PATHTMP);
        processState() = ProcessState{};
        std::filesystem::current_path(previousDirectory_);
        for (const auto& [name, value] : previousState_)
            testing::setEnvironmentVariable(name, value);
    }

    // Makes the test executable `name` in the scratch folder; the settings'
    // defaults are every option at 1.
    std::string makeExecutable(const SettingsFields& settings,
                               const std::string& tagged = testing::sampleTaggedText(),
                               const std::string& name = "Physics.exe") {
        const std::string path = (folder / name).string();
        EXPECT_TRUE(testing::makeTestExecutable(
            path, {testing::storedTestText(settings, tagged), "{\\rtf1 [FIO]}", {picture}}));
        return path;
    }

    // The process state of a runner started from `executable`, with a fresh
    // scratch directory.
    void startProcess(const std::string& executable) {
        ProcessState& process = processState();
        process = ProcessState{};
        setExecutablePaths(process, executable);
        process.PATHTMP = createPrivateTemporaryDirectory();
        process.CTITAPP = mainWindowTitle(Role::Runner, process.FILESTART);
        runnerState().testModulePath = executable;
    }

    // Loads the test of a new executable and shows its window on a screen
    // of the given size, as RUNTEST does.
    bool openRunner(const SettingsFields& settings,
                    const std::string& tagged = testing::sampleTaggedText(), int screenWidth = 800,
                    int screenHeight = 600) {
        startProcess(makeExecutable(settings, tagged));
        if (!PREPARERUNNER(runnerState(), screenWidth, screenHeight))
            return false;
        return BUILDRUNNERWINDOW(runnerState()) && testing::showWindow(runnerWindowName);
    }

    // What the user sees and does in "WinTest".
    static PropertyValue get(const std::string& control, const std::string& property) {
        return GETPROPERTY(runnerWindowName, control, property);
    }
    static std::string caption(const std::string& control) {
        return get(control, "Caption").text();
    }
    static bool enabled(const std::string& control) { return get(control, "Enabled").flag(); }
    static bool visible(const std::string& control) { return get(control, "Visible").flag(); }
    static bool exists(const std::string& control) {
        return ISCONTROLDEFINED(runnerWindowName, control);
    }
    static bool click(const std::string& control) {
        return testing::click(runnerWindowName, control);
    }
    static void typeInto(const std::string& control, const std::string& utf8) {
        EXPECT_TRUE(testing::type(runnerWindowName, control, utf8)) << control;
    }
    // Types a name (UTF-8) and presses "Start".
    static void startSession(const std::string& utf8Name = "Иванов И И") {
        typeInto(nameBox, utf8Name);
        EXPECT_TRUE(click(startButton));
    }
    // A double-click on a grid row: makes it current and opens its question.
    static bool openRow(int row) {
        return testing::doubleClickRow(runnerWindowName, questionGrid, row);
    }
    // The grid's labels, top to bottom.
    static std::vector<std::string> gridLabels() {
        std::vector<std::string> labels;
        const int count = get(questionGrid, "ItemCount").integer();
        for (int row = 1; row <= count; ++row)
            labels.push_back(
                GETPROPERTY(runnerWindowName, questionGrid, "Item", row).texts().at(1));
        return labels;
    }
    // The text of the page the HTML view shows.
    static std::string shownPage() { return runnerState().OACTIVEX.shownText(); }
    std::string scratchFile(std::string_view name) const {
        return processState().PATHTMP + std::string(name);
    }

    testing::ScratchDirectory scratch{testing::TemporaryFolder::Private};
    std::filesystem::path folder;
    std::string picture;
    std::vector<std::string> messages;                      // MSG2 texts, in order
    std::vector<std::pair<std::string, std::string>> boxes; // system boxes: text, title
    SeededRandomSource random{20261222};

private:
    std::filesystem::path previousDirectory_;
    std::vector<std::pair<std::string, std::string>> previousState_;
};

} // namespace zolvaro
