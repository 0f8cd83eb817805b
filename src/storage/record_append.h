// Appending one record to a file that many processes append to at once: the
// testing journal and the results table of a test that a whole class takes
// from one shared folder.
//
// A record is appended under the file's advisory record lock
// (File::tryLockRecords), waited for at most a bounded time, and written in
// one call; so records of different processes never interleave and none is
// lost. The lock is given back before the record is handed to the disk, so
// that many writers' hand-overs go together. A file that does not exist yet is written whole (its
// header and the first record) into a new file beside it and then given its name without replacing
// anything: no other writer ever sees it without its header. A record is on the disk before the
// append reports it written, so that a session may forget its own copy of it.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace zolvaro {

// How long a writer waits for the record lock before it gives up: a record
// takes microseconds to write, so only a lost or stuck lock holder makes
// anyone wait this long.
inline constexpr std::chrono::milliseconds recordLockWait{5000};

// The outcome of appendRecordUnderLock.
enum class RecordAppending {
    Appended,
    // The file did not exist and could not be created (no such folder, no
    // permission).
    CreateFailed,
    // Something is in the file's place that cannot be opened for appending or
    // is no regular file (a directory, a pipe, a device).
    OpenFailed,
    // The record lock was held by another writer for the whole wait, or the
    // system refused it; nothing was written.
    LockFailed,
    // The record (or the new file) could not be written whole, or the disk
    // refused it. An existing file keeps exactly its former bytes and
    // nothing new is left behind, with one exception: a record the disk
    // refused after other writers appended theirs behind it stays in the
    // file, not known to be on the disk (taking it out would take theirs).
    WriteFailed,
};

// Where a record begins in an existing file.
enum class RecordStart {
    // Right after the file's last byte: the record brings its own line
    // break in front (the journal's records).
    AfterTheLastByte,
    // On a line of its own: after a CR LF put in first when the file does
    // not end with a line break (a table that a spreadsheet saved without
    // its last one), so that the record is never glued onto a line.
    OnALineOfItsOwn,
};

// Appends `record` at the end of the file `path` (a Windows-1251 path text).
// When the file does not exist it is made holding `header` followed by
// `record`, readable and appendable by every account that may write its
// folder (File::shareWithFolderWritersQuietly); an existing file, even an
// empty one, gets no header. Waits at most `longestWait` for the record
// lock. Nothing already in the file is ever changed. Appended means the
// record (and a new file's name) has been handed to the disk.
RecordAppending appendRecordUnderLock(const std::string& path, std::string_view header,
                                      std::string_view record,
                                      RecordStart start = RecordStart::AfterTheLastByte,
                                      std::chrono::milliseconds longestWait = recordLockWait);

} // namespace zolvaro
