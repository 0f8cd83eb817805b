// Waiting for the end of one child process on POSIX without looking at it
// again and again: the wait returns as soon as the child ends, or when the
// patience given is over. Shared by the child processes (child_process_posix.cpp)
// and the office suite's driver (office_driver_posix.cpp).
//
// Linux gives a process descriptor (pidfd_open, since Linux 5.3; called by
// its number, since the C library of Debian 11 has no function for it) that
// poll() reports readable once the process has ended. Where the kernel or a
// sandbox refuses one, a thread of our own blocks in waitid() until the child
// ends, without reaping it, and tells the waiting thread. Neither touches
// SIGCHLD or its action. Where not even a thread can be started, the child is
// looked at every 20 ms, as a last resort.
#pragma once

#include "office/child_process.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <sys/types.h>
#include <thread>

namespace zolvaro::detail {

// How a watch learns of the child's end.
enum class ChildWatching {
    ProcessDescriptor, // poll() on a pidfd
    WaitingThread,     // a thread blocked in waitid()
    Looking,           // waitpid() every 20 ms
};

class ChildEndWatch {
public:
    // Watches `child`, a child of this process not yet reaped, in the first
    // of the forms from `preferred` on (in the order above) that this system
    // gives.
    explicit ChildEndWatch(pid_t child, ChildWatching preferred = ChildWatching::ProcessDescriptor);
    ChildEndWatch(const ChildEndWatch&) = delete;
    ChildEndWatch& operator=(const ChildEndWatch&) = delete;
    // A child not reaped yet (a wait given up by an exception) is killed
    // with its group and reaped first; a waiting thread is joined.
    ~ChildEndWatch();

    ChildWatching form() const { return form_; }

    // Waits at most `patience` (zero: only looks) for the child to end. Once
    // it has ended, reaps it and returns its wait status, or -1 when it was
    // reaped elsewhere (SIGCHLD ignored, or another waitpid); else nothing. A
    // signal caught meanwhile may end the wait early, with nothing.
    std::optional<int> waitForEnd(std::chrono::milliseconds patience);

    // Kills the child's process group (SIGKILL) and reaps the child; does
    // nothing once the child has been reaped.
    void killGroupAndReap();

    // Whether the child has been reaped.
    bool reaped() const { return reaped_; }

private:
    // Reaps the child, which has ended; its status or -1 (see waitForEnd).
    int reap();

    pid_t child_;
    ChildWatching form_;
    bool reaped_ = false;
    int descriptor_ = -1;
    // The waiting thread's news, under the mutex.
    std::mutex mutex_;
    std::condition_variable endedSignal_;
    bool ended_ = false;
    std::thread thread_;
};

// runChildProcess (child_process.h) with the child's end watched in the form
// `preferred` or the next one this system gives: the tests take each form.
ChildOutcome runChildProcessWatched(ChildWatching preferred, const std::filesystem::path& program,
                                    const std::vector<std::string>& arguments,
                                    const ChildRunOptions& options);

} // namespace zolvaro::detail
