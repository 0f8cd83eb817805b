// Judging confirmed answers: missing answers per kind, the rules per key,
// attempts and recorded answers, the grid's indication, the end of the
// session and the automatic advance.
#include "markup/windows1251.h"
#include "runner/core/answer_checking.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace zolvaro {
namespace {

// Builds a record with just the number, type and key set. Everything else keeps the defaults of
// QuestionRecord, and the tests lean on those: no attempts, the verdict Unanswered and three empty
// answers.
QuestionRecord question(std::string answerType, std::string rightAnswer, int sourceNumber = 1) {
    QuestionRecord record;
    record.sourceNumber = sourceNumber;
    record.answerType = std::move(answerType);
    record.rightAnswer = std::move(rightAnswer);
    return record;
}

// The four parameters are all plain ints, so a swapped pair compiles without complaint:
// settings(3, 3, 1, 1) is the default with Auto turned on. Rep stays 3 in all these tests, and a
// fourth confirmation is still judged with it.
TestSettings settings(int Rep = 3, int Ind = 3, int Next = 1, int Auto = 0) {
    TestSettings result;
    result.Rep = Rep;
    result.Ind = Ind;
    result.Next = Next;
    result.Auto = Auto;
    return result;
}

// Right and Wrong share the outcome Judged and differ in the verdict. Refused means that no answer
// was found, so the verdict stays Unanswered.
enum class Expect { Right, Wrong, Refused };

// Runs each entry once against a fresh record, so no row depends on the one before it. The key's
// form matters as well as its value: a number or a date is compared as text, which is why the key
// "012" judges 12 wrong and the key "5.3.2010" judges 05.03.2010 wrong.
TEST(AnswerChecking, JudgesEveryKindAndRefusesMissingAnswers) {
    const struct {
        std::string type;
        std::string key;
        std::string entry;
        Expect expected;
        std::string recorded; // when judged
    } cases[] = {
        // Typed text: upper-cased, trimmed; "==" separates alternatives.
        {"S", "Москва==Moscow"_cp1251, "moscow", Expect::Right, "MOSCOW"},
        {"S", "Москва==Moscow"_cp1251, "МОСКВА"_cp1251, Expect::Right, "МОСКВА"_cp1251},
        {"S", "Москва==Moscow"_cp1251, "  Moscow  ", Expect::Right, "MOSCOW"},
        {"S", "Москва==Moscow"_cp1251, "Москв"_cp1251, Expect::Wrong, "МОСКВ"_cp1251},
        {"S", "A=B", "a=b", Expect::Right, "A=B"},
        {"S", "A=B", "A", Expect::Wrong, "A"},
        {"S", "A==B=C", "c", Expect::Right, "C"},
        {"S", "word", " \t ", Expect::Refused, ""},
        {"S", "word", "", Expect::Refused, ""},
        // Number: the box gives it with the mask's decimals; 0 is an answer.
        {"N", "12.50", "12.50", Expect::Right, "12.50"},
        {"N", "012", "12", Expect::Wrong, "12"},
        {"N", "5", "0", Expect::Wrong, "0"},
        // Date: as dd.mm.yyyy, empty for an empty box.
        {"D", "05.03.2010", "05.03.2010", Expect::Right, "05.03.2010"},
        {"D", "5.3.2010", "05.03.2010", Expect::Wrong, "05.03.2010"},
        {"D", "05.03.2010", "", Expect::Refused, ""},
        // Ordering: never missing.
        {"R", "3142", "3142", Expect::Right, "3142"},
        {"R", "3142", "1234", Expect::Wrong, "1234"},
        // Choice: every right button and no other; nothing pressed is no answer.
        {"0", "0101", "0101", Expect::Right, "0101"},
        {"0", "0101", "0100", Expect::Wrong, "0100"},
        {"0", "0101", "0111", Expect::Wrong, "0111"},
        {"0", "0101", "0000", Expect::Refused, ""},
        {"", "", "", Expect::Refused, ""}, // an empty key is a choice without buttons
    };
    for (const auto& test : cases) {
        std::vector<QuestionRecord> records = {question(test.type, test.key)};
        // Rows count from 1, so row 1 is records[0].
        const AnswerConfirmation result = confirmAnswer(records, 1, test.entry, settings());
        const QuestionRecord& record = records[0];
        const std::string context = test.type + " " + test.key + " <" + test.entry + ">";
        // A refused confirmation counts as an attempt too, so this is checked before the outcomes
        // part ways.
        EXPECT_EQ(record.attempts, 1) << context;
        if (test.expected == Expect::Refused) {
            EXPECT_EQ(result.outcome, ConfirmationOutcome::Refused) << context;
            EXPECT_EQ(result.message, "Нет ответа !"_cp1251) << context;
            // Focus goes back to the answer box only for typed text and dates. A refused choice,
            // including the one with an empty type, asks for no focus.
            EXPECT_EQ(result.focusAnswerBox, test.type == "S" || test.type == "D") << context;
            EXPECT_EQ(record.verdict, Verdict::Unanswered) << context;
            EXPECT_EQ(record.answer1, "") << context;
            continue;
        }
        const bool right = test.expected == Expect::Right;
        EXPECT_EQ(result.outcome, ConfirmationOutcome::Judged) << context;
        EXPECT_EQ(result.right, right) << context;
        EXPECT_EQ(record.verdict, right ? Verdict::Right : Verdict::Wrong) << context;
        // The digits follow the verdict, "2" for right and "1" for wrong; "0" stands for an
        // unanswered row where the indication test asks for its colour.
        EXPECT_EQ(result.verdictDigit, right ? "2" : "1") << context;
        // What is recorded is the text as judged, not as typed: "  Moscow  " is kept as "MOSCOW".
        // The record and the result must carry the same text.
        EXPECT_EQ(record.answer1, test.recorded) << context;
        EXPECT_EQ(result.answer, test.recorded) << context;
    }
}

// The answer slots go by attempt number, not by the number of judged answers. Three empty
// confirmations use up attempts 1 to 3, so the right answer arrives as attempt 4, sets the verdict
// and is stored in no slot.
TEST(AnswerChecking, RefusedConfirmationsCountAsAttemptsAndLaterOnesKeepNoAnswer) {
    std::vector<QuestionRecord> records = {question("0", "0101"), question("0", "1")};
    for (int empty = 0; empty < 3; ++empty)
        EXPECT_EQ(confirmAnswer(records, 1, "0000", settings()).outcome,
                  ConfirmationOutcome::Refused);
    const AnswerConfirmation result = confirmAnswer(records, 1, "0101", settings());
    EXPECT_EQ(result.outcome, ConfirmationOutcome::Judged);
    EXPECT_EQ(records[0].attempts, 4);
    EXPECT_EQ(records[0].verdict, Verdict::Right);
    // The three texts joined are empty only if each of them is, so one comparison covers all the
    // slots.
    EXPECT_EQ(records[0].answer1 + records[0].answer2 + records[0].answer3, "");
}

// The key is "2" and the entries are 2, 13, 4, 2. A right verdict is not final: the second attempt
// turns it to Wrong and the fourth back to Right, although that fourth answer is no longer stored.
TEST(AnswerChecking, KeepsThreeAnswersAndTheLatestJudgedAttemptDecides) {
    // The second question is never confirmed. It is there to show that a confirmation leaves the
    // neighbouring rows alone.
    std::vector<QuestionRecord> records = {question("S", "2"), question("S", "x")};
    const char* answers[] = {"2", "13", "4", "2"};
    const Verdict verdicts[] = {Verdict::Right, Verdict::Wrong, Verdict::Wrong, Verdict::Right};
    for (int attempt = 0; attempt < 4; ++attempt) {
        confirmAnswer(records, 1, answers[attempt], settings());
        EXPECT_EQ(records[0].verdict, verdicts[attempt]) << "attempt " << attempt + 1;
    }
    EXPECT_EQ(records[0].attempts, 4);
    EXPECT_EQ(records[0].answer1, "2");
    EXPECT_EQ(records[0].answer2, "13");
    // The third slot still holds "4" after the fourth attempt: later answers neither overwrite a
    // slot nor shift the earlier ones out.
    EXPECT_EQ(records[0].answer3, "4");
    EXPECT_EQ(records[1].attempts, 0) << "only the open question is touched";
}

// Colours are compared only with each other, never with fixed values, so the palette may change as
// long as the distinctions of each setting hold.
TEST(AnswerChecking, IndicationShowsNothingAnsweredOrRightAndWrongBySetting) {
    // The colours of a row's number once it is judged right, judged wrong, and
    // of a row not answered, for each indication setting.
    for (int Ind = 1; Ind <= 3; ++Ind) {
        // Row 1 is answered right and row 2 wrong. Row 3 is left open, so neither confirmation is
        // the one that answers the last question.
        std::vector<QuestionRecord> records = {question("S", "A"), question("S", "A"),
                                               question("S", "A")};
        const PackedColour right =
            confirmAnswer(records, 1, "a", settings(3, Ind)).indicationColour;
        const PackedColour wrong =
            confirmAnswer(records, 2, "b", settings(3, Ind)).indicationColour;
        // The colour of an unanswered row comes straight from BFRCOLOR with the digit "0", because
        // no confirmation produces it.
        const PackedColour unanswered = BFRCOLOR(Ind, "0");
        switch (Ind) {
        case 1: // nothing
            EXPECT_EQ(right, unanswered);
            EXPECT_EQ(wrong, unanswered);
            break;
        case 2: // answered or not
            EXPECT_EQ(right, wrong);
            EXPECT_NE(right, unanswered);
            break;
        default: // right or wrong
            EXPECT_NE(right, wrong);
            EXPECT_NE(right, unanswered);
            EXPECT_NE(wrong, unanswered);
        }
    }
}

// The steps build on one list, so their order matters: row 2 is answered first, then row 4 is
// reopened, and at last row 1 is the only one open.
TEST(AnswerChecking, UnlocksTheGridEndsTheSessionAndAdvancesToTheNextUnanswered) {
    // Questions 1 to 5: 1 and 2 unanswered, 3 to 5 answered.
    std::vector<QuestionRecord> records(5, question("S", "A"));
    // Rows 3 to 5 are marked Wrong, which counts as answered: the advance looks for unanswered
    // rows, not for rows without a right answer.
    for (int row = 3; row <= 5; ++row)
        records[static_cast<std::size_t>(row) - 1].verdict = Verdict::Wrong;

    AnswerConfirmation result = confirmAnswer(records, 2, "a", settings(3, 3, 1, 1));
    EXPECT_TRUE(result.enableGrid);
    EXPECT_FALSE(result.endsSession);
    EXPECT_EQ(result.advanceRow, 1) << "nothing unanswered below row 2: back to the top";

    // Works on a copy, so that this second confirmation of row 2 leaves the list for the next
    // steps as it was.
    std::vector<QuestionRecord> withoutAdvance = records;
    // Row 1 is still unanswered here, yet no row is offered to open: 0 means no advance, which
    // cannot be mistaken for a row since rows start at 1.
    result = confirmAnswer(withoutAdvance, 2, "a", settings(3, 3, 2, 0));
    EXPECT_FALSE(result.enableGrid);
    EXPECT_EQ(result.advanceRow, 0);

    // Rows 1 and 4 are now both open. The search begins below the confirmed row 2, so it finds row
    // 4 before it would wrap round to row 1.
    records[3].verdict = Verdict::Unanswered;
    EXPECT_EQ(confirmAnswer(records, 2, "a", settings(3, 3, 1, 1)).advanceRow, 4);

    // The last unanswered questions: answering one ends the session, nothing opens.
    records[3].verdict = Verdict::Right;
    // The entry "b" is wrong on purpose: the session ends when no question is left unanswered,
    // whatever the last verdict.
    result = confirmAnswer(records, 1, "b", settings(3, 3, 1, 1));
    EXPECT_TRUE(result.endsSession);
    EXPECT_EQ(result.advanceRow, 0);
    EXPECT_FALSE(hasUnansweredQuestion(records));
}

// Rows outside 1 to the size of the list are turned away before anything is counted. This differs
// from a refused answer, which does add an attempt.
TEST(AnswerChecking, NoOpenQuestionChangesNothing) {
    std::vector<QuestionRecord> records = {question("S", "A")};
    for (int row : {0, 2, -1}) {
        EXPECT_EQ(confirmAnswer(records, row, "a", settings()).outcome,
                  ConfirmationOutcome::NoOpenQuestion);
    }
    EXPECT_EQ(records[0].attempts, 0);
    // With an empty list even row 1 is out of range.
    std::vector<QuestionRecord> none;
    EXPECT_EQ(confirmAnswer(none, 1, "a", settings()).outcome, ConfirmationOutcome::NoOpenQuestion);
}

} // namespace
} // namespace zolvaro
