// The record lock on Windows, where LockFileEx locks belong to a handle: a
// second handle of the same file, as another computer's would be, finds the
// lock busy, a writer waits for it at most its bounded wait, and the lock
// hinders no read and no plain write of the file's bytes.
#include "storage/file.h"
#include "storage/record_append.h"
#include "storage_test_support.h"

#include <chrono>
#include <gtest/gtest.h>
#include <string>

namespace zolvaro {
namespace {

using namespace std::chrono_literals;

TEST(RecordLockOnWindows, AnotherHandlesLockIsWaitedForAndReported) {
    const testing::ScratchDirectory scratch;
    const std::string path = scratch.file("journal.log");
    testing::writeWholeFile(path, "before\n");
    OpeningFailure failure;
    File holder = File::openForAppending(path, Appending::ExistingOnly, failure);
    ASSERT_TRUE(holder.isOpen());
    ASSERT_EQ(holder.tryLockRecords(), FileLocking::Locked);
    File other = File::openForAppending(path, Appending::ExistingOnly, failure);
    EXPECT_EQ(other.tryLockRecords(), FileLocking::HeldElsewhere);
    // The lock lies beyond the end: the holder's own appends and every read
    // go on.
    EXPECT_EQ(holder.writeAsMuchAs("mine\n"), 5u);
    EXPECT_EQ(testing::readWholeFile(path), "before\nmine\n");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(appendRecordUnderLock(path, "h", "record\n", RecordStart::AfterTheLastByte, 300ms),
              RecordAppending::LockFailed);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 300ms);
    holder.unlockRecords();
    EXPECT_EQ(other.tryLockRecords(), FileLocking::Locked);
    other.unlockRecords();
    EXPECT_EQ(appendRecordUnderLock(path, "h", "record\n", RecordStart::AfterTheLastByte, 300ms),
              RecordAppending::Appended);
    EXPECT_EQ(testing::readWholeFile(path), "before\nmine\nrecord\n");
}

} // namespace
} // namespace zolvaro
