// The file wrapper over Win32 handles. Names go through the wide API, so any
// path the file system holds (Cyrillic ones included) can be opened. Files are
// opened shared for reading, writing and deleting, as POSIX files are: a file
// one part of the program reads can still be renamed over by another.
#include "markup/file_system_path.h"
#include "storage/file.h"

#include <algorithm>
#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <windows.h>

namespace zolvaro {
namespace {

// Windows checks sharing in both directions: an open fails when it wants access an earlier handle
// does not share, or when it does not itself share the access that handle has.
constexpr DWORD shareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// ReadFile and WriteFile take 32-bit sizes.
constexpr std::size_t largestTransfer = 1u << 30;
// The one place where appending handles are told apart: the bit is clear in
// every real handle value (they are multiples of 4).
constexpr File::NativeHandle appendingMark = 1;

// The advisory record lock's range (File::tryLockRecords): one byte at 2^62.
OVERLAPPED recordLockPlace() {
    // The high half 0x40000000 is 2^30, times 2^32 gives 2^62. Windows lets a range past the end
    // of a file be locked, and since its locks also stop reads and writes of the locked bytes, the
    // place must stay far beyond the real content.
    OVERLAPPED place{};
    place.Offset = 0;
    place.OffsetHigh = 0x40000000;
    return place;
}

// Takes the mark off before a handle reaches Win32: 0x1A5 becomes 0x1A4, and an unmarked 0x1A4
// stays as it is. handle_ must go through here for every system call.
HANDLE handleOf(File::NativeHandle handle) {
    return reinterpret_cast<HANDLE>(handle & ~appendingMark);
}

std::wstring wideName(const std::string& path) {
    return toFileSystemPath(path).native();
}

File::NativeHandle openHandle(const std::wstring& name, DWORD access, DWORD disposition,
                              DWORD attributes = FILE_ATTRIBUTE_NORMAL) {
    // The null security attributes mean that child processes do not inherit the handle. Win32's
    // own failure value is turned into noHandle, the one value the methods below test for.
    HANDLE handle =
        ::CreateFileW(name.c_str(), access, shareAll, nullptr, disposition, attributes, nullptr);
    return handle == INVALID_HANDLE_VALUE ? File::noHandle
                                          : reinterpret_cast<File::NativeHandle>(handle);
}

std::optional<BY_HANDLE_FILE_INFORMATION> informationOf(File::NativeHandle handle) {
    BY_HANDLE_FILE_INFORMATION information{};
    if (!::GetFileInformationByHandle(handleOf(handle), &information))
        return std::nullopt;
    return information;
}

} // namespace

bool File::closeHandle(NativeHandle handle) {
    return ::CloseHandle(handleOf(handle)) != 0;
}

File File::openForReading(const std::string& path) {
    // An empty path is refused before the fault switch is asked; the other opening functions keep
    // the same order.
    if (path.empty() || FileFaults::shouldFail())
        return File();
    return File(openHandle(wideName(path), GENERIC_READ, OPEN_EXISTING));
}

File File::openSystemPathForReading(const std::filesystem::path& path) {
    if (path.empty() || FileFaults::shouldFail())
        return File();
    // The path is used in its wide form as it is, without the conversion that wideName makes from
    // a narrow string.
    return File(openHandle(path.wstring(), GENERIC_READ, OPEN_EXISTING));
}

File File::openForUpdate(const std::string& path) {
    if (path.empty() || FileFaults::shouldFail())
        return File();
    // OPEN_EXISTING keeps the content, and writing starts at offset 0 unless seek moves it. The
    // handle has no read access, so readSome fails on it.
    return File(openHandle(wideName(path), GENERIC_WRITE, OPEN_EXISTING));
}

File File::createOrTruncate(const std::string& path) {
    if (path.empty() || FileFaults::shouldFail())
        return File();
    // CREATE_ALWAYS empties an existing file at the open itself, so the old content is gone even
    // if no write follows.
    return File(openHandle(wideName(path), GENERIC_WRITE, CREATE_ALWAYS));
}

File File::createNew(const std::string& path, unsigned mode) {
    if (path.empty() || FileFaults::shouldFail())
        return File();
    // Only the write bits of `mode` count: 0444 & 0222 is 0 and gives a read-only file, 0644 &
    // 0222 is 0200 and gives a normal one. The handle that creates a read-only file can still
    // write to it.
    const DWORD attributes = (mode & 0222) == 0 ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL;
    return File(openHandle(wideName(path), GENERIC_WRITE, CREATE_NEW, attributes));
}

File File::openOrCreateForReadingAndWriting(const std::string& path) {
    if (path.empty() || FileFaults::shouldFail())
        return File();
    // OPEN_ALWAYS leaves the content of an existing file alone and creates an empty file when
    // there is none.
    return File(openHandle(wideName(path), GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS));
}

File File::createBeside(const std::string& path, std::string& temporaryPath) {
    if (path.empty() || FileFaults::shouldFail())
        return File();
    static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device seed;
    std::mt19937 numbers(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        // The name is the full path, a dot and six random characters, as in "page.txt.k3x9ab". The
        // new file is thus in the folder of `path`, where renameFile can move it over without
        // leaving the volume. The 1 taken from sizeof is the closing zero of `letters`, which
        // leaves 36 characters to draw from.
        std::string name = path + ".";
        for (int i = 0; i < 6; ++i)
            name.push_back(letters[numbers() % (sizeof letters - 1)]);
        // CREATE_NEW makes the test for a free name and the creation one step, so two callers that
        // draw the same name cannot both get it.
        const NativeHandle handle = openHandle(wideName(name), GENERIC_WRITE, CREATE_NEW);
        if (handle != noHandle) {
            temporaryPath = name;
            return File(handle);
        }
        // Only a taken name is worth another draw; any other error ends the search.
        // `temporaryPath` is set on success alone and otherwise keeps what the caller had in it.
        if (::GetLastError() != ERROR_FILE_EXISTS)
            break;
    }
    return File();
}

File File::openForAppending(const std::string& path, Appending appending, OpeningFailure& failure) {
    // Set first so that the early return for an empty path or a fault also reports a reason.
    failure = OpeningFailure::Other;
    if (path.empty() || FileFaults::shouldFail())
        return File();
    const DWORD disposition = appending == Appending::CreateNew ? CREATE_NEW : OPEN_EXISTING;
    const NativeHandle handle = openHandle(wideName(path), GENERIC_WRITE, disposition);
    if (handle != noHandle) {
        failure = OpeningFailure::None;
        // From here on the mark travels inside handle_, and writeAsMuchAs reads it to send each
        // write to the end of the file.
        return File(handle | appendingMark);
    }
    // The error is read at once, since a later system call may replace it.
    const DWORD error = ::GetLastError();
    if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS)
        failure = OpeningFailure::AlreadyExists;
    else if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
        failure = OpeningFailure::Missing;
    return File();
}

