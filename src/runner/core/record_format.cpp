// The session record's format; see record_format.h.
#include "runner/core/record_format.h"

#include "markup/text.h"
#include "runner/core/answer_checking.h"
#include "runner/core/session_rules.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <optional>
#include <set>

namespace zolvaro {

namespace {

// Four bytes of payload length and four of checksum, as encodedSessionEntry writes them and
// readSessionRecord steps over them.
constexpr std::size_t frameHeaderSize = 8;
// No entry of a real session comes near this (a start of a thousand
// questions is four kilobytes); a larger length is damage.
constexpr std::uint32_t largestPayload = 1u << 20;

std::uint32_t crc32Of(std::string_view bytes) {
    // The table for the reflected CRC-32 is built once, on the first call. Changing the polynomial
    // or either inversion of the register would make existing records fail their checksum.
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> values{};
        for (std::uint32_t index = 0; index < 256; ++index) {
            std::uint32_t value = index;
            for (int bit = 0; bit < 8; ++bit)
                value = (value & 1u) != 0 ? 0xEDB88320u ^ (value >> 1) : value >> 1;
            values[index] = value;
        }
        return values;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char byte : bytes)
        crc = table[(crc ^ static_cast<unsigned char>(byte)) & 0xFFu] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

void putUnsigned(std::string& out, std::uint64_t value, int bytes) {
    // Lowest byte first, whatever the machine's own order: 0x0102 in four bytes becomes 02 01 00
    // 00. Higher bytes that do not fit are dropped, so `bytes` must be wide enough for the value.
    for (int index = 0; index < bytes; ++index)
        out.push_back(static_cast<char>((value >> (8 * index)) & 0xFFu));
}

void putInteger(std::string& out, int value) {
    // The cast keeps the bit pattern of a negative number: -1 is written as four FF bytes, and
    // PayloadReader::integer turns them back into -1.
    putUnsigned(out, static_cast<std::uint32_t>(value), 4);
}

void putText(std::string& out, std::string_view text) {
    assert(text.size() <= largestPayload);
    putUnsigned(out, text.size(), 4);
    out.append(text);
}

void putIntegers(std::string& out, const std::vector<int>& values) {
    putUnsigned(out, values.size(), 4);
    for (const int value : values)
        putInteger(out, value);
}

// Reads a payload front to back; any read past its end marks it bad.
class PayloadReader {
public:
    // Only a view is kept, so the payload must outlive the reader.
    explicit PayloadReader(std::string_view bytes) : bytes_(bytes) {}

