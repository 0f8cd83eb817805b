// The waiting for a child process that is the same on every system: progress
// reports at their interval, the questions whether to cancel and the timeout,
// around a system's own wait for the child's end and its own way of killing
// it. Used by child_process_posix.cpp and child_process_windows.cpp only.
#pragma once

#include "office/child_process.h"

#include <chrono>
#include <optional>

namespace zolvaro::detail {

// How often a run with a cancelRequested asks it while the child runs.
constexpr std::chrono::milliseconds cancellationLook{20};

// Waits at most `patience` (zero: only looks) for the child's end, returning
// as soon as it has ended: its outcome then, else nothing. May return nothing
// early (a signal caught).
using ChildLook = std::function<std::optional<ChildOutcome>(std::chrono::milliseconds patience)>;

// Calls `lookAtChild` until it tells an outcome, and returns that; reports
// progress as `options` asks meanwhile, each wait lasting until the next
// report, the next question whether to cancel (every cancellationLook) or the
// timeout, whichever comes first. Once `options.timeout` has passed, calls
// `killChild` (which must not return before the child and its group are
// gone) and returns TimedOut; once `options.cancelRequested` says so, kills
// it the same way and returns Cancelled.
ChildOutcome waitForChildEnding(const ChildRunOptions& options, const ChildLook& lookAtChild,
                                const std::function<void()>& killChild);

} // namespace zolvaro::detail