long File::readSome(char* buffer, std::size_t capacity) {
    if (handle_ == noHandle || FileFaults::shouldFail())
        return -1;
    DWORD count = 0;
    // The limit of 2^30 fits both DWORD and the result type, as long has 32 bits on Windows. A
    // capacity of 5 GiB therefore gives one read of at most 1 GiB, and the caller has to ask
    // again. A result of 0 is the end of the file.
    const DWORD wanted = static_cast<DWORD>(std::min(capacity, largestTransfer));
    if (!::ReadFile(handleOf(handle_), buffer, wanted, &count, nullptr))
        return -1;
    return static_cast<long>(count);
}

// A result smaller than bytes.size() is how a failure shows; the bytes counted up to then are
// already in the file. Empty input gives 0 without a look at the handle.
std::size_t File::writeAsMuchAs(std::string_view bytes) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        // Asked anew for each piece, so a fault can strike between pieces: 2.5 GiB goes out as 1,
        // 1 and 0.5 GiB.
        if (handle_ == noHandle || FileFaults::shouldFail())
            break;
        const DWORD piece = static_cast<DWORD>(std::min(bytes.size() - written, largestTransfer));
        // Both offsets all ones: the write goes to the end of the file, at
        // the moment it happens, whoever else appends.
        OVERLAPPED atEnd{};
        atEnd.Offset = atEnd.OffsetHigh = 0xFFFFFFFF;
        DWORD count = 0;
        const bool done = ::WriteFile(handleOf(handle_), bytes.data() + written, piece, &count,
                                      (handle_ & appendingMark) ? &atEnd : nullptr) != 0;
        // A write that succeeds with 0 bytes must end the loop as well, or it would never finish.
        if (!done || count == 0)
            break;
        written += count;
    }
    return written;
}

