// The session record's format: a session written entry by entry reads back
// as the session it was; a record cut anywhere inside its last entry reads as
// the entries before it; and every way a record can fail to hold together
// reads as damaged, never as a session.
#include "runner/session_record.h"

#include <functional>
#include <gtest/gtest.h>

namespace zolvaro {
namespace {

// Stands for the test the record belongs to: startEntry() writes it into the record and the
// expectations ask for it, so the two must stay the same value. The "another test" case flips its
// lowest bit to break that match.
constexpr std::uint64_t identity = 0x1234abcd5678ef00ull;
// The 5 bounds the question numbers a start may name: 4, 1 and 5 are accepted, while a case below
// puts in 6 and must be refused.
const RecordExpectations expectations{identity, 5};

// Builds the part common to the kinds of entry. `seconds` holds one clock for each row of the
// session, three in the sample, and a row of 0 means that the entry concerns no single row, as
// with a Clock entry.
SessionEntry withClocks(EntryKind kind, int minutes, std::vector<int> seconds, int row = 0) {
    SessionEntry entry;
    entry.kind = kind;
    // Wall clock and test clock advance together: minute 2 gives 1'800'000'000 + 120, the value
    // the reading test expects from the last entry.
    entry.wallClockSeconds = 1'800'000'000 + minutes * 60;
    entry.testMinutes = minutes;
    entry.questionSeconds = std::move(seconds);
    entry.row = row;
    return entry;
}

SessionEntry startEntry() {
    SessionEntry start = withClocks(EntryKind::Start, 0, {0, 0, 0});
    start.testIdentity = identity;
    start.userName = "Иванов И И"; // the bytes are kept as they are
    start.group = "ФИ-11";
    start.TIME1 = "10:15:00";
    // Row n asks the question at place n, so row 1 asks question 4. Three numbers here go with the
    // three zero clocks above; the lists must keep the same length.
    start.sourceNumbers = {4, 1, 5};
    return start;
}

// `attempts` is the count including this attempt. Leaving out both answer and digit makes the
// attempt a refused one, which still counts: row 1 is refused at attempt 1 and right at attempt 2.
SessionEntry confirmation(int minutes, int row, int attempts, Verdict verdict,
                          std::vector<int> seconds, std::string answer = {},
                          std::string digit = {}) {
    SessionEntry entry = withClocks(EntryKind::Confirmation, minutes, std::move(seconds), row);
    entry.attempts = attempts;
    entry.verdict = verdict;
    // Has to be decided before the moves below, since a moved-from string no longer tells whether
    // an answer was given.
    entry.confirmation =
        answer.empty() && digit.empty() ? ConfirmationKind::Refused : ConfirmationKind::Judged;
    entry.answer = std::move(answer);
    entry.verdictDigit = std::move(digit);
    return entry;
}

// A session: row 1 refused once and then right at its second attempt, row 2
// with its hint open and wrong, the clocks between, row 3 opened last.
std::vector<SessionEntry> sampleSession() {
    // The damage cases address these entries by index, so inserting or reordering one shifts their
    // targets: 0 is the start, 3 the right answer, 4 the opening of row 2, 5 the hint, 6 the clock
    // and 8 the last opening.
    return {
        startEntry(),
        withClocks(EntryKind::Opening, 0, {0, 0, 0}, 1),
        confirmation(0, 1, 1, Verdict::Unanswered, {5, 0, 0}),
        confirmation(1, 1, 2, Verdict::Right, {9, 0, 0}, "Москва", "2"),
        withClocks(EntryKind::Opening, 1, {9, 0, 0}, 2),
        withClocks(EntryKind::Hint, 1, {9, 3, 0}, 2),
        withClocks(EntryKind::Clock, 2, {9, 60, 0}),
        confirmation(2, 2, 1, Verdict::Wrong, {9, 71, 0}, "12.5", "1"),
        withClocks(EntryKind::Opening, 2, {9, 71, 0}, 3),
    };
}

std::string recordOf(const std::vector<SessionEntry>& entries) {
    std::string bytes;
    // Each entry carries its own index as sequence number, counted from 0. The nine sample entries
    // take 0 to 8, and a reader that wants to append goes on with 9.
    for (std::size_t index = 0; index < entries.size(); ++index)
        bytes += encodedSessionEntry(entries[index], static_cast<std::uint32_t>(index));
    return bytes;
}

TEST(SessionRecord, ASessionReadsBackAsItWasLeft) {
    const std::string bytes = recordOf(sampleSession());
    const SessionRecordReading reading = readSessionRecord(bytes, expectations);
    ASSERT_EQ(reading.state, RecordState::Unfinished) << reading.damage;
    EXPECT_EQ(reading.wholeLength, bytes.size());
    EXPECT_EQ(reading.nextSequence, 9u);
    const RestoredSession& session = reading.session;
    EXPECT_EQ(session.userName, "Иванов И И");
    EXPECT_EQ(session.group, "ФИ-11");
    EXPECT_EQ(session.TIME1, "10:15:00");
    EXPECT_EQ(session.sourceNumbers, (std::vector<int>{4, 1, 5}));
    ASSERT_EQ(session.records.size(), 3u);
    const QuestionRecord& first = session.records[0];
    EXPECT_EQ(first.sourceNumber, 4);
    EXPECT_EQ(first.verdict, Verdict::Right);
    EXPECT_EQ(first.attempts, 2);
    EXPECT_EQ(first.answer1, "") << "a refused attempt keeps no answer";
    EXPECT_EQ(first.answer2, "Москва");
    EXPECT_EQ(first.seconds, 9);
    const QuestionRecord& second = session.records[1];
    EXPECT_EQ(second.verdict, Verdict::Wrong);
    EXPECT_EQ(second.answer1, "12.5");
    EXPECT_EQ(second.seconds, 71);
    EXPECT_EQ(session.records[2].verdict, Verdict::Unanswered);
    // Row 3 was opened but never confirmed, so its digit is "0" without any entry having supplied
    // it.
    EXPECT_EQ(session.verdictDigits, (std::vector<std::string>{"2", "1", "0"}));
    EXPECT_EQ(session.testMinutes, 2);
    EXPECT_EQ(session.openRow, 3);
    EXPECT_EQ(session.lastWallClockSeconds, 1'800'000'000 + 120);
}

TEST(SessionRecord, TheFinishEntryMarksASessionWhoseResultsAreWritten) {
    std::vector<SessionEntry> entries = sampleSession();
    // The finish carries minute 0 and no question clocks although the session stood at minute 2
    // with three, so the reader must not hold it to the rules that clocks never go back and keep
    // their number.
    entries.push_back(withClocks(EntryKind::Finished, 0, {}));
    EXPECT_EQ(readSessionRecord(recordOf(entries), expectations).state, RecordState::Finished);
    EXPECT_EQ(readSessionRecord("", expectations).state, RecordState::Empty);
}

TEST(SessionRecord, ARecordCutInsideItsLastEntryReadsAsTheEntriesBefore) {
    const std::vector<SessionEntry> entries = sampleSession();
    const std::string whole = recordOf(entries);
    const std::string before =
        recordOf(std::vector<SessionEntry>(entries.begin(), entries.end() - 1));
    const SessionRecordReading expected = readSessionRecord(before, expectations);
    ASSERT_EQ(expected.state, RecordState::Unfinished);
    // Runs from no byte of the last entry up to all but its final byte; at whole.size() the entry
    // would be complete and row 3 would be open.
    for (std::size_t cut = before.size(); cut < whole.size(); ++cut) {
        const SessionRecordReading reading =
            readSessionRecord(std::string_view(whole).substr(0, cut), expectations);
        ASSERT_EQ(reading.state, RecordState::Unfinished) << "cut at " << cut;
        // The torn bytes are left out of the whole length, which therefore marks where the last
        // complete entry ends.
        EXPECT_EQ(reading.wholeLength, before.size()) << "cut at " << cut;
        EXPECT_EQ(reading.nextSequence, expected.nextSequence);
        // Row 2 was closed by its wrong answer and the opening of row 3 is the entry lost, so no
        // row is open.
        EXPECT_EQ(reading.session.openRow, 0) << "the last opening is not read";
        EXPECT_EQ(reading.session.records[1].answer1, "12.5");
    }
    // The start itself cut short leaves no session at all.
    const std::string start = encodedSessionEntry(startEntry(), 0);
    for (std::size_t cut = 0; cut < start.size(); ++cut)
        EXPECT_EQ(readSessionRecord(start.substr(0, cut), expectations).state, RecordState::Empty);
}

TEST(SessionRecord, ARecordThatDoesNotHoldTogetherIsDamaged) {
    using Change = std::function<void(std::vector<SessionEntry>&, std::string&)>;
    // Changes the entries before they are encoded, so checksums and sequence numbers come out
    // right and only the rule about the content is broken. The string is there merely to share the
    // signature with the other helper.
    const auto entries = [](const Change& change) {
        std::vector<SessionEntry> session = sampleSession();
        std::string ignored;
        change(session, ignored);
        return recordOf(session);
    };
    // Changes the encoded bytes instead, for faults in the framing itself. The session is handed
    // over too, so that a case can encode chosen entries anew under sequence numbers of its own.
    const auto bytes = [](const Change& change) {
        std::vector<SessionEntry> session = sampleSession();
        std::string record = recordOf(session);
        change(session, record);
        return record;
    };
    // Cases differ from the cut test in that damage must not pass for a torn end: even a huge
    // length in the first entry, which also reaches past the last byte, has to read as damaged.
    // Content cases break one rule each, such as attempt 3 straight after attempt 1, or row 1's
    // clock falling from 9 to 8.
    const struct {
        const char* what;
        std::string record;
    } cases[] = {
        {"a flipped byte", bytes([](auto&, std::string& record) { record[40] ^= 0x20; })},
        {"a flipped checksum", bytes([](auto&, std::string& record) { record[5] ^= 1; })},
        {"a huge length",
         bytes([](auto&, std::string& record) { record.replace(0, 4, "\xff\xff\xff\x7f", 4); })},
        {"a missing entry", bytes([](auto& session, std::string& record) {
             record = recordOf({session[0], session[1]}) +
                      encodedSessionEntry(session[2], 3); // sequence 2 is missing
         })},
        {"no start first", bytes([](auto& session, std::string& record) {
             // Numbered 0 as a first entry should be, so that the wrong kind is the only fault
             // left to find.
             record = encodedSessionEntry(session[1], 0);
         })},
        {"a second start", entries([](auto& session, auto&) { session.push_back(startEntry()); })},
        {"another test", entries([](auto& session, auto&) { session[0].testIdentity ^= 1; })},
        {"a question the test lacks",
         entries([](auto& session, auto&) { session[0].sourceNumbers[1] = 6; })},
        {"a question asked twice",
         entries([](auto& session, auto&) { session[0].sourceNumbers[1] = 4; })},
        {"a row beyond the session", entries([](auto& session, auto&) { session[4].row = 4; })},
        {"attempts out of order", entries([](auto& session, auto&) { session[3].attempts = 3; })},
        {"a judged answer without verdict",
         entries([](auto& session, auto&) { session[3].verdict = Verdict::Unanswered; })},
        {"a question clock going back",
         entries([](auto& session, auto&) { session[6].questionSeconds[0] = 8; })},
        {"a test clock going back",
         entries([](auto& session, auto&) { session[8].testMinutes = 1; })},
        {"clocks of another session",
         entries([](auto& session, auto&) { session[5].questionSeconds.push_back(0); })},
        {"an entry after the finish", entries([](auto& session, auto&) {
             // Puts the finish just before the opening of row 3, which thus becomes the entry that
             // follows it.
             session.insert(session.end() - 1, withClocks(EntryKind::Finished, 0, {}));
         })},
    };
    for (const auto& [what, record] : cases) {
        const SessionRecordReading reading = readSessionRecord(record, expectations);
        EXPECT_EQ(reading.state, RecordState::Damaged) << what;
        // A damaged reading must also give its reason in words.
        EXPECT_FALSE(reading.damage.empty()) << what;
    }
}

TEST(SessionRecord, ATestIsKnownByItsContent) {
    // Equal text gives an equal identity whether it comes as a literal or a std::string, and a
    // single changed letter gives another. A start entry with a different identity makes its
    // record read as damaged.
    EXPECT_EQ(testIdentityOf("HEADER a HEADER"), testIdentityOf(std::string("HEADER a HEADER")));
    EXPECT_NE(testIdentityOf("HEADER a HEADER"), testIdentityOf("HEADER b HEADER"));
    EXPECT_EQ(testIdentityOf(""), 0xcbf29ce484222325ull);
}

} // namespace
} // namespace zolvaro
