// Filling the protocol template: the document placeholders with their number
// formats, the row block, the escaping of session texts, and texts from the
// session that look like placeholders or marks.
#include "markup/windows1251.h"
#include "protocol/core/protocol_filling.h"
#include "support/question_records.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace zolvaro {
namespace {

// The minus sign counts towards the width: -5 fits into three places, but -50 needs three and
// turns into "**" in two. A number that does not fit is replaced as a whole, so no cut digits can
// pass for a smaller value.
TEST(NumberFormat, RightAlignsOrWritesAsterisks) {
    const struct {
        long long value;
        int width;
        std::string text;
    } cases[] = {
        {5, 3, "  5"},  {999, 3, "999"}, {1000, 3, "***"}, {0, 1, "0"},           {10, 1, "*"},
        {-5, 3, " -5"}, {-50, 2, "**"},  {67, 5, "   67"}, {3, 10, "         3"},
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(numberInWidth(testCase.value, testCase.width), testCase.text)
            << testCase.value << " in " << testCase.width;
}

// The front gets half of the missing blanks, rounded down: "2 13 4" has 6 characters, 21 are
// missing, so 10 go in front and 11 behind. A text longer than 27 loses its end. A reference such
// as "&#916;" counts as one character, so "&#916;T" is 2 wide and gets 12 and 13 blanks.
TEST(Centring, PutsTheSmallerHalfOfTheBlanksInFront) {
    const struct {
        std::string text;
        std::string centred;
    } cases[] = {
        {"2 13 4", std::string(10, ' ') + "2 13 4" + std::string(11, ' ')},
        {"2  ", std::string(12, ' ') + "2  " + std::string(12, ' ')},
        {"", std::string(13, ' ') + std::string(14, ' ')},
        {std::string(27, 'x'), std::string(27, 'x')},
        {std::string(26, 'x') + "yz", std::string(26, 'x') + "y"},
        // A character outside the code page is one character, never cut apart.
        {"&#916;T", std::string(12, ' ') + "&#916;T" + std::string(13, ' ')},
        {std::string(26, 'x') + "&#916;T", std::string(26, 'x') + "&#916;"},
        {std::string(25, 'x') + "&#916;", std::string(25, 'x') + "&#916; "},
        {std::string(25, 'x') + "&#65;", std::string(25, 'x') + "&#"}, // "A" is no such character
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(centredIn27(testCase.text), testCase.centred) << testCase.text;
}

// Only the backslash and the braces have a meaning in RTF here; bytes above 127 pass through as
// they are.
TEST(RtfEscaping, ProtectsBackslashesAndBraces) {
    EXPECT_EQ(escapedForRtf("a\\b{c}d"), "a\\\\b\\{c\\}d");
    EXPECT_EQ(escapedForRtf("\xC0\xE0 plain"), "\xC0\xE0 plain");
}

TEST(RtfEscaping, WritesCharactersOutsideTheCodePageAsUnicodeEscapes) {
    const struct {
        std::string text;
        std::string escaped;
    } cases[] = {
        {"&#916;T", "\\u916?T"},
        {"&#32767;&#32768;", "\\u32767?\\u-32768?"},
        {"&#65313;", "\\u-223?"},             // U+FF21, above 32767: negative
        {"&#128512;", "\\u-10179?\\u-8704?"}, // U+1F600: the pair D83D DE00
        {"&#1114111;", "\\u-9217?\\u-8193?"}, // U+10FFFF, the last character
        {"{&#916;}", "\\{\\u916?\\}"},
        // Everything else stays as typed.
        {"&#65;", "&#65;"},           // "A" has a byte of its own
        {"&#1040;", "&#1040;"},       // so has the Cyrillic A
        {"&#916", "&#916"},           // no ";"
        {"&#;&#x394;", "&#;&#x394;"}, // no digits, hexadecimal
        {"&#55357;", "&#55357;"},     // a lone surrogate
        {"&#1114112;", "&#1114112;"}, // beyond Unicode
        {"&#99999999916;", "&#99999999916;"},
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(escapedForRtf(testCase.text), testCase.escaped) << testCase.text;
}

ProtocolFacts knownFacts() {
    ProtocolFacts facts;
    facts.userName = "  Petrov P.  ";
    facts.group = "G-7 ";
    facts.date = {.day = 5, .month = 3, .year = 2010};
    facts.TIME1 = "09:05:30";
    facts.TIME2 = "10:41:02";
    facts.title = "Optics";
    facts.questionCount = 12;
    facts.askedCount = 3;
    // Four digits, one more than the field of TIMETEST holds, so the filled template shows
    // asterisks there.
    facts.timeLimitMinutes = 1000;
    facts.Mix = 2;
    facts.Ind = 3;
    facts.Timer = 1;
    facts.Rep = 3;
    facts.Hint = 0;
    return facts;
}

SessionSummary knownSummary() {
    return {.right = 2, .wrong = 1, .missed = 0, .percentage = 66.7, .grade = "good"};
}

// An empty string is also a valid protocol, so the check for a value is what tells "no protocol"
// from an empty one. After a failed check the test goes on with an empty text instead of reading
// an absent value.
std::string filled(std::string_view templateText, const ProtocolFacts& facts = knownFacts(),
                   const std::vector<QuestionRecord>& records = {}) {
    const auto protocol = fillProtocol(templateText, facts, knownSummary(), records);
    EXPECT_TRUE(protocol.has_value());
    return protocol.value_or("");
}

TEST(DocumentPlaceholders, AreFilledWithTheirFormats) {
    const std::string templateText =
        "DATETEST|SURNAME|GROUP|NAMETEST|QUEALL|QUESEL|TIMETEST|TIMESTART|TIMEEND|"
        "QUETRUE|QUEFALSE|QUEMISSED|PERCENT|RESULT|MIXER|INDICATION|TIMER|ALLOWATT|HINT";
    // Apart from the date, each value here brings one blank of its own in front: the limit of 1000
    // minutes becomes a blank and "***", the count 12 a blank and "12" in three places. Name and
    // group lose the blanks they were typed with, and the times lose their seconds.
    const std::string expected = "05.03.2010| Petrov P.| G-7| Optics|  12|   3| ***| 09:05|"
                                 " 10:41|          2|          1|          0|    67%| good|"
                                 " 2| 3| " +
                                 "Включено"_cp1251 + "|  3| " + "Отключено"_cp1251;
    EXPECT_EQ(filled(templateText), expected);
}

// Placeholders are found inside longer words too, so the order of filling decides what
// "TIMERESULT" becomes. Were TIMER filled first, its text would be followed by a stray "ESULT"; as
// it is, RESULT goes first and "TIME" is left over.
TEST(DocumentPlaceholders, AreFilledInTheirOrderInEveryOccurrence) {
    ProtocolFacts facts = knownFacts();
    facts.Timer = 0;
    facts.Hint = 1;
    // RESULT is filled before TIMER, so TIMERESULT loses its RESULT.
    EXPECT_EQ(filled("TIMERESULT HINT HINT", facts),
              "TIME good  " + "Включено"_cp1251 + "  " + "Включено"_cp1251);
}

TEST(DocumentPlaceholders, InterruptedSaysHowTheSessionCameThrough) {
    ProtocolFacts facts = knownFacts();
    // Without anything to report not even the leading blank is written, unlike the notes below,
    // which start with one.
    EXPECT_EQ(filled("[INTERRUPTED]", facts), "[]") << "a session in one go";
    // The identifier starts with zeros on purpose of the format: the note prints it as 16
    // hexadecimal digits, leading zeros included.
    const auto continuity = [](SessionInterruption interruption, int times, int downtime,
                               bool damaged, bool kept) {
        return SessionContinuity{.interruption = interruption,
                                 .interruptions = times,
                                 .downtimeSeconds = downtime,
                                 .recordDamaged = damaged,
                                 .recordKept = kept,
                                 .sessionIdentifier = 0x00ab'cdef'0123'4567ull};
    };
    // A session that was not recorded is worded by its course: uninterrupted, it gets a sentence
    // of its own without the identifier; resumed, it gets a clause saying that a part ran without
    // the record. Damage to the record adds another clause before the identifier.
    const struct {
        SessionContinuity continuity;
        const char* note;
    } cases[] = {
        {continuity(SessionInterruption::Resumed, 2, 45, false, true),
         "Сеанс прерывался и был продолжен (перерывов: 2, простой: 45 с); сеанс "
         "00abcdef01234567"},
        {continuity(SessionInterruption::EndedAsRecorded, 1, 0, true, true),
         "Сеанс прервался и завершён по последней записи (перерывов: 1, простой: 0 с), запись "
         "сеанса была повреждена; сеанс 00abcdef01234567"},
        {continuity(SessionInterruption::None, 0, 0, false, false),
         "Сеанс шёл без записи для восстановления"},
        {continuity(SessionInterruption::Resumed, 1, 7, false, false),
         "Сеанс прерывался и был продолжен (перерывов: 1, простой: 7 с), часть сеанса шла без "
         "записи для восстановления; сеанс 00abcdef01234567"},
    };
    for (const auto& [sessionContinuity, note] : cases) {
        facts.continuity = sessionContinuity;
        EXPECT_EQ(filled("[INTERRUPTED]", facts),
                  "[ " + utf8ToWindows1251(note, Unmappable::QuestionMark) + "]")
            << note;
    }
}

// The name, group, title and answers spell placeholders, the block mark and "!!". Text put in for
// one placeholder must not be searched for the next, or a pupil called "TIMER" would be turned
// into the timer setting.
TEST(SessionTexts, AreEscapedAndNeverFilledAgain) {
    ProtocolFacts facts = knownFacts();
    facts.userName = "TIMER {x}\\";
    facts.group = "HINT";
    facts.title = "Quiz!! TABLEA PERCENT";
    const std::vector<QuestionRecord> records = {
        testing::answeredQuestion(Verdict::Wrong, 4, 1, {"!!{a}"}, 5),
        testing::answeredQuestion(Verdict::Right, 9, 1, {"NUMTEST"}, 6),
    };
    const std::string protocol =
        filled("SURNAME/GROUP/NAMETEST\\par TABLEA\\par [FACTANS]TABLEA\\par end", facts, records);
    // The answer is centred before it is escaped, so added backslashes do not count. "!!{a}" with
    // the two blanks that join the empty second and third answers is 7 wide, leaving 10 blanks on
    // each side; "NUMTEST" with its two is 9 wide, leaving 9.
    EXPECT_EQ(protocol, " TIMER \\{x\\}\\\\/ HINT/ Quiz!! TABLEA PERCENT\\par [" +
                            std::string(10, ' ') + "!!\\{a\\}  " + std::string(10, ' ') + "][" +
                            std::string(9, ' ') + "NUMTEST  " + std::string(9, ' ') + "] end");
}

// NUMTEST counts the rows from 1, while NUMTHEME shows the question's own number, here 7, 12 and
// 1. The three answers are joined by single blanks, empty ones included: "A", "" and "C" give "A
// C", 4 wide, with 11 blanks in front and 12 behind. 100000 seconds do not fit into four places
// and become "****".
TEST(RowBlock, RepeatsTheRowOncePerQuestion) {
    const std::vector<QuestionRecord> records = {
        testing::answeredQuestion(Verdict::Right, 7, 3, {"2", "13", "4"}, 12),
        testing::answeredQuestion(Verdict::Wrong, 12, 1, {"2"}, 100000),
        testing::answeredQuestion(Verdict::Unanswered, 1, 5, {"A", "", "C"}, 0),
    };
    const std::string templateText = "{head QUESEL\\par TABLEA\\par "
                                     "\\trowd NUMTEST|NUMTHEME|TYPEANS|COUNTATT|FACTANS|TIMEQUE"
                                     "\\row TABLEA\\par }";
    const std::string expected =
        "{head    3\\par "
        "\\trowd    1|   7|" +
        "Верно"_cp1251 + "|    3|" + std::string(10, ' ') + "2 13 4" + std::string(11, ' ') +
        "|  12\\row " + "\\trowd    2|  12|" + "Неверно"_cp1251 + "|    1|" + std::string(12, ' ') +
        "2  " + std::string(12, ' ') + "|****\\row " + "\\trowd    3|   1|" + "Пропущен"_cp1251 +
        "|    5|" + std::string(11, ' ') + "A  C" + std::string(12, ' ') + "|   0\\row  }";
    EXPECT_EQ(filled(templateText, knownFacts(), records), expected);
}

// The block runs from the first mark to the last. After the rows are put in, one paragraph mark
// next to their end is removed, preferably the one behind; the blank after that "\par" stays,
// which explains the double blanks in the expected texts.
TEST(RowBlock, ClosesTheGapWhereItStood) {
    const std::vector<QuestionRecord> one = {
        testing::answeredQuestion(Verdict::Right, 1, 1, {"x"}, 1)};
    const std::vector<QuestionRecord> two = {
        testing::answeredQuestion(Verdict::Right, 1, 1, {"x"}, 1),
        testing::answeredQuestion(Verdict::Wrong, 2, 1, {"y"}, 1)};
    const struct {
        std::string templateText;
        std::vector<QuestionRecord> records;
        std::string protocol;
    } cases[] = {
        // No question: the block and the paragraph mark behind it vanish.
        {"A\\par TABLEA\\par NUMTEST TABLEA\\par B", {}, "A\\par  B"},
        // The paragraph mark in front goes when none follows.
        {"A\\par TABLEA NUMTEST\\parTABLEA B", one, "A\\par     1 B"},
        {"A\\parTABLEA NUMTEST TABLEA B", {}, "A B"},
        // "\pard" behind the block is another control word and stays.
        {"A\\par TABLEA NUMTEST TABLEA\\pard B", one, "A\\par     1 \\pard B"},
        // A single mark makes a block of its own.
        {"A TABLEA\\par B", one, "A  B"},
        // Only the first "\par " of the block goes; later ones are the row's.
        {"A\\par TABLEA\\par NUMTEST\\par x\\par TABLEA\\par B", two,
         "A\\par    1\\par x\\par    2\\par x\\par  B"},
        // The marks removed, the row template spells a placeholder.
        {"TABLEANUMTABLEATESTTABLEA\\par", one, "   1"},
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(filled(testCase.templateText, knownFacts(), testCase.records), testCase.protocol)
            << testCase.templateText;
}

TEST(RowBlock, LeavesTheTemplatesOwnMarksAlone) {
    const std::vector<QuestionRecord> records = {
        testing::answeredQuestion(Verdict::Right, 1, 1, {"x"}, 1),
        testing::answeredQuestion(Verdict::Right, 2, 1, {"y"}, 1),
    };
    // "!!" in the template's own text, even inside the row, is plain text:
    // the rows are neither copied there nor multiplied.
    EXPECT_EQ(filled("Attention!! TABLEA NUMTHEME!! TABLEA end", knownFacts(), records),
              "Attention!!     1!!     2!!  end");
}

// A record is passed, yet without a TABLEA there is no row to fill it into, so the row's words
// stay as text while QUESEL, a document placeholder, is still filled.
TEST(RowPlaceholders, StayBareWordsWithoutARowBlock) {
    EXPECT_EQ(filled("NUMTEST TYPEANS QUESEL", knownFacts(),
                     {testing::answeredQuestion(Verdict::Right, 1, 1, {"x"}, 1)}),
              "NUMTEST TYPEANS    3");
}

// The word counts only at the very start of the template, whatever follows it; after another
// character, as in "xNOTPROT", it is ordinary text. The empty template does give a protocol, which
// filled checks before returning its text.
TEST(TemplateKinds, NotprotMeansNoProtocolAndAnEmptyTemplateAnEmptyOne) {
    EXPECT_FALSE(fillProtocol("NOTPROT", knownFacts(), knownSummary(), {}).has_value());
    EXPECT_FALSE(fillProtocol("NOTPROT and more", knownFacts(), knownSummary(), {}).has_value());
    EXPECT_EQ(filled(""), "");
    EXPECT_EQ(filled("xNOTPROT"), "xNOTPROT");
}

} // namespace
} // namespace zolvaro