    std::uint64_t number(int bytes) {
        // Once bad_ is set, each later read returns zero or nothing and consumes no bytes. That
        // lets decodedEntry read field after field and ask isWhole once at the end.
        if (bad_ || bytes_.size() < static_cast<std::size_t>(bytes)) {
            bad_ = true;
            return 0;
        }
        std::uint64_t value = 0;
        for (int index = 0; index < bytes; ++index)
            value |= std::uint64_t{static_cast<unsigned char>(bytes_[index])} << (8 * index);
        bytes_.remove_prefix(static_cast<std::size_t>(bytes));
        return value;
    }
    int integer() { return static_cast<int>(static_cast<std::int32_t>(number(4))); }
    std::string text() {
        const std::uint64_t length = number(4);
        // The length comes from the payload itself, so it is compared with the bytes left before
        // anything is copied.
        if (bad_ || length > bytes_.size()) {
            bad_ = true;
            return {};
        }
        std::string value(bytes_.substr(0, length));
        bytes_.remove_prefix(length);
        return value;
    }
    // A u32 count of items of `itemSize` bytes each; 0 (and the payload
    // bad) when they cannot all follow.
    std::size_t count(std::size_t itemSize) {
        const std::uint64_t count = number(4);
        // Dividing avoids the overflow a multiplication could have, and the bound stops a damaged
        // count from sizing a huge vector: with 20 bytes left and items of 8, at most 2 are
        // accepted.
        if (bad_ || count > bytes_.size() / itemSize) {
            bad_ = true;
            return 0;
        }
        return static_cast<std::size_t>(count);
    }
    std::vector<int> integers() {
        std::vector<int> values(count(4));
        for (int& value : values)
            value = integer();
        return values;
    }
    // Whether every read succeeded and the payload is used up.
    bool isWhole() const { return !bad_ && bytes_.empty(); }

private:
    std::string_view bytes_;
    bool bad_ = false;
};

bool isKnownKind(std::uint64_t kind) {
    // Relies on the kinds forming one run from Start to Finishing. A kind numbered after Finishing
    // would be refused until this bound is moved.
    return kind >= static_cast<std::uint64_t>(EntryKind::Start) &&
           kind <= static_cast<std::uint64_t>(EntryKind::Finishing);
}

// Whether the entry's clocks are every row's: an entry of the earlier form,
// or a start or resumption.
bool hasEveryClock(const SessionEntry& entry) {
    // The form alone does not decide: a start or resumption of the ChangedClocks form still lists
    // all clocks. Decoding and replay both ask here, so they agree on which list is filled.
    return entry.form == EntryForm::EveryClock || carriesEveryClock(entry.kind);
}

void putClocks(std::string& out, const std::vector<QuestionClock>& clocks) {
    putUnsigned(out, clocks.size(), 4);
    for (const QuestionClock& clock : clocks) {
        putInteger(out, clock.row);
        putInteger(out, clock.seconds);
    }
}

std::vector<QuestionClock> readClocks(PayloadReader& reader) {
    // Eight bytes are one clock as putClocks writes it, four for the row and four for the seconds;
    // the size has to change together with the two functions.
    std::vector<QuestionClock> clocks(reader.count(8));
    for (QuestionClock& clock : clocks) {
        clock.row = reader.integer();
        clock.seconds = reader.integer();
    }
    return clocks;
}

// Whether the entry carries the clocks (the finish entry need not).
bool carriesClocks(EntryKind kind) {
    // The clock fields of a finish entry are still written and read, but Replay neither checks nor
    // takes them.
    return kind != EntryKind::Finished;
}

bool usesRow(EntryKind kind) {
    // The encoder, the decoder and the bounds check in Replay share this test, so a kind added
    // here gets its row in all three.
    return kind == EntryKind::Opening || kind == EntryKind::Confirmation || kind == EntryKind::Hint;
}

// The entry of one payload, or nothing when the payload is no entry.
std::optional<SessionEntry> decodedEntry(std::string_view payload, std::uint32_t& sequence) {
    // The fields carry no names or tags, so they must be read in exactly the order and widths in
    // which encodedSessionEntry writes them. A change on one side needs the same change on the
    // other.
    PayloadReader reader(payload);
    SessionEntry entry;
    sequence = static_cast<std::uint32_t>(reader.number(4));
    std::uint64_t kind = reader.number(1);
    entry.form = (kind & changedClocksForm) != 0 ? EntryForm::ChangedClocks : EntryForm::EveryClock;
    // The kind's byte also holds the bit that marks the form. It is taken off before the kind is
    // compared, since the sum of both is not an EntryKind.
    kind &= ~std::uint64_t{changedClocksForm};
    if (!isKnownKind(kind))
        return std::nullopt;
    entry.kind = static_cast<EntryKind>(kind);
    entry.wallClockSeconds = static_cast<std::int64_t>(reader.number(8));
    entry.testMinutes = reader.integer();
    entry.workingSeconds = reader.integer();
    if (hasEveryClock(entry))
        entry.questionSeconds = reader.integers();
    else
        entry.changedClocks = readClocks(reader);
    if (entry.kind == EntryKind::Start) {
        entry.testIdentity = reader.number(8);
        entry.sessionIdentifier = reader.number(8);
        entry.userName = reader.text();
        entry.group = reader.text();
        entry.TIME1 = reader.text();
        entry.sourceNumbers = reader.integers();
    } else if (usesRow(entry.kind)) {
        entry.row = reader.integer();
    }
    if (entry.kind == EntryKind::Confirmation) {
        const std::uint64_t confirmation = reader.number(1);
        // Refused while it is still a plain number, so that no value without an enumerator is
        // cast; the verdict below is bounded in the same way. A read past the end gives 0 and
        // passes here, but isWhole catches it later.
        if (confirmation > 1)
            return std::nullopt;
        entry.confirmation = static_cast<ConfirmationKind>(confirmation);
        entry.attempts = reader.integer();
        const std::uint64_t verdict = reader.number(1);
        if (verdict > 2)
            return std::nullopt;
        entry.verdict = static_cast<Verdict>(verdict);
        // A refused confirmation has neither answer nor digit in its payload, and the encoder
        // makes the same distinction.
        if (entry.confirmation == ConfirmationKind::Judged) {
            entry.answer = reader.text();
            entry.verdictDigit = reader.text();
        }
    }
    if (entry.kind == EntryKind::Resumption) {
        const std::uint64_t resumption = reader.number(1);
        if (resumption != static_cast<std::uint8_t>(ResumptionKind::Continued) &&
            resumption != static_cast<std::uint8_t>(ResumptionKind::Ended))
            return std::nullopt;
        entry.resumption = static_cast<ResumptionKind>(resumption);
        entry.downtimeSeconds = static_cast<std::int64_t>(reader.number(8));
        const std::uint64_t damaged = reader.number(1);
        if (damaged > 1)
            return std::nullopt;
        entry.recordDamaged = damaged == 1;
    }
    if (entry.kind == EntryKind::Finishing) {
        entry.TIME2 = reader.text();
        entry.resultsPlace = reader.text();
        entry.userName = reader.text();
        entry.group = reader.text();
    }
    // Catches every short read above, and also bytes left over: a payload longer than its kind
    // needs is refused even when all its fields could be read.
    if (!reader.isWhole())
        return std::nullopt;
    return entry;
}

} // namespace

bool carriesEveryClock(EntryKind kind) {
    return kind == EntryKind::Start || kind == EntryKind::Resumption;
}

std::string encodedSessionEntry(const SessionEntry& entry, std::uint32_t sequence) {
    // Only the ChangedClocks form is written. The EveryClock form is accepted by decodedEntry but
    // cannot be produced here.
    assert(entry.form == EntryForm::ChangedClocks);
    // The list that this kind does not write must be empty, because its values would be left out
    // of the payload without notice.
    assert(carriesEveryClock(entry.kind) ? entry.changedClocks.empty()
                                         : entry.questionSeconds.empty());
    std::string payload;
    putUnsigned(payload, sequence, 4);
    putUnsigned(payload, static_cast<std::uint8_t>(entry.kind) | changedClocksForm, 1);
    putUnsigned(payload, static_cast<std::uint64_t>(entry.wallClockSeconds), 8);
    putInteger(payload, entry.testMinutes);
    putInteger(payload, entry.workingSeconds);
    if (carriesEveryClock(entry.kind))
        putIntegers(payload, entry.questionSeconds);
    else
        putClocks(payload, entry.changedClocks);
    if (entry.kind == EntryKind::Start) {
        putUnsigned(payload, entry.testIdentity, 8);
        putUnsigned(payload, entry.sessionIdentifier, 8);
        putText(payload, entry.userName);
        putText(payload, entry.group);
        putText(payload, entry.TIME1);
        putIntegers(payload, entry.sourceNumbers);
    } else if (usesRow(entry.kind)) {
        putInteger(payload, entry.row);
    }
    if (entry.kind == EntryKind::Confirmation) {
        putUnsigned(payload, static_cast<std::uint8_t>(entry.confirmation), 1);
        putInteger(payload, entry.attempts);
        putUnsigned(payload, static_cast<std::uint8_t>(entry.verdict), 1);
        if (entry.confirmation == ConfirmationKind::Judged) {
            putText(payload, entry.answer);
            putText(payload, entry.verdictDigit);
        }
    }
    if (entry.kind == EntryKind::Resumption) {
        putUnsigned(payload, static_cast<std::uint8_t>(entry.resumption), 1);
        putUnsigned(payload, static_cast<std::uint64_t>(entry.downtimeSeconds), 8);
        putUnsigned(payload, entry.recordDamaged ? 1 : 0, 1);
    }
    if (entry.kind == EntryKind::Finishing) {
        putText(payload, entry.TIME2);
        putText(payload, entry.resultsPlace);
        putText(payload, entry.userName);
        putText(payload, entry.group);
    }
    // readSessionRecord takes a larger length for damage and stops there, so an oversized entry
    // would cost itself and everything written after it.
    assert(payload.size() <= largestPayload);
    std::string frame;
    frame.reserve(frameHeaderSize + payload.size());
    putUnsigned(frame, payload.size(), 4);
    // The checksum covers the payload only; the length in front of it is not included.
    putUnsigned(frame, crc32Of(payload), 4);
    frame.append(payload);
    return frame;
}

namespace {

// Replays entries into a session, checking that each one follows from the
// ones before and from the test: the record is only believed where the test
// itself would have come to the same.
class Replay {
public:
    // Held by reference, so the expectations must live as long as the replay.
    explicit Replay(const RecordExpectations& expectations) : expectations_(expectations) {}

