// The start of the program; see main_entry.h.
//
// Dates are read and written as dd.mm.yyyy and every text is Windows-1251
// throughout the program (markup/text.h, markup/windows1251.h), so nothing
// needs to be switched here; tool-tips are the toolkit's.
#include "app/main_entry.h"

#include "creator/creator_window.h"
#include "markup/colour_schemes.h"
#include "markup/file_system_path.h"
#include "markup/shared_settings.h"
#include "markup/windows1251.h"
#include "runner/runner_window.h"
#include "runner/session/runner_state.h"
#include "shell/button_colours.h"
#include "shell/button_painter.h"
#include "shell/message_dialog.h"
#include "shell/state/process_state.h"
#include "system/process_environment.h"
#include "toolkit/toolkit.h"

#include <filesystem>
#include <system_error>

namespace zolvaro {

namespace {

// The runner, reading its test from the executable it was started as.
void runTestOf(const std::string& executablePath) {
    runnerState().testModulePath = executablePath;
    RUNTEST();
}

} // namespace

int MAIN(const std::string& executablePath) {
    SingleInstanceLock lock;
    if (lock.claim(executablePath) == InstanceClaim::HeldElsewhere) {
        // The program's own dialog, in the colours of its role, above the
        // window of the running copy.
        ProcessState paths;
        setExecutablePaths(paths, executablePath);
        const Role role = roleForFileName(paths.FILESTART);
        if (role == Role::Creator)
            sharedSettings().ACLR = creatorColourScheme;
        setButtonColours(role);
        installShellPainting();
        MSG2(std::string(productName), "Программа уже запущена"_cp1251);
        return 0;
    }
    ProcessState& state = processState();
    state = ProcessState{};
    setExecutablePaths(state, executablePath);
    // The scratch directories of runners killed or logged out are reclaimed.
    removeAbandonedPrivateTemporaryDirectories();
    state.PATHTMP = createPrivateTemporaryDirectory();
    std::error_code ignored;
    std::filesystem::current_path(toFileSystemPath(state.PATHAPP), ignored);
    const Role role = roleForFileName(state.FILESTART);
    state.CTITAPP = mainWindowTitle(role, state.FILESTART);
    if (role == Role::Creator)
        CREATETEST();
    else
        runTestOf(state.FILESTARTFULL);
    if (!state.PATHTMP.empty())
        removePrivateTemporaryDirectory(state.PATHTMP);
    return 0;
}

int MAIN() {
    return MAIN(runningExecutablePath());
}

} // namespace zolvaro
