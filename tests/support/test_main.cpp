// The main function of every test program. Window tests run on real widgets
// without a display: the offscreen platform and a private runtime directory
// are set here, so a test program runs headless whether CTest or a developer
// starts it. Settings already in the environment are kept.
#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/stat.h>

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const char* runtime = ZOLVARO_BINARY_DIR "/test-runtime";
    ::mkdir(runtime, 0700);
    ::chmod(runtime, 0700);
    ::setenv("XDG_RUNTIME_DIR", runtime, 0);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
