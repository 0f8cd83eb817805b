// A known session for the results table's tests: a pupil whose name holds
// ";" and a quote, Cyrillic everywhere, three of five questions asked in an
// order other than the test's, one answer with a character outside
// Windows-1251, interrupted once.
#pragma once

#include "markup/grading_scale.h"
#include "markup/windows1251.h"
#include "protocol/core/protocol_filling.h"
#include "protocol/core/question_records.h"

#include <string>
#include <vector>

namespace zolvaro::testing {

struct TableSession {
    ProtocolFacts facts;
    std::vector<QuestionRecord> AUSER;
    SessionSummary summary;
};

inline QuestionRecord askedQuestion(int sourceNumber, Verdict verdict, int attempts, int seconds,
                                    std::vector<std::string> answers) {
    QuestionRecord record;
    record.sourceNumber = sourceNumber;
    record.verdict = verdict;
    record.attempts = attempts;
    record.seconds = seconds;
    answers.resize(3);
    record.answer1 = answers[0];
    record.answer2 = answers[1];
    record.answer3 = answers[2];
    return record;
}

// Questions 4, 1 and 3 of five, in the order the grid showed them: 4 right
// at the second try, 1 wrong ("Δ" as its numeric reference, as answers
// taken from HTML keep it), 3 left open. 33.3 per cent, "неудовлетворительно".
inline TableSession knownTableSession() {
    TableSession session;
    ProtocolFacts& facts = session.facts;
    facts.userName = "  Иванов; \"Ваня\" И. "_cp1251;
    facts.group = " 7 \"Б\" "_cp1251;
    facts.date = {.day = 5, .month = 3, .year = 2010};
    facts.TIME1 = "23:59:30";
    facts.TIME2 = "00:12:05";
    facts.title = "Физика: механика"_cp1251;
    facts.questionCount = 5;
    facts.askedCount = 3;
    facts.continuity = {.interruption = SessionInterruption::Resumed,
                        .interruptions = 1,
                        .downtimeSeconds = 45,
                        .sessionIdentifier = 0x5eed1e55c0ffee01ull};
    using enum Verdict;
    session.AUSER = {
        askedQuestion(4, Right, 2, 75, {"Москва"_cp1251, "Санкт-Петербург"_cp1251}),
        askedQuestion(1, Wrong, 1, 40, {"&#916;x = 12,5"}),
        askedQuestion(3, Unanswered, 0, 0, {}),
    };
    session.summary = summarizeSession(session.AUSER, static_cast<int>(facts.askedCount));
    session.summary.grade = gradeTextFor(
        readGradingScale("90=отлично:70=хорошо:50=удовлетворительно:0=неудовлетворительно"_cp1251),
        session.summary.percentage);
    return session;
}

} // namespace zolvaro::testing
