// The watch on a child's end through a process descriptor, a waiting thread,
// or, as a last resort, a look every 20 ms; see child_end_watch_posix.h.
#include "office/child_end_watch_posix.h"

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <csignal>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>

namespace zolvaro::detail {

namespace {

using std::chrono::milliseconds;

constexpr milliseconds lookInterval{20};

// A process descriptor of `child`, or -1 where the kernel (older than 5.3)
// or a sandbox refuses one. Made close-on-exec by the kernel.
int processDescriptor(pid_t child) {
#ifdef SYS_pidfd_open
    return static_cast<int>(::syscall(SYS_pidfd_open, child, 0));
#else
    (void)child;
    return -1;
#endif
}

} // namespace

ChildEndWatch::ChildEndWatch(pid_t child, ChildWatching preferred)
    : child_(child), form_(preferred) {
    assert(child > 0);
    if (form_ == ChildWatching::ProcessDescriptor) {
        descriptor_ = processDescriptor(child);
        if (descriptor_ >= 0)
            return;
        form_ = ChildWatching::WaitingThread;
    }
    if (form_ == ChildWatching::WaitingThread) {
        try {
            thread_ = std::thread([this] {
                // WNOWAIT leaves the child to be reaped by waitForEnd or
                // killGroupAndReap; when they reap it first (or the system
                // does), waitid fails with ECHILD, which ends the wait too.
                siginfo_t information{};
                while (::waitid(P_PID, static_cast<id_t>(child_), &information, WEXITED | WNOWAIT) <
                           0 &&
                       errno == EINTR) {
                }
                const std::lock_guard lock(mutex_);
                ended_ = true;
                endedSignal_.notify_all();
            });
        } catch (const std::system_error&) {
            form_ = ChildWatching::Looking;
        }
    }
}

ChildEndWatch::~ChildEndWatch() {
    killGroupAndReap();
    if (thread_.joinable())
        thread_.join();
    if (descriptor_ >= 0)
        ::close(descriptor_);
}

int ChildEndWatch::reap() {
    int status = 0;
    pid_t ended = -1;
    do
        ended = ::waitpid(child_, &status, 0);
    while (ended < 0 && errno == EINTR);
    reaped_ = true;
    return ended == child_ ? status : -1;
}

std::optional<int> ChildEndWatch::waitForEnd(milliseconds patience) {
    assert(!reaped_);
    patience = std::max(patience, milliseconds(0));
    switch (form_) {
    case ChildWatching::ProcessDescriptor: {
        pollfd look{descriptor_, POLLIN, 0};
        if (::poll(&look, 1, static_cast<int>(patience.count())) <= 0)
            return std::nullopt;
        return reap();
    }
    case ChildWatching::WaitingThread: {
        std::unique_lock lock(mutex_);
        if (!endedSignal_.wait_for(lock, patience, [this] { return ended_; }))
            return std::nullopt;
        lock.unlock();
        return reap();
    }
    case ChildWatching::Looking: {
        int status = 0;
        const pid_t ended = ::waitpid(child_, &status, WNOHANG);
        if (ended == child_ || (ended < 0 && errno != EINTR)) {
            reaped_ = true;
            return ended == child_ ? status : -1;
        }
        std::this_thread::sleep_for(std::min(patience, lookInterval));
        return std::nullopt;
    }
    }
    return std::nullopt;
}

void ChildEndWatch::killGroupAndReap() {
    if (reaped_)
        return;
    ::kill(-child_, SIGKILL);
    reap();
}

} // namespace zolvaro::detail
