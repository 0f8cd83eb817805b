// The file of a running session's record (record_format.h): one per test and
// user, in the user's state folder, held by a lock while its runner runs.
//
// A runner claims the record file when a session starts and holds the file's
// lock until the session's results are written; then the file is removed. A
// record whose lock nobody holds belongs to a session whose runner is gone:
// the next runner of the same test finds it and takes it up, or ends it.
// Copies of one test running at once (from several folders) use further slots
// of the same name with a number.
//
// Every entry is written in one call and handed to the disk before the
// caller goes on, but for the last: the finished entry and the removal
// follow results that are on the disk already. A write that fails is not retried and does not stop
// the session: the pupil goes on, and the record keeps what it held.
#pragma once

#include "runner/core/record_format.h"
#include "storage/file.h"

#include <optional>
#include <string>
#include <vector>

namespace zolvaro {

// What looking for an interrupted session found.
struct InterruptedSessionSearch {
    // The session to take up or end (Unfinished), or whose results are to be
    // completed (Finishing): its record is now this runner's (locked, cut
    // back to its sound entries, written on by the next entries).
    std::optional<RestoredSession> session;
    RecordState state = RecordState::Empty;
    // The record went on past its sound entries with damage.
    bool damaged = false;
    // Records with no sound start, set aside under these names (Windows-1251
    // path texts; each also noted in the folder's log).
    std::vector<std::string> setAside;
};

class SessionRecordFile {
public:
    // The folder of the records (Windows-1251 path text): "zolvaro/sessions"
    // in the user's state folder; nothing when the user has none.
    static std::optional<std::string> folder();

    // Looks through this test's records that no running runner holds:
    // finished or empty ones are removed, ones with no sound start are
    // renamed with ".damaged-<seconds since 1970>" appended (and the renaming
    // noted in "set-aside.log" in the folder), and the first unfinished or
    // finishing one is claimed and returned. At most largestSessionRecord
    // bytes of a record are read. Nothing happens while a session is held.
    InterruptedSessionSearch findInterrupted(const RecordExpectations& expectations);

    // Claims a free slot of the test and writes the start entry (its clocks
    // become the recorded ones). False when no record could be made (no state
    // folder, no free slot, a failed write): the session runs without one.
    bool begin(const SessionEntry& start);

    // Appends one entry to the held record and hands it to the disk; false on
    // failure or when no record is held (then nothing is written).
    bool append(const SessionEntry& entry);

    // The session's results are written (and on the disk): appends the
    // finish entry, removes the file and lets it go, without waiting for the
    // disk. Nothing when no record is held.
    void finish();

    // Lets the record go as it is (the program ends without ending the
    // session: the record stays to be taken up).
    void release();

    // The question clocks as the held record's entries leave them (those of
    // a record taken up, as it was read), from which each entry takes what it
    // carries: see RecordedClocks.
    RecordedClocks& recordedClocks() { return clocks_; }

    bool isHeld() const { return file_.isOpen(); }
    // Whether every entry so far reached the disk (false also when none is held).
    bool keepsEverything() const { return isHeld() && !broken_; }
    const std::string& path() const { return path_; }

private:
    // The slot paths of the test, first to last.
    static std::vector<std::string> slotPaths(std::uint64_t testIdentity);
    // Opens and locks `path`; false when it cannot be had or another runner
    // holds it.
    bool claim(const std::string& path);

    File file_;
    std::string path_;
    std::uint64_t end_ = 0; // the end of the last whole entry
    std::uint32_t nextSequence_ = 0;
    bool broken_ = false; // a write failed: nothing more is written
    RecordedClocks clocks_;
};

} // namespace zolvaro