    // Applies one entry; false (with `damage` set, the session as before the
    // entry) when it does not follow.
    bool apply(const SessionEntry& entry, std::uint32_t sequence, std::string& damage) {
        // Numbers run from 0 without gaps, so an entry that is missing or repeated is noticed even
        // when its own checksum is right.
        if (sequence != nextSequence_)
            return fail(damage, "entry out of sequence");
        if (finished_)
            return fail(damage, "entry after the finish");
        if (finishing_ && entry.kind != EntryKind::Finished)
            return fail(damage, "entry after the finishing");
        // The first entry must be a start and no other may be one. The later steps rely on this,
        // because only start() fills the session's rows.
        if ((sequence == 0) != (entry.kind == EntryKind::Start))
            return fail(damage, sequence == 0 ? "first entry is not a start" : "second start");
        // Runs before the clocks are checked, since clocksFollow compares them with the rows that
        // start() creates.
        if (entry.kind == EntryKind::Start && !start(entry, damage))
            return false;
        // From here on the row is a valid index once 1 is taken off, which open() and confirm()
        // use without checking again.
        if (usesRow(entry.kind) &&
            (entry.row < 1 || entry.row > static_cast<int>(session_.records.size())))
            return fail(damage, "row outside the session");
        // The clocks are only compared here and are taken after applyKind has accepted the entry,
        // so one refused by its kind moves no clock.
        if (carriesClocks(entry.kind) && !clocksFollow(entry, damage))
            return false;
        if (!applyKind(entry, damage))
            return false;
        if (carriesClocks(entry.kind))
            takeClocks(entry);
        ++nextSequence_;
        return true;
    }

