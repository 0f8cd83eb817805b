// Running an outside program as a child process and waiting for it with a
// bounded patience.
//
// The program gets its arguments as a vector, never through a shell, so no
// argument can change what runs. It starts in a process group of its own
// (POSIX) or a job object of its own (Windows), so that when it overruns its
// time the whole group (the program and whatever it started) is killed.
// Plain C++ over POSIX or Win32; no Qt.
//
// Names, arguments and environment entries are texts in the file system's
// encoding: bytes as they are on POSIX (UTF-8 there), UTF-8 on Windows, where
// they reach the program as the UTF-16 they stand for.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zolvaro {

// The program file that a name stands for. Returns the empty path when none is
// found.
// On POSIX a name holding a "/" is taken as a path as it is; any other name is
// looked up in the directories of $PATH (an empty entry meaning the current
// directory). Only a regular file that this process may execute counts.
// On Windows a name holding "\", "/" or ":" is a path; any other name is
// looked up in the directories of %PATH% (the current directory only when
// %PATH% names it). A name without an extension is tried with each of
// %PATHEXT%'s (".COM;.EXE" when unset) in turn. Only a regular file ending in
// ".exe" or ".com" counts: runChildProcess starts no batch file, which would
// need cmd.exe.
std::filesystem::path findExecutableProgram(std::string_view name);

// How a child process ended.
enum class ChildEnding {
    NotStarted, // no process could be made or the program could not be executed
    Exited,     // the program ended by itself; see exitCode
    Signalled,  // a signal (POSIX) or an unhandled exception (Windows) ended the program
    TimedOut,   // the program overran its time; its process group was killed
    Cancelled,  // the caller asked for the run to end; its process group was killed
};

struct ChildOutcome {
    ChildEnding ending = ChildEnding::NotStarted;
    int exitCode = -1; // the exit code when it exited, else -1
};

// What a run is given besides the program and its arguments.
struct ChildRunOptions {
    // Receives the child's standard output and standard error (created 0600
    // on POSIX, with the folder's inherited permissions on Windows; truncated);
    // the empty path sends both to /dev/null (NUL). Standard input is always
    // /dev/null (NUL).
    std::filesystem::path outputFile;
    std::chrono::milliseconds timeout{60000};
    // Called once as soon as the child runs and then every `progressInterval`
    // until it ends, with the time elapsed since it started.
    std::chrono::milliseconds progressInterval{1000};
    std::function<void(std::chrono::milliseconds elapsed)> progress;
    // Asked after every progress report and every 20 ms while the child
    // runs; true ends the run as a timeout does (the group killed and
    // reaped), but with the ending Cancelled. None: the run is never
    // cancelled.
    std::function<bool()> cancelRequested;
    // "NAME=value" entries that the child gets in place of (or besides) the
    // variables of the calling process's environment (names compared without
    // regard to letter case on Windows, as the system does).
    std::vector<std::string> environment;
};

// Runs `program` with `arguments` (argv[1] onwards; argv[0] is the program
// path) in the calling process's environment, changed as `options` says, and
// waits until it ends or its time is up; the call returns as soon as the
// child ends (its end is awaited, not looked for at intervals). On a timeout the child's process
// group gets SIGKILL and is reaped before the call returns, and so on a
// cancellation (options.cancelRequested). Returns NotStarted
// when the program could not be started (it does not exist, is not
// executable, or the output file cannot be made).
// On Windows the program starts without a console window, its command line
// quoted so that the C runtime's parsing gives back exactly `arguments`. Its
// job object is closed when the call returns, which ends whatever the
// program started and left running; a timeout or a cancellation terminates
// the whole job. An
// exit code of 0xC0000000 or more (an NTSTATUS error: a crash) counts as
// Signalled. A batch file (".bat", ".cmd") is NotStarted.
ChildOutcome runChildProcess(const std::filesystem::path& program,
                             const std::vector<std::string>& arguments,
                             const ChildRunOptions& options);

} // namespace zolvaro