bool File::seek(std::uint64_t offset) {
    // QuadPart is signed, so a larger offset would turn negative. An offset past the end is
    // accepted and does not lengthen the file until something is written there.
    if (handle_ == noHandle || FileFaults::shouldFail() || offset > INT64_MAX)
        return false;
    LARGE_INTEGER distance{};
    distance.QuadPart = static_cast<LONGLONG>(offset);
    return ::SetFilePointerEx(handleOf(handle_), distance, nullptr, FILE_BEGIN) != 0;
}

std::optional<std::uint64_t> File::position() {
    if (handle_ == noHandle || FileFaults::shouldFail())
        return std::nullopt;
    // Moving by zero from the current place changes nothing and reports where the handle stands.
    LARGE_INTEGER none{}, position{};
    if (!::SetFilePointerEx(handleOf(handle_), none, &position, FILE_CURRENT))
        return std::nullopt;
    return static_cast<std::uint64_t>(position.QuadPart);
}

bool File::truncate(std::uint64_t size) {
    if (handle_ == noHandle || FileFaults::shouldFail() || size > INT64_MAX)
        return false;
    // The end is set directly, without the file pointer, so the position of the handle stays where
    // it was. A `size` beyond the present end lengthens the file.
    FILE_END_OF_FILE_INFO end{};
    end.EndOfFile.QuadPart = static_cast<LONGLONG>(size);
    return ::SetFileInformationByHandle(handleOf(handle_), FileEndOfFileInfo, &end, sizeof end) !=
           0;
}