    bool hasFinished() const { return finished_; }
    bool isFinishing() const { return finishing_; }
    std::uint32_t nextSequence() const { return nextSequence_; }
    const RestoredSession& session() const { return session_; }

private:
    static bool fail(std::string& damage, const char* why) {
        damage = why;
        return false;
    }

    bool applyKind(const SessionEntry& entry, std::string& damage) {
        switch (entry.kind) {
        case EntryKind::Opening:
            return open(entry, damage);
        case EntryKind::Confirmation:
            return confirm(entry, damage);
        case EntryKind::Hint:
            // A hint changes nothing but the clocks. A judged confirmation sets openRow back to 0,
            // which no valid row equals, so a hint must then wait for another opening.
            if (entry.row != session_.openRow)
                return fail(damage, "hint of a question that is not open");
            return true;
        case EntryKind::Resumption:
            return resume(entry, damage);
        case EntryKind::Finishing:
            finishing_ = true;
            // The texts are cleaned again because the record could hold bytes or lengths that
            // cleanedTypedText would not let through. The name and group given here replace those
            // of the start.
            session_.TIME2 = cleanedTypedText(entry.TIME2);
            session_.resultsPlace = entry.resultsPlace;
            session_.userName = cleanedTypedText(entry.userName);
            session_.group = UPPERTEXT(cleanedTypedText(entry.group));
            return true;
        case EntryKind::Finished:
            finished_ = true;
            return true;
        // Nothing is left to do for these two: apply() has already run start(), and a clock entry
        // consists of its clocks, which apply() takes afterwards.
        case EntryKind::Start:
        case EntryKind::Clock:
            break;
        }
        return true;
    }

