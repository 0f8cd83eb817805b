// Edge behaviour of the token and search primitives. The formats of the whole
// program rely on exactly these results, so the cases are the formats' edges.
#include "markup/text.h"
#include "markup/windows1251.h"

#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace zolvaro {
namespace {

using Tokens = std::vector<std::string>;

struct TokenWalkCase {
    std::string text;
    std::string separators;
    // The largest number of adjacent separators that count as a single cut; a longer run is
    // divided into several cuts with empty tokens between them.
    int runLimit;
    Tokens tokens;
};

// With a limit of 2, "A=====B" is cut by runs of 2, 2 and 1, which leaves two empty tokens between
// A and B. At the start, a full run yields an empty first token, as in "==A==B", while the shorter
// run in "=A" yields none. Separators that end the text add no token after them, so "A==B==" has
// two.
TEST(TokenWalk, CutsTextsAsTheFormatsExpect) {
    const TokenWalkCase cases[] = {
        {"Title:10:20:5", ":", unlimitedRun, {"Title", "10", "20", "5"}},
        {"Title:10::5", ":", unlimitedRun, {"Title", "10", "5"}},
        {":Title:10:20:5:", ":", unlimitedRun, {"Title", "10", "20", "5"}},
        {"", ":", unlimitedRun, {}},
        {":::", ":", unlimitedRun, {}},
        {"90=Good", "=", unlimitedRun, {"90", "Good"}},
        {"=Good", "=", unlimitedRun, {"Good"}},
        {"90=", "=", unlimitedRun, {"90"}},
        {"A==B==C", "=", 2, {"A", "B", "C"}},
        {"A=B==C", "=", 2, {"A", "B", "C"}},
        {"A===B", "=", 2, {"A", "", "B"}},
        {"A====B", "=", 2, {"A", "", "B"}},
        {"A=====B", "=", 2, {"A", "", "", "B"}},
        {"==A==B", "=", 2, {"", "A", "B"}},
        {"=A", "=", 2, {"A"}},
        {"A==B==", "=", 2, {"A", "B"}},
        {"A===", "=", 2, {"A", ""}},
        {":a::b:", ":", 1, {"", "a", "", "b"}},
        {"x\r\n\r\ny\r\n", "\r\n", unlimitedRun, {"x", "y"}},
        {"a,b-c", ",-", unlimitedRun, {"a", "b", "c"}},
        {"1^pic.png#20^", "^#", unlimitedRun, {"1", "pic.png", "20"}},
        {"A=B", "=", -3, {"A", "B"}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE("text \"" + testCase.text + "\", run limit " +
                     std::to_string(testCase.runLimit));
        const auto count = TOKENCOUNT(testCase.text, testCase.separators, testCase.runLimit);
        // This must stop the test on a mismatch: the check of token 5 below uses count to decide
        // whether tokens[4] may be read.
        ASSERT_EQ(count, static_cast<TextPosition>(testCase.tokens.size()));
        for (std::size_t index = 0; index < testCase.tokens.size(); ++index) {
            EXPECT_EQ(TOKENNTH(testCase.text, testCase.separators,
                               static_cast<TextPosition>(index + 1), testCase.runLimit),
                      testCase.tokens[index])
                << "token " << index + 1;
        }
        // Token numbers start at 1; number 0 and numbers past the last give an empty text, which a
        // caller cannot tell from an empty token without TOKENCOUNT.
        EXPECT_EQ(TOKENNTH(testCase.text, testCase.separators, count + 1, testCase.runLimit), "");
        EXPECT_EQ(TOKENNTH(testCase.text, testCase.separators, 5, testCase.runLimit),
                  count >= 5 ? testCase.tokens[4] : "");
        EXPECT_EQ(TOKENNTH(testCase.text, testCase.separators, 0, testCase.runLimit), "");
    }
}

TEST(OccurrenceSearch, FindNthSkipsBytesButCountsPositionsFromTheStart) {
    // "QUN1xQUN1QUN1": occurrences at 1, 6 and 10.
    const std::string text = "QUN1xQUN1QUN1";
    EXPECT_EQ(FINDNTH("QUN1", text, 1, 0), 1);
    EXPECT_EQ(FINDNTH("QUN1", text, 2, 0), 6);
    EXPECT_EQ(FINDNTH("QUN1", text, 3, 0), 10);
    EXPECT_EQ(FINDNTH("QUN1", text, 4, 0), 0);
    // Skipping one byte cuts into the occurrence at 1, so the first one left is at 6, still
    // counted from the start of the text.
    EXPECT_EQ(FINDNTH("QUN1", text, 1, 1), 6);
    // The tag extraction passes the content start as skip: a closing tag that
    // follows the opening one at once is not found there, the next one is.
    EXPECT_EQ(FINDNTH("TAGTAG", "TAGTAGTAGTAG", 1, 3), 4);
    // The search starts at byte 5, inside the second TAG, and so reaches the third one at 8.
    EXPECT_EQ(FINDNTH("TAG", "TAGTAGxTAG", 1, 4), 8);
    // A skip that reaches the end gives 0 even with the pattern at the very end.
    EXPECT_EQ(FINDNTH("G", "TAG", 1, 2), 3);
    EXPECT_EQ(FINDNTH("G", "TAG", 1, 3), 0);
    EXPECT_EQ(FINDNTH("G", "TAG", 1, 99), 0);
    EXPECT_EQ(FINDNTH("", "TAG", 1, 0), 0);
    EXPECT_EQ(FINDNTH("T", "TAG", 1, -5), 1);
    EXPECT_EQ(FINDNTH("aa", "aaaa", 2, 0), 3) << "occurrences never overlap";
}

// Positions start at 1 and 0 means not found. An empty pattern is never found, unlike with
// std::string::find. In "aaaaa" the pairs at 1 and 3 count and the last letter is left over.
TEST(OccurrenceSearch, FirstLastAndCount) {
    EXPECT_EQ(FINDFIRST("ab", "xabab"), 2);
    EXPECT_EQ(FINDLAST("ab", "xabab"), 4);
    EXPECT_EQ(FINDFIRST("ab", "xyz"), 0);
    EXPECT_EQ(FINDLAST("", "xyz"), 0);
    EXPECT_EQ(FINDFIRST("longer", "long"), 0);
    EXPECT_EQ(COUNTOCCUR("aa", "aaaaa"), 2);
    EXPECT_EQ(COUNTOCCUR("[", "[a][b]["), 3);
    EXPECT_EQ(COUNTOCCUR("a", ""), 0);
    EXPECT_EQ(COUNTOCCUR("", "abc"), 0);
}

TEST(Filters, KeepCharsAndSplitList) {
    // The first argument is the set of characters to keep, and the result follows the order of the
    // text: "314", not "134".
    EXPECT_EQ(KEEPCHARS("123456789", "3, 1, 4"), "314");
    EXPECT_EQ(KEEPCHARS("", "abc"), "");
    EXPECT_EQ(KEEPCHARS("abc", ""), "");

    // Empty items are kept and even an empty text gives one item, unlike the token walk with an
    // unlimited run. The parentheses around each Tokens value keep the preprocessor from splitting
    // the macro argument at the commas in the braces.
    EXPECT_EQ(SPLITLIST("90=A::50=B", ':'), (Tokens{"90=A", "", "50=B"}));
    EXPECT_EQ(SPLITLIST("", ':'), (Tokens{""}));
    EXPECT_EQ(SPLITLIST(":", ':'), (Tokens{"", ""}));
    // Separators between two apostrophes do not split, and the apostrophes stay in the item.
    EXPECT_EQ(SPLITLIST("90=O'K:75=4:50=3':1=2", ':'), (Tokens{"90=O'K:75=4:50=3'", "1=2"}));
    EXPECT_EQ(SPLITLIST("a\"b:c\":d'e:f", ':'), (Tokens{"a\"b:c\"", "d'e:f"}))
        << "an unclosed quote runs to the end";
    EXPECT_EQ(SPLITLIST("\"x'y\":'z\"w'", ':'), (Tokens{"\"x'y\"", "'z\"w'"}))
        << "only the opening quote closes its section";
}

// Starts count from 1, and 0 acts like 1. A negative start counts from the end: -3 is "f", so two
// characters from there are "fg", and a start before the text, such as -100, moves to its
// beginning. A count past the end is cut short; zero or a negative one gives an empty text.
TEST(Substrings, StartsCountsAndEnds) {
    const std::string text = "abcdefgh";
    EXPECT_EQ(SUBTEXT(text, 3), "cdefgh");
    EXPECT_EQ(SUBTEXT(text, 3, 2), "cd");
    EXPECT_EQ(SUBTEXT(text, 0, 3), "abc");
    EXPECT_EQ(SUBTEXT(text, 7, -6), "");
    EXPECT_EQ(SUBTEXT(text, 7, 0), "");
    EXPECT_EQ(SUBTEXT(text, 7, 100), "gh");
    EXPECT_EQ(SUBTEXT(text, 9), "");
    EXPECT_EQ(SUBTEXT(text, -1), "h");
    EXPECT_EQ(SUBTEXT(text, -3, 2), "fg");
    EXPECT_EQ(SUBTEXT(text, -100, 2), "ab");
    EXPECT_EQ(SUBTEXT("", 1), "");
    EXPECT_EQ(LEFTTEXT(text, 3), "abc");
    EXPECT_EQ(LEFTTEXT(text, 99), text);
    EXPECT_EQ(LEFTTEXT(text, -1), "");
    EXPECT_EQ(RIGHTTEXT(text, 3), "fgh");
    EXPECT_EQ(RIGHTTEXT(text, 99), text);
    EXPECT_EQ(RIGHTTEXT(text, 0), "");
}

// The optional last argument limits the number of replacements, and zero or less means none.
// Searching goes on behind each replaced piece: in "aaa" the first pair becomes "b" and the single
// letter left stays.
TEST(Replacement, LeftToRightWithoutRescanningInsertions) {
    EXPECT_EQ(REPLACETEXT("a-b-c", "-", "+"), "a+b+c");
    EXPECT_EQ(REPLACETEXT("a-b-c", "-", "+", 1), "a+b-c");
    EXPECT_EQ(REPLACETEXT("a-b-c", "-", "+", 0), "a-b-c");
    EXPECT_EQ(REPLACETEXT("a-b-c", "-", "+", -1), "a-b-c");
    EXPECT_EQ(REPLACETEXT("aaa", "aa", "b"), "ba");
    EXPECT_EQ(REPLACETEXT("xy", "x", "xx"), "xxy") << "an insertion is not searched again";
    EXPECT_EQ(REPLACETEXT("<<>>", "<>", ""), "<>") << "nor is what the removal joins";
    EXPECT_EQ(REPLACETEXT("abc", "", "z"), "abc");
    EXPECT_EQ(REPLACETEXT("ab", "abc", "z"), "ab");
}

// The two ends are trimmed differently: CR, LF, TAB and blanks go at the start, but only blanks at
// the end, so "text\r\n " keeps its line break.
TEST(TrimAndUpper, BytesTheyTouchAndBytesTheyLeave) {
    EXPECT_EQ(TRIMTEXT("\r\n  text\t"), "text\t");
    EXPECT_EQ(TRIMTEXT(" \t text  "), "text");
    EXPECT_EQ(TRIMTEXT("text\r\n "), "text\r\n");
    EXPECT_EQ(TRIMTEXT("   "), "");
    EXPECT_EQ(UPPERTEXT("abc xyz 09"), "ABC XYZ 09");
    EXPECT_EQ(UPPERTEXT("Москва ёж"_cp1251), "МОСКВА ёЖ"_cp1251)
        << "the small letter io has no capital here";
    // Capitals of the bytes 0xE0 to 0xFF lie 0x20 lower, hence 0xFF to 0xDF; 0xB8 is outside that
    // range and stays.
    EXPECT_EQ(UPPERTEXT("\xE0\xFF\xB8\xDF"), "\xC0\xDF\xB8\xDF");
}

// Reading stops at the first character that cannot continue the number, so a decimal comma and an
// exponent are not read: "1,5" is 1 and "5e3" is 5. There is no sign of failure; "xy" gives the
// same 0 as a real zero.
TEST(LenientNumber, ReadsTheNumberTheTextBeginsWith) {
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"  12xy", 12}, {"1,5", 1},      {"xy", 0},       {"", 0},        {".5", 0.5},
        {"-3", -3},     {"+7.25", 7.25}, {"\r\n\t4", 4},  {"1.2.3", 1.2}, {"-", 0},
        {"- 5", 0},     {"007", 7},      {"12.50", 12.5}, {"-0", 0},      {"5e3", 5},
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(READNUMBER(testCase.text), testCase.value) << '"' << testCase.text << '"';
    // 400 digits exceed the range of a double and give infinity with the sign kept; the tiny
    // fraction below it goes to 0.
    EXPECT_EQ(READNUMBER("-" + std::string(400, '9')), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(READNUMBER("0." + std::string(400, '0') + "1"), 0.0);
}

// The first three runs of digits are day, month and year, whatever stands between them; a fourth
// is ignored. Short years get 1900 added, so 3 is 1903 and 99 is 1999. Impossible dates give an
// empty Date: 1900 is divisible by 100 but not by 400, hence no 29 February, while 2000 has one.
TEST(LenientDate, ReadsDayMonthYearOrNothing) {
    const struct {
        const char* text;
        Date date;
    } cases[] = {
        {"05.03.2010", {5, 3, 2010}},
        {"5-3-2010", {5, 3, 2010}},
        {"1.2.3", {1, 2, 1903}},
        {"on 7/8/99 at noon", {7, 8, 1999}},
        {"29.02.2000", {29, 2, 2000}},
        {"1.1.1.5", {1, 1, 1901}},
        {"31.02.2009", {}},
        {"29.02.1900", {}},
        {"0.1.2000", {}},
        {"1.13.2000", {}},
        {"1.1.10000", {}},
        {"5.3", {}},
        {"", {}},
        {"..", {}},
        {"99999999999999999999.1.2000", {}},
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(READDATE(testCase.text), testCase.date) << '"' << testCase.text << '"';
}

TEST(DateTextAndPrefix, Formats) {
    EXPECT_EQ(DATETEXT({5, 3, 2010}), "05.03.2010");
    // Formatting only pads with zeros and adds no century; year 9 stays 0009, whereas READDATE
    // would have made it 1909.
    EXPECT_EQ(DATETEXT({31, 12, 9}), "31.12.0009");
    EXPECT_EQ(DATETEXT({}), "");
    EXPECT_EQ(DATETEXT(READDATE("1.2.3")), "01.02.1903");

    // The second argument is the prefix. A text shorter than it does not match, leading blanks are
    // not skipped, and an empty prefix matches any text.
    EXPECT_TRUE(PREFIXEQUAL("0.5", "0"));
    EXPECT_TRUE(PREFIXEQUAL("00", "0"));
    EXPECT_FALSE(PREFIXEQUAL(" 0", "0"));
    EXPECT_FALSE(PREFIXEQUAL("", "0"));
    EXPECT_TRUE(PREFIXEQUAL("anything", ""));
    EXPECT_TRUE(PREFIXEQUAL("", ""));
}

} // namespace
} // namespace zolvaro
