// OTREADY's judging core: attempts, missing answers, verdicts, and what the
// window does next.
#include "runner/core/answer_checking.h"

#include "markup/answer_matching.h"
#include "markup/text.h"
#include "runner/core/answer_entry.h"
#include "runner/core/runner_texts.h"
#include "runner/core/session_rules.h"

#include <algorithm>

namespace zolvaro {

namespace {

// The number of ALANGMSG's "Нет ответа !".
constexpr int noAnswerMessage = 6;

bool hasAnswerBox(AnswerKind kind) {
    return kind == AnswerKind::Text || kind == AnswerKind::Number || kind == AnswerKind::Date;
}

// The slot comes from `attempts`, so the attempt must be counted before this call. An attempt
// without a slot leaves the answers kept earlier untouched.
void keepAnswerOfAttempt(QuestionRecord& record, const std::string& answer) {
    switch (answerSlotOfAttempt(record.attempts)) {
    case 1:
        record.answer1 = answer;
        break;
    case 2:
        record.answer2 = answer;
        break;
    case 3:
        record.answer3 = answer;
        break;
    default:
        break;
    }
}

// Keeps the order of the records, so the verdict at index 0 belongs to row 1; the automatic
// advance is given a row number along with this list.
std::vector<int> verdictsOf(const std::vector<QuestionRecord>& records) {
    std::vector<int> verdicts;
    verdicts.reserve(records.size());
    for (const QuestionRecord& record : records)
        verdicts.push_back(static_cast<int>(record.verdict));
    return verdicts;
}

} // namespace

// For a choice question "000" is missing and "010" is not. Numbers and orderings leave the switch
// and count as given, even when the entry is empty.
bool isMissingAnswer(std::string_view answerType, std::string_view entry) {
    switch (answerKindOf(answerType)) {
    case AnswerKind::Text:
    case AnswerKind::Date:
        return isBlankText(entry);
    case AnswerKind::Choice:
        return !pressesAnyButton(entry);
    case AnswerKind::Number:
    case AnswerKind::Order:
        break;
    }
    return false;
}

// `confirmAnswer` both judges and stores this form, so a typed " abc " is compared and kept as
// "ABC".
std::string recordedAnswerText(std::string_view answerType, std::string_view entry) {
    if (answerKindOf(answerType) == AnswerKind::Text)
        return TRIMTEXT(UPPERTEXT(entry));
    return std::string(entry);
}

bool hasUnansweredQuestion(const std::vector<QuestionRecord>& AUSER) {
    return std::any_of(AUSER.begin(), AUSER.end(), [](const QuestionRecord& record) {
        return record.verdict == Verdict::Unanswered;
    });
}

AnswerConfirmation confirmAnswer(std::vector<QuestionRecord>& AUSER, int ROWQUE,
                                 std::string_view entry, const TestSettings& AINITEST) {
    AnswerConfirmation result;
    if (ROWQUE < 1 || static_cast<std::size_t>(ROWQUE) > AUSER.size())
        return result;
    // A reference, so the count, the answer and the verdict below go straight into the caller's
    // records.
    QuestionRecord& record = AUSER[static_cast<std::size_t>(ROWQUE) - 1];
    // The count also selects where the answer is kept. If the first confirmation is refused and
    // the second judged, the answer goes in as that of attempt 2 and `answer1` is not written.
    ++record.attempts;
    const AnswerKind kind = answerKindOf(record.answerType);
    // A refusal returns before the verdict and the kept answers are touched, so those of an
    // earlier judged attempt stay.
    if (isMissingAnswer(record.answerType, entry)) {
        result.outcome = ConfirmationOutcome::Refused;
        result.message = ALANGMSG(noAnswerMessage);
        result.focusAnswerBox = hasAnswerBox(kind);
        return result;
    }
    result.outcome = ConfirmationOutcome::Judged;
    result.answer = recordedAnswerText(record.answerType, entry);
    result.right = isRightAnswer(record.answerType, result.answer, record.rightAnswer);
    keepAnswerOfAttempt(record, result.answer);
    // Has to be set before the checks for unanswered questions and the automatic advance below,
    // which read the verdicts of all records; otherwise this question would still count as
    // unanswered and the session could not end with it.
    record.verdict = result.right ? Verdict::Right : Verdict::Wrong;
    result.verdictDigit = std::to_string(static_cast<int>(record.verdict));
    result.indicationColour = BFRCOLOR(AINITEST.Ind, result.verdictDigit);
    result.enableGrid = AINITEST.Next == 1;
    // With verdicts 2, 1 and 0, judging the third question leaves no 0, so the session ends
    // whether the answer was right or wrong.
    result.endsSession = !hasUnansweredQuestion(AUSER);
    // When the session ends `advanceRow` keeps its 0, so the window is never told both to finish
    // and to open another question.
    if (!result.endsSession && AINITEST.Auto == 1)
        result.advanceRow = automaticAdvanceTarget(verdictsOf(AUSER), ROWQUE);
    return result;
}

} // namespace zolvaro
