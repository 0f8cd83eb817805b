// zolvaro-build ended while it converts, as a real process: asked to end
// (SIGTERM, SIGHUP) it removes its scratch folders, with the copy of the
// teacher's document and its answer keys, and its office suite at once, and
// ends by that signal; killed outright with its suite, it leaves them behind
// only until the next start of any of our programs.
#include "support/process_sockets_posix.h"
#include "support/scratch_directory.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace zolvaro {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

const fs::path binaries = fs::path(ZOLVARO_BINARY_DIR) / "bin";
const fs::path examples = fs::path(ZOLVARO_SOURCE_DIR) / "examples";

// The folders of our suites' sockets that the processes `processes` listen on.
std::set<fs::path> socketFoldersOf(const std::vector<pid_t>& processes) {
    std::set<fs::path> folders;
    for (const fs::path& path : testing::socketPathsOf(processes))
        if (path.string().find("_zolvaro-") != std::string::npos)
            folders.insert(path.parent_path());
    return folders;
}

// Whether `folder` holds a scratch folder with the copy of the document.
bool holdsDocumentCopy(const fs::path& folder) {
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error))
        if (fs::exists(entry->path() / "tw.doc", error))
            return true;
    return false;
}

// zolvaro-build on the example, in the scratch directory's own temporary
// folder and cache, started in the background.
class BuildInProgress {
public:
    explicit BuildInProgress(const testing::ScratchDirectory& scratch) : scratch_(scratch) {
        const std::string program = (binaries / "zolvaro-build").string();
        const std::vector<std::string> arguments = {
            program, "--template", (examples / "protocol.rtf").string(),
            (examples / "physics.doc").string(), (scratch.path() / "out").string()};
        const std::string log = (scratch.path() / "build.log").string();
        process_ = ::fork();
        if (process_ == 0) {
            ::setenv("TMPDIR", scratch.temporary().c_str(), 1);
            ::setenv("XDG_CACHE_HOME", (scratch.path() / "cache").c_str(), 1);
            const int output = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(output, STDOUT_FILENO);
            ::dup2(output, STDERR_FILENO);
            std::vector<char*> argv;
            for (const std::string& argument : arguments)
                argv.push_back(const_cast<char*>(argument.c_str()));
            argv.push_back(nullptr);
            ::execv(program.c_str(), argv.data());
            ::_exit(127);
        }
    }
    BuildInProgress(const BuildInProgress&) = delete;
    BuildInProgress& operator=(const BuildInProgress&) = delete;
    ~BuildInProgress() {
        if (process_ > 0) {
            ::kill(process_, SIGKILL);
            ::waitpid(process_, nullptr, 0);
        }
        killTheSuite();
    }

