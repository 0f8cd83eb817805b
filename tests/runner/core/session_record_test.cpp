// The session record's format and its replay: a session written entry by
// entry reads back as the session it was; a record cut anywhere inside its
// last entry reads as the entries before it; a record is believed only where
// the test's own key and rules agree with it, and it ends at its first entry
// that is not sound, the entries before it standing.
#include "markup/windows1251.h"
#include "runner/core/session_record.h"

#include <functional>
#include <gtest/gtest.h>

namespace zolvaro {
namespace {

// The identity must be the same in the start entry and in the expectations, or the record belongs
// to another test. The session number is only carried through and read back.
constexpr std::uint64_t identity = 0x1234abcd5678ef00ull;
constexpr std::uint64_t sessionNumber = 0x0badc0ffee0ddf00ull;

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
    expectations.questions = {question(1, "N", "13.0"), question(2, "S", "ДА"_cp1251),
                              question(3, "R", "213"), question(4, "S", "МОСКВА"_cp1251),
                              question(5, "0", "0100")};
    // Five questions are known but exactly three are asked, so a start entry that lists two or
    // four is not sound.
    expectations.askedCount = 3;
    expectations.shuffled = true;
    expectations.settings.Rep = 2;
    return expectations;
}
// Shared by the tests below and const; a test that needs other rules changes a copy.
const RecordExpectations expectations = testExpectations();

// All clocks follow from the minutes: minute 2 gives 125 working seconds and a wall clock 120
// seconds after the base, and the tests below expect these numbers. Row 0 stands for entries that
// name no question.
SessionEntry withClocks(EntryKind kind, int minutes, std::vector<int> seconds, int row = 0) {
    SessionEntry entry;
    entry.kind = kind;
    entry.wallClockSeconds = 1'800'000'000 + minutes * 60;
    entry.testMinutes = minutes;
    entry.workingSeconds = minutes * 60 + 5;
    entry.questionSeconds = std::move(seconds);
    entry.row = row;
    return entry;
}

SessionEntry startEntry() {
    SessionEntry start = withClocks(EntryKind::Start, 0, {0, 0, 0});
    // withClocks would give 5 working seconds at minute 0, but a session starts with none.
    start.workingSeconds = 0;
    start.testIdentity = identity;
    start.sessionIdentifier = sessionNumber;
    start.userName = "Иванов И И"_cp1251;
    start.group = "ФИ-11"_cp1251;
    start.TIME1 = "10:15:00";
    // The place in this list is the row, counted from 1: row 1 asks question 4, row 2 question 1
    // and row 3 question 5. The question seconds of every clock entry follow the same order.
    start.sourceNumbers = {4, 1, 5};
    return start;
}

// A confirmation without answer and digit is a refused one; either of them makes it a judged one.
// The defaults therefore give the refused kind.
SessionEntry confirmation(int minutes, int row, int attempts, Verdict verdict,
                          std::vector<int> seconds, std::string answer = {},
                          std::string digit = {}) {
    SessionEntry entry = withClocks(EntryKind::Confirmation, minutes, std::move(seconds), row);
    entry.attempts = attempts;
    entry.verdict = verdict;
    // The kind has to be settled before the two strings are moved into the entry, since their
    // content is unspecified afterwards.
    entry.confirmation =
        answer.empty() && digit.empty() ? ConfirmationKind::Refused : ConfirmationKind::Judged;
    entry.answer = std::move(answer);
    entry.verdictDigit = std::move(digit);
    return entry;
}

// A session: row 1 (question 4) refused once and then right at its second
// attempt, row 2 (question 1) with its hint open and wrong, the clocks
// between, row 3 (question 5) opened last.
std::vector<SessionEntry> sampleSession() {
    // Nine entries, sequence numbers 0 to 8, whose clocks never go back. The damage cases below
    // reach into them by index: 3 is the right confirmation, 5 the hint, 6 the clock, 7 the wrong
    // confirmation and 8 the last opening. Adding or moving an entry here shifts those cases.
    return {
        startEntry(),
        withClocks(EntryKind::Opening, 0, {0, 0, 0}, 1),
        confirmation(0, 1, 1, Verdict::Unanswered, {5, 0, 0}),
        confirmation(1, 1, 2, Verdict::Right, {9, 0, 0}, "МОСКВА"_cp1251, "2"),
        withClocks(EntryKind::Opening, 1, {9, 0, 0}, 2),
        withClocks(EntryKind::Hint, 1, {9, 3, 0}, 2),
        withClocks(EntryKind::Clock, 2, {9, 60, 0}),
        confirmation(2, 2, 1, Verdict::Wrong, {9, 71, 0}, "12.5", "1"),
        withClocks(EntryKind::Opening, 2, {9, 71, 0}, 3),
    };
}

// An entry's place in the list becomes its sequence number, so entries inserted or removed before
// this call are numbered without a gap.
std::string recordOf(const std::vector<SessionEntry>& entries) {
    std::string bytes;
    for (std::size_t index = 0; index < entries.size(); ++index)
        bytes += encodedSessionEntry(entries[index], static_cast<std::uint32_t>(index));
    return bytes;
}

// The size of the result is also the offset at which entry number count begins, which the tests
// use to find entries within the bytes.
std::string recordOfFirst(const std::vector<SessionEntry>& entries, std::size_t count) {
    return recordOf(std::vector<SessionEntry>(entries.begin(), entries.begin() + count));
}

TEST(SessionRecord, ASessionReadsBackAsItWasLeft) {
    const std::string bytes = recordOf(sampleSession());
    const SessionRecordReading reading = readSessionRecord(bytes, expectations);
    ASSERT_EQ(reading.state, RecordState::Unfinished) << reading.damage;
    EXPECT_FALSE(reading.damaged);
    // The sound part reaches to the last byte, and with entries 0 to 8 read the next one to be
    // written is number 9.
    EXPECT_EQ(reading.wholeLength, bytes.size());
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
    // The right answer came at the second attempt, so it stands in the second slot while the first
    // stays empty.
    EXPECT_EQ(first.answer2, "МОСКВА"_cp1251);
    // The entries carry running totals, not additions: 5 and then 9 seconds make 9, not 14.
    EXPECT_EQ(first.seconds, 9);
    const QuestionRecord& second = session.records[1];
    EXPECT_EQ(second.verdict, Verdict::Wrong);
    EXPECT_EQ(second.answer1, "12.5");
    EXPECT_EQ(second.seconds, 71);
    EXPECT_EQ(session.records[2].verdict, Verdict::Unanswered);
    // One digit for each row: "2" for right, "1" for wrong and "0" for the row that was opened but
    // not answered.
    EXPECT_EQ(session.verdictDigits, (std::vector<std::string>{"2", "1", "0"}));
    EXPECT_EQ(session.testMinutes, 2);
    EXPECT_EQ(session.workingSeconds, 125);
    EXPECT_EQ(session.openRow, 3);
    EXPECT_EQ(session.lastWallClockSeconds, 1'800'000'000 + 120);
    EXPECT_EQ(session.continuity.interruptions, 0);
    // The end time is unset until a finishing entry brings one.
    EXPECT_FALSE(session.TIME2);
}

TEST(SessionRecord, ResumptionsAddUpAndTheEndsAreTold) {
    std::vector<SessionEntry> entries = sampleSession();
    // Each resumption counts as one interruption and its downtime is added: 40 + 5 = 45. The
    // damage flag on the second one is enough to mark the whole session.
    SessionEntry resumed = withClocks(EntryKind::Resumption, 2, {9, 71, 0});
    resumed.downtimeSeconds = 40;
    entries.push_back(resumed);
    resumed.downtimeSeconds = 5;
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

    // The finishing entry brings its own clocks, name and group. The third question's 4 seconds
    // must reach its record, and the group replaces the one from the start entry.
    SessionEntry finishing = withClocks(EntryKind::Finishing, 3, {9, 71, 4});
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
    // The clocks in this entry go on correctly, so its kind is the only reason to refuse it. The
    // session keeps its finishing state, with the damage told beside it.
    more.push_back(withClocks(EntryKind::Clock, 3, {9, 71, 5}));
    reading = readSessionRecord(recordOf(more), expectations);
    EXPECT_EQ(reading.state, RecordState::Finishing);
    EXPECT_TRUE(reading.damaged);
    // The entry is accepted although its clocks are zero and its list of question seconds is
    // empty: the rule that clocks never go back does not bind the finish.
    entries.push_back(withClocks(EntryKind::Finished, 0, {}));
    EXPECT_EQ(readSessionRecord(recordOf(entries), expectations).state, RecordState::Finished);
    // A record without a byte is empty, which is a state apart from damaged.
    EXPECT_EQ(readSessionRecord("", expectations).state, RecordState::Empty);
}

TEST(SessionRecord, ARecordCutInsideItsLastEntryReadsAsTheEntriesBefore) {
    const std::vector<SessionEntry> entries = sampleSession();
    const std::string whole = recordOf(entries);
    const std::string before = recordOfFirst(entries, entries.size() - 1);
    const SessionRecordReading expected = readSessionRecord(before, expectations);
    ASSERT_EQ(expected.state, RecordState::Unfinished);
    // The first cut leaves nothing of the last entry and the last one leaves all but its final
    // byte, so every length of a write cut short is tried.
    for (std::size_t cut = before.size(); cut < whole.size(); ++cut) {
        const SessionRecordReading reading =
            readSessionRecord(std::string_view(whole).substr(0, cut), expectations);
        ASSERT_EQ(reading.state, RecordState::Unfinished) << "cut at " << cut;
        EXPECT_FALSE(reading.damaged) << "a write cut short is no damage; cut at " << cut;
        EXPECT_EQ(reading.wholeLength, before.size()) << "cut at " << cut;
        EXPECT_EQ(reading.nextSequence, expected.nextSequence);
        // Entry 4 opened row 2 and the judged confirmation in entry 7 closed it, so without the
        // last opening no row is open.
        EXPECT_EQ(reading.session.openRow, 0) << "the last opening is not read";
        EXPECT_EQ(reading.session.records[1].answer1, "12.5");
    }
    // The start itself cut short leaves no session at all.
    const std::string start = encodedSessionEntry(startEntry(), 0);
    // A partial start reads as empty, not as damaged, because no entry before it shows that a
    // session existed.
    for (std::size_t cut = 0; cut < start.size(); ++cut)
        EXPECT_EQ(readSessionRecord(start.substr(0, cut), expectations).state, RecordState::Empty);
}

// Each case changes the sample session (its entries, or its bytes) and says
// how many of its entries still stand: the record ends where it stops being
// sound, and the entries before are the session. None standing means no
// session at all: the record is set aside.
TEST(SessionRecord, ARecordEndsAtItsFirstEntryThatIsNotSound) {
    using Change = std::function<void(std::vector<SessionEntry>&, std::string&)>;
    // The change is made before the encoding, so lengths, checksums and sequence numbers are all
    // valid and only the meaning of an entry is unsound.
    const auto entries = [](const Change& change) {
        std::vector<SessionEntry> session = sampleSession();
        std::string ignored;
        change(session, ignored);
        return recordOf(session);
    };
    // Here the change comes after the encoding and breaks the bytes themselves. The callback also
    // gets the session, so that it can build a record anew.
    const auto bytes = [](const Change& change) {
        std::vector<SessionEntry> session = sampleSession();
        std::string record = recordOf(session);
        change(session, record);
        return record;
    };
    const std::vector<SessionEntry> sample = sampleSession();
    // The offset of entry `index` in the sample's bytes.
    const auto at = [&](std::size_t index) { return recordOfFirst(sample, index).size(); };
    // An entry begins with four bytes of length and four of checksum. So at(5) + 5 hits a
    // checksum, and replacing four bytes at at(4) sets a length. Unlike a write cut short, zeros
    // after the last entry or an impossible length count as damage.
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
             // The sequence runs 0, 1, 3. Each entry is sound by itself; the gap alone ends the
             // record after two.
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
             // The clock lists grow along with the list of questions, so that they still agree
             // with each other and only the count, four instead of three, is wrong.
             for (SessionEntry& entry : session)
                 if (!entry.questionSeconds.empty())
                     entry.questionSeconds.push_back(0);
             // Question 2 belongs to the test and is not asked yet, so neither of the two cases
             // above applies.
             session[0].sourceNumbers.push_back(2);
         }),
         0},
        {"fewer questions than the test asks", entries([](auto& session, auto&) {
             // The opposite case: lists and questions shrink together to two, again leaving the
             // count as the only fault.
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
             // The answer "12.5" does not match the key "13.0". Verdict and digit are changed
             // together so that they agree, and only judging the answer again can reveal the
             // fault.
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
             // The inserted entry fits its surroundings: 70 seconds lie between 60 and 71, and the
             // wrong confirmation, now at index 8, becomes attempt 2. What remains unsound is the
             // refusal itself.
             session.insert(session.begin() + 7,
                            confirmation(2, 2, 1, Verdict::Unanswered, {9, 70, 0}));
             session[8].attempts = 2;
         }),
         7},
        {"a confirmation of a question that is not open", entries([](auto& session, auto&) {
             // "0100" is the right answer to question 5 in row 3, and verdict and digit agree with
             // it. The entry fails only because row 2 is the open one.
             session[7].row = 3;
             session[7].answer = "0100";
             session[7].verdict = Verdict::Right;
             session[7].verdictDigit = "2";
         }),
         7},
        {"a right answer opened again beyond its attempts", entries([](auto& session, auto&) {
             // Row 1 was answered right at the second of two attempts, so it may not be opened
             // again. All nine sample entries stand and the tenth is dropped.
             session.push_back(withClocks(EntryKind::Opening, 2, {9, 71, 0}, 1));
         }),
         9},
        {"a question clock going back",
         entries([](auto& session, auto&) { session[6].questionSeconds[0] = 8; }), 6},
        {"a test clock going back",
         entries([](auto& session, auto&) { session[8].testMinutes = 1; }), 8},
        {"a working clock going back",
         entries([](auto& session, auto&) { session[8].workingSeconds = 3; }), 8},
        {"clocks of another session",
         entries([](auto& session, auto&) { session[5].questionSeconds.push_back(0); }), 5},
        {"an entry after the finish", entries([](auto& session, auto&) {
             // The finish goes in before the last opening, so that opening is the entry that may
             // not follow.
             session.insert(session.end() - 1, withClocks(EntryKind::Finished, 0, {}));
         }),
         9},
    };
    for (const auto& [what, record, standing] : cases) {
        const SessionRecordReading reading = readSessionRecord(record, expectations);
        EXPECT_TRUE(reading.damaged) << what;
        EXPECT_FALSE(reading.damage.empty()) << what;
        // With no sound start entry there is no session to look at, so the remaining checks would
        // have nothing to compare.
        if (standing == 0) {
            EXPECT_EQ(reading.state, RecordState::Damaged) << what;
            continue;
        }
        if (reading.state == RecordState::Finished)
            continue; // "an entry after the finish": the finish came first
        ASSERT_EQ(reading.state, RecordState::Unfinished) << what;
        // Numbers begin at 0, so the next one equals the count of entries that stand: with 7
        // standing, 0 to 6 are used and 7 follows.
        EXPECT_EQ(reading.nextSequence, standing) << what;
        // The length is taken from the unchanged sample. This works because each case leaves the
        // entries before its fault byte for byte as they were; a new case must do the same.
        EXPECT_EQ(reading.wholeLength, recordOfFirst(sample, standing).size()) << what;
        EXPECT_TRUE(reading.session.continuity.recordDamaged) << what;
    }
}

