// The part of running a child process that is the same on every system; see
// child_waiting.h. The systems' own forms are in child_process_posix.cpp and
// child_process_windows.cpp.
#include "office/child_waiting.h"

#include <algorithm>

namespace zolvaro::detail {

namespace {

using std::chrono::milliseconds;

// The longest single wait, so that no system's wait is given a patience
// beyond what it can count.
constexpr milliseconds longestWait = std::chrono::hours(1);

} // namespace

ChildOutcome waitForChildEnding(const ChildRunOptions& options, const ChildLook& lookAtChild,
                                const std::function<void()>& killChild) {
    using Clock = std::chrono::steady_clock;
    const auto started = Clock::now();
    const auto elapsedSince = [started] {
        return std::chrono::duration_cast<milliseconds>(Clock::now() - started);
    };
    milliseconds nextProgress{0}; // elapsed time of the next report
    for (;;) {
        if (options.progress) {
            if (const milliseconds elapsed = elapsedSince(); elapsed >= nextProgress) {
                options.progress(elapsed);
                nextProgress = elapsed + options.progressInterval;
            }
        }
        const milliseconds elapsed = elapsedSince();
        milliseconds patience = std::min(options.timeout - elapsed, longestWait);
        if (options.progress)
            patience = std::min(patience, nextProgress - elapsed);
        if (options.cancelRequested)
            patience = std::min(patience, cancellationLook);
        if (const std::optional<ChildOutcome> outcome =
                lookAtChild(std::max(patience, milliseconds(0))))
            return *outcome;
        if (options.cancelRequested && options.cancelRequested()) {
            killChild();
            return {ChildEnding::Cancelled, -1};
        }
        if (elapsedSince() >= options.timeout) {
            killChild();
            return {ChildEnding::TimedOut, -1};
        }
    }
}

} // namespace zolvaro::detail