    // Waits until the document's copy is there and the suite listens on its
    // pipe, to convert it; false when that never comes.
    bool awaitConversion() const {
        const auto deadline = Clock::now() + 60s;
        while (Clock::now() < deadline) {
            if (holdsDocumentCopy(scratch_.temporary()) &&
                !socketFoldersOf(suiteProcesses()).empty())
                return true;
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }
    std::vector<pid_t> suiteProcesses() const {
        return testing::processesMentioning((scratch_.path() / "cache").string());
    }
    // Sends `signal` and waits at most `patience` for the end: its wait
    // status, or -1 when it did not end in time.
    int endBy(int signal, std::chrono::milliseconds patience) {
        ::kill(process_, signal);
        const auto deadline = Clock::now() + patience;
        while (Clock::now() < deadline) {
            int status = 0;
            if (::waitpid(process_, &status, WNOHANG) == process_) {
                process_ = -1;
                return status;
            }
            std::this_thread::sleep_for(10ms);
        }
        return -1;
    }
    // Kills the suite and its driver as a logout does, and waits until they
    // are gone.
    void killTheSuite() const {
        for (int round = 0; round < 200; ++round) {
            const std::vector<pid_t> left = suiteProcesses();
            if (left.empty())
                return;
            for (const pid_t process : left)
                ::kill(process, SIGKILL);
            std::this_thread::sleep_for(10ms);
        }
    }

private:
    const testing::ScratchDirectory& scratch_;
    pid_t process_ = -1;
};

#define REQUIRE_OFFICE()                                                                           \
    if (std::system("command -v soffice >/dev/null") != 0)                                         \
    GTEST_SKIP() << "soffice is not installed"

TEST(BuildCommandEnded, AskedToEndItRemovesItsScratchFoldersAndSuiteAtOnce) {
    REQUIRE_OFFICE();
    for (const int signal : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        const testing::ScratchDirectory scratch{testing::TemporaryFolder::Private};
        BuildInProgress build(scratch);
        ASSERT_TRUE(build.awaitConversion())
            << testing::readFileIfPresent(scratch.path() / "build.log");
        const std::set<fs::path> pipeFolders = socketFoldersOf(build.suiteProcesses());
        ASSERT_FALSE(pipeFolders.empty());
        const int status = build.endBy(signal, 10s);
        ASSERT_NE(status, -1) << "still running";
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        EXPECT_TRUE(fs::is_empty(scratch.temporary()))
            << *fs::directory_iterator(scratch.temporary());
        EXPECT_TRUE(build.suiteProcesses().empty()) << "the suite has ended";
        for (const fs::path& folder : pipeFolders)
            EXPECT_FALSE(fs::exists(folder)) << folder;
        EXPECT_FALSE(fs::exists(scratch.path() / "out" / "physics.exe"));
    }
}

TEST(BuildCommandEnded, KilledWithItsSuiteItsLeftoversGoAtTheNextStartOfAnyOfOurPrograms) {
    REQUIRE_OFFICE();
    const testing::ScratchDirectory scratch{testing::TemporaryFolder::Private};
    std::set<fs::path> pipeFolders;
    {
        BuildInProgress build(scratch);
        ASSERT_TRUE(build.awaitConversion())
            << testing::readFileIfPresent(scratch.path() / "build.log");
        pipeFolders = socketFoldersOf(build.suiteProcesses());
        ASSERT_FALSE(pipeFolders.empty());
        ASSERT_NE(build.endBy(SIGKILL, 10s), -1);
        build.killTheSuite();
    }
    // What a build killed with its suite leaves: the copy of the document
    // with its keys, the suite's files, and the suite's pipe in the shared
    // temporary folder (where the start of another program of ours, a test
    // running beside this one, may remove it first).
    ASSERT_TRUE(holdsDocumentCopy(scratch.temporary()));
    // zolvaro-results is the start of a program of ours like any other.
    const std::string start = "TMPDIR='" + scratch.temporary().string() + "' '" +
                              (binaries / "zolvaro-results").string() + "' --help >/dev/null";
    ASSERT_EQ(std::system(start.c_str()), 0);
    EXPECT_TRUE(fs::is_empty(scratch.temporary())) << *fs::directory_iterator(scratch.temporary());
    for (const fs::path& folder : pipeFolders)
        EXPECT_FALSE(fs::exists(folder)) << folder;
}

TEST(BuildCommandNames, ADocumentNamedInAnotherEncodingIsBuiltUnderItsOwnName) {
    REQUIRE_OFFICE();
    const testing::ScratchDirectory scratch{testing::TemporaryFolder::Private};
    // "Физика" and "Тесты" in Windows-1251, as a stick from an older
    // computer brings them: no UTF-8.
    const fs::path folder = scratch.path() / "\xD2\xE5\xF1\xF2\xFB";
    fs::create_directory(folder);
    fs::copy_file(examples / "physics.doc", folder / "\xD4\xE8\xE7\xE8\xEA\xE0.doc");
    const std::string command =
        "TMPDIR='" + scratch.temporary().string() + "' XDG_CACHE_HOME='" +
        (scratch.path() / "cache").string() + "' '" + (binaries / "zolvaro-build").string() +
        "' '" + (folder / "\xD4\xE8\xE7\xE8\xEA\xE0.doc").string() + "' '" +
        (folder / "out").string() + "' >'" + (scratch.path() / "build.log").string() + "' 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0)
        << testing::readFileIfPresent(scratch.path() / "build.log");
    EXPECT_TRUE(fs::exists(folder / "out" / "\xD4\xE8\xE7\xE8\xEA\xE0.exe"))
        << testing::readFileIfPresent(scratch.path() / "build.log");
}

} // namespace
} // namespace zolvaro
