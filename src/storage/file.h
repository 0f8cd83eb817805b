// Plain binary files, with a switch that makes any one file operation fail on
// purpose: the program's file layer.
//
// The codec, the image bundle, the resource store, the protocols, the journal
// and the settings file do all their file work through this wrapper over the
// system's files (POSIX descriptors in file_posix.cpp, Win32 handles in
// file_windows.cpp; file.cpp holds what both share). Every call that can fail (open,
// create, read, write, seek, size, flush, close, copy, rename, remove, mode change)
// first asks the fault switch whether it is to fail; a test arms the switch to
// fail the n-th operation from now and so walks through every error path of an
// operation, one failure after another. Unarmed, the switch costs one compare.
//
// Paths are Windows-1251 texts like every text of the program; they are
// converted to the file system's names here (markup/file_system_path.h).
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zolvaro {

// The fault switch. Single-threaded, like the whole program.
class FileFaults {
public:
    // From now on, file operation number `n` (1 = the next one) fails; the
    // operations before and after it succeed. n < 1 disarms the switch.
    static void failOperation(long n);
    static void disarm() { failOperation(0); }
    // Whether the armed failure has happened.
    static bool hasFired();
    // True when the calling operation is to fail now.
    static bool shouldFail();

private:
    static long countdown_;
    static bool fired_;
};

// Why opening a file failed, where a caller tells the cases apart.
enum class OpeningFailure {
    None,
    AlreadyExists, // a new file was asked for and the name is taken
    Missing,       // an existing file was asked for and there is none (nor its folder)
    Other,
};

// How a file for appending is opened.
enum class Appending {
    CreateNew,    // the file must not exist yet
    ExistingOnly, // the file must exist; a pipe in its place never blocks
};

// Whether a file lock was had.
enum class FileLocking {
    Locked,        // this open file now holds the lock
    HeldElsewhere, // another open file (another process) holds it
    Failed,        // the system refused it (no lock service on the share, an error)
};

// An open file, closed when the object goes away. A File that could
// not be opened is not open; every operation on it fails.
class File {
public:
    File() = default;
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    ~File();

    // An existing file, for reading only.
    static File openForReading(const std::string& path);
    // The same for a path as the system names it, so that a name no path
    // text of the program's spells faithfully (one holding "&#916;", say)
    // is opened too.
    static File openSystemPathForReading(const std::filesystem::path& path);
    // An existing file, for writing, left as it is. Fails for an executable
    // that is running (ETXTBSY).
    static File openForUpdate(const std::string& path);
    // A file for writing from its start: created when missing, emptied when it
    // exists. Follows a symbolic link, as any plain create does.
    static File createOrTruncate(const std::string& path);
    // A file that did not exist, for writing, made with `mode` (less the
    // umask); fails when anything, a symbolic link included, has the name.
    static File createNew(const std::string& path, unsigned mode = 0666);
    // A new file with a unique name in the directory of `path`, beginning with
    // its name; the name made is stored in `temporaryPath`.
    static File createBeside(const std::string& path, std::string& temporaryPath);
    // A file for appending only: every write goes to its end, even when other
    // processes append to it too. `failure` tells why nothing was opened.
    static File openForAppending(const std::string& path, Appending appending,
                                 OpeningFailure& failure);

    // A file for reading and writing that is created (mode 0600) when
    // missing and kept as it is when it exists; a symbolic link in its place
    // is refused (POSIX).
    static File openOrCreateForReadingAndWriting(const std::string& path);

    bool isOpen() const { return handle_ != noHandle; }

    // Up to `capacity` bytes from the current position; 0 at the end of the
    // file, -1 on a read error.
    long readSome(char* buffer, std::size_t capacity);
    // Exactly `size` bytes from the current position; false on an error or
    // when the file ends first.
    bool readExactly(char* buffer, std::size_t size);
    // Exactly `size` bytes from `offset` (the current position is undefined
    // afterwards); false on an error or when the file ends first.
    bool readAt(std::uint64_t offset, char* buffer, std::size_t size);
    // All `size` bytes at the current position; false when any is not written.
    bool writeAll(const char* buffer, std::size_t size);
    // Writes what it can of `bytes`: the number of bytes written, less than
    // their size on an error.
    std::size_t writeAsMuchAs(std::string_view bytes);
    bool seek(std::uint64_t offset);
    // The current position, or nothing on an error.
    std::optional<std::uint64_t> position();
    // Cuts the file to `size` bytes.
    bool truncate(std::uint64_t size);
    // Whether the file is a plain file (not a pipe, device or directory).
    bool isRegularFile();

    // Tries once, without waiting, to take the advisory record lock of the
    // file for writing: one byte far beyond any real end (at 2^62), the same
    // range on every system, so that it never hinders a read or a write and
    // every writer that appends through appendRecordUnderLock
    // (storage/record_append.h) excludes every other, on this computer or on
    // another one sharing the folder (fcntl record locks on POSIX, which NFS
    // and SMB clients pass to the server; LockFileEx on Windows). The file
    // must be open for writing.
    FileLocking tryLockRecords();
    // Takes the record lock as tryLockRecords does, waiting for another
    // holder to let go at most `longestWait`: Locked as soon as it is free,
    // HeldElsewhere when it was busy the whole time, Failed when the system
    // refused it. POSIX waits in the kernel (F_SETLKW), woken by the lock's
    // release; a thread of its own breaks the wait with a signal (SIGURG,
    // whose handler this installs) every few milliseconds, so that the
    // deadline holds and a network file system's client, which looks again
    // only when asked, is asked again. Windows tries again after pauses of
    // at most two milliseconds (a LockFileEx wait cannot be bounded there).
    // Consults the fault switch once.
    FileLocking lockRecordsWithin(std::chrono::milliseconds longestWait);
    // Gives the record lock back; closing the file gives it back as well.
    void unlockRecords();

    // The file's size in bytes, or nothing on an error.
    std::optional<std::uint64_t> size();
    // The permission bits (including set-id and sticky bits), or nothing.
    // Windows has no such bits: there a file reads as 0666 (0444 when
    // read-only), and setting them only sets or clears read-only.
    std::optional<unsigned> mode();
    bool setMode(unsigned mode);
    // Lets every account that may write the folder `folder` (a Windows-1251
    // path text) read and append to this new file, as a class folder shared
    // by several accounts needs: where the folder has a default ACL, the
    // file keeps the permissions that ACL gave it at its creation (the umask
    // does not count under one); otherwise the file takes the folder's group
    // when this account belongs to it (a setgid folder gave it already), and
    // read and write for that group when the folder is writable by its
    // group, and for others when it is writable by others. Windows files
    // inherit their folder's ACL anyway: there it does nothing. Best effort,
    // without consulting the fault switch: false when the file's group or
    // mode could not be set as it should, and the file is then as it was
    // made.
    bool shareWithFolderWritersQuietly(const std::string& folder);
    // Hands the written bytes to the disk (fsync); false on an error.
    bool flushToDisk();
    // Hands the written bytes, and the size that reads them back, to the disk
    // (fdatasync; FlushFileBuffers on Windows); false on an error.
    bool flushDataToDisk();
    // Takes the exclusive lock by which a process tells that it owns the file,
    // without waiting. The lock is advisory (reads and writes go on), belongs
    // to this open file and goes with it: when the file is closed or its
    // process ends in any way, killed included.
    FileLocking lockForThisProcess();
    // Whether `path` still names this open file: false once the name was
    // removed or given to another file since this one was opened, or on an
    // error.
    bool isNamed(const std::string& path);
    // Closes the file; false when the close reports an error (the descriptor
    // is gone either way). Closing a file that is not open succeeds.
    bool close();

    // The system's handle: a descriptor on POSIX, a HANDLE on Windows.
    using NativeHandle = std::intptr_t;
    static constexpr NativeHandle noHandle = -1;

private:
    explicit File(NativeHandle handle) : handle_(handle) {}
    // Closes the handle without consulting the fault switch; false on an error.
    static bool closeHandle(NativeHandle handle);

    NativeHandle handle_ = noHandle;
};

// Renames `from` to `to`, replacing whatever has that name (a symbolic link is
// replaced, never followed); false on failure.
bool renameFile(const std::string& from, const std::string& to);
// Copies the bytes of the file `from` into `to`, replacing a file that has
// that name (the system's own copy: std::filesystem on POSIX, CopyFileW on
// Windows, where the library's copy refuses any existing target); false on
// failure, when a partial copy may be left.
bool copyFile(const std::string& from, const std::string& to);
// Removes the file or link `path`; false when nothing was removed.
bool removeFile(const std::string& path);
// Removes `path` without consulting the fault switch: cleanup after a failure
// must not fail in turn.
void removeFileQuietly(const std::string& path);
// Makes the renames in `directory` durable (fsync of the directory on POSIX;
// Windows commits them with the rename). Failure loses nothing that was there
// and is not reported.
void flushDirectoryQuietly(const std::string& directory);
// The file `path` names after following every symbolic link, absolute; nothing
// when it does not exist.
std::optional<std::string> resolvedFilePath(const std::string& path);

// A path under which the running executable can be opened for reading:
// /proc/self/exe on Linux, the module's own file name on Windows.
std::string runningModulePath();

// The folder in which the program keeps the user's state between runs
// (Windows-1251 path text, no separator at its end): XDG_STATE_HOME when it
// is an absolute path, else HOME + "/.local/state" on POSIX; LOCALAPPDATA,
// else USERPROFILE + "\\AppData\\Local" on Windows. Nothing when none is set.
std::optional<std::string> userStateFolder();

// The user's own folder (Windows-1251 path text): HOME on POSIX; on Windows
// HOME where it is set, else the profile folder USERPROFILE. Nothing when
// none is set.
std::optional<std::string> userHomeFolder();

} // namespace zolvaro
