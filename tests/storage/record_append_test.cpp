// The locked append of shared record files: how a file is started, what is
// refused, and, where another process holds the record lock, the bounded
// wait and its report.
#include "storage/file.h"
#include "storage/record_append.h"
#include "storage_test_support.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace zolvaro {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

TEST(RecordAppend, StartsAFileWholeAndAppendsToWhatExists) {
    const testing::ScratchDirectory scratch;
    const std::string path = scratch.file("table.csv");
    ASSERT_EQ(appendRecordUnderLock(path, "header\n", "one\n"), RecordAppending::Appended);
    ASSERT_EQ(appendRecordUnderLock(path, "header\n", "two\n"), RecordAppending::Appended);
    EXPECT_EQ(testing::readWholeFile(path), "header\none\ntwo\n");
    // An existing empty file gets no header.
    const std::string empty = scratch.file("empty.csv");
    testing::writeWholeFile(empty, "");
    ASSERT_EQ(appendRecordUnderLock(empty, "header\n", "one\n"), RecordAppending::Appended);
    EXPECT_EQ(testing::readWholeFile(empty), "one\n");
    // Nothing but the two files is left in the folder.
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(scratch.path()))
        ++entries;
    EXPECT_EQ(entries, 2u);
}

TEST(RecordAppend, PutsARecordOnALineOfItsOwnWhereAskedTo) {
    const testing::ScratchDirectory scratch;
    const std::string path = scratch.file("table.csv");
    // A spreadsheet's save without the last line break, then one with it.
    testing::writeWholeFile(path, "header\r\none");
    ASSERT_EQ(appendRecordUnderLock(path, "h", "two\r\n", RecordStart::OnALineOfItsOwn),
              RecordAppending::Appended);
    ASSERT_EQ(appendRecordUnderLock(path, "h", "three\r\n", RecordStart::OnALineOfItsOwn),
              RecordAppending::Appended);
    EXPECT_EQ(testing::readWholeFile(path), "header\r\none\r\ntwo\r\nthree\r\n");
    // The journal's records bring their own line break.
    const std::string journal = scratch.file("journal.log");
    testing::writeWholeFile(journal, "title");
    ASSERT_EQ(appendRecordUnderLock(journal, "h", "\r\nrecord\r\n"), RecordAppending::Appended);
    EXPECT_EQ(testing::readWholeFile(journal), "title\r\nrecord\r\n");
}

TEST(RecordAppend, TellsWhyNothingWasWritten) {
    const testing::ScratchDirectory scratch;
    fs::create_directory(scratch.path() / "folder");
    EXPECT_EQ(appendRecordUnderLock(scratch.file("folder"), "h", "r"), RecordAppending::OpenFailed);
    EXPECT_EQ(appendRecordUnderLock(scratch.file("gone/table.csv"), "h", "r"),
              RecordAppending::CreateFailed);
    EXPECT_FALSE(fs::exists(scratch.path() / "gone"));
}

TEST(RecordAppend, EveryFailingStepLeavesTheFileAsItWas) {
    const testing::ScratchDirectory scratch;
    const std::string path = scratch.file("table.csv");
    testing::writeWholeFile(path, "before\n");
    // The opening, the check that it is a plain file, the lock, the write,
    // the hand-over to the disk.
    const RecordAppending expected[] = {RecordAppending::OpenFailed, RecordAppending::OpenFailed,
                                        RecordAppending::LockFailed, RecordAppending::WriteFailed,
                                        RecordAppending::WriteFailed};
    for (long step = 1; step <= 5; ++step) {
        FileFaults::failOperation(step);
        EXPECT_EQ(appendRecordUnderLock(path, "h", "record\n"), expected[step - 1]) << step;
        EXPECT_TRUE(FileFaults::hasFired()) << step;
        FileFaults::disarm();
        EXPECT_EQ(testing::readWholeFile(path), "before\n") << step;
    }
}

TEST(RecordAppend, WithoutHardLinksANewFileIsMadeInPlaceUnderTheLock) {
    const testing::ScratchDirectory scratch;
    const std::string path = scratch.file("table.csv");
    // The look for an existing file, the new file beside, its write, its
    // hand-over to the disk and its close; then the link fails as on a file
    // system without hard links.
    FileFaults::failOperation(6);
    EXPECT_EQ(appendRecordUnderLock(path, "header\n", "one\n"), RecordAppending::Appended);
    EXPECT_TRUE(FileFaults::hasFired());
    FileFaults::disarm();
    EXPECT_EQ(testing::readWholeFile(path), "header\none\n");
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(scratch.path()))
        ++entries;
    EXPECT_EQ(entries, 1u) << "the file beside is not left";
}

} // namespace
} // namespace zolvaro
