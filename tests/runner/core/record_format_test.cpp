// The session record's format and its replay: a session written entry by
// entry reads back as the session it was; a record cut anywhere inside its
// last entry reads as the entries before it; a record is believed only where
// the test's own key and rules agree with it, and it ends at its first entry
// that is not sound, the entries before it standing.
#include "markup/windows1251.h"
#include "runner/core/answer_checking.h"
#include "runner/core/record_format.h"
#include "support/scratch_directory.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <random>

namespace zolvaro {
namespace {

// Written into the start entry and set in the expectations, so the sample record belongs to the
// expected test. The "another test" case flips its lowest bit to break that match.
constexpr std::uint64_t identity = 0x1234abcd5678ef00ull;
constexpr std::uint64_t sessionNumber = 0x0badc0ffee0ddf00ull;

// Fields other than these three keep the defaults of QuestionRecord. The record reader is expected
// to take the right answer from here, because the start entry lists just the question numbers.
QuestionRecord question(int number, std::string type, std::string key) {
    QuestionRecord record;
    record.sourceNumber = number;
    record.answerType = std::move(type);
    record.rightAnswer = std::move(key);
    return record;
}

// Five questions; a session asks three of them, shuffled, two attempts each.
RecordExpectations testExpectations() {
    RecordExpectations expectations;
    expectations.testIdentity = identity;
    // Question n stands at index n - 1. The keys decide which sample answers are right: "12.5" is
    // wrong against "13.0", and "МОСКВА" is right for question 4.
    expectations.questions = {question(1, "N", "13.0"), question(2, "S", "ДА"_cp1251),
                              question(3, "R", "213"), question(4, "S", "МОСКВА"_cp1251),
                              question(5, "0", "0100")};
    // Three of five leaves questions 2 and 3 unused, so a case can add question 2 to the start and
    // break nothing but the count.
    expectations.askedCount = 3;
    // Lets the start list its questions as 4, 1, 5. With this off the same record must be refused,
    // as the test on unshuffled questions shows.
    expectations.shuffled = true;
    expectations.settings.Rep = 2;
    return expectations;
}
// Shared read-only by most tests here; a test that needs other rules works on a copy or builds its
// own.
const RecordExpectations expectations = testExpectations();

// An entry at `minutes` into the session carrying the clocks that changed.
SessionEntry withClocks(EntryKind kind, int minutes, std::vector<QuestionClock> changes,
                        int row = 0) {
    // The clocks follow from `minutes` alone, so entries listed by rising minutes never take a
    // clock back. Minute 2 gives 1'800'000'120 wall clock seconds and 125 working seconds, the
    // figures the first test expects.
    SessionEntry entry;
    entry.kind = kind;
    entry.wallClockSeconds = 1'800'000'000 + minutes * 60;
    entry.testMinutes = minutes;
    entry.workingSeconds = minutes * 60 + 5;
    entry.changedClocks = std::move(changes);
    // Zero stands for no row, as in the clocks' entries and the finishing, which concern no single
    // question.
    entry.row = row;
    return entry;
}

// A start or a resumption: every row's clock.
SessionEntry withEveryClock(EntryKind kind, int minutes, std::vector<int> seconds) {
    // The clocks go into questionSeconds, one value per row, and changedClocks stays empty: an
    // entry made here carries full clocks, not changes.
    SessionEntry entry = withClocks(kind, minutes, {});
    entry.questionSeconds = std::move(seconds);
    return entry;
}

// The order of sourceNumbers defines the rows for everything that follows: row 1 is question 4,
// row 2 is question 1 and row 3 is question 5. Working seconds are set back to 0 because
// withClocks would have made them 5.
SessionEntry startEntry() {
    SessionEntry start = withEveryClock(EntryKind::Start, 0, {0, 0, 0});
    start.workingSeconds = 0;
    start.testIdentity = identity;
    start.sessionIdentifier = sessionNumber;
    start.userName = "Иванов И И"_cp1251;
    start.group = "ФИ-11"_cp1251;
    start.TIME1 = "10:15:00";
    start.sourceNumbers = {4, 1, 5};
    return start;
}

// `attempts` is the count after this confirmation, not before it: the sample's first confirmation
// of row 1 carries 1 and its second carries 2.
SessionEntry confirmation(int minutes, int row, int attempts, Verdict verdict,
                          std::vector<QuestionClock> changes, std::string answer = {},
                          std::string digit = {}) {
    SessionEntry entry = withClocks(EntryKind::Confirmation, minutes, std::move(changes), row);
    entry.attempts = attempts;
    entry.verdict = verdict;
    // A refused confirmation is one given neither answer nor digit; either of them makes it
    // judged. This must be decided before the two strings are moved into the entry below, since
    // their content is not to be relied on after the move.
    entry.confirmation =
        answer.empty() && digit.empty() ? ConfirmationKind::Refused : ConfirmationKind::Judged;
    entry.answer = std::move(answer);
    entry.verdictDigit = std::move(digit);
    return entry;
}

// What a replay restores of each question and of the session's clocks.
void expectSameSession(const RestoredSession& actual, const RestoredSession& expected) {
    // The sizes must agree before rows are indexed. A failed ASSERT leaves this helper but not the
    // test that called it.
    ASSERT_EQ(actual.records.size(), expected.records.size());
    for (std::size_t row = 0; row < expected.records.size(); ++row) {
        // Rows are counted from 1 in the messages, as they are in the entries.
        SCOPED_TRACE("row " + std::to_string(row + 1));
        const QuestionRecord& got = actual.records[row];
        const QuestionRecord& want = expected.records[row];
        EXPECT_EQ(got.sourceNumber, want.sourceNumber);
        EXPECT_EQ(got.verdict, want.verdict);
        EXPECT_EQ(got.attempts, want.attempts);
        EXPECT_EQ(got.answer1, want.answer1);
        EXPECT_EQ(got.answer2, want.answer2);
        EXPECT_EQ(got.seconds, want.seconds);
    }
    // The name and the source numbers are not compared here; the caller checks them itself.
    EXPECT_EQ(actual.verdictDigits, expected.verdictDigits);
    EXPECT_EQ(actual.testMinutes, expected.testMinutes);
    EXPECT_EQ(actual.workingSeconds, expected.workingSeconds);
    EXPECT_EQ(actual.openRow, expected.openRow);
    EXPECT_EQ(actual.lastWallClockSeconds, expected.lastWallClockSeconds);
}

// A session: row 1 (question 4) refused once and then right at its second
// attempt, row 2 (question 1) with its hint open and wrong, the clocks
// between, row 3 (question 5) opened last. Its clocks at the end: 9, 71, 0.
std::vector<SessionEntry> sampleSession() {
    // Tests address these nine entries by index: 3 is the right answer, 6 the clocks' entry, 7 the
    // wrong answer, 8 the last opening. Adding or moving an entry here shifts what those cases
    // change and the counts they expect.
    return {
        startEntry(),
        withClocks(EntryKind::Opening, 0, {}, 1),
        confirmation(0, 1, 1, Verdict::Unanswered, {{1, 5}}),
        confirmation(1, 1, 2, Verdict::Right, {{1, 9}}, "МОСКВА"_cp1251, "2"),
        withClocks(EntryKind::Opening, 1, {}, 2),
        withClocks(EntryKind::Hint, 1, {{2, 3}}, 2),
        withClocks(EntryKind::Clock, 2, {{2, 60}}),
        confirmation(2, 2, 1, Verdict::Wrong, {{2, 71}}, "12.5", "1"),
        withClocks(EntryKind::Opening, 2, {}, 3),
    };
}

// The sequence number is the entry's index, so a list that was edited, lengthened or shortened is
// still numbered without gaps. A case built this way is refused for what its entries say and not
// for their numbering.
std::string recordOf(const std::vector<SessionEntry>& entries) {
    std::string bytes;
    for (std::size_t index = 0; index < entries.size(); ++index)
        bytes += encodedSessionEntry(entries[index], static_cast<std::uint32_t>(index));
    return bytes;
}

// Its size is also the byte offset at which entry `count` begins, since a record is its encoded
// entries end to end. `count` must not exceed the number of entries.
std::string recordOfFirst(const std::vector<SessionEntry>& entries, std::size_t count) {
    return recordOf(std::vector<SessionEntry>(entries.begin(), entries.begin() + count));
}

TEST(SessionRecord, ASessionReadsBackAsItWasLeft) {
    const std::string bytes = recordOf(sampleSession());
    const SessionRecordReading reading = readSessionRecord(bytes, expectations);
    ASSERT_EQ(reading.state, RecordState::Unfinished) << reading.damage;
    EXPECT_FALSE(reading.damaged);
    // The length covers the sound entries; with nothing damaged or cut, that is the whole record.
    EXPECT_EQ(reading.wholeLength, bytes.size());
    // The nine entries are numbered 0 to 8, so the next one to be written is 9.
    EXPECT_EQ(reading.nextSequence, 9u);
    const RestoredSession& session = reading.session;
    EXPECT_EQ(session.sessionIdentifier, sessionNumber);
    EXPECT_EQ(session.userName, "Иванов И И"_cp1251);
    EXPECT_EQ(session.group, "ФИ-11"_cp1251);
    EXPECT_EQ(session.TIME1, "10:15:00");
    EXPECT_EQ(session.sourceNumbers, (std::vector<int>{4, 1, 5}));
    ASSERT_EQ(session.records.size(), 3u);
    const QuestionRecord& first = session.records[0];
    EXPECT_EQ(first.sourceNumber, 4);
    EXPECT_EQ(first.rightAnswer, "МОСКВА"_cp1251) << "the test's own question";
    EXPECT_EQ(first.verdict, Verdict::Right);
    EXPECT_EQ(first.attempts, 2);
    EXPECT_EQ(first.answer1, "") << "a refused attempt keeps no answer";
    EXPECT_EQ(first.answer2, "МОСКВА"_cp1251);
    // Clocks in entries are totals, not additions: row 1 is recorded at 5 and then at 9, and reads
    // as 9, not 14.
    EXPECT_EQ(first.seconds, 9);
    const QuestionRecord& second = session.records[1];
    EXPECT_EQ(second.verdict, Verdict::Wrong);
    EXPECT_EQ(second.answer1, "12.5");
    EXPECT_EQ(second.seconds, 71);
    EXPECT_EQ(session.records[2].verdict, Verdict::Unanswered);
    // Row 1 ends right with "2", row 2 wrong with "1", and row 3, opened but not confirmed, has
    // "0".
    EXPECT_EQ(session.verdictDigits, (std::vector<std::string>{"2", "1", "0"}));
    EXPECT_EQ(session.testMinutes, 2);
    // The last entry is at minute 2, so 2 * 60 + 5.
    EXPECT_EQ(session.workingSeconds, 125);
    // Row 3 was opened by the last entry and no confirmation closed it.
    EXPECT_EQ(session.openRow, 3);
    EXPECT_EQ(session.lastWallClockSeconds, 1'800'000'000 + 120);
    EXPECT_EQ(session.continuity.interruptions, 0);
    // The end time comes with the finishing entry, which this session does not have yet.
    EXPECT_FALSE(session.TIME2);
}

// tests/runner/session_golden/earlier_form_sample.session is the sample
// session as the program's earlier versions wrote it, every entry with every
// clock: it reads as the same session, and goes on in this form after it.
TEST(SessionRecord, ARecordOfTheEarlierFormReadsAsItWasLeftAndGoesOnInThisForm) {
    const std::string earlier =
        testing::readWholeFile(std::filesystem::path(ZOLVARO_SOURCE_DIR) / "tests" / "runner" /
                               "session_golden" / "earlier_form_sample.session");
    // Stops here if the sample could not be had; the damage step below indexes from the end and
    // needs bytes to be there.
    ASSERT_FALSE(earlier.empty());
    // If the stored sample were ever written anew in the present form, the rest of this test would
    // pass without testing the earlier one.
    EXPECT_NE(earlier, recordOf(sampleSession())) << "a form of its own";
    const SessionRecordReading reading = readSessionRecord(earlier, expectations);
    ASSERT_EQ(reading.state, RecordState::Unfinished) << reading.damage;
    EXPECT_FALSE(reading.damaged);
    EXPECT_EQ(reading.wholeLength, earlier.size());
    EXPECT_EQ(reading.nextSequence, 9u);
    // The present form of the same session serves as the expected value, so both forms must replay
    // to equal results.
    const SessionRecordReading sample = readSessionRecord(recordOf(sampleSession()), expectations);
    expectSameSession(reading.session, sample.session);
    EXPECT_EQ(reading.session.userName, sample.session.userName);
    EXPECT_EQ(reading.session.sourceNumbers, sample.session.sourceNumbers);

    // Taken up after the upgrade: the resumption carries every clock, the
    // entries after it the changes; a change right after the earlier
    // entries reads too.
    SessionEntry resumed = withEveryClock(EntryKind::Resumption, 2, {9, 71, 0});
    // The resumption repeats the totals the earlier entries ended with, 9, 71 and 0, so no
    // question's clock goes back.
    resumed.downtimeSeconds = 600;
    // The numbering runs on across the change of form: the earlier entries took 0 to 8, so these
    // are 9, 10 and 11.
    std::string bytes = earlier + encodedSessionEntry(resumed, 9) +
                        encodedSessionEntry(withClocks(EntryKind::Opening, 2, {}, 3), 10) +
                        encodedSessionEntry(withClocks(EntryKind::Clock, 3, {{3, 14}}), 11);
    SessionRecordReading goneOn = readSessionRecord(bytes, expectations);
    ASSERT_EQ(goneOn.state, RecordState::Unfinished) << goneOn.damage;
    EXPECT_EQ(goneOn.nextSequence, 12u);
    EXPECT_EQ(goneOn.session.continuity.interruptions, 1);
    // Row 2 keeps the total from the resumption, while row 3 takes 14 from the change in the last
    // entry.
    EXPECT_EQ(goneOn.session.records[1].seconds, 71);
    EXPECT_EQ(goneOn.session.records[2].seconds, 14);
    EXPECT_EQ(goneOn.session.openRow, 3);
    // Without a resumption between them, the change must be laid over the clocks of the earlier
    // entries: row 3 becomes 2 and row 1 keeps its 9.
    bytes = earlier + encodedSessionEntry(withClocks(EntryKind::Hint, 2, {{3, 2}}, 3), 9);
    goneOn = readSessionRecord(bytes, expectations);
    ASSERT_EQ(goneOn.state, RecordState::Unfinished) << goneOn.damage;
    EXPECT_EQ(goneOn.session.records[2].seconds, 2);
    EXPECT_EQ(goneOn.session.records[0].seconds, 9);
    // Damage in the earlier form ends the record there, as ever.
    bytes = earlier;
    // The third byte from the end lies in the last entry, so entries 0 to 7 stand and the next
    // number is 8. The length is unchanged, which makes this damage and not a write cut short.
    bytes[bytes.size() - 3] ^= 0x10;
    goneOn = readSessionRecord(bytes, expectations);
    EXPECT_TRUE(goneOn.damaged);
    EXPECT_EQ(goneOn.nextSequence, 8u);
}

TEST(SessionRecord, ResumptionsAddUpAndTheEndsAreTold) {
    // The record grows through the test and is read anew after each stage: resumed twice, then
    // finishing, then finished.
    std::vector<SessionEntry> entries = sampleSession();
    SessionEntry resumed = withEveryClock(EntryKind::Resumption, 2, {9, 71, 0});
    resumed.downtimeSeconds = 40;
    entries.push_back(resumed);
    // The downtimes are summed over the resumptions, 40 + 5 = 45, and each resumption counts as
    // one interruption.
    resumed.downtimeSeconds = 5;
    // Just the second resumption carries the mark, and that is enough for the whole session to be
    // told as damaged.
    resumed.recordDamaged = true;
    entries.push_back(resumed);
    SessionRecordReading reading = readSessionRecord(recordOf(entries), expectations);
    ASSERT_EQ(reading.state, RecordState::Unfinished) << reading.damage;
    const SessionContinuity& continuity = reading.session.continuity;
    EXPECT_EQ(continuity.interruption, SessionInterruption::Resumed);
    EXPECT_EQ(continuity.interruptions, 2);
    EXPECT_EQ(continuity.downtimeSeconds, 45);
    EXPECT_TRUE(continuity.recordDamaged);
    EXPECT_EQ(continuity.sessionIdentifier, sessionNumber);

    // Row 3 gets its last second count here, so the finishing must be replayed for its clocks as
    // well as for its texts.
    SessionEntry finishing = withClocks(EntryKind::Finishing, 3, {{3, 4}});
    finishing.TIME2 = "10:18:05";
    finishing.resultsPlace = "/класс/Физика.exe"_cp1251;
    finishing.userName = "Иванов И И"_cp1251;
    finishing.group = "фи-12"_cp1251; // changed in the box since the start
    entries.push_back(finishing);
    reading = readSessionRecord(recordOf(entries), expectations);
    ASSERT_EQ(reading.state, RecordState::Finishing) << reading.damage;
    EXPECT_EQ(reading.session.group, "ФИ-12"_cp1251) << "the results' group, as the box writes it";
    EXPECT_EQ(reading.session.TIME2, "10:18:05");
    EXPECT_EQ(reading.session.resultsPlace, "/класс/Физика.exe"_cp1251);
    EXPECT_EQ(reading.session.lastWallClockSeconds, finishing.wallClockSeconds);
    EXPECT_EQ(reading.session.records[2].seconds, 4);
    // Only the finish may follow the finishing.
    std::vector<SessionEntry> more = entries;
    // The entry is sound in itself: its number follows on and row 3 goes from 4 to 5. Its place
    // after the finishing is what ends the record, and the finishing before it still stands.
    more.push_back(withClocks(EntryKind::Clock, 3, {{3, 5}}));
    reading = readSessionRecord(recordOf(more), expectations);
    EXPECT_EQ(reading.state, RecordState::Finishing);
    EXPECT_TRUE(reading.damaged);
    // This entry is made at minute 0 although the finishing was at minute 3, and it is still
    // accepted: the clocks of the finish are not held against those before it.
    entries.push_back(withClocks(EntryKind::Finished, 0, {}));
    EXPECT_EQ(readSessionRecord(recordOf(entries), expectations).state, RecordState::Finished);
    // No bytes at all is an empty record, told apart from a damaged one.
    EXPECT_EQ(readSessionRecord("", expectations).state, RecordState::Empty);
}

TEST(SessionRecord, ARecordCutInsideItsLastEntryReadsAsTheEntriesBefore) {
    // The last entry is the opening of row 3, so a reading that stops before it ends with row 2
    // confirmed and no row open.
    const std::vector<SessionEntry> entries = sampleSession();
    const std::string whole = recordOf(entries);
    const std::string before = recordOfFirst(entries, entries.size() - 1);
    const SessionRecordReading expected = readSessionRecord(before, expectations);
    ASSERT_EQ(expected.state, RecordState::Unfinished);
    // The first cut leaves none of the last entry and the last cut leaves all but one byte. The
    // full length is left out, because there the entry would be read.
    for (std::size_t cut = before.size(); cut < whole.size(); ++cut) {
        const SessionRecordReading reading =
            readSessionRecord(std::string_view(whole).substr(0, cut), expectations);
        ASSERT_EQ(reading.state, RecordState::Unfinished) << "cut at " << cut;
        EXPECT_FALSE(reading.damaged) << "a write cut short is no damage; cut at " << cut;
        EXPECT_EQ(reading.wholeLength, before.size()) << "cut at " << cut;
        EXPECT_EQ(reading.nextSequence, expected.nextSequence);
        EXPECT_EQ(reading.session.openRow, 0) << "the last opening is not read";
        EXPECT_EQ(reading.session.records[1].answer1, "12.5");
    }
    // The start itself cut short leaves no session at all.
    const std::string start = encodedSessionEntry(startEntry(), 0);
    // From no bytes to one byte short of the whole entry. The state is Empty and not Damaged,
    // since an unfinished write is no damage even when nothing stands before it.
    for (std::size_t cut = 0; cut < start.size(); ++cut)
        EXPECT_EQ(readSessionRecord(start.substr(0, cut), expectations).state, RecordState::Empty);
}

// Each case changes the sample session (its entries, or its bytes) and says
// how many of its entries still stand: the record ends where it stops being
// sound, and the entries before are the session. None standing means no
// session at all: the record is set aside.
TEST(SessionRecord, ARecordEndsAtItsFirstEntryThatIsNotSound) {
    using Change = std::function<void(std::vector<SessionEntry>&, std::string&)>;
    // Changes the entries before they are encoded, so lengths, checksums and numbering are all
    // correct and the reader must find the fault by its rules.
    const auto entries = [](const Change& change) {
        std::vector<SessionEntry> session = sampleSession();
        std::string ignored;
        change(session, ignored);
        return recordOf(session);
    };
    // Changes the bytes after encoding, so the stored checksums and lengths no longer fit. The
    // entries are handed over too, for cases that build their record from them.
    const auto bytes = [](const Change& change) {
        std::vector<SessionEntry> session = sampleSession();
        std::string record = recordOf(session);
        change(session, record);
        return record;
    };
    const std::vector<SessionEntry> sample = sampleSession();
    // The offset of entry `index` in the sample's bytes.
    const auto at = [&](std::size_t index) { return recordOfFirst(sample, index).size(); };
    // `standing` is the number of entries expected to survive, counted from the start; 0 expects
    // no session at all.
    const struct {
        const char* what;
        std::string record;
        std::size_t standing;
    } cases[] = {
        {"a flipped byte in the start", bytes([&](auto&, std::string& r) { r[20] ^= 0x20; }), 0},
        {"a flipped byte in a confirmation",
         bytes([&](auto&, std::string& r) { r[at(3) + 30] ^= 0x01; }), 3},
        {"a flipped byte in the last entry",
         bytes([&](auto&, std::string& r) { r[r.size() - 2] ^= 0x80; }), 8},
        {"a flipped checksum", bytes([&](auto&, std::string& r) { r[at(5) + 5] ^= 1; }), 5},
        {"a zeroed tail", bytes([](auto&, std::string& r) { r.append(4096, '\0'); }), 9},
        {"the last entries zeroed",
         bytes([&](auto&, std::string& r) { std::fill(r.begin() + at(7), r.end(), '\0'); }), 7},
        {"a huge length",
         bytes([&](auto&, std::string& r) { r.replace(at(4), 4, "\xff\xff\xff\x7f", 4); }), 4},
        {"a missing entry", bytes([](auto& session, std::string& record) {
             // The numbers run 0, 1, 3, so the reader must stop after two entries although the
             // third is sound in itself.
             record = recordOf({session[0], session[1]}) +
                      encodedSessionEntry(session[2], 3); // sequence 2 is missing
         }),
         2},
        {"no start first",
         bytes([](auto& session, std::string& r) { r = encodedSessionEntry(session[1], 0); }), 0},
        {"a second start", entries([](auto& session, auto&) { session.push_back(startEntry()); }),
         9},
        {"another test", entries([](auto& session, auto&) { session[0].testIdentity ^= 1; }), 0},
        {"a question the test lacks",
         entries([](auto& session, auto&) { session[0].sourceNumbers[1] = 6; }), 0},
        {"a question asked twice",
         entries([](auto& session, auto&) { session[0].sourceNumbers[1] = 4; }), 0},
        {"more questions than the test asks", entries([](auto& session, auto&) {
             // The start's clocks are lengthened along with its questions, one clock to a row, so
             // that the number of questions is the only thing wrong.
             for (SessionEntry& entry : session)
                 if (!entry.questionSeconds.empty())
                     entry.questionSeconds.push_back(0);
             session[0].sourceNumbers.push_back(2);
         }),
         0},
        {"fewer questions than the test asks", entries([](auto& session, auto&) {
             // As above, the clocks are shortened together with the questions.
             for (SessionEntry& entry : session)
                 if (!entry.questionSeconds.empty())
                     entry.questionSeconds.pop_back();
             session[0].sourceNumbers.pop_back();
         }),
         0},
        {"a row beyond the session", entries([](auto& session, auto&) { session[4].row = 4; }), 4},
        {"attempts out of order", entries([](auto& session, auto&) { session[3].attempts = 3; }),
         3},
        {"a wrong answer recorded as right", entries([](auto& session, auto&) {
             // The digit is changed to agree with the false verdict, so only judging "12.5"
             // against the key "13.0" can tell.
             session[7].verdict = Verdict::Right;
             session[7].verdictDigit = "2";
         }),
         7},
        {"a right verdict with a wrong answer",
         entries([](auto& session, auto&) { session[3].answer = "ЛОНДОН"_cp1251; }), 3},
        {"an answer not as recorded", entries([](auto& session, auto&) {
             session[3].answer =
                 " москва "_cp1251; // a text answer is recorded upper-cased, trimmed
         }),
         3},
        {"a judged answer without verdict",
         entries([](auto& session, auto&) { session[3].verdict = Verdict::Unanswered; }), 3},
        {"a verdict digit that disagrees",
         entries([](auto& session, auto&) { session[7].verdictDigit = "2"; }), 7},
        {"a refused number, which is never missing", entries([](auto& session, auto&) {
             // The entry is made to fit in every other way: the clock goes 60, 70, 71 and the
             // judged attempt after it becomes the second. What remains is a refusal on question
             // 1, whose type is a number.
             session.insert(session.begin() + 7,
                            confirmation(2, 2, 1, Verdict::Unanswered, {{2, 70}}));
             session[8].attempts = 2;
         }),
         7},
        {"a confirmation of a question that is not open", entries([](auto& session, auto&) {
             // Row 3 gets the right answer of question 5 with the matching verdict and digit, so
             // the one fault is that row 2 is open at this point.
             session[7].row = 3;
             session[7].answer = "0100";
             session[7].verdict = Verdict::Right;
             session[7].verdictDigit = "2";
         }),
         7},
        {"a right answer opened again beyond its attempts", entries([](auto& session, auto&) {
             // Row 1 was answered right at its second attempt, and two are allowed. All nine
             // entries of the sample stand before this one.
             session.push_back(withClocks(EntryKind::Opening, 2, {}, 1));
         }),
         9},
        {"a question clock going back", entries([](auto& session, auto&) {
             // Row 1 was last recorded at 9 seconds.
             session[6].changedClocks = {{1, 8}};
         }),
         6},
        {"a changed clock of a row the session lacks", entries([](auto& session, auto&) {
             // Row 2's change is sound, but one bad change rejects the whole entry: the session
             // has just three rows.
             session[6].changedClocks = {{2, 60}, {4, 1}};
         }),
         6},
        {"changed clocks out of order", entries([](auto& session, auto&) {
             // Both totals are acceptable, row 1 staying at 9; the rows must be listed in rising
             // order.
             session[6].changedClocks = {{2, 60}, {1, 9}};
         }),
         6},
        {"one row's clock changed twice in an entry", entries([](auto& session, auto&) {
             // The totals rise, 59 and then 60, yet the rows of an entry must rise strictly, so a
             // repeated row is refused.
             session[6].changedClocks = {{2, 59}, {2, 60}};
         }),
         6},
        {"a test clock going back",
         entries([](auto& session, auto&) { session[8].testMinutes = 1; }), 8},
        {"a working clock going back",
         entries([](auto& session, auto&) { session[8].workingSeconds = 3; }), 8},
        {"clocks of another session", entries([](auto& session, auto&) {
             // Four clocks for a session of three rows. Row 1's total of 9 is right for this
             // point, so the count is what fails.
             session.insert(session.begin() + 5,
                            withEveryClock(EntryKind::Resumption, 1, {9, 0, 0, 0}));
         }),
         5},
        {"an entry after the finish", entries([](auto& session, auto&) {
             // Placed before the last opening, so that opening becomes the entry that comes too
             // late.
             session.insert(session.end() - 1, withClocks(EntryKind::Finished, 0, {}));
         }),
         9},
    };
    for (const auto& [what, record, standing] : cases) {
        const SessionRecordReading reading = readSessionRecord(record, expectations);
        // Holds for the cases with nothing standing as well as for those that keep part of the
        // session.
        EXPECT_TRUE(reading.damaged) << what;
        EXPECT_FALSE(reading.damage.empty()) << what;
        if (standing == 0) {
            EXPECT_EQ(reading.state, RecordState::Damaged) << what;
            continue;
        }
        if (reading.state == RecordState::Finished)
            continue; // "an entry after the finish": the finish came first
        ASSERT_EQ(reading.state, RecordState::Unfinished) << what;
        // Entries are numbered from 0, so the number standing is also the next number to write.
        EXPECT_EQ(reading.nextSequence, standing) << what;
        // The sound length must end exactly where the first bad entry begins, which is where a
        // continued record would have to go on.
        EXPECT_EQ(reading.wholeLength, recordOfFirst(sample, standing).size()) << what;
        // No entry in these records carries the mark; the reading sets it from the damage it met.
        EXPECT_TRUE(reading.session.continuity.recordDamaged) << what;
    }
}

// A pupil's long session as the runner writes it, through RecordedClocks: a
// thousand questions opened in a random order, their clocks counted only
// while open, some left for another question without an answer (the clock
// stopped, no entry) and taken up later, some with the hint, the clocks'
// entry every five working seconds. Replayed at every two hundredth entry
// and at the end, every question's seconds, attempts and verdict are those
// the session had there; and each entry costs the same, whatever the
// number of questions.
TEST(SessionRecord, ALongSessionReplaysEveryQuestionsSeconds) {
    constexpr int asked = 1000;
    RecordExpectations test;
    test.testIdentity = identity;
    for (int number = 1; number <= asked; ++number)
        test.questions.push_back(question(number, "S", "ДА"_cp1251));
    test.askedCount = asked;
    test.settings.Rep = 2;
    test.settings.Ind = 3;

    // The fixed seed makes the session repeat from run to run. The standard fixes the generator's
    // numbers but not those of the distributions or the shuffle, so another library may give
    // another session; the test therefore compares with `auser` and not with written-out totals.
    std::mt19937 random(20270102);
    const auto chance = [&](int percent) {
        return std::uniform_int_distribution<int>(1, 100)(random) <= percent;
    };
    // The live session that the record is checked against. Its size does not change, so references
    // into it stay valid.
    std::vector<QuestionRecord> auser = test.questions;
    int currentRow = 0;
    int working = 0;
    RecordedClocks recorded;
    SessionEntry start = withEveryClock(EntryKind::Start, 0, std::vector<int>(asked, 0));
    start.workingSeconds = 0;
    start.testIdentity = identity;
    start.TIME1 = "10:00:00";
    for (int number = 1; number <= asked; ++number)
        start.sourceNumbers.push_back(number);
    // Tells the tracker what the start entry already holds; later entries then carry just what has
    // changed since.
    recorded.takeEvery(start.questionSeconds, currentRow);
    std::string bytes = encodedSessionEntry(start, 0);
    // Number 0 went to the start.
    std::uint32_t sequence = 1;
    // The replays to check: the record's length and the questions then.
    std::vector<std::pair<std::size_t, std::vector<QuestionRecord>>> checks;
    // Stamps the entry with the session's present clocks, so the seconds must be counted before it
    // is called.
    const auto write = [&](SessionEntry entry) {
        entry.wallClockSeconds = 1'800'000'000 + working;
        entry.testMinutes = working / 60;
        entry.workingSeconds = working;
        entry.changedClocks = recorded.changesOf(auser, currentRow);
        bytes += encodedSessionEntry(entry, sequence);
        // The counter is raised first, so the test holds after entry 199, when 200 entries are
        // written. The questions are copied, because the live ones go on changing.
        if (++sequence % 200 == 0)
            checks.emplace_back(bytes.size(), auser);
    };
    // Clocks are left out on purpose; `write` fills them in for each entry.
    const auto entryAt = [](EntryKind kind, int row) {
        SessionEntry entry;
        entry.kind = kind;
        entry.row = row;
        return entry;
    };
    std::vector<int> waiting(asked);
    for (int row = 1; row <= asked; ++row)
        waiting[static_cast<std::size_t>(row) - 1] = row;
    std::shuffle(waiting.begin(), waiting.end(), random);
    while (!waiting.empty()) {
        // Rows are taken from the back, and rows left unanswered go in at the front, so one that
        // was left returns after those already waiting.
        const int row = waiting.back();
        waiting.pop_back();
        currentRow = row;
        write(entryAt(EntryKind::Opening, row));
        QuestionRecord& record = auser[static_cast<std::size_t>(row) - 1];
        // Zero seconds is possible: a question opened and at once left or confirmed.
        for (int second = std::uniform_int_distribution<int>(0, 17)(random); second > 0; --second) {
            ++record.seconds;
            // `working` runs on across questions, so the clocks' entry can fall at any second of a
            // question, not just at its fifth.
            if (++working % 5 == 0)
                write(entryAt(EntryKind::Clock, 0));
            if (chance(2))
                write(entryAt(EntryKind::Hint, row));
        }
        // The last row waiting is not left, so the loop ends once every question has been
        // confirmed, each of them once.
        if (chance(25) && !waiting.empty()) {
            // Another row made current: the clock stops, nothing is written.
            currentRow = std::uniform_int_distribution<int>(1, asked)(random);
            waiting.insert(waiting.begin(), row);
            continue;
        }
        // Changes the row's attempts and verdict in `auser`, which `record` refers to; the entry
        // below takes them from there. The answer is typed in lower case, and the entry stores the
        // judged form, since the typed one would not read back as recorded.
        const AnswerConfirmation judged =
            confirmAnswer(auser, row, chance(70) ? "да"_cp1251 : "нет"_cp1251, test.settings);
        ASSERT_EQ(judged.outcome, ConfirmationOutcome::Judged);
        SessionEntry confirmed = entryAt(EntryKind::Confirmation, row);
        confirmed.attempts = record.attempts;
        confirmed.verdict = record.verdict;
        confirmed.answer = judged.answer;
        confirmed.verdictDigit = judged.verdictDigit;
        write(confirmed);
    }
    // The end is checked as well, whatever remains after the last two hundred.
    checks.emplace_back(bytes.size(), auser);
    // A start, 1000 openings and 1000 confirmations are written at the least. That gives ten
    // checks, at 200 to 2000 entries, and the end makes eleven.
    ASSERT_GT(checks.size(), 10u);

    for (const auto& [length, questions] : checks) {
        SCOPED_TRACE("replayed to byte " + std::to_string(length));
        // Each length falls at the end of an entry, so nothing is cut and the reading must be free
        // of damage.
        const SessionRecordReading reading =
            readSessionRecord(std::string_view(bytes).substr(0, length), test);
        ASSERT_EQ(reading.state, RecordState::Unfinished) << reading.damage;
        ASSERT_FALSE(reading.damaged) << reading.damage;
        ASSERT_EQ(reading.session.records.size(), questions.size());
        for (std::size_t row = 0; row < questions.size(); ++row) {
            // Asserts stop at the first wrong row; otherwise one lost second could fill the output
            // with up to a thousand messages per replay.
            ASSERT_EQ(reading.session.records[row].seconds, questions[row].seconds) << row + 1;
            ASSERT_EQ(reading.session.records[row].attempts, questions[row].attempts) << row + 1;
            ASSERT_EQ(reading.session.records[row].verdict, questions[row].verdict) << row + 1;
        }
    }
    // `sequence` now equals the number of entries written, the start included, and serves below as
    // the count for the size limit.
    const SessionRecordReading whole = readSessionRecord(bytes, test);
    EXPECT_EQ(whole.session.workingSeconds, working);
    // No entry carries more than its own question's clock and the one before:
    // the start's clocks aside, at most a hundred bytes an entry.
    EXPECT_LT(bytes.size() - encodedSessionEntry(start, 0).size(), 100u * sequence);
}

TEST(SessionRecord, NamesAndGroupsAreCleanedAsTheirBoxesCleanThem) {
    std::vector<SessionEntry> entries = sampleSession();
    // The NUL is added as a string of its own length 1, because inside a literal it would end the
    // text for code that looks for a terminator.
    entries[0].userName = "Иванов\r\nФамилия И О Хакер"_cp1251 + std::string(1, '\0') + "И"_cp1251;
    // Longer than the box allows and ending in a control character, so the cut, the cleaning and
    // the upper-casing are all tried at once.
    entries[0].group = std::string(1000, 'a') + "\x7f";
    const SessionRecordReading reading = readSessionRecord(recordOf(entries), expectations);
    ASSERT_EQ(reading.state, RecordState::Unfinished) << reading.damage;
    EXPECT_EQ(reading.session.userName, "ИвановФамилия И О ХакерИ"_cp1251)
        << "no line of its own in the journal, no NUL in the table";
    EXPECT_EQ(reading.session.group, std::string(longestTypedText, 'A'))
        << "at most the box's length, upper-cased as the box writes it";
    // The length 9 is given because the text holds a NUL. The literal is split because "\x1f"
    // followed directly by "d" would be read as one longer escape. Control characters go, while
    // 0xff, a letter in Windows-1251, stays; case is not changed here.
    EXPECT_EQ(cleanedTypedText(std::string("a\tb\0c\x1f"
                                           "d\x7f\xff",
                                           9)),
              "abcd\xff");
}

TEST(SessionRecord, AHugeNameOrRecordIsNotRead) {
    // A start entry with a name of 64 MiB: its frame as a writer would make it.
    const std::uint32_t length = (64u << 20) + 64;
    std::string record;
    // The length is written low byte first: 0x04000040 becomes 40 00 00 04.
    for (int shift = 0; shift < 32; shift += 8)
        record.push_back(static_cast<char>((length >> shift) & 0xFF));
    // The place of the checksum, which follows the length.
    record.append(4, '\0');
    // All the bytes the length promises are present, so the entry cannot pass for a write cut
    // short, which would read as Empty.
    record.append(length, 'x');
    SessionRecordReading reading = readSessionRecord(record, expectations);
    EXPECT_EQ(reading.state, RecordState::Damaged) << "an entry that long is no entry";

    record = recordOf(sampleSession());
    const std::size_t sound = record.size();
    // Pads the sound record past the largest size allowed. The session at its beginning must still
    // be read, with the excess told as damage.
    record.resize(largestSessionRecord + 100, 'z');
    reading = readSessionRecord(record, expectations);
    ASSERT_EQ(reading.state, RecordState::Unfinished);
    EXPECT_EQ(reading.wholeLength, sound);
    EXPECT_TRUE(reading.damaged);
}

TEST(SessionRecord, UnshuffledQuestionsStandInTheTestsOrder) {
    RecordExpectations inOrder = expectations;
    inOrder.shuffled = false;
    // The sample asks 4, 1, 5, which is not the test's order, so even its start is refused.
    EXPECT_EQ(readSessionRecord(recordOf(sampleSession()), inOrder).state, RecordState::Damaged);
    std::vector<SessionEntry> entries = sampleSession();
    entries[0].sourceNumbers = {1, 4, 5};
    // Entries 1 to 3 all concern question 4. Their clocks must move to row 2 with them, or the
    // seconds would be counted for question 1.
    for (const std::size_t index : {1, 2, 3}) {
        entries[index].row = 2; // question 4 is row 2 now
        for (QuestionClock& clock : entries[index].changedClocks)
            clock.row = 2;
    }
    // The entries after these still name the rows of the shuffled order, so they are dropped.
    entries.resize(4);
    EXPECT_EQ(readSessionRecord(recordOf(entries), inOrder).state, RecordState::Unfinished);
}

TEST(SessionRecord, ATestIsKnownByItsContent) {
    // The same text from two different objects, so the identity must depend on the content and not
    // on where it is held.
    EXPECT_EQ(testIdentityOf("HEADER a HEADER"), testIdentityOf(std::string("HEADER a HEADER")));
    EXPECT_NE(testIdentityOf("HEADER a HEADER"), testIdentityOf("HEADER b HEADER"));
    // A fixed value fails if the function's results ever change, which the two comparisons above
    // would not notice.
    EXPECT_EQ(testIdentityOf(""), 0xcbf29ce484222325ull);
}

} // namespace
} // namespace zolvaro
