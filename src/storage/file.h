// Plain binary files for the package storage, with a switch that makes any one
// file operation fail on purpose.
//
// The codec, the image bundle and the resource store do all their file work
// through this wrapper over POSIX descriptors. Every call that can fail (open,
// create, read, write, seek, size, flush, close, rename, remove, mode change)
// first asks the fault switch whether it is to fail; a test arms the switch to
// fail the n-th operation from now and so walks through every error path of an
// operation, one failure after another. Unarmed, the switch costs one compare.
//
// Paths are Windows-1251 texts like every text of the program; they are
// converted to the file system's names here (markup/file_system_path.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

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

// An open file descriptor, closed when the object goes away. A File that could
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

    bool isOpen() const { return descriptor_ >= 0; }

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
    bool seek(std::uint64_t offset);

    // The file's size in bytes, or nothing on an error.
    std::optional<std::uint64_t> size();
    // The permission bits (including set-id and sticky bits), or nothing.
    std::optional<unsigned> mode();
    bool setMode(unsigned mode);
    // Hands the written bytes to the disk (fsync); false on an error.
    bool flushToDisk();
    // Closes the file; false when the close reports an error (the descriptor
    // is gone either way). Closing a file that is not open succeeds.
    bool close();

private:
    explicit File(int descriptor) : descriptor_(descriptor) {}
    static File openWithFlags(const std::string& path, int flags, unsigned mode);

    int descriptor_ = -1;
};

// Renames `from` to `to`, replacing whatever has that name (a symbolic link is
// replaced, never followed); false on failure.
bool renameFile(const std::string& from, const std::string& to);
// Removes the file or link `path`; false when nothing was removed.
bool removeFile(const std::string& path);
// Removes `path` without consulting the fault switch: cleanup after a failure
// must not fail in turn.
void removeFileQuietly(const std::string& path);

// The file `path` names, with every symbolic link followed, as an absolute
// path; nothing when it does not exist or cannot be resolved. An update works
// on it so that the rename replaces the file, not a link to it.
std::optional<std::string> resolvedFilePath(const std::string& path);

// A path under which the running executable can be opened for reading: here
// /proc/self/exe. (The storage does not ask the platform layer; the Windows
// form, the module's own file name, is added by the port.)
std::string runningModulePath();

} // namespace zolvaro