TEST(SessionRecord, NamesAndGroupsAreCleanedAsTheirBoxesCleanThem) {
    std::vector<SessionEntry> entries = sampleSession();
    // Line breaks are removed without a blank in their place, so the words run together in the
    // expected name. The NUL is added as a string of one character, which states its length
    // outright.
    entries[0].userName = "Иванов\r\nФамилия И О Хакер"_cp1251 + std::string(1, '\0') + "И"_cp1251;
    entries[0].group = std::string(1000, 'a') + "\x7f";
    const SessionRecordReading reading = readSessionRecord(recordOf(entries), expectations);
    ASSERT_EQ(reading.state, RecordState::Unfinished) << reading.damage;
    EXPECT_EQ(reading.session.userName, "ИвановФамилия И О ХакерИ"_cp1251)
        << "no line of its own in the journal, no NUL in the table";
    EXPECT_EQ(reading.session.group, std::string(longestTypedText, 'A'))
        << "at most the box's length, upper-cased as the box writes it";
    // The length 9 is given because the text holds a NUL, at which a plain C string would end. The
    // literal is split since "d" after \x1f would be read as another hexadecimal digit. The byte
    // 0xFF stays: in Windows-1251 it is a letter, not a control character.
    EXPECT_EQ(cleanedTypedText(std::string("a\tb\0c\x1f"
                                           "d\x7f\xff",
                                           9)),
              "abcd\xff");
}

