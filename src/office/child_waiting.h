// The waiting for a child process that is the same on every system: progress
// reports at their interval and the timeout, around a system's own look at
// the child and its own way of killing it. Used by child_process_posix.cpp and
// child_process_windows.cpp only.
#pragma once

#include "office/child_process.h"

#include <optional>

namespace zolvaro::detail {

// Looks at the child without blocking for long (at most a few tens of
// milliseconds): its outcome once it has ended, else nothing.
using ChildLook = std::function<std::optional<ChildOutcome>()>;

// Calls `lookAtChild` until it tells an outcome, and returns that; reports
// progress as `options` asks meanwhile. Once `options.timeout` has passed,
// calls `killChild` (which must not return before the child and its group are
// gone) and returns TimedOut; once `options.cancelRequested` says so, kills
// it the same way and returns Cancelled.
ChildOutcome waitForChildEnding(const ChildRunOptions& options, const ChildLook& lookAtChild,
                                const std::function<void()>& killChild);

} // namespace zolvaro::detail
