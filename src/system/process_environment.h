// What a starting process learns from and claims on the operating system:
// its own executable's path, the user's home folder, a private scratch
// directory, and the lock that lets only one process run a given executable
// file at a time.
//
// Plain C++ over POSIX or Win32; no Qt. Paths come and go as Windows-1251
// texts (see markup/file_system_path.h); on Windows every file name goes
// through the wide API.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace zolvaro {

// The full path of the running executable (on Linux read from /proc/self/exe,
// on Windows from GetModuleFileNameW, long paths included), or the empty text
// when the system does not tell.
std::string runningExecutablePath();

// Whether the system is older than the program is made for: on Windows, one
// whose %OS% is not "Windows_NT" (every Windows since NT has that value);
// never on POSIX.
bool isUnsupportedSystem();

// Creates a new directory of this process's own inside the user's temporary
// directory and returns its path followed by the separator ("/" or "\"). A
// fixed, shared name would let another user own or plant it (as a symbolic
// link) before we delete its files on closing. On POSIX it is made in $TMPDIR
// (else /tmp) with mode 0700 and named "zolvaro-" and six letters or digits;
// on Windows in GetTempPathW's folder with a protected DACL that grants the
// current user alone (the process token's user) full access, inherited by
// what is made inside, and named "zolvaro-" and sixteen hexadecimal digits.
// Inside it is the lock file privateDirectoryLockName, which this process
// holds until removePrivateTemporaryDirectory (or its death) lets it go: on
// POSIX an flock() on it, on Windows a handle that shares no deletion, so no
// other process can delete the file while it is open. Returns the empty text
// when no directory could be made (a directory whose lock could not be taken
// is removed again).
std::string createPrivateTemporaryDirectory();

inline constexpr const char* privateDirectoryLockName = "zolvaro.lock";

// Deletes everything inside `directory` (the office suite's folders in it
// too) and then the directory itself, following no symbolic link or other
// link to a folder (a link goes, what it points to stays), after letting go
// of this process's lock on it. What cannot be deleted is left alone.
// Returns true when the directory is gone.
bool removePrivateTemporaryDirectory(std::string_view directory);

// Removes the scratch directories left by processes that no longer run (a
// runner killed, or ended with the user's session): every entry of the
// user's temporary directory that has createPrivateTemporaryDirectory's form
// of name, is a real directory (no link) owned by this user and holds a lock
// file this process can take. A directory without its lock file (one being
// made this moment) or whose lock is held is left alone. On POSIX the
// folders of the warm office suite's pipe that a killed suite left in /tmp
// (and /var/tmp) go as well: "OSL_PIPE_<uid>_zolvaro-" and 32 hexadecimal
// digits, a real directory of this user's whose socket nobody listens on
// any more. Returns how many scratch directories were removed; nothing to do
// and failures count as none. Every program of ours calls it as it starts:
// a build killed outright leaves its copy of the teacher's document (with
// its answer keys) no longer than until then.
int removeAbandonedPrivateTemporaryDirectories();

namespace detail {
// The system's form: lets go of the lock this process holds on one of its
// scratch directories (nothing when it holds none).
void letGoOfDirectoryLock(std::string_view directory);
// The system's form: removes the folder `folder` with everything in it,
// following no link (a symbolic link, or a junction on Windows, is removed
// itself); a link in `folder`'s own place is removed alone. Failures are
// not reported.
void removeFolderTreeQuietly(const std::filesystem::path& folder);
} // namespace detail

// The outcome of claiming an executable path.
enum class InstanceClaim {
    Acquired,        // this process is the only one running the file
    HeldElsewhere,   // another live process runs the same file
    LockUnavailable, // no lock could be made; the process goes on unguarded
};

// Holds the one-process-per-executable lock for as long as it lives. The
// system drops the lock when the process dies, so a crash leaves nothing stale.
// On POSIX the lock is an flock() on a file named after the executable's full
// path (lockFileName) in the user's runtime directory ($XDG_RUNTIME_DIR), else
// in a 0700 directory of the user's own inside the temporary directory. On
// Windows it is a named mutex in the session's "Local\" namespace, named
// after a hash of the full path taken without regard to letter case or to "/"
// against "\" (the file system does not tell them apart); a mutex of that
// name that exists already, or that we may not open, is held elsewhere.
class SingleInstanceLock {
public:
    SingleInstanceLock() = default;
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;
    SingleInstanceLock(SingleInstanceLock&& other) noexcept;
    SingleInstanceLock& operator=(SingleInstanceLock&& other) noexcept;
    ~SingleInstanceLock();

    // Claims `executablePath` (a Windows-1251 path text).
    InstanceClaim claim(std::string_view executablePath);

    // The lock file's name for a path: the path with every "/" and "\" made "_".
    static std::string lockFileName(std::string_view executablePath);

private:
    static constexpr std::intptr_t noLock = -1;
    // Gives the lock back, if held.
    void letGo() noexcept;

    // The lock file's descriptor (POSIX) or the mutex handle (Windows).
    std::intptr_t held_ = noLock;
};

} // namespace zolvaro
