// The locked append and the whole-file start of a shared record file.
#include "storage/record_append.h"

#include "markup/file_system_path.h"
#include "storage/file.h"

#include <filesystem>
#include <optional>
#include <random>
#include <system_error>

namespace zolvaro {

namespace {

// How often a file that disappears or appears between the ways of opening it
// is tried again before giving up.
constexpr int openingAttempts = 3;

// Takes the record lock of `file`, waiting at most `longestWait`. False when
// it was busy all that time or the system refused it.
bool lockRecordsWithin(File& file, std::chrono::milliseconds longestWait) {
    return file.lockRecordsWithin(longestWait) == FileLocking::Locked;
}

// Takes off the `written` bytes of a record that this writer appended last,
// under the lock, so that nothing can be behind them.
void removeUnfinishedRecord(File& file, std::size_t written) {
    const std::optional<std::uint64_t> size = file.size();
    if (!size || *size < written)
        return;
    file.truncate(*size - written);
}

// Whether the file `path` ends with a line break or is empty: read by a
// descriptor of its own, which is kept open in `reading` until the append
// is done (closing any descriptor of a file gives up the process's POSIX
// record locks on it). A file that cannot be read counts as not ending with
// one: an empty line costs a reader nothing, a glued row costs it the row.
bool endsWithLineBreak(const std::string& path, File& reading) {
    reading = File::openForReading(path);
    const std::optional<std::uint64_t> size = reading.size();
    if (!size)
        return false;
    char last = 0;
    return *size == 0 || (reading.readAt(*size - 1, &last, 1) && last == '\n');
}

// Takes back `record`, appended last by this writer, once the disk refused
// it after the record lock was given up: under the lock again, and only when
// the file still ends with those bytes. Were other writers' records appended
// behind it meanwhile, it stays where it is (it cannot be taken out of the
// middle), and false says so. Bytes equal to `record` at the end are taken
// off even when another writer appended them: the file is then byte for byte
// what taking back this writer's own copy would leave.
bool takeBackRecord(const std::string& path, File& file, File& reading, std::string_view record,
                    std::chrono::milliseconds longestWait) {
    if (!lockRecordsWithin(file, longestWait))
        return false;
    if (!reading.isOpen())
        reading = File::openForReading(path);
    const std::optional<std::uint64_t> size = reading.size();
    std::string last(record.size(), '\0');
    const bool atTheEnd = size && *size >= record.size() &&
                          reading.readAt(*size - record.size(), last.data(), last.size()) &&
                          last == record;
    const bool takenBack = atTheEnd && file.truncate(*size - record.size());
    file.unlockRecords();
    return takenBack;
}

// Appends `record` to the file `path` opened for appending as `file`, under
// its record lock, hands it to the disk and closes the file. The lock is
// held for the write alone: the hand-over to the disk, which takes the
// longest by far, follows once it is given back, so that a class ending at
// once has its records handed over together instead of one after another.
RecordAppending appendToOpenFile(const std::string& path, File file, std::string_view record,
                                 RecordStart start, std::chrono::milliseconds longestWait) {
    if (!file.isRegularFile())
        return RecordAppending::OpenFailed;
    if (!lockRecordsWithin(file, longestWait))
        return RecordAppending::LockFailed;
    File reading;
    std::string onItsOwnLine;
    if (start == RecordStart::OnALineOfItsOwn && !endsWithLineBreak(path, reading)) {
        onItsOwnLine.reserve(record.size() + 2);
        onItsOwnLine.append("\r\n").append(record);
        record = onItsOwnLine;
    }
    const std::size_t written = file.writeAsMuchAs(record);
    if (written != record.size()) {
        if (written > 0)
            removeUnfinishedRecord(file, written);
        file.unlockRecords();
        file.close();
        return RecordAppending::WriteFailed;
    }
    file.unlockRecords();
    if (!file.flushDataToDisk()) {
        takeBackRecord(path, file, reading, record, longestWait);
        file.close();
        return RecordAppending::WriteFailed;
    }
    reading.close();
    return file.close() ? RecordAppending::Appended : RecordAppending::WriteFailed;
}

// The folder of the file `path` (a Windows-1251 path text), empty for the
// current one.
std::string folderOf(const std::string& path) {
    return fromFileSystemPath(toFileSystemPath(path).parent_path());
}

enum class Starting { Done, NameTaken, CreateFailed, LockFailed, WriteFailed };

// Writes `content` into a new file beside `path` and gives it the name `path`
// unless something has that name by then. Where the file system has no hard
// links, the file is made in place instead and filled while it is locked.
Starting startFile(const std::string& path, std::string_view content,
                   std::chrono::milliseconds longestWait) {
    std::random_device seed;
    std::mt19937_64 numbers(seed());
    std::string beside;
    File besideFile;
    for (int attempt = 0; attempt < 100 && !besideFile.isOpen(); ++attempt) {
        beside = path + "." + std::to_string(numbers()) + ".new";
        besideFile = File::createNew(beside);
        std::error_code error;
        if (!besideFile.isOpen() && !std::filesystem::exists(toFileSystemPath(beside), error))
            return Starting::CreateFailed;
    }
    if (!besideFile.isOpen())
        return Starting::CreateFailed;
    // Made as any new file is, then opened to the folder's other writers:
    // the next pupil's account of a class appends to it too.
    besideFile.shareWithFolderWritersQuietly(folderOf(path));
    const bool whole =
        besideFile.writeAll(content.data(), content.size()) && besideFile.flushDataToDisk();
    if (!besideFile.close() || !whole) {
        removeFileQuietly(beside);
        return Starting::WriteFailed;
    }
    std::error_code error;
    if (!FileFaults::shouldFail())
        std::filesystem::create_hard_link(toFileSystemPath(beside), toFileSystemPath(path), error);
    else
        error = std::make_error_code(std::errc::io_error);
    removeFileQuietly(beside);
    if (!error) {
        flushDirectoryQuietly(folderOf(path));
        return Starting::Done;
    }
    if (error == std::errc::file_exists)
        return Starting::NameTaken;

    // No hard links here (FAT, some shares): the file is made in place and
    // locked before it gets its first bytes. Only a writer that opens it in
    // the instant between its creation and its lock can put a record in
    // front of its header.
    OpeningFailure failure;
    File created = File::openForAppending(path, Appending::CreateNew, failure);
    if (!created.isOpen())
        return failure == OpeningFailure::AlreadyExists ? Starting::NameTaken
                                                        : Starting::CreateFailed;
    created.shareWithFolderWritersQuietly(folderOf(path));
    const bool locked = lockRecordsWithin(created, longestWait);
    const std::size_t written = locked ? created.writeAsMuchAs(content) : 0;
    if (written != content.size() || !created.flushDataToDisk()) {
        // Gone again unless another writer's record came in meanwhile; then
        // only what this one wrote is taken off.
        const std::optional<std::uint64_t> size = created.size();
        if (size && *size == written) {
            created.close();
            removeFileQuietly(path);
        } else if (written > 0) {
            removeUnfinishedRecord(created, written);
        }
        return locked ? Starting::WriteFailed : Starting::LockFailed;
    }
    created.unlockRecords();
    if (!created.close())
        return Starting::WriteFailed;
    flushDirectoryQuietly(folderOf(path));
    return Starting::Done;
}

} // namespace

RecordAppending appendRecordUnderLock(const std::string& path, std::string_view header,
                                      std::string_view record, RecordStart start,
                                      std::chrono::milliseconds longestWait) {
    for (int attempt = 0; attempt < openingAttempts; ++attempt) {
        OpeningFailure failure;
        // Never blocks on a pipe in the file's place.
        File existing = File::openForAppending(path, Appending::ExistingOnly, failure);
        if (existing.isOpen())
            return appendToOpenFile(path, std::move(existing), record, start, longestWait);
        if (failure != OpeningFailure::Missing)
            return RecordAppending::OpenFailed;
        switch (startFile(path, std::string(header).append(record), longestWait)) {
        case Starting::Done:
            return RecordAppending::Appended;
        case Starting::CreateFailed:
            return RecordAppending::CreateFailed;
        case Starting::LockFailed:
            return RecordAppending::LockFailed;
        case Starting::WriteFailed:
            return RecordAppending::WriteFailed;
        case Starting::NameTaken:
            break;
        }
    }
    return RecordAppending::OpenFailed;
}

} // namespace zolvaro
