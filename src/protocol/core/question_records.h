// The records of a session that the results read: one question record per
// asked question, and the session summary computed from them when the session
// ends.
//
// The runner keeps its list `AUSER` as a std::vector<QuestionRecord> in grid
// order and changes only `verdict`, `attempts`, `answer1` to `answer3` and
// `seconds` while the session runs. The protocol, the journal and the result
// window read the summary; all three are skipped when the session answered no
// question at all (see answeredAnyQuestion).
#pragma once

#include <string>
#include <vector>

namespace zolvaro {

// How the last judged answer to a question went. The numbers are the digits
// the question grid shows in its hidden column.
enum class Verdict {
    Unanswered = 0,
    Wrong = 1,
    Right = 2,
};

// The state of one asked question, fields in the order of the record.
struct QuestionRecord {
    Verdict verdict = Verdict::Unanswered;
    // N of the question's tag "QUN" + N in the test text.
    int sourceNumber = 0;
    // The question as shown, HTML kept.
    std::string textHtml;
    // The first byte of the answer key (empty when the key is empty): "S"
    // typed text, "N" number, "D" date, "R" ordering, anything else a choice.
    std::string answerType;
    // The key for a choice question, otherwise the key without its first
    // byte, trimmed.
    std::string rightAnswer;
    // Confirmations so far, rejected empty ones included.
    int attempts = 0;
    // The answers judged at attempts 1, 2 and 3; later attempts keep none.
    std::string answer1;
    std::string answer2;
    std::string answer3;
    // Seconds during which the question has been open.
    int seconds = 0;
    // The hint, HTML kept; empty when the question has none.
    std::string hintHtml;
};

// The outcome of a finished session, shared by the protocol, the journal and
// the result window.
struct SessionSummary {
    int right = 0;
    int wrong = 0;
    int missed = 0;
    // right * 100 / askedCount rounded to one decimal place, halves up: a
    // multiple of 0.1 (66.7 for two of three).
    double percentage = 0;
    // The grade text from the test's grading scale; empty when the scale is.
    std::string grade;
};

// Counts the verdicts of `records` and computes the percentage of right
// answers among `askedCount` asked questions (0 when askedCount is 0 or
// less). The grade is left empty: the caller looks it up on the grading scale
// with the percentage and stores it.
SessionSummary summarizeSession(const std::vector<QuestionRecord>& records, int askedCount);

// The percentage as a whole number, halves up (66.7 gives 67, 12.5 gives 13).
long long wholePercentage(const SessionSummary& summary);

// True when at least one question was answered, right or wrong. A session
// without any answer produces no protocol, no journal record and no result
// window.
bool answeredAnyQuestion(const SessionSummary& summary);

} // namespace zolvaro
