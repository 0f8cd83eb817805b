// The start of a test executable on POSIX systems: the runner's scratch
// directory is the user's alone by its permission bits (Windows closes it with
// a DACL instead; see tests/platform/process_environment_windows_test.cpp).
#include "app/main_entry.h"
#include "markup/file_system_path.h"
#include "runner/runner_fixture.h"
#include "shell/message_dialog.h"

#include <sys/stat.h>

namespace zolvaro {
namespace {

using ProgramStartOnPosix = RunnerTest;

TEST_F(ProgramStartOnPosix, TheScratchDirectoryIsClosedToOtherUsers) {
    const std::string executable = makeExecutable(SettingsFields{});
    unsigned scratchMode = 0;
    testing::onWindowShown([&](const std::string& window) {
        if (window == messageDialogName) {
            testing::click(messageDialogName, messageFirstButton);
            return;
        }
        struct stat status {};
        if (::stat(toFileSystemPath(processState().PATHTMP).c_str(), &status) == 0)
            scratchMode = status.st_mode & 0777;
        testing::pressHotKey(window, AltModifier, letterKey('X'));
    });
    EXPECT_EQ(MAIN(executable), 0);
    EXPECT_EQ(scratchMode, 0700u);
    EXPECT_FALSE(ISWINDOWDEFINED(runnerWindowName));
}

} // namespace
} // namespace zolvaro
