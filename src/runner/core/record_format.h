// The session record: what the runner writes down while a session runs, so
// that a session cut short by a crash, a power cut or a logout can be taken up
// again or ended with its protocol and journal record. This file holds the
// format alone, as pure functions over bytes; record_file.h keeps the
// file.
//
// A record is a sequence of entries, one per event that changed the session,
// each appended as one frame:
//   u32 length of the payload | u32 CRC-32 of the payload | payload
// and each payload, all numbers little-endian, texts as u32 length + bytes:
//   u32 sequence number (0 for the first entry, then one more each)
//   u8  kind (EntryKind), plus changedClocksForm (0x80)
//   i64 wall-clock time of the entry, seconds since 1970 (UTC)
//   i32 minutes counted by the test clock (NTMR1)
//   i32 seconds the session has been worked on (its clocks ran)
//   the question clocks:
//     the start and a resumption: u32 row count, then i32 seconds of every
//       row, in grid order;
//     the other kinds: u32 count, then i32 row (1 for the first) and i32
//       seconds of each row whose clock changed since the entry before, rows
//       ascending (the finish entry's are not read: it carries none)
//   what the kind adds (see SessionEntry)
// So an entry costs the same whatever the number of questions, and a record
// grows with the number of events alone; the clocks at any entry are those
// of the last start or resumption with every change after it applied. The
// first entry is the start; a "finishing" entry is written before the
// protocol, the journal record and the table row, and a "finished" one, once
// they exist, is the last.
//
// Earlier versions of the program wrote every entry without
// changedClocksForm and with every row's clock, as the start carries them
// (EntryForm::EveryClock). Such entries are still read, and a record may go
// on in this form after them: a session interrupted before the program was
// replaced is taken up after it as it was left.
//
// A record is a claim, not a verdict: the reader replays it against the test
// itself. Every recorded answer is judged again by the test's key, the asked
// questions must be the test's own and as many as it asks, attempts follow
// the test's rules, and names, groups and answers are bounded and cleaned as
// the boxes they were typed into bound and clean them. Like a write-ahead
// log, the record ends at its first entry that is not sound (a torn or
// zeroed tail after a power cut, a flipped byte, an entry that disagrees
// with the test): the entries before it stand.
#pragma once

#include "markup/settings_fields.h"
#include "protocol/core/protocol_filling.h"
#include "protocol/core/question_records.h"

#include <cstdint>
#include <optional>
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
    Finished = 6,     // the protocol, the journal record and the table row are written
    Resumption = 7,   // the session was found interrupted and taken up or ended
    Finishing = 8,    // TIME2: the results are about to be written
};

// How an interrupted session was settled when it was found.
enum class ResumptionKind : std::uint8_t {
    Continued = 1, // "Да": the pupil went on
    Ended = 2,     // "Нет": ended as its record left it
};

// The form an entry was written in: see the head of this file.
enum class EntryForm : std::uint8_t {
    EveryClock,    // by earlier versions: every row's clock in every entry
    ChangedClocks, // every row's clock in a start or a resumption, else the changes
};

// The bit of the kind byte that marks an entry of EntryForm::ChangedClocks.
inline constexpr std::uint8_t changedClocksForm = 0x80;

// One question's clock in an entry: the grid row (1 for the first) and its seconds.
struct QuestionClock {
    int row = 0;
    int seconds = 0;
    friend bool operator==(const QuestionClock&, const QuestionClock&) = default;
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
    // Entries are written in EntryForm::ChangedClocks alone; the reader says
    // which form it read.
    EntryForm form = EntryForm::ChangedClocks;
    std::int64_t wallClockSeconds = 0;
    int testMinutes = 0;    // NTMR1
    int workingSeconds = 0; // seconds the session's clocks ran
    // The seconds of every row, in grid order: in a start and a resumption
    // (carriesEveryClock), and in every entry of EntryForm::EveryClock.
    std::vector<int> questionSeconds;
    // In the other entries: the clocks that changed since the entry before,
    // rows ascending.
    std::vector<QuestionClock> changedClocks;

    // Start.
    std::uint64_t testIdentity = 0;
    std::uint64_t sessionIdentifier = 0; // random: tells this session's results from others'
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

    // Resumption.
    ResumptionKind resumption = ResumptionKind::Continued;
    std::int64_t downtimeSeconds = 0; // from the entry before to this one
    bool recordDamaged = false;       // the record was cut back to its sound entries

    // Finishing: TIME2, the full path of the test executable beside which
    // the results are written (FILESTARTFULL), and the name and group they
    // are written with (the group box may have changed since the start).
    std::string TIME2;
    std::string resultsPlace;

    friend bool operator==(const SessionEntry&, const SessionEntry&) = default;
};

// Whether entries of `kind` carry every row's clock (the start and a
// resumption); the others carry the clocks that changed.
bool carriesEveryClock(EntryKind kind);