    bool start(const SessionEntry& entry, std::string& damage) {
        if (entry.testIdentity != expectations_.testIdentity)
            return fail(damage, "record of another test");
        if (entry.sourceNumbers.size() != static_cast<std::size_t>(expectations_.askedCount))
            return fail(damage, "not as many asked questions as the test asks");
        std::set<int> seen;
        const auto questionCount = static_cast<long long>(expectations_.questions.size());
        for (const int number : entry.sourceNumbers) {
            // The insertion fails for a number already seen, so a repeated question is refused
            // together with one out of range: 3, 1, 3 ends at the second 3.
            if (number < 1 || number > questionCount || !seen.insert(number).second)
                return fail(damage, "question the test does not have");
        }
        // selectQuestions only drops numbers from the ascending list when it does not shuffle, so
        // such a session must still be ascending.
        if (!expectations_.shuffled &&
            !std::is_sorted(entry.sourceNumbers.begin(), entry.sourceNumbers.end()))
            return fail(damage, "questions out of the test's order");
        session_.sessionIdentifier = entry.sessionIdentifier;
        session_.continuity.sessionIdentifier = entry.sessionIdentifier;
        session_.userName = cleanedTypedText(entry.userName);
        session_.group = UPPERTEXT(cleanedTypedText(entry.group));
        session_.TIME1 = cleanedTypedText(entry.TIME1);
        session_.sourceNumbers = entry.sourceNumbers;
        session_.records.clear();
        // Row r gets a copy of the test's question number sourceNumbers[r - 1]. The keys used for
        // judging thus come from the test, and the record supplies only the numbers.
        for (const int number : entry.sourceNumbers)
            session_.records.push_back(
                expectations_.questions[static_cast<std::size_t>(number) - 1]);
        session_.verdictDigits.assign(entry.sourceNumbers.size(), "0");
        return true;
    }

    bool clocksFollow(const SessionEntry& entry, std::string& damage) const {
        // Only a smaller value is refused; a clock that stands still between two entries is
        // normal.
        if (entry.testMinutes < session_.testMinutes)
            return fail(damage, "test clock goes back");
        if (entry.workingSeconds < session_.workingSeconds)
            return fail(damage, "working clock goes back");
        if (hasEveryClock(entry)) {
            if (entry.questionSeconds.size() != session_.records.size())
                return fail(damage, "clocks of another session");
            for (std::size_t row = 0; row < entry.questionSeconds.size(); ++row) {
                if (entry.questionSeconds[row] < session_.records[row].seconds)
                    return fail(damage, "question clock goes back");
            }
            return true;
        }
        int previousRow = 0;
        for (const QuestionClock& clock : entry.changedClocks) {
            // Starting from 0 and asking for rising rows refuses zero, negative and repeated rows
            // with one comparison: rows 2, 5 pass, while 5, 2 and 2, 2 do not.
            if (clock.row <= previousRow || clock.row > static_cast<int>(session_.records.size()))
                return fail(damage, "changed clock of no row, or out of order");
            if (clock.seconds < session_.records[static_cast<std::size_t>(clock.row) - 1].seconds)
                return fail(damage, "question clock goes back");
            previousRow = clock.row;
        }
        return true;
    }

    void takeClocks(const SessionEntry& entry) {
        session_.testMinutes = entry.testMinutes;
        session_.workingSeconds = entry.workingSeconds;
        // A decoded entry has only one of the two lists filled, so one of these loops does
        // nothing. The indices need no check because clocksFollow has already compared them with
        // the rows.
        for (std::size_t row = 0; row < entry.questionSeconds.size(); ++row)
            session_.records[row].seconds = entry.questionSeconds[row];
        for (const QuestionClock& clock : entry.changedClocks)
            session_.records[static_cast<std::size_t>(clock.row) - 1].seconds = clock.seconds;
        // Unlike the other clocks this one is not required to advance, because the system time can
        // be set back.
        session_.lastWallClockSeconds = entry.wallClockSeconds;
    }

    bool open(const SessionEntry& entry, std::string& damage) {
        const QuestionRecord& record = session_.records[static_cast<std::size_t>(entry.row) - 1];
        // Decided from the verdict and attempts replayed so far, with the test's own setting, so
        // an entry cannot open a question whose attempts are used up.
        if (!mayOpenQuestion(static_cast<int>(record.verdict), record.attempts,
                             expectations_.settings.Rep))
            return fail(damage, "question opened beyond its attempts");
        session_.openRow = entry.row;
        return true;
    }

