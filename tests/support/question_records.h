// Question records of a session as the tests write them: a verdict, the
// question's number, the attempts, the answers judged at each attempt and the
// seconds it was open.
#pragma once

#include "protocol/core/question_records.h"

#include <string>
#include <vector>

namespace zolvaro::testing {

inline QuestionRecord answeredQuestion(Verdict verdict, int sourceNumber, int attempts,
                                       std::vector<std::string> answers, int seconds) {
    QuestionRecord record;
    record.verdict = verdict;
    record.sourceNumber = sourceNumber;
    record.attempts = attempts;
    answers.resize(3);
    record.answer1 = answers[0];
    record.answer2 = answers[1];
    record.answer3 = answers[2];
    record.seconds = seconds;
    return record;
}

// A record with one answer, judged at the first attempt.
inline QuestionRecord answeredOnce(Verdict verdict, int sourceNumber, int attempts,
                                   std::string answer, int seconds) {
    return answeredQuestion(verdict, sourceNumber, attempts,
                            std::vector<std::string>{std::move(answer)}, seconds);
}

} // namespace zolvaro::testing