bool File::isRegularFile() {
    // The type is checked first because pipes and consoles have handles too; the attributes then
    // rule out a directory.
    if (handle_ == noHandle || FileFaults::shouldFail() ||
        ::GetFileType(handleOf(handle_)) != FILE_TYPE_DISK)
        return false;
    const std::optional<BY_HANDLE_FILE_INFORMATION> information = informationOf(handle_);
    return information && (information->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

FileLocking File::tryLockRecords() {
    if (handle_ == noHandle || FileFaults::shouldFail())
        return FileLocking::Failed;
    // The lock belongs to the handle, not to the process: a second handle on the same file is kept
    // out even within this program.
    OVERLAPPED place = recordLockPlace();
    if (::LockFileEx(handleOf(handle_), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1,
                     0, &place))
        return FileLocking::Locked;
    const DWORD error = ::GetLastError();
    return error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING ? FileLocking::HeldElsewhere
                                                                      : FileLocking::Failed;
}

FileLocking File::lockRecordsWithin(std::chrono::milliseconds longestWait) {
    // A LockFileEx that waits can be bounded only on a handle opened for
    // overlapped input and output, and Wine never completes such a wait:
    // the lock is tried again instead, after pauses that grow from a tenth
    // of a millisecond to two, short beside any wait a person notices.
    const auto deadline = std::chrono::steady_clock::now() + longestWait;
    std::chrono::microseconds pause{100};
    // The handle and the fault switch are checked by this first try only; the retries below call
    // LockFileEx directly. A wait of zero makes just this one try.
    FileLocking locking = tryLockRecords();
    while (locking == FileLocking::HeldElsewhere && std::chrono::steady_clock::now() < deadline) {
        // The pauses run 100, 200, 400, 800, 1600 and then 2000 microseconds. The deadline is
        // looked at before a pause, not after, so the last try may come about one pause late.
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::microseconds(2000));
        OVERLAPPED place = recordLockPlace();
        if (::LockFileEx(handleOf(handle_), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0,
                         1, 0, &place))
            return FileLocking::Locked;
        const DWORD error = ::GetLastError();
        if (error != ERROR_LOCK_VIOLATION && error != ERROR_IO_PENDING)
            return FileLocking::Failed;
    }
    // Reached when the first try settled the matter or when the time ran out, which leaves
    // HeldElsewhere.
    return locking;
}

void File::unlockRecords() {
    if (handle_ == noHandle)
        return;
    // The range must be exactly the one that was locked, so both sides take it from
    // recordLockPlace with a length of one byte. The fault switch is not asked, so a simulated
    // fault does not keep the lock held.
    OVERLAPPED place = recordLockPlace();
    ::UnlockFileEx(handleOf(handle_), 0, 1, 0, &place);
}

std::optional<std::uint64_t> File::size() {
    LARGE_INTEGER size{};
    if (handle_ == noHandle || FileFaults::shouldFail() ||
        !::GetFileSizeEx(handleOf(handle_), &size))
        return std::nullopt;
    return static_cast<std::uint64_t>(size.QuadPart);
}

std::optional<unsigned> File::mode() {
    if (handle_ == noHandle || FileFaults::shouldFail())
        return std::nullopt;
    const std::optional<BY_HANDLE_FILE_INFORMATION> information = informationOf(handle_);
    if (!information)
        return std::nullopt;
    // Windows has a single read-only attribute, so only two modes come back. Given to setMode,
    // either one sets that attribute as it was.
    return (information->dwFileAttributes & FILE_ATTRIBUTE_READONLY) ? 0444u : 0666u;
}

bool File::setMode(unsigned mode) {
    if (handle_ == noHandle || FileFaults::shouldFail())
        return false;
    FILE_BASIC_INFO basic{};
    // The present attributes are read first so that the others, such as hidden or archive, survive
    // the change.
    if (!::GetFileInformationByHandleEx(handleOf(handle_), FileBasicInfo, &basic, sizeof basic))
        return false;
    const DWORD readOnly = (mode & 0222) == 0 ? FILE_ATTRIBUTE_READONLY : 0;
    // With mode 0644, attributes 0x21 (archive and read-only) become 0x20. With read-only alone,
    // 0x01, nothing would be left, and Windows takes a 0 here as "leave unchanged", so
    // FILE_ATTRIBUTE_NORMAL has to stand in to clear the bit.
    basic.FileAttributes = (basic.FileAttributes & ~FILE_ATTRIBUTE_READONLY) | readOnly;
    if (basic.FileAttributes == 0)
        basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    return ::SetFileInformationByHandle(handleOf(handle_), FileBasicInfo, &basic, sizeof basic) !=
           0;
}

bool File::flushDataToDisk() {
    // Both kinds of flush are the same here: FlushFileBuffers writes out the data together with
    // the file's metadata.
    return flushToDisk();
}

// A LockFileEx lock is the handle's own and goes with it, as the lock of a
// process must: the same lock as the records' (the files differ).
FileLocking File::lockForThisProcess() {
    return tryLockRecords();
}

bool File::isNamed(const std::string& path) {
    if (handle_ == noHandle || path.empty())
        return false;
    // Access 0 is enough to ask for a file's identity and needs no right to read or write its
    // content.
    const NativeHandle named = openHandle(wideName(path), 0, OPEN_EXISTING);
    if (named == noHandle)
        return false;
    const std::optional<BY_HANDLE_FILE_INFORMATION> namedInformation = informationOf(named);
    closeHandle(named);
    const std::optional<BY_HANDLE_FILE_INFORMATION> openInformation = informationOf(handle_);
    // The volume's serial number and the two halves of the file index together identify a file,
    // whatever name it was opened by. The answer becomes false once another file has been renamed
    // over `path`.
    return namedInformation && openInformation &&
           namedInformation->dwVolumeSerialNumber == openInformation->dwVolumeSerialNumber &&
           namedInformation->nFileIndexHigh == openInformation->nFileIndexHigh &&
           namedInformation->nFileIndexLow == openInformation->nFileIndexLow;
}

bool File::shareWithFolderWritersQuietly(const std::string&) {
    // A new file inherits the ACL of its folder: whoever may write the
    // folder may append to it already.
    return handle_ != noHandle;
}

bool File::flushToDisk() {
    if (handle_ == noHandle || FileFaults::shouldFail())
        return false;
    return ::FlushFileBuffers(handleOf(handle_)) != 0;
}

bool renameFile(const std::string& from, const std::string& to) {
    if (from.empty() || to.empty() || FileFaults::shouldFail())
        return false;
    // The move replaces an existing `to`. Copying between volumes is not allowed for, so both
    // names must be on the same one. With the write-through flag the call returns only after the
    // move has reached the disk.
    return ::MoveFileExW(wideName(from).c_str(), wideName(to).c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

bool copyFile(const std::string& from, const std::string& to) {
    if (from.empty() || to.empty() || FileFaults::shouldFail())
        return false;
    // FALSE lets the copy overwrite an existing `to`.
    return ::CopyFileW(wideName(from).c_str(), wideName(to).c_str(), FALSE) != 0;
}

bool removeFile(const std::string& path) {
    if (path.empty() || FileFaults::shouldFail())
        return false;
    return ::DeleteFileW(wideName(path).c_str()) != 0;
}

// Leaves out the fault switch and reports nothing: it cleans up after failures, and a simulated
// fault must not keep it from removing the file.
void removeFileQuietly(const std::string& path) {
    if (!path.empty())
        ::DeleteFileW(wideName(path).c_str());
}

// Empty because renameFile already asks for write-through; callers can call it after a rename all
// the same.
void flushDirectoryQuietly(const std::string&) {}

std::optional<std::string> resolvedFilePath(const std::string& path) {
    if (path.empty())
        return std::nullopt;
    // FILE_FLAG_BACKUP_SEMANTICS is what lets a directory be opened too. The open follows symbolic
    // links, so the name asked for below is that of the final target.
    HANDLE handle = ::CreateFileW(wideName(path).c_str(), 0, shareAll, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return std::nullopt;
    std::wstring name(MAX_PATH, L'\0');
    DWORD length =
        ::GetFinalPathNameByHandleW(handle, name.data(), static_cast<DWORD>(name.size()), 0);
    // When the buffer is too small the result counts the closing zero, otherwise it does not. A
    // name of 300 characters first returns 301; with the buffer at 301 the second call returns
    // 300, which passes the check below. A name that grew in between gives nothing.
    if (length >= name.size()) {
        name.resize(length);
        length =
            ::GetFinalPathNameByHandleW(handle, name.data(), static_cast<DWORD>(name.size()), 0);
    }
    ::CloseHandle(handle);
    if (length == 0 || length >= name.size())
        return std::nullopt;
    // Of the two prefixes below, the UNC one must be tested first, since it begins with the
    // shorter one and would otherwise lose only four characters.
    name.resize(length);
    // "\\?\C:\..." and "\\?\UNC\server\..." become the names people write.
    if (name.rfind(L"\\\\?\\UNC\\", 0) == 0)
        name = L"\\\\" + name.substr(8);
    else if (name.rfind(L"\\\\?\\", 0) == 0)
        name = name.substr(4);
    return fromFileSystemPath(std::filesystem::path(name));
}

std::string runningModulePath() {
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        // Unlike the call in resolvedFilePath, this one does not tell the size it needs: a name
        // that does not fit is cut and the buffer size comes back. Only a smaller result is
        // therefore a whole name, and the buffer doubles from 260 to 520, 1040 and so on.
        const DWORD length =
            ::GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0)
            return {};
        if (length < name.size()) {
            name.resize(length);
            return fromFileSystemPath(std::filesystem::path(name));
        }
        name.resize(name.size() * 2);
    }
}

namespace {

std::optional<std::string> environmentFolder(const wchar_t* name) {
    const DWORD length = ::GetEnvironmentVariableW(name, nullptr, 0);
    // Asked without a buffer, the call returns the size with the closing zero: 0 for a variable
    // that is not set, 1 for an empty one. Both count as absent.
    if (length <= 1)
        return std::nullopt;
    std::wstring value(length, L'\0');
    const DWORD written = ::GetEnvironmentVariableW(name, value.data(), length);
    // On success the closing zero is not counted: for "C:\Users" `length` is 9 and `written` is 8.
    // A result of `length` or more means the variable grew between the two calls.
    if (written == 0 || written >= length)
        return std::nullopt;
    value.resize(written);
    return fromFileSystemPath(std::filesystem::path(value));
}

} // namespace

// Gives only a name; whether the folder exists is not checked, and nothing is created.
std::optional<std::string> userStateFolder() {
    if (std::optional<std::string> local = environmentFolder(L"LOCALAPPDATA"))
        return local;
    if (std::optional<std::string> profile = environmentFolder(L"USERPROFILE"))
        return *profile + "\\AppData\\Local";
    return std::nullopt;
}

std::optional<std::string> userHomeFolder() {
    // HOME where a user set one, else the profile folder; read wide, since a
    // Russian user's profile has a Cyrillic name the ANSI calls would garble.
    for (const wchar_t* name : {L"HOME", L"USERPROFILE"}) {
        const DWORD length = ::GetEnvironmentVariableW(name, nullptr, 0);
        // An unset or empty HOME moves on to USERPROFILE, as does a value that changed between the
        // two calls; the first usable one is returned.
        if (length <= 1)
            continue;
        std::wstring value(length, L'\0');
        const DWORD written = ::GetEnvironmentVariableW(name, value.data(), length);
        if (written == 0 || written >= length)
            continue;
        value.resize(written);
        return fromFileSystemPath(std::filesystem::path(value));
    }
    return std::nullopt;
}

} // namespace zolvaro