    bool confirm(const SessionEntry& entry, std::string& damage) {
        if (entry.row != session_.openRow)
            return fail(damage, "confirmation of a question that is not open");
        const std::size_t row = static_cast<std::size_t>(entry.row) - 1;
        QuestionRecord& record = session_.records[row];
        if (entry.attempts != record.attempts + 1)
            return fail(damage, "attempts out of order");
        // A refusal uses up an attempt but leaves the question open and the verdict as it was. It
        // is believed only where an empty answer counts as missing for this type of question.
        if (entry.confirmation == ConfirmationKind::Refused) {
            if (!isMissingAnswer(record.answerType, std::string_view()))
                return fail(damage, "refused confirmation of an answer that is never missing");
            if (entry.verdict != record.verdict)
                return fail(damage, "refused confirmation changes the verdict");
            record.attempts = entry.attempts;
            return true;
        }
        // confirmAnswer works on the session's records directly, so a copy is kept to put the row
        // back when its result differs from the entry.
        const QuestionRecord before = record;
        const AnswerConfirmation judged = confirmAnswer(
            session_.records, entry.row, cleanedTypedText(entry.answer), expectations_.settings);
        // The recorded answer is cleaned and judged anew, and the outcome, the answer text, the
        // verdict and the digit must all agree. One altered field is enough to refuse the entry.
        if (judged.outcome != ConfirmationOutcome::Judged || judged.answer != entry.answer ||
            record.verdict != entry.verdict || judged.verdictDigit != entry.verdictDigit) {
            record = before;
            return fail(damage, "answer the key judges otherwise");
        }
        session_.verdictDigits[row] = judged.verdictDigit;
        session_.openRow = 0;
        return true;
    }

    bool resume(const SessionEntry& entry, std::string& damage) {
        if (entry.downtimeSeconds < 0)
            return fail(damage, "downtime below zero");
        SessionContinuity& continuity = session_.continuity;
        // Interruptions and downtime add up over all resumptions and a damage mark once set stays,
        // but only the last resumption decides the kind of interruption. The downtime is checked
        // first so that a refused entry leaves these totals alone.
        ++continuity.interruptions;
        continuity.downtimeSeconds += entry.downtimeSeconds;
        continuity.recordDamaged = continuity.recordDamaged || entry.recordDamaged;
        continuity.interruption = entry.resumption == ResumptionKind::Continued
                                      ? SessionInterruption::Resumed
                                      : SessionInterruption::EndedAsRecorded;
        return true;
    }

