// Role decision, window titles and the executable's paths.
#include "shell/state/process_state.h"

#include <gtest/gtest.h>

namespace zolvaro {
namespace {

// Checks how the executable's file name decides the role and the window title, and how its full
// path is split. Case matters in the role: zolvaro.exe is a Runner, while Zolvaro.exe.bak still
// gives Creator. A Runner's title shows the name without .exe, or empty parentheses if it has no
// extension.
TEST(RoleDecision, OnlyTheExactMasterNameOpensTheCreator) {
    const struct {
        const char* fileName;
        Role role;
        const char* title;
    } cases[] = {
        {"Zolvaro.exe", Role::Creator, "Zolvaro-QX"},
        {"Zolvaro.exe.bak", Role::Creator, "Zolvaro-QX"},
        {"zolvaro.exe", Role::Runner, "Zolvaro-QX (zolvaro)"},
        {"Physics.exe", Role::Runner, "Zolvaro-QX (Physics)"},
        {"My.Test.exe", Role::Runner, "Zolvaro-QX (My.Test)"},
        {"Physics", Role::Runner, "Zolvaro-QX ()"},
        {"Zolvaro", Role::Runner, "Zolvaro-QX ()"},
        {"", Role::Runner, "Zolvaro-QX ()"},
    };
    for (const auto& testCase : cases) {
        const Role role = roleForFileName(testCase.fileName);
        EXPECT_EQ(role, testCase.role) << testCase.fileName;
        EXPECT_EQ(mainWindowTitle(role, testCase.fileName), testCase.title) << testCase.fileName;
    }
}

TEST(ExecutablePaths, SplitAtTheLastSeparator) {
    ProcessState state;
    setExecutablePaths(state, "/home/teacher/tests/Physics.exe");
    EXPECT_EQ(state.FILESTARTFULL, "/home/teacher/tests/Physics.exe");
    EXPECT_EQ(state.PATHAPP, "/home/teacher/tests/");
    EXPECT_EQ(state.FILESTART, "Physics.exe");

    // The same state is used again, so the directory from the first call must be replaced by an
    // empty one, not kept.
    setExecutablePaths(state, "Bare.exe");
    EXPECT_EQ(state.PATHAPP, "");
    EXPECT_EQ(state.FILESTART, "Bare.exe");
}

} // namespace
} // namespace zolvaro