// The frame of `entry` as number `sequence` of its record, in
// EntryForm::ChangedClocks. Preconditions: entry.form is ChangedClocks, and
// the entry fills questionSeconds when its kind carriesEveryClock, else
// changedClocks.
std::string encodedSessionEntry(const SessionEntry& entry, std::uint32_t sequence);

// The question clocks as the entries written so far leave them, for the
// writer of a record: what the next entry carries is what changed since.
//
// A question's clock runs only while its row is the current one, and the
// current row changes only as the question's clock stops (question
// navigation), so that between two entries no clock changes but those of the
// row current at the entry before and of the row current now: only these two
// are compared, whatever the number of questions.
class RecordedClocks {
public:
    // The clocks an entry carrying every clock wrote (or a record read back
    // left), and the row current then.
    void takeEvery(const std::vector<int>& seconds, int currentRow);
    void takeEvery(const std::vector<QuestionRecord>& records, int currentRow);

    // The clocks of `records` that differ from the recorded ones, looked for
    // at `currentRow` and at the row current at the entry before (rows that
    // name no record are left out), rows ascending; they are the recorded
    // ones from now on, and `currentRow` the row current at this entry.
    std::vector<QuestionClock> changesOf(const std::vector<QuestionRecord>& records,
                                         int currentRow);

private:
    std::vector<int> seconds_;
    int lastRow_ = 0;
};

// The test a record must belong to, and what its replay judges by.
struct RecordExpectations {
    std::uint64_t testIdentity = 0;
    // The test's questions by source number (the first is question 1), with
    // their keys: every recorded answer is judged again by them.
    std::vector<QuestionRecord> questions;
    // The questions a session asks (normalisedAskedCount) and whether they
    // are shuffled; unshuffled ones stand in the test's order.
    int askedCount = 0;
    bool shuffled = false;
    // Rep (the attempts a question allows), Ind, Next and Auto, as judging uses them.
    TestSettings settings;
};

// The longest name, group or typed answer, as the runner's boxes take them.
inline constexpr std::size_t longestTypedText = 255;

// A recorded name, group or typed answer as its box would have let it be
// typed: control bytes (below 0x20, and 0x7F) left out, at most
// longestTypedText bytes.
std::string cleanedTypedText(std::string_view text);

// A session as its record leaves it: what the runner restores.
struct RestoredSession {
    std::uint64_t sessionIdentifier = 0;
    std::string userName; // cleaned (cleanedTypedText); the group upper-cased too
    std::string group;
    std::string TIME1;
    std::vector<int> sourceNumbers;
    // Per row: the test's question with what the session did to it
    // (verdict, attempts, answer1 to answer3, seconds).
    std::vector<QuestionRecord> records;
    // Per row: the grid's first cell ("0" until judged).
    std::vector<std::string> verdictDigits;
    int testMinutes = 0;
    int workingSeconds = 0;
    // The row whose question was open at the last entry; 0 when none was.
    int openRow = 0;
    std::int64_t lastWallClockSeconds = 0;
    // Interruptions settled so far (Resumption entries), their downtime, and
    // how the last one was settled.
    SessionContinuity continuity;
    // Finishing: the end time the results were being written with (the
    // date is that of lastWallClockSeconds), and beside which executable;
    // userName and group are then those of the finishing entry.
    std::optional<std::string> TIME2;
    std::string resultsPlace;
};

enum class RecordState {
    Empty,      // no sound entry, and nothing that looks like one: no session
    Unfinished, // a session to take up or end
    Finishing,  // its results were being written: complete what is missing
    Finished,   // the session's results were written; only the removal is missing
    Damaged,    // bytes, but no sound start: nothing can be taken up
};

struct SessionRecordReading {
    RecordState state = RecordState::Empty;
    RestoredSession session; // Unfinished and Finished
    // The bytes of the sound entries; the rest (a write cut short, damage) is
    // cut off before the record is written on.
    std::size_t wholeLength = 0;
    std::uint32_t nextSequence = 0;
    // Whether the record went on past its sound entries with something that
    // is no write cut short (session.continuity.recordDamaged says so too),
    // and why, for the developer's log (English, not shown to users).
    bool damaged = false;
    std::string damage;
};

// The most of a record file that is read; a longer one is damaged beyond it.
inline constexpr std::size_t largestSessionRecord = 64u << 20;

// Reads a record (at most largestSessionRecord bytes of it are looked at).
// Never fails on any bytes. The record ends at the first entry that is cut
// short (a write the crash interrupted: not damage) or that does not hold
// together: a checksum, the sequence, an unknown kind, a first entry that is
// no start, another test, asked questions that are not the test's, a row the
// session lacks (a changed clock's too, or changed clocks out of order), a
// question confirmed that is not open or may not be opened,
// an answer the key judges otherwise, a count that goes back. Entries before
// it are the session.
SessionRecordReading readSessionRecord(std::string_view bytes,
                                       const RecordExpectations& expectations);

// The identity of a test by its content (64-bit FNV-1a of its tagged text):
// equal for every copy of one test executable, wherever it lies.
std::uint64_t testIdentityOf(std::string_view testText);

} // namespace zolvaro