    const RecordExpectations& expectations_;
    RestoredSession session_;
    std::uint32_t nextSequence_ = 0;
    bool finishing_ = false;
    bool finished_ = false;
};

std::uint32_t frameNumber(std::string_view bytes, std::size_t offset) {
    std::uint32_t value = 0;
    // Lowest byte first, as putUnsigned writes it. The caller must have made sure that four bytes
    // follow `offset`; readSessionRecord does so by asking for a whole frame header.
    for (int index = 0; index < 4; ++index)
        value |= std::uint32_t{static_cast<unsigned char>(bytes[offset + index])} << (8 * index);
    return value;
}

} // namespace

void RecordedClocks::takeEvery(const std::vector<int>& seconds, int currentRow) {
    seconds_ = seconds;
    lastRow_ = currentRow;
}

void RecordedClocks::takeEvery(const std::vector<QuestionRecord>& records, int currentRow) {
    seconds_.clear();
    seconds_.reserve(records.size());
    for (const QuestionRecord& record : records)
        seconds_.push_back(record.seconds);
    lastRow_ = currentRow;
}

std::vector<QuestionClock> RecordedClocks::changesOf(const std::vector<QuestionRecord>& records,
                                                     int currentRow) {
    // Rows the recorded clocks lack (none were taken yet) count as changed.
    seconds_.resize(records.size(), -1);
    std::vector<QuestionClock> changes;
    // Only two rows are compared, the one current at the last call and the one current now, so no
    // other row's clock may have moved in between. Taking the smaller first gives the rising order
    // that clocksFollow demands: last 5 and current 2 are visited as 2, 5.
    for (const int row : {std::min(lastRow_, currentRow), std::max(lastRow_, currentRow)}) {
        // A row of 0 or one beyond the records is passed over, so there need not be a current
        // question.
        if (row < 1 || row > static_cast<int>(records.size()) ||
            (!changes.empty() && changes.back().row == row))
            continue;
        const auto index = static_cast<std::size_t>(row) - 1;
        if (records[index].seconds != seconds_[index]) {
            changes.push_back({row, records[index].seconds});
            // Counted as recorded at once, so the caller has to write the returned changes: a
            // second call would not report them again.
            seconds_[index] = records[index].seconds;
        }
    }
    lastRow_ = currentRow;
    return changes;
}

std::string cleanedTypedText(std::string_view text) {
    std::string cleaned;
    cleaned.reserve(std::min(text.size(), longestTypedText));
    for (const char byte : text) {
        // The limit counts the bytes kept, so control characters that are left out use up none of
        // it.
        if (cleaned.size() == longestTypedText)
            break;
        // Where char is signed, the Cyrillic letters of Windows-1251 would be negative, fail the
        // comparison with 0x20 and be dropped.
        const auto value = static_cast<unsigned char>(byte);
        if (value >= 0x20 && value != 0x7F)
            cleaned.push_back(byte);
    }
    return cleaned;
}

SessionRecordReading readSessionRecord(std::string_view bytes,
                                       const RecordExpectations& expectations) {
    SessionRecordReading reading;
    Replay replay(expectations);
    // An overlong record is cut, not rejected: the sound entries within the limit are still
    // replayed, and the damage noted here stays with the result.
    if (bytes.size() > largestSessionRecord) {
        bytes = bytes.substr(0, largestSessionRecord);
        reading.damage = "record too long";
    }
    std::size_t offset = 0;
    // Frame by frame up to the first that is cut short or not sound.
    while (bytes.size() - offset >= frameHeaderSize) {
        const std::uint32_t length = frameNumber(bytes, offset);
        // Tested before the cut-short case, so that an impossible length is reported as damage and
        // not mistaken for an unfinished write.
        if (length > largestPayload) {
            reading.damage = "entry too long";
            break;
        }
        // The loop condition guarantees that the header fits, so this unsigned subtraction cannot
        // wrap. Leaving here sets no damage.
        if (bytes.size() - offset - frameHeaderSize < length)
            break; // the last write was cut short
        const std::string_view payload = bytes.substr(offset + frameHeaderSize, length);
        std::uint32_t sequence = 0;
        std::optional<SessionEntry> entry;
        // On a wrong checksum the payload is not decoded and `entry` stays empty, which ends the
        // loop below.
        if (crc32Of(payload) != frameNumber(bytes, offset + 4))
            reading.damage = "checksum";
        else if (!(entry = decodedEntry(payload, sequence)))
            reading.damage = "entry does not decode";
        if (!entry || !replay.apply(*entry, sequence, reading.damage))
            break;
        // Moved on only after the replay has accepted the entry, so an entry that decodes but does
        // not follow is not counted in wholeLength.
        offset += frameHeaderSize + length;
    }
    reading.damaged = !reading.damage.empty();
    reading.wholeLength = offset;
    reading.nextSequence = replay.nextSequence();
    // Without an accepted start there is no session to hand out, so `session` is left as it was
    // created.
    if (replay.nextSequence() == 0) {
        reading.state = reading.damaged ? RecordState::Damaged : RecordState::Empty;
        return reading;
    }
    reading.session = replay.session();
    if (replay.hasFinished()) {
        reading.state = RecordState::Finished;
    } else if (replay.isFinishing()) {
        // Its results are completed as they were begun: a damaged tail
        // changes nothing in them.
        reading.state = RecordState::Finishing;
    } else {
        reading.state = RecordState::Unfinished;
        // Damage noted by an earlier resumption is kept, and damage found in this reading is added
        // to it.
        reading.session.continuity.recordDamaged =
            reading.session.continuity.recordDamaged || reading.damaged;
    }
    return reading;
}

std::uint64_t testIdentityOf(std::string_view testText) {
    // 64-bit FNV-1a: each byte is mixed in before the multiplication, which wraps modulo 2^64.
    // Changing a constant or this order gives the same test another identity, and Replay would
    // refuse its existing records as those of another test.
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (const char byte : testText) {
        hash ^= static_cast<unsigned char>(byte);
        hash *= 0x100000001b3ull;
    }
    return hash;
}

} // namespace zolvaro
