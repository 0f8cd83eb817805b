// The session record: what the runner writes down while a session runs, so
// that a session cut short by a crash, a power cut or a logout can be taken up
// again or ended with its protocol and journal record. This file holds the
// format alone, as pure functions over bytes; session_record_file.h keeps the
// file.
//
// A record is a sequence of entries, one per event that changed the session,
// each appended as one frame:
//   u32 length of the payload | u32 CRC-32 of the payload | payload
// and each payload, all numbers little-endian, texts as u32 length + bytes:
//   u32 sequence number (0 for the first entry, then one more each)
//   u8  kind (EntryKind)
//   i64 wall-clock time of the entry, seconds since 1970 (UTC)
//   i32 minutes counted by the test clock (NTMR1)
//   u32 row count, then i32 seconds of every row: the question clocks
//   what the kind adds (see SessionEntry)
// (the finish entry's clocks are not read: it may carry none)
// Every entry carries the clocks whole, so the entries after it need no
// earlier clock entry to restore the time. The first entry is the start; a
// "finished" entry, written once the protocol and the journal record exist,
// is the last.
#pragma once

#include "protocol/session_records.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zolvaro {

enum class EntryKind : std::uint8_t {
    Start = 1,        // name, group, TIME1 and the asked questions in grid order
    Opening = 2,      // the question at `row` was opened
    Confirmation = 3, // a confirmation of the question at `row`, refused or judged
    Hint = 4,         // the hint of the question at `row` was shown
    Clock = 5,        // the clocks alone
    Finished = 6,     // the protocol and the journal record are written
};

// How a confirmation went, as the entry keeps it.
enum class ConfirmationKind : std::uint8_t {
    Refused = 0, // no answer: the attempt counts, the question stays open
    Judged = 1,
};

// One entry, as written and as read back. Fields that the kind does not use
// stay at their defaults and are not written.
struct SessionEntry {
    EntryKind kind = EntryKind::Clock;
    std::int64_t wallClockSeconds = 0;
    int testMinutes = 0;              // NTMR1
    std::vector<int> questionSeconds; // the seconds of every row, in grid order

    // Start.
    std::uint64_t testIdentity = 0;
    std::string userName;
    std::string group;
    std::string TIME1;
    std::vector<int> sourceNumbers; // the asked questions in grid order

    // Opening, Confirmation, Hint: the grid row, 1 for the first.
    int row = 0;
    // Confirmation.
    ConfirmationKind confirmation = ConfirmationKind::Judged;
    int attempts = 0;                      // the question's attempts, this one included
    Verdict verdict = Verdict::Unanswered; // the question's verdict after it
    std::string answer;                    // the answer as recorded (judged only)
    std::string verdictDigit;              // the grid row's new first cell (judged only)

    friend bool operator==(const SessionEntry&, const SessionEntry&) = default;
};

// The frame of `entry` as number `sequence` of its record.
std::string encodedSessionEntry(const SessionEntry& entry, std::uint32_t sequence);

// The test a record must belong to.
struct RecordExpectations {
    std::uint64_t testIdentity = 0;
    long long questionCount = 0; // questions of the test: source numbers are 1..this
};

// A session as its record leaves it: what the runner restores.
struct RestoredSession {
    std::string userName;
    std::string group;
    std::string TIME1;
    std::vector<int> sourceNumbers;
    // Per row: the record fields a session changes (verdict, attempts,
    // answer1 to answer3, seconds), everything else empty.
    std::vector<QuestionRecord> records;
    // Per row: the grid's first cell ("0" until judged).
    std::vector<std::string> verdictDigits;
    int testMinutes = 0;
    // The row whose question was open at the last entry; 0 when none was.
    int openRow = 0;
    std::int64_t lastWallClockSeconds = 0;
};

enum class RecordState {
    Empty,      // no whole entry: no session to take up
    Unfinished, // a session to take up or end
    Finished,   // the session's results were written; only the removal is missing
    Damaged,    // the record does not hold together
};

struct SessionRecordReading {
    RecordState state = RecordState::Empty;
    RestoredSession session; // Unfinished and Finished
    // The bytes of the whole entries; a record that ends inside an entry (a
    // write cut short) is cut back to this before it is written on.
    std::size_t wholeLength = 0;
    std::uint32_t nextSequence = 0;
    // Damaged: why, for the developer's eyes (English, not shown to users).
    std::string damage;
};

// Reads a record. Never fails on any bytes: a last entry that ends early is
// left out, and anything else that does not hold together (a checksum, the
// sequence, an unknown kind, a first entry that is no start, another test, a
// question or a row the test does not have, a count that goes back) makes the
// record Damaged.
SessionRecordReading readSessionRecord(std::string_view bytes,
                                       const RecordExpectations& expectations);

// The identity of a test by its content (64-bit FNV-1a of its tagged text):
// equal for every copy of one test executable, wherever it lies.
std::uint64_t testIdentityOf(std::string_view testText);

} // namespace zolvaro
