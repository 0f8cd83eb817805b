// The single-instance lock and the private scratch directory.
#include "markup/file_system_path.h"
#include "platform/process_environment.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace zolvaro {
namespace {

// The process number in the path keeps test runs going on at the same time from competing for one
// lock.
TEST(SingleInstance, OneHolderPerExecutablePathUntilItLetsGo) {
    const std::string path = "/opt/tests/Lock" + std::to_string(::getpid()) + ".exe";
    {
        SingleInstanceLock first;
        ASSERT_EQ(first.claim(path), InstanceClaim::Acquired);
        SingleInstanceLock second;
        // Both holders live in this one process, so the lock has to tell objects apart and not
        // only processes.
        EXPECT_EQ(second.claim(path), InstanceClaim::HeldElsewhere);
        SingleInstanceLock other;
        EXPECT_EQ(other.claim(path + ".other"), InstanceClaim::Acquired)
            << "different files run side by side";
    }
    SingleInstanceLock again;
    EXPECT_EQ(again.claim(path), InstanceClaim::Acquired) << "the lock died with its holder";
}

TEST(SingleInstance, LockFileNames) {
    // Slashes and backslashes become underscores; the colon, the dot and the letter case stay.
    EXPECT_EQ(SingleInstanceLock::lockFileName("/home/u/Physics.exe"), "_home_u_Physics.exe");
    EXPECT_EQ(SingleInstanceLock::lockFileName("C:\\T\\a.exe"), "C:_T_a.exe");
    const std::string deep = "/" + std::string(300, 'd') + "/Physics.exe";
    const std::string name = SingleInstanceLock::lockFileName(deep);
    // The path has 313 characters: two slashes, 300 letters and the 11 of "Physics.exe". The name
    // is held to 200 and keeps the end of the path.
    EXPECT_EQ(name.size(), 200u);
    EXPECT_EQ(name.substr(name.size() - 11), "Physics.exe");
    // Cutting alone would give both paths the same last 200 characters, so the name must also
    // depend on the part that was cut away.
    EXPECT_NE(name, SingleInstanceLock::lockFileName("/" + std::string(301, 'd') + "/Physics.exe"));
}

TEST(PrivateTemporaryDirectory, IsNewClosedToOthersAndRemovedWithoutFollowingLinks) {
    const std::string first = createPrivateTemporaryDirectory();
    const std::string second = createPrivateTemporaryDirectory();
    ASSERT_FALSE(first.empty());
    ASSERT_EQ(first.back(), '/');
    EXPECT_NE(first, second);
    struct stat status {};
    ASSERT_EQ(::lstat(toFileSystemPath(first).c_str(), &status), 0);
    EXPECT_TRUE(S_ISDIR(status.st_mode));
    // The mask leaves out the file type bits, which st_mode holds as well.
    EXPECT_EQ(status.st_mode & 0777, 0700u);

    // A link inside pointing at a file of the user's elsewhere: the link goes,
    // the file stays.
    const auto outside = toFileSystemPath(second) / "keep.txt";
    std::ofstream(outside) << "keep";
    const auto directory = toFileSystemPath(first);
    std::ofstream(directory / "page.htm") << "page";
    std::filesystem::create_symlink(outside, directory / "link.htm");
    EXPECT_TRUE(removePrivateTemporaryDirectory(first));
    EXPECT_FALSE(std::filesystem::exists(directory));
    EXPECT_TRUE(std::filesystem::exists(outside));
    EXPECT_TRUE(removePrivateTemporaryDirectory(second));
}

} // namespace
} // namespace zolvaro
