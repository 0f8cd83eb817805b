// The part of running a child process that is the same on every system; see
// child_waiting.h. The systems' own forms are in child_process_posix.cpp and
// child_process_windows.cpp.
#include "office/child_waiting.h"

namespace zolvaro::detail {

ChildOutcome waitForChildEnding(const ChildRunOptions& options, const ChildLook& lookAtChild,
                                const std::function<void()>& killChild) {
    using Clock = std::chrono::steady_clock;
    const auto started = Clock::now();
    auto nextProgress = started;
    for (;;) {
        const auto now = Clock::now();
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(now - started);
        if (options.progress && now >= nextProgress) {
            options.progress(elapsed);
            nextProgress = now + options.progressInterval;
        }
        if (const std::optional<ChildOutcome> outcome = lookAtChild())
            return *outcome;
        if (options.cancelRequested && options.cancelRequested()) {
            killChild();
            return {ChildEnding::Cancelled, -1};
        }
        if (elapsed >= options.timeout) {
            killChild();
            return {ChildEnding::TimedOut, -1};
        }
    }
}

} // namespace zolvaro::detail
