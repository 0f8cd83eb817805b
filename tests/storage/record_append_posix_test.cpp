// The record lock between processes: a writer waits for another process's
// lock at most its bounded wait, also while other threads run, reports a
// lock held all that time and writes nothing, and goes on as soon as the
// holder lets go.
#include "storage/file.h"
#include "storage/record_append.h"
#include "storage_test_support.h"

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <gtest/gtest.h>
#include <mutex>
#include <pthread.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace zolvaro {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A child process that holds the record lock of a file until it is told to
// let go (or for `holding` at most), then ends.
class LockHolder {
public:
    LockHolder(const std::string& path, std::chrono::milliseconds holding) {
        int ready[2];
        if (::pipe(ready) != 0 || ::pipe(release_) != 0)
            return;
        child_ = ::fork();
        if (child_ == 0) {
            ::close(ready[0]);
            ::close(release_[1]);
            OpeningFailure failure;
            File file = File::openForAppending(path, Appending::ExistingOnly, failure);
            const char taken = file.tryLockRecords() == FileLocking::Locked ? 'y' : 'n';
            [[maybe_unused]] const ssize_t told = ::write(ready[1], &taken, 1);
            // Waits for the release or its time, whichever comes first.
            const auto until = Clock::now() + holding;
            while (Clock::now() < until) {
                fd_set readable;
                FD_ZERO(&readable);
                FD_SET(release_[0], &readable);
                timeval tick{0, 10000};
                if (::select(release_[0] + 1, &readable, nullptr, nullptr, &tick) > 0)
                    break;
            }
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release_[0]);
        char taken = 'n';
        holds_ = ::read(ready[0], &taken, 1) == 1 && taken == 'y';
        ::close(ready[0]);
    }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;
    ~LockHolder() { release(); }

    bool holds() const { return holds_; }
    void release() {
        if (release_[1] >= 0)
            ::close(release_[1]);
        release_[1] = -1;
        if (child_ > 0)
            ::waitpid(child_, nullptr, 0);
        child_ = -1;
    }

private:
    pid_t child_ = -1;
    int release_[2] = {-1, -1};
    bool holds_ = false;
};

TEST(RecordLock, AHolderForTheWholeWaitIsReportedAndNothingIsWritten) {
    const testing::ScratchDirectory scratch;
    const std::string path = scratch.file("journal.log");
    testing::writeWholeFile(path, "before\n");
    LockHolder holder(path, 30s);
    ASSERT_TRUE(holder.holds());
    const auto start = Clock::now();
    EXPECT_EQ(appendRecordUnderLock(path, "h", "record\n", RecordStart::AfterTheLastByte, 300ms),
              RecordAppending::LockFailed);
    const auto waited = Clock::now() - start;
    EXPECT_GE(waited, 300ms);
    EXPECT_LT(waited, 3s);
    // The lock hinders nobody who reads.
    EXPECT_EQ(testing::readWholeFile(path), "before\n");
    holder.release();
    EXPECT_EQ(appendRecordUnderLock(path, "h", "record\n", RecordStart::AfterTheLastByte, 300ms),
              RecordAppending::Appended);
    EXPECT_EQ(testing::readWholeFile(path), "before\nrecord\n");
}

// The wait is broken by a signal aimed at the waiting thread alone: other
// threads of the program (a toolkit runs some) neither take it nor keep the
// wait from its deadline, and the waiter's own signal mask is as it was.
TEST(RecordLock, TheWaitKeepsItsDeadlineWhileOtherThreadsRun) {
    const testing::ScratchDirectory scratch;
    const std::string path = scratch.file("journal.log");
    testing::writeWholeFile(path, "before\n");
    LockHolder holder(path, 30s);
    ASSERT_TRUE(holder.holds());
    std::mutex mutex;
    std::condition_variable wake;
    bool done = false;
    std::thread other([&] {
        std::unique_lock<std::mutex> guard(mutex);
        wake.wait(guard, [&] { return done; });
    });
    sigset_t urgent;
    sigemptyset(&urgent);
    sigaddset(&urgent, SIGURG);
    sigset_t before;
    ::pthread_sigmask(SIG_BLOCK, &urgent, &before);
    const auto start = Clock::now();
    EXPECT_EQ(appendRecordUnderLock(path, "h", "record\n", RecordStart::AfterTheLastByte, 300ms),
              RecordAppending::LockFailed);
    const auto waited = Clock::now() - start;
    sigset_t after;
    ::pthread_sigmask(SIG_SETMASK, &before, &after);
    EXPECT_EQ(sigismember(&after, SIGURG), 1) << "the mask is given back";
    {
        const std::lock_guard<std::mutex> guard(mutex);
        done = true;
    }
    wake.notify_one();
    other.join();
    EXPECT_GE(waited, 300ms);
    EXPECT_LT(waited, 3s);
    EXPECT_EQ(testing::readWholeFile(path), "before\n");
}

TEST(RecordLock, AWriterGoesOnAsSoonAsTheHolderLetsGo) {
    const testing::ScratchDirectory scratch;
    const std::string path = scratch.file("journal.log");
    testing::writeWholeFile(path, "");
    LockHolder holder(path, 250ms);
    ASSERT_TRUE(holder.holds());
    const auto start = Clock::now();
    EXPECT_EQ(appendRecordUnderLock(path, "h", "record\n"), RecordAppending::Appended);
    const auto waited = Clock::now() - start;
    EXPECT_GE(waited, 150ms);
    EXPECT_LT(waited, 2s);
    EXPECT_EQ(testing::readWholeFile(path), "record\n");
}

} // namespace
} // namespace zolvaro
