// Results of a session whose test lies on a full disk or a read-only share:
// they go to the user's folder. Root ignores permission bits, so the test's
// folder is made full or read-only by a mount, in a mount namespace of a
// child process of its own (skipped where none can be made).
#include "markup/file_system_path.h"
#include "markup/windows1251.h"
#include "protocol/core/results_writing.h"
#include "storage/compressed_text.h"
#include "storage/resource_store.h"
#include "support/environment.h"
#include "support/scratch_directory.h"

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zolvaro {
namespace {

namespace fs = std::filesystem;

enum class Mounting { FullDisk, ReadOnly };

// Makes `folder` full or read-only in a new mount namespace of this process;
// false when that cannot be done.
bool mountOver(const fs::path& folder, Mounting mounting) {
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return false;
    if (mounting == Mounting::ReadOnly)
        return ::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
               ::mount(nullptr, folder.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY,
                       nullptr) == 0;
    if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k") != 0)
        return false;
    const int filler = ::open((folder / "filler").c_str(), O_WRONLY | O_CREAT, 0644);
    const std::string block(4096, 'x');
    while (filler >= 0 && ::write(filler, block.data(), block.size()) > 0) {
    }
    return filler >= 0;
}

// Runs writeSessionResults in a child process whose test folder is mounted
// over: the places the protocol and the record went ("skip" when no mount
// namespace could be made).
std::string resultPlacesUnder(const SessionResults& results, const fs::path& folder,
                              Mounting mounting) {
    int channel[2];
    if (::pipe(channel) != 0)
        return "no pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        std::string report = "skip";
        if (mountOver(folder, mounting)) {
            const SessionResultsOutcome outcome = writeSessionResults(results);
            report = std::to_string(static_cast<int>(outcome.protocolPlace)) + " " +
                     std::to_string(static_cast<int>(outcome.journalPlace));
        }
        [[maybe_unused]] const auto written = ::write(channel[1], report.data(), report.size());
        ::_exit(0);
    }
    ::close(channel[1]);
    std::string report;
    char buffer[64];
    for (long size; (size = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        report.append(buffer, static_cast<std::size_t>(size));
    ::close(channel[0]);
    ::waitpid(child, nullptr, 0);
    return report;
}

TEST(ResultsFallback, AFullDiskOrAReadOnlyShareSendsTheResultsToTheUsersFolder) {
    testing::ScratchDirectory scratch{testing::TemporaryFolder::Private};
    const fs::path testFolder = scratch.path() / "share";
    const fs::path home = scratch.path() / "home";
    fs::create_directories(testFolder);
    fs::create_directories(scratch.path() / "tmp");
    const fs::path module = scratch.path() / "module.exe";
    std::ofstream(module, std::ios::binary) << "MZ";
    ASSERT_EQ(
        STRINGTORES(fromFileSystemPath(module), "PROT", "TDATA", COMPRESSTEXT("{\\rtf1 SURNAME}")),
        0);
    SessionResults results;
    results.AUSER.resize(1);
    results.AUSER[0].verdict = Verdict::Right;
    results.facts.userName = "Петров"_cp1251;
    results.facts.title = "Физика"_cp1251;
    results.facts.askedCount = 1;
    results.FILESTARTFULL = fromFileSystemPath(testFolder / "Физика.exe");
    results.PATHAPP = fromFileSystemPath(testFolder) + "/";
    results.PATHTMP = fromFileSystemPath(scratch.path() / "tmp") + "/";
    results.testModulePath = fromFileSystemPath(module);
    const char* previousHome = std::getenv("HOME");
    const std::string previous = previousHome != nullptr ? previousHome : "";
    testing::setEnvironmentVariable("HOME", home.string());

    const fs::path fallback = home / "Zolvaro" / "STD" / "Физика";
    for (const Mounting mounting : {Mounting::FullDisk, Mounting::ReadOnly}) {
        SCOPED_TRACE(mounting == Mounting::FullDisk ? "a full disk" : "a read-only share");
        fs::remove_all(home);
        const std::string places = resultPlacesUnder(results, testFolder, mounting);
        if (places == "skip")
            GTEST_SKIP() << "no mount namespace can be made here";
        const std::string fallen = std::to_string(static_cast<int>(ResultPlace::FallbackFolder));
        EXPECT_EQ(places, fallen + " " + fallen);
        std::ifstream protocolFile(fallback / "Петров_1.rtf", std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(protocolFile), {}),
                  "{\\rtf1  Петров}"_cp1251);
        EXPECT_TRUE(fs::is_regular_file(fallback / "Физика.log"));
        EXPECT_TRUE(fs::is_empty(testFolder)) << "nothing reached the share itself";
    }
    testing::setEnvironmentVariable("HOME", previous);
}

} // namespace
} // namespace zolvaro
