// The main function of every test program. Window tests run on real widgets
// without a display: the offscreen platform (with the system's fonts) and a
// private runtime directory are set here, and a state folder of the test
// process's own (where runners keep their session records), emptied when it
// ends, so that no session a test leaves unfinished takes a record slot of a
// later test, and a test program runs headless whether CTest or a developer
// starts it. Settings already in the environment
// are kept (the Wine of the Windows tree passes a program no QT_ variable).
#include "support/environment.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <system_error>

int main(int argc, char** argv) {
    using namespace zolvaro::testing;
    namespace fs = std::filesystem;
    setEnvironmentVariable("QT_QPA_PLATFORM", "offscreen", Overwrite::No);
    useTheSystemFontsOffscreen();
    const fs::path runtime = ZOLVARO_BINARY_DIR "/test-runtime";
    std::error_code ignored;
    fs::create_directories(runtime, ignored);
    fs::permissions(runtime, fs::perms::owner_all, ignored);
    setEnvironmentVariable("XDG_RUNTIME_DIR", runtime.string(), Overwrite::No);
    const fs::path states = ZOLVARO_BINARY_DIR "/test-state";
    fs::create_directories(states, ignored);
    const fs::path state = makeUniqueDirectory(states, "process-");
    setEnvironmentVariable("XDG_STATE_HOME", state.string(), Overwrite::Yes);
    setEnvironmentVariable("LOCALAPPDATA", state.string(), Overwrite::Yes);
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    fs::remove_all(state, ignored);
    return result;
}
