// The sessions of a whole class that finish at once (whole_class_posix_test
// and the pupil program it starts forty times): pupil n's facts and
// question records, the same in the pupil's process and in the test that
// checks what all of them left.
#pragma once

#include "markup/grading_scale.h"
#include "markup/windows1251.h"
#include "protocol/core/protocol_filling.h"
#include "protocol/core/question_records.h"

#include <string>
#include <vector>

namespace zolvaro::testing {

inline constexpr int classSize = 40;

// The protocol template of the class's test: the pupil's name and the answers.
inline std::string classProtocolTemplate() {
    return "{\\rtf1 SURNAME GROUP PERCENT\\par TABLEA\\par NUMTHEME TYPEANS FACTANS TABLEA}";
}

struct ClassSession {
    ProtocolFacts facts;
    std::vector<QuestionRecord> AUSER;
    SessionSummary summary;
};

// Pupil n (0 to classSize - 1): the first half have names of their own, the
// second half all share one name, so their protocols take its numbers one
// after another. Every answer names the pupil.
inline ClassSession classSession(int pupil) {
    ClassSession session;
    ProtocolFacts& facts = session.facts;
    facts.userName =
        pupil < classSize / 2 ? "Ученик "_cp1251 + std::to_string(pupil) : "Петров П.П."_cp1251;
    facts.group = "7Б"_cp1251;
    facts.date = {.day = 22, .month = 12, .year = 2026};
    facts.TIME1 = "10:00:00";
    facts.TIME2 = "10:40:" + std::string(pupil < 10 ? "0" : "") + std::to_string(pupil);
    facts.title = "Физика"_cp1251;
    facts.questionCount = 3;
    facts.askedCount = 3;
    for (int number = 1; number <= 3; ++number) {
        QuestionRecord record;
        record.sourceNumber = number;
        record.verdict = (pupil + number) % 3 == 0 ? Verdict::Wrong : Verdict::Right;
        record.attempts = 1;
        record.seconds = pupil * 3 + number;
        record.answer1 = "ответ ученика "_cp1251 + std::to_string(pupil);
        session.AUSER.push_back(record);
    }
    session.summary = summarizeSession(session.AUSER, 3);
    session.summary.grade =
        gradeTextFor(readGradingScale("90=5:70=4:50=3:0=2"), session.summary.percentage);
    return session;
}

} // namespace zolvaro::testing
