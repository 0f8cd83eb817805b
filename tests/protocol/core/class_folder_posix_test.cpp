// A class folder on Linux shared by the pupils' own accounts: the journal
// and the table that the first pupil's session makes there are appended to
// by the next pupil's account, whatever the first one's umask, as the
// folder is prepared (a setgid group folder, a group folder without setgid,
// a default ACL); an account that may not write the folder may not append
// either.
#include "markup/file_system_path.h"
#include "protocol/core/results_table.h"
#include "protocol/core/table_session.h"
#include "protocol/core/testing_journal.h"
#include "support/another_account.h"
#include "support/scratch_directory.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace zolvaro {
namespace {

namespace fs = std::filesystem;

constexpr gid_t classGroup = 64100;
// Two pupils of the class, each with a primary group of their own.
const testing::Account firstPupil{64101, 64111, {classGroup}};
const testing::Account secondPupil{64102, 64112, {classGroup}};

// The pupil's session's two appends; 0 when both were written, else the
// journal's outcome times 10 plus the table's.
int finishSession(const std::string& executable) {
    const testing::TableSession session = testing::knownTableSession();
    const JournalOutcome journal =
        writeJournalRecord(1, executable, session.facts, session.summary);
    const JournalOutcome table =
        writeResultsTableRow(1, executable, session.facts, session.summary, session.AUSER);
    return journal * 10 + table;
}

TEST(ClassFolder, TheNextPupilsAccountAppendsToWhatTheFirstOneMade) {
    if (!testing::mayTakeAnotherAccount())
        GTEST_SKIP() << "only root may take another account";
    const bool haveAcl = std::system("command -v setfacl >/dev/null") == 0;
    const struct {
        const char* folder;
        unsigned mode;
        const char* acl;
    } cases[] = {
        {"setgid", 02775, nullptr},
        {"group", 0775, nullptr},
        {"acl", 0755,
         "u::rwx,g::r-x,o::r-x,g:64100:rwx,m::rwx,"
         "d:u::rwx,d:g::r-x,d:o::r-x,d:g:64100:rwx,d:m::rwx"},
    };
    const testing::ScratchDirectory scratch;
    fs::permissions(scratch.path(), fs::perms(0755));
    for (const auto& testCase : cases) {
        if (testCase.acl && !haveAcl) {
            ADD_FAILURE() << "setfacl is missing (package acl)";
            continue;
        }
        const fs::path folder = scratch.path() / testCase.folder;
        fs::create_directory(folder);
        ASSERT_EQ(::chown(folder.c_str(), 0, classGroup), 0);
        ASSERT_EQ(::chmod(folder.c_str(), testCase.mode), 0);
        if (testCase.acl) {
            ASSERT_EQ(std::system(("setfacl --set '" + std::string(testCase.acl) + "' '" +
                                   folder.string() + "'")
                                      .c_str()),
                      0);
        }
        const std::string executable = fromFileSystemPath(folder / "Physics.exe");
        // The first pupil's umask keeps the group from writing what it makes.
        EXPECT_EQ(testing::runAsAnotherAccount(firstPupil, 022,
                                               [&] { return finishSession(executable); }),
                  0)
            << testCase.folder;
        EXPECT_EQ(testing::runAsAnotherAccount(secondPupil, 077,
                                               [&] { return finishSession(executable); }),
                  0)
            << testCase.folder;
        // Nobody outside the class gets in.
        EXPECT_EQ(testing::runAsAnotherAccount(testing::strangerAccount, 0,
                                               [&] { return finishSession(executable); }),
                  journalOpenFailed * 10 + journalOpenFailed)
            << testCase.folder;
        const std::string table = testing::readWholeFile(folder / "Physics.csv");
        std::size_t rows = 0;
        for (std::size_t at = 0; (at = table.find("\r\n", at)) != std::string::npos; at += 2)
            ++rows;
        EXPECT_EQ(rows, 3u) << testCase.folder << ": the header and two rows";
        struct stat status {};
        ASSERT_EQ(::stat((folder / "Physics.log").c_str(), &status), 0);
        if (!testCase.acl) {
            EXPECT_EQ(status.st_gid, classGroup) << testCase.folder;
        }
        EXPECT_EQ(status.st_mode & 0002, 0u) << testCase.folder << ": others may not write";
    }
}

} // namespace
} // namespace zolvaro
