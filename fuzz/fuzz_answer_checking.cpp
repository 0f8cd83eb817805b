// Runs a session of three questions on any bytes: the first line is the
// answer key of question 1 (its first byte the answer type), every further
// line a confirmation of the question named by its first byte. Judging must
// count every confirmation, record at most three answers, never leave a
// judged question unanswered, and advance only to an unanswered row.
#include "runner/core/answer_checking.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

using namespace zolvaro;

namespace {

QuestionRecord question(std::string answerType, std::string rightAnswer) {
    QuestionRecord record;
    record.answerType = std::move(answerType);
    record.rightAnswer = std::move(rightAnswer);
    return record;
}

void check(bool condition) {
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::size_t end = bytes.find('\n');
    const std::string_view key = bytes.substr(0, end);
    std::vector<QuestionRecord> records = {
        question(std::string(key.substr(0, 1)), std::string(key.substr(key.empty() ? 0 : 1))),
        question("S", "A==B"),
        question("0", "0101"),
    };
    TestSettings settings;
    settings.Auto = 1;
    std::vector<int> confirmations(3, 0);
    bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
    while (!bytes.empty()) {
        const std::size_t lineEnd = bytes.find('\n');
        const std::string_view line = bytes.substr(0, lineEnd);
        bytes.remove_prefix(lineEnd == std::string_view::npos ? bytes.size() : lineEnd + 1);
        const int row = line.empty() ? 0 : static_cast<unsigned char>(line[0]) % 4;
        const std::string_view entry = line.substr(line.empty() ? 0 : 1);
        const AnswerConfirmation result = confirmAnswer(records, row, entry, settings);
        if (row == 0) {
            check(result.outcome == ConfirmationOutcome::NoOpenQuestion);
            continue;
        }
        const QuestionRecord& record = records[static_cast<std::size_t>(row) - 1];
        check(record.attempts == ++confirmations[static_cast<std::size_t>(row) - 1]);
        if (result.outcome == ConfirmationOutcome::Judged) {
            check(record.verdict == (result.right ? Verdict::Right : Verdict::Wrong));
            check(result.endsSession == !hasUnansweredQuestion(records));
            if (result.advanceRow != 0) {
                check(!result.endsSession && result.advanceRow >= 1 && result.advanceRow <= 3);
                check(records[static_cast<std::size_t>(result.advanceRow) - 1].verdict ==
                      Verdict::Unanswered);
            }
        } else {
            check(result.outcome == ConfirmationOutcome::Refused);
        }
    }
    return 0;
}