TEST(SessionRecord, AHugeNameOrRecordIsNotRead) {
    // A start entry with a name of 64 MiB: its frame as a writer would make it.
    const std::uint32_t length = (64u << 20) + 64;
    std::string record;
    // The length is written lowest byte first, and four bytes in the place of the checksum follow
    // it.
    for (int shift = 0; shift < 32; shift += 8)
        record.push_back(static_cast<char>((length >> shift) & 0xFF));
    record.append(4, '\0');
    // The whole declared length is really there, so the record cannot pass for a start cut short,
    // which would read as empty.
    record.append(length, 'x');
    SessionRecordReading reading = readSessionRecord(record, expectations);
    EXPECT_EQ(reading.state, RecordState::Damaged) << "an entry that long is no entry";

    record = recordOf(sampleSession());
    const std::size_t sound = record.size();
    // The filler takes the record past the size limit. The sound entries at its front must still
    // be read, and wholeLength must stop where the filler begins.
    record.resize(largestSessionRecord + 100, 'z');
    reading = readSessionRecord(record, expectations);
    ASSERT_EQ(reading.state, RecordState::Unfinished);
    EXPECT_EQ(reading.wholeLength, sound);
    EXPECT_TRUE(reading.damaged);
}

// The sample asks 4, 1, 5, which a test without shuffling cannot produce, so its start entry is
// refused and no session is left.
TEST(SessionRecord, UnshuffledQuestionsStandInTheTestsOrder) {
    RecordExpectations inOrder = expectations;
    inOrder.shuffled = false;
    EXPECT_EQ(readSessionRecord(recordOf(sampleSession()), inOrder).state, RecordState::Damaged);
    std::vector<SessionEntry> entries = sampleSession();
    // Ascending order is enough: questions 2 and 3 may be left out.
    entries[0].sourceNumbers = {1, 4, 5};
    entries[3].row = 2; // question 4 is row 2 now
    entries[2].row = 2;
    entries[1].row = 2;
    // The entries after the fourth treat row 2 as question 1, which no longer holds with the new
    // order.
    entries.resize(4);
    EXPECT_EQ(readSessionRecord(recordOf(entries), inOrder).state, RecordState::Unfinished);
}

TEST(SessionRecord, ATestIsKnownByItsContent) {
    EXPECT_EQ(testIdentityOf("HEADER a HEADER"), testIdentityOf(std::string("HEADER a HEADER")));
    EXPECT_NE(testIdentityOf("HEADER a HEADER"), testIdentityOf("HEADER b HEADER"));
    // The start entry of a record stores this identity, so a changed calculation would make
    // records already written look like those of another test.
    EXPECT_EQ(testIdentityOf(""), 0xcbf29ce484222325ull);
}

} // namespace
} // namespace zolvaro
