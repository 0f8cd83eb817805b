// The single-instance lock and the private scratch directory.
#include "markup/file_system_path.h"
#include "support/scratch_directory.h"
#include "system/process_environment.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zolvaro {
namespace {

TEST(SingleInstance, OneHolderPerExecutablePathUntilItLetsGo) {
    const std::string path = "/opt/tests/Lock" + std::to_string(::getpid()) + ".exe";
    {
        SingleInstanceLock first;
        ASSERT_EQ(first.claim(path), InstanceClaim::Acquired);
        SingleInstanceLock second;
        EXPECT_EQ(second.claim(path), InstanceClaim::HeldElsewhere);
        SingleInstanceLock other;
        EXPECT_EQ(other.claim(path + ".other"), InstanceClaim::Acquired)
            << "different files run side by side";
    }
    SingleInstanceLock again;
    EXPECT_EQ(again.claim(path), InstanceClaim::Acquired) << "the lock died with its holder";
}

TEST(SingleInstance, LockFileNames) {
    EXPECT_EQ(SingleInstanceLock::lockFileName("/home/u/Physics.exe"), "_home_u_Physics.exe");
    EXPECT_EQ(SingleInstanceLock::lockFileName("C:\\T\\a.exe"), "C:_T_a.exe");
    const std::string deep = "/" + std::string(300, 'd') + "/Physics.exe";
    const std::string name = SingleInstanceLock::lockFileName(deep);
    EXPECT_EQ(name.size(), 200u);
    EXPECT_EQ(name.substr(name.size() - 11), "Physics.exe");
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
    EXPECT_EQ(status.st_mode & 0777, 0700u);

    // Links inside pointing at a file and a folder of the user's elsewhere:
    // the links go, what they point at stays; the office suite's folders
    // inside go with everything in them.
    const auto outside = toFileSystemPath(second) / "keep.txt";
    std::ofstream(outside) << "keep";
    const auto directory = toFileSystemPath(first);
    std::ofstream(directory / "page.htm") << "page";
    std::filesystem::create_symlink(outside, directory / "link.htm");
    std::filesystem::create_directory_symlink(toFileSystemPath(second), directory / "linked");
    std::filesystem::create_directories(directory / "profile" / "user");
    std::ofstream(directory / "profile" / "user" / "registrymodifications.xcu") << "x";
    EXPECT_TRUE(removePrivateTemporaryDirectory(first));
    EXPECT_FALSE(std::filesystem::exists(directory));
    EXPECT_TRUE(std::filesystem::exists(outside));
    EXPECT_TRUE(removePrivateTemporaryDirectory(second));
}

// A real process that makes a scratch directory with a page in it, reports
// the directory's path through a pipe and then waits to be killed.
class ScratchHolder {
public:
    ScratchHolder() {
        int ends[2];
        EXPECT_EQ(::pipe(ends), 0);
        process_ = ::fork();
        if (process_ == 0) {
            ::close(ends[0]);
            const std::string made = createPrivateTemporaryDirectory();
            std::ofstream(toFileSystemPath(made) / "page.htm") << "page";
            const std::string line = made + "\n";
            if (::write(ends[1], line.data(), line.size()) < 0)
                ::_exit(1);
            for (;;)
                ::pause();
        }
        ::close(ends[1]);
        char buffer[512];
        std::string line;
        ssize_t count = 0;
        while (line.find('\n') == std::string::npos &&
               (count = ::read(ends[0], buffer, sizeof buffer)) > 0)
            line.append(buffer, static_cast<std::size_t>(count));
        ::close(ends[0]);
        directory_ = toFileSystemPath(line.substr(0, line.find('\n')));
    }
    ScratchHolder(const ScratchHolder&) = delete;
    ScratchHolder& operator=(const ScratchHolder&) = delete;
    ~ScratchHolder() { killNow(); }

    // Ends the process as a crash would: nothing of ours runs.
    void killNow() {
        if (process_ <= 0)
            return;
        ::kill(process_, SIGKILL);
        ::waitpid(process_, nullptr, 0);
        process_ = 0;
    }
    const std::filesystem::path& directory() const { return directory_; }

private:
    pid_t process_ = 0;
    std::filesystem::path directory_;
};

TEST(PrivateTemporaryDirectory, OnlyAbandonedDirectoriesOfOursAreReclaimed) {
    const testing::ScratchDirectory scratch{testing::TemporaryFolder::Private};
    namespace fs = std::filesystem;
    ScratchHolder live;
    ScratchHolder killed;
    ASSERT_TRUE(fs::exists(killed.directory() / privateDirectoryLockName));
    killed.killNow();
    const std::string own = createPrivateTemporaryDirectory();
    ASSERT_FALSE(own.empty());

    // Look-alikes that must stay: a directory being made (no lock file yet),
    // one of another name with a free lock file, and a link to a directory
    // with a free lock file.
    const fs::path base = scratch.temporary();
    fs::create_directory(base / "zolvaro-Making");
    const fs::path other = base / "zolvaro-notours";
    fs::create_directory(other);
    std::ofstream(other / privateDirectoryLockName) << "";
    fs::create_directory_symlink(other, base / "zolvaro-Linked");

    EXPECT_EQ(removeAbandonedPrivateTemporaryDirectories(), 1);
    EXPECT_FALSE(fs::exists(killed.directory())) << "the killed process's pages are reclaimed";
    EXPECT_TRUE(fs::exists(live.directory() / "page.htm")) << "a live process keeps its pages";
    EXPECT_TRUE(fs::exists(toFileSystemPath(own))) << "our own directory is locked by us";
    EXPECT_TRUE(fs::exists(base / "zolvaro-Making"));
    EXPECT_TRUE(fs::exists(other / privateDirectoryLockName));
    EXPECT_TRUE(fs::is_symlink(base / "zolvaro-Linked"));

    live.killNow();
    EXPECT_TRUE(removePrivateTemporaryDirectory(own));
    EXPECT_EQ(removeAbandonedPrivateTemporaryDirectories(), 1);
    EXPECT_FALSE(fs::exists(live.directory()));
}

} // namespace
} // namespace zolvaro
