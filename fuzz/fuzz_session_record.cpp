// Fuzzes the session record's reader with any bytes as a record of a test of
// five questions (three asked, shuffled, two attempts each) whose identity
// is the one the seed corpus was written for.
//
// Besides staying free of crashes and sanitizer reports, a reading must hold
// together: its sound entries lie inside the input, the record read again up
// to their end reads the same, and a session it gives asks as many questions
// as the test, each one of the test's and once, with one grid cell and one
// clock per question, attempts and names within the runner's own bounds, and
// every verdict the one the test's key gives its last answer.
#include "markup/answer_matching.h"
#include "runner/core/record_format.h"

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

QuestionRecord question(int number, const char* type, const char* key) {
    QuestionRecord record;
    record.sourceNumber = number;
    record.answerType = type;
    record.rightAnswer = key;
    return record;
}

RecordExpectations testExpectations() {
    RecordExpectations expectations;
    expectations.testIdentity = 0x1234abcd5678ef00ull;
    expectations.questions = {question(1, "N", "13.0"), question(2, "S", "\xC4\xC0"),
                              question(3, "R", "213"), question(4, "S", "ABC"),
                              question(5, "0", "0100")};
    expectations.askedCount = 3;
    expectations.shuffled = true;
    expectations.settings.Rep = 2;
    return expectations;
}
const RecordExpectations expectations = testExpectations();

// The answer a verdict was given for: that of the latest kept attempt.
const std::string& lastAnswer(const QuestionRecord& record) {
    if (!record.answer3.empty())
        return record.answer3;
    return record.answer2.empty() ? record.answer1 : record.answer2;
}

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
    check(session.sourceNumbers.size() == static_cast<std::size_t>(expectations.askedCount));
    check(session.records.size() == session.sourceNumbers.size());
    check(session.verdictDigits.size() == session.sourceNumbers.size());
    check(session.openRow >= 0 && session.openRow <= static_cast<int>(session.records.size()));
    check(session.userName.size() <= longestTypedText && session.group.size() <= longestTypedText);
    for (const char byte : session.userName + session.group)
        check(static_cast<unsigned char>(byte) >= 0x20);
    for (const QuestionRecord& record : session.records) {
        check(record.sourceNumber >= 1 &&
              record.sourceNumber <= static_cast<int>(expectations.questions.size()));
        check(record.attempts >= 0 && record.seconds >= 0);
        if (record.verdict != Verdict::Unanswered && record.attempts <= 3)
            check((record.verdict == Verdict::Right) ==
                  isRightAnswer(record.answerType, lastAnswer(record), record.rightAnswer));
    }
    return 0;
}
