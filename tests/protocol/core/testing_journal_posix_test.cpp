// The journal against what only POSIX systems have: pipes and devices in its
// place, and a file size limit that makes a real write fail part-way.
#include "protocol/core/journal_folder.h"

#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>

namespace zolvaro {
namespace {

namespace fs = std::filesystem;
using testing::readWholeFile;
using testing::writeWholeFile;

TEST_F(JournalFolder, PipesAndDevicesAreNoJournal) {
    // A pipe nobody reads would block a writer; a device is no journal.
    ASSERT_EQ(::mkfifo(journal().c_str(), 0644), 0);
    EXPECT_EQ(writeRecord(1, 1), journalOpenFailed);
    EXPECT_TRUE(fs::is_fifo(journal()));
    fs::remove(journal());
    fs::create_symlink("/dev/null", journal());
    EXPECT_EQ(writeRecord(1, 1), journalOpenFailed);
}

// Lets files grow to at most `bytes` while it lives, the one limit on writing
// that binds root too. A write beyond it fails (EFBIG) or is cut short.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &previous_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = previous_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }

private:
    rlimit previous_{};
    void (*previousHandler_)(int) = SIG_DFL;
};

TEST_F(JournalFolder, RecordThatCannotBeWrittenWholeLeavesTheJournalAsItWas) {
    const std::string before = journalHeader("Физика"_cp1251) + recordOf(1);
    writeWholeFile(journal(), before);
    // No byte fits, or only the first ten bytes of the record would.
    for (const std::size_t room : {0, 10}) {
        JournalOutcome outcome;
        {
            const FileSizeLimit limit(before.size() + room);
            outcome = appendJournalRecord(journalText(), "header", recordOf(2));
        }
        EXPECT_EQ(outcome, journalWriteFailed) << room;
        EXPECT_EQ(readWholeFile(journal()), before) << room;
    }
}

TEST_F(JournalFolder, NewJournalThatCannotBeWrittenWholeIsNotLeftBehind) {
    JournalOutcome outcome;
    {
        const FileSizeLimit limit(10);
        outcome = writeRecord(1, 1);
    }
    EXPECT_EQ(outcome, journalWriteFailed);
    EXPECT_FALSE(fs::exists(journal()));
    // The next session starts the journal properly.
    ASSERT_EQ(writeRecord(1, 2), journalAppended);
    EXPECT_EQ(readWholeFile(journal()), journalHeader("Физика"_cp1251) + recordOf(2));
}

} // namespace
} // namespace zolvaro
