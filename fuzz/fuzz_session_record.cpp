// Fuzzes the session record's reader with any bytes as a record of a test of
// five questions whose identity is the one the seed corpus was written for.
//
// Besides staying free of crashes and sanitizer reports, a reading must hold
// together: its whole entries lie inside the input, the record read again up
// to their end reads the same, and a session it gives has one record, one
// grid cell and one clock per asked question, each question one of the test's.
#include "runner/session_record.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace zolvaro;

namespace {

void check(bool condition) {
    if (!condition)
        std::abort();
}

const RecordExpectations expectations{0x1234abcd5678ef00ull, 5};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const SessionRecordReading reading = readSessionRecord(bytes, expectations);
    if (reading.state == RecordState::Damaged)
        return 0;
    check(reading.wholeLength <= bytes.size());
    const SessionRecordReading again =
        readSessionRecord(bytes.substr(0, reading.wholeLength), expectations);
    check(again.state == reading.state && again.nextSequence == reading.nextSequence &&
          again.wholeLength == reading.wholeLength);
    if (reading.state == RecordState::Empty)
        return 0;
    const RestoredSession& session = reading.session;
    check(!session.sourceNumbers.empty());
    check(session.records.size() == session.sourceNumbers.size());
    check(session.verdictDigits.size() == session.sourceNumbers.size());
    check(session.openRow >= 0 && session.openRow <= static_cast<int>(session.records.size()));
    for (const QuestionRecord& record : session.records) {
        check(record.sourceNumber >= 1 && record.sourceNumber <= expectations.questionCount);
        check(record.attempts >= 0 && record.seconds >= 0);
    }
    return 0;
}
