// The session record's format; see session_record.h.
#include "runner/session_record.h"

#include <array>
#include <cassert>
#include <optional>
#include <set>

namespace zolvaro {

namespace {

// Writes session entries as a chain of binary frames and rebuilds a session from them. Each frame
// holds a 4-byte payload length, a 4-byte checksum and the payload. encodedSessionEntry builds one
// frame; readSessionRecord walks the chain, has decodedEntry parse each payload and hands the
// entry to Replay, which accepts it only if it follows from those before. Encoder and decoder must
// list the same fields in the same order, since the format carries no field names. An incomplete
// frame at the end counts as the end of the record, while other mismatches make it damaged.
constexpr std::size_t frameHeaderSize = 8;
// No entry of a real session comes near this; a larger length is damage.
constexpr std::uint32_t largestPayload = 64u << 20;

// The common reflected CRC-32: start with all ones, one table step per byte, invert at the end.
// The text "123456789" gives 0xCBF43926. The table is built once, on the first call.
std::uint32_t crc32Of(std::string_view bytes) {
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

// Lowest byte first, whatever the machine's own byte order: 300 in four bytes becomes 2C 01 00 00.
// Higher bytes that do not fit in the given count are dropped.
void putUnsigned(std::string& out, std::uint64_t value, int bytes) {
    for (int index = 0; index < bytes; ++index)
        out.push_back(static_cast<char>((value >> (8 * index)) & 0xFFu));
}

// Negative values survive the trip: -1 is stored as FF FF FF FF and PayloadReader::integer turns
// it back into -1.
void putInteger(std::string& out, int value) {
    putUnsigned(out, static_cast<std::uint32_t>(value), 4);
}

// The length stands in front, so the text needs no end mark and may contain zero bytes.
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
    // Keeps a view, not a copy, so the bytes must outlive the reader.
    explicit PayloadReader(std::string_view bytes) : bytes_(bytes) {}

    // Once a read fails, all later ones return zero or empty values without moving on.
    // decodedEntry can therefore read field after field and ask isWhole once at the end.
    std::uint64_t number(int bytes) {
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
        // The length is compared with what is left before anything is copied, so a wrong length
        // marks the payload bad instead of reading past its end.
        if (bad_ || length > bytes_.size()) {
            bad_ = true;
            return {};
        }
        std::string value(bytes_.substr(0, length));
        bytes_.remove_prefix(length);
        return value;
    }
    std::vector<int> integers() {
        const std::uint64_t count = number(4);
        // Checked by division before the vector is allocated: with 10 bytes left at most 2
        // integers fit, so a count of 3 is refused. A huge count cannot cause a huge allocation.
        if (bad_ || count > bytes_.size() / 4) {
            bad_ = true;
            return {};
        }
        std::vector<int> values(count);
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

// Takes the whole range from Start to Finished as valid, so a new kind must lie between these two
// and the range must have no gaps.
bool isKnownKind(std::uint64_t kind) {
    return kind >= static_cast<std::uint64_t>(EntryKind::Start) &&
           kind <= static_cast<std::uint64_t>(EntryKind::Finished);
}

// Encoder, decoder and Replay all ask this, so the stored row field and its range check stay in
// step.
bool usesRow(EntryKind kind) {
    return kind == EntryKind::Opening || kind == EntryKind::Confirmation || kind == EntryKind::Hint;
}

// The entry of one payload, or nothing when the payload is no entry.
std::optional<SessionEntry> decodedEntry(std::string_view payload, std::uint32_t& sequence) {
    PayloadReader reader(payload);
    SessionEntry entry;
    // Set even when the function goes on to return nothing; the caller must look at the result
    // first.
    sequence = static_cast<std::uint32_t>(reader.number(4));
    const std::uint64_t kind = reader.number(1);
    if (!isKnownKind(kind))
        return std::nullopt;
    entry.kind = static_cast<EntryKind>(kind);
    entry.wallClockSeconds = static_cast<std::int64_t>(reader.number(8));
    entry.testMinutes = reader.integer();
    entry.questionSeconds = reader.integers();
    if (entry.kind == EntryKind::Start) {
        entry.testIdentity = reader.number(8);
        entry.userName = reader.text();
        entry.group = reader.text();
        entry.TIME1 = reader.text();
        entry.sourceNumbers = reader.integers();
    } else if (usesRow(entry.kind)) {
        entry.row = reader.integer();
    }
    if (entry.kind == EntryKind::Confirmation) {
        // A payload that ends too early yields 0 here and passes the test; the isWhole check at
        // the end still rejects it.
        const std::uint64_t confirmation = reader.number(1);
        if (confirmation > 1)
            return std::nullopt;
        entry.confirmation = static_cast<ConfirmationKind>(confirmation);
        entry.attempts = reader.integer();
        const std::uint64_t verdict = reader.number(1);
        if (verdict > 2)
            return std::nullopt;
        entry.verdict = static_cast<Verdict>(verdict);
        // A refused confirmation carries neither answer nor digit, just as encodedSessionEntry
        // leaves them out.
        if (entry.confirmation == ConfirmationKind::Judged) {
            entry.answer = reader.text();
            entry.verdictDigit = reader.text();
        }
    }
    // Rejects payloads that are too short and also those with bytes left over.
    if (!reader.isWhole())
        return std::nullopt;
    return entry;
}

} // namespace

// A clock entry for two questions takes 4 + 1 + 8 + 4 + 12 = 29 payload bytes, the 12 being a
// count and two seconds values. With its header the frame is 37 bytes long.
std::string encodedSessionEntry(const SessionEntry& entry, std::uint32_t sequence) {
    std::string payload;
    putUnsigned(payload, sequence, 4);
    putUnsigned(payload, static_cast<std::uint8_t>(entry.kind), 1);
    putUnsigned(payload, static_cast<std::uint64_t>(entry.wallClockSeconds), 8);
    putInteger(payload, entry.testMinutes);
    putIntegers(payload, entry.questionSeconds);
    if (entry.kind == EntryKind::Start) {
        putUnsigned(payload, entry.testIdentity, 8);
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
    assert(payload.size() <= largestPayload);
    std::string frame;
    frame.reserve(frameHeaderSize + payload.size());
    // Length and checksum both cover the payload alone, not these eight header bytes.
    putUnsigned(frame, payload.size(), 4);
    putUnsigned(frame, crc32Of(payload), 4);
    frame.append(payload);
    return frame;
}

namespace {

// Replays entries into a session, checking that each one follows from the
// ones before.
class Replay {
public:
    explicit Replay(const RecordExpectations& expectations) : expectations_(expectations) {}

    // Applies one entry; false (with `damage` set) when it does not follow.
    bool apply(const SessionEntry& entry, std::uint32_t sequence, std::string& damage) {
        // Entries are numbered 0, 1, 2 and so on, which exposes a lost, repeated or swapped entry
        // even when its own checksum is right.
        if (sequence != nextSequence_)
            return fail(damage, "entry out of sequence");
        if (finished_)
            return fail(damage, "entry after the finish");
        if ((sequence == 0) != (entry.kind == EntryKind::Start))
            return fail(damage, sequence == 0 ? "first entry is not a start" : "second start");
        // Has to come before takeClocks, which compares the entry's clocks with the records that
        // start creates.
        if (entry.kind == EntryKind::Start && !start(entry, damage))
            return false;
        // The finish entry closes the record; its clocks are not read.
        if (entry.kind != EntryKind::Finished && !takeClocks(entry, damage))
            return false;
        // This check protects the indexing in confirm. If it fails, the clocks have already been
        // taken over, so a Replay must not be used further after a false result.
        if (usesRow(entry.kind) &&
            (entry.row < 1 || entry.row > static_cast<int>(session_.records.size())))
            return fail(damage, "row outside the session");
        if (entry.kind == EntryKind::Opening)
            session_.openRow = entry.row;
        if (entry.kind == EntryKind::Confirmation && !confirm(entry, damage))
            return false;
        finished_ = entry.kind == EntryKind::Finished;
        session_.lastWallClockSeconds = entry.wallClockSeconds;
        ++nextSequence_;
        return true;
    }

    bool hasFinished() const { return finished_; }
    std::uint32_t nextSequence() const { return nextSequence_; }
    const RestoredSession& session() const { return session_; }

private:
    static bool fail(std::string& damage, const char* why) {
        damage = why;
        return false;
    }

    bool start(const SessionEntry& entry, std::string& damage) {
        if (entry.testIdentity != expectations_.testIdentity)
            return fail(damage, "record of another test");
        if (entry.sourceNumbers.empty())
            return fail(damage, "no asked question");
        std::set<int> seen;
        for (const int number : entry.sourceNumbers) {
            // Question numbers run from 1 to questionCount and may not repeat: 3, 1, 3 fails at
            // the second 3.
            if (number < 1 || number > expectations_.questionCount || !seen.insert(number).second)
                return fail(damage, "question the test does not have");
        }
        session_.userName = entry.userName;
        session_.group = entry.group;
        session_.TIME1 = entry.TIME1;
        session_.sourceNumbers = entry.sourceNumbers;
        session_.records.resize(entry.sourceNumbers.size());
        session_.verdictDigits.assign(entry.sourceNumbers.size(), "0");
        for (std::size_t row = 0; row < entry.sourceNumbers.size(); ++row)
            session_.records[row].sourceNumber = entry.sourceNumbers[row];
        return true;
    }

    bool takeClocks(const SessionEntry& entry, std::string& damage) {
        // One seconds value is expected for each asked question, in the order of the records.
        if (entry.questionSeconds.size() != session_.records.size())
            return fail(damage, "clocks of another session");
        if (entry.testMinutes < session_.testMinutes)
            return fail(damage, "test clock goes back");
        // All rows are compared before any is stored. Equal values are fine, since a clock may
        // stand still between two entries.
        for (std::size_t row = 0; row < entry.questionSeconds.size(); ++row) {
            if (entry.questionSeconds[row] < session_.records[row].seconds)
                return fail(damage, "question clock goes back");
        }
        session_.testMinutes = entry.testMinutes;
        for (std::size_t row = 0; row < entry.questionSeconds.size(); ++row)
            session_.records[row].seconds = entry.questionSeconds[row];
        return true;
    }

    bool confirm(const SessionEntry& entry, std::string& damage) {
        const std::size_t row = static_cast<std::size_t>(entry.row) - 1;
        QuestionRecord& record = session_.records[row];
        // Refusals count as attempts too, so the number must rise by exactly one with each
        // confirmation of the row.
        if (entry.attempts != record.attempts + 1)
            return fail(damage, "attempts out of order");
        record.attempts = entry.attempts;
        if (entry.confirmation == ConfirmationKind::Refused) {
            if (entry.verdict != record.verdict)
                return fail(damage, "refused confirmation changes the verdict");
            return true;
        }
        if (entry.verdict == Verdict::Unanswered)
            return fail(damage, "judged confirmation without verdict");
        record.verdict = entry.verdict;
        // The attempt number picks the slot: after one refusal, the first judged answer is attempt
        // 2 and goes to answer2, leaving answer1 untouched. From the fourth attempt on, the
        // verdict is kept but not the text.
        if (entry.attempts == 1)
            record.answer1 = entry.answer;
        else if (entry.attempts == 2)
            record.answer2 = entry.answer;
        else if (entry.attempts == 3)
            record.answer3 = entry.answer;
        session_.verdictDigits[row] = entry.verdictDigit;
        // A judged answer closes the question, and 0 stands for no open row. After a refusal the
        // row stays open.
        session_.openRow = 0;
        return true;
    }

    RecordExpectations expectations_;
    RestoredSession session_;
    std::uint32_t nextSequence_ = 0;
    bool finished_ = false;
};

// The caller must make sure that four bytes follow the offset; readSessionRecord does so by asking
// for a full header first.
std::uint32_t frameNumber(std::string_view bytes, std::size_t offset) {
    std::uint32_t value = 0;
    for (int index = 0; index < 4; ++index)
        value |= std::uint32_t{static_cast<unsigned char>(bytes[offset + index])} << (8 * index);
    return value;
}

} // namespace

SessionRecordReading readSessionRecord(std::string_view bytes,
                                       const RecordExpectations& expectations) {
    SessionRecordReading reading;
    Replay replay(expectations);
    std::size_t offset = 0;
    // The subtraction cannot wrap round, because offset moves only past frames that were found to
    // fit.
    while (bytes.size() - offset >= frameHeaderSize) {
        const std::uint32_t length = frameNumber(bytes, offset);
        // Tested before the check for a cut-off frame; otherwise a damaged, far too large length
        // would pass for an interrupted last write.
        if (length > largestPayload) {
            reading.state = RecordState::Damaged;
            reading.damage = "entry too long";
            return reading;
        }
        if (bytes.size() - offset - frameHeaderSize < length)
            break; // the last write was cut short
        const std::string_view payload = bytes.substr(offset + frameHeaderSize, length);
        std::uint32_t sequence = 0;
        std::optional<SessionEntry> entry;
        if (crc32Of(payload) != frameNumber(bytes, offset + 4))
            reading.damage = "checksum";
        else if (!(entry = decodedEntry(payload, sequence)))
            reading.damage = "entry does not decode";
        // After a bad checksum or a failed decode there is no entry, so Replay is not called and
        // the damage text set above stands. Otherwise Replay supplies the text.
        if (!entry || !replay.apply(*entry, sequence, reading.damage)) {
            reading.state = RecordState::Damaged;
            return reading;
        }
        offset += frameHeaderSize + length;
    }
    // The end of the last complete frame: two frames of 37 bytes followed by 10 stray bytes give
    // 74. The returns for damage above leave this field unset.
    reading.wholeLength = offset;
    reading.nextSequence = replay.nextSequence();
    // Without one complete entry there is no session to restore, so the state keeps its initial
    // value.
    if (replay.nextSequence() == 0)
        return reading;
    reading.state = replay.hasFinished() ? RecordState::Finished : RecordState::Unfinished;
    reading.session = replay.session();
    return reading;
}

// The 64-bit FNV-1a hash: exclusive-or with the byte first, then multiply, wrapping at 64 bits. It
// works on raw bytes, so a changed line ending or encoding also counts as another test when Replay
// compares identities.
std::uint64_t testIdentityOf(std::string_view testText) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (const char byte : testText) {
        hash ^= static_cast<unsigned char>(byte);
        hash *= 0x100000001b3ull;
    }
    return hash;
}

} // namespace zolvaro
