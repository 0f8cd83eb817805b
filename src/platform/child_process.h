// Running an outside program as a child process and waiting for it with a
// bounded patience.
//
// The program gets its arguments as a vector, never through a shell, so no
// argument can change what runs. It starts in a process group of its own, so
// that when it overruns its time the whole group (the program and whatever it
// started) is killed. Plain C++ over POSIX; no Qt.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zolvaro {

// The program file that a name stands for: a name holding a "/" is taken as a
// path as it is; any other name is looked up in the directories of $PATH (an
// empty entry meaning the current directory). Only a regular file that this
// process may execute counts. Returns the empty path when none is found.
std::filesystem::path findExecutableProgram(std::string_view name);

// How a child process ended.
enum class ChildEnding {
    NotStarted, // no process could be made or the program could not be executed
    Exited,     // the program ended by itself; see exitCode
    Signalled,  // a signal ended the program
    TimedOut,   // the program overran its time; its process group was killed
};

struct ChildOutcome {
    ChildEnding ending = ChildEnding::NotStarted;
    int exitCode = -1; // the exit code when it exited, else -1
};

// What a run is given besides the program and its arguments.
struct ChildRunOptions {
    // Receives the child's standard output and standard error (created 0600,
    // truncated); the empty path sends both to /dev/null. Standard input is
    // always /dev/null.
    std::filesystem::path outputFile;
    std::chrono::milliseconds timeout{60000};
    // Called once as soon as the child runs and then every `progressInterval`
    // until it ends, with the time elapsed since it started.
    std::chrono::milliseconds progressInterval{1000};
    std::function<void(std::chrono::milliseconds elapsed)> progress;
    // "NAME=value" entries that the child gets in place of (or besides) the
    // variables of the calling process's environment.
    std::vector<std::string> environment;
};

// Runs `program` with `arguments` (argv[1] onwards; argv[0] is the program
// path) in the calling process's environment, changed as `options` says, and
// waits until it ends or its
// time is up. On a timeout the child's process group gets SIGKILL and is
// reaped before the call returns. Returns NotStarted when the program could
// not be started (it does not exist, is not executable, or the output file
// cannot be made).
ChildOutcome runChildProcess(const std::filesystem::path& program,
                             const std::vector<std::string>& arguments,
                             const ChildRunOptions& options);

} // namespace zolvaro
