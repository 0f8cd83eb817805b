// Repeated stretch replacement: what the loop does, and that the fast way
// gives byte for byte what the literal loop gives, above all on texts where
// removals glue new delimiters together or one stretch occurs inside another.
#include "markup/stretch_replacement.h"

#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace zolvaro {
namespace {

const StretchDelimiters comment{"<!--", "-->"};
const StretchDelimiters markup{"<", ">"};
const StretchDelimiters bracket{"[", "]"};

// A replacement of the kind the bracket normalisation uses: visible, longer
// than some stretches and shorter than others, free of brackets.
std::string bracketsAsMarkers(std::string_view stretch) {
    std::string text;
    for (const char byte : stretch)
        text += byte == '['   ? std::string("(*")
                : byte == ']' ? std::string("*)")
                              : std::string(1, byte);
    return text;
}

struct Case {
    const char* name;
    StretchDelimiters delimiters;
    const char* text;
    const char* expected;
};

TEST(StretchReplacement, RemovesStretchesAsTheLoopDoes) {
    const std::vector<Case> cases = {
        {"no delimiters", comment, "plain text", "plain text"},
        {"one comment", comment, "a<!-- x -->b", "ab"},
        {"shortest comment", comment, "a<!-->b", "ab"},
        {"repeated comment goes in one step", comment, "1<!--x-->2<!--x-->3", "123"},
        {"opening without closing stays", comment, "a<!--b", "a<!--b"},
        {"closing before the first opening is text", comment, "a-->b<!--c-->d", "a-->bd"},
        // Removing <!--x--> everywhere first leaves <!--qz-->, which then goes too.
        {"every occurrence before the next search", comment, "<!--x--><!--q<!--x-->z-->end", "end"},
        // Removing the inner comment glues a new one together.
        {"glued opening", comment, "<!-<!--x-->-y-->z", "z"},
        {"glued closing", comment, "<!--x--><!--a-<!--x-->->z", "z"},
        {"glued closing that ends the first stretch", comment, "<!--a-<!--x-->->z", "->z"},
        {"markup", markup, "a<b>c</b>d", "acd"},
        {"stray closing bracket of markup", markup, "a>b<c>d", "a>bd"},
        {"unclosed markup stays", markup, "a<b", "a<b"},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(replaceStretchesLiterally(testCase.text, testCase.delimiters, noReplacement),
                  testCase.expected);
        EXPECT_EQ(replaceStretches(testCase.text, testCase.delimiters, noReplacement),
                  testCase.expected);
    }
}

TEST(StretchReplacement, EndsAtAClosingBeforeTheFirstOpeningWhenAsked) {
    const std::vector<Case> cases = {
        {"closing before the first opening ends the loop", comment, "a-->b<!--c-->d",
         "a-->b<!--c-->d"},
        // The first turn removes both comments; the closing text then stands first.
        {"closing that a turn brings to the front", comment, "<!--x-->a-->b<!--x--><!--y-->c",
         "a-->b<!--y-->c"},
        // The removal glues "-->" together in front of the next comment.
        {"glued closing in front", comment, "<!--x-->--<!--x-->><!--y-->", "--><!--y-->"},
        {"no closing before the opening", comment, "1<!--x-->2<!--x-->3", "123"},
        {"markup", markup, "<b>x>y<i>z</i>", "x>y<i>z</i>"},
        {"bracket replaced before the loop ends", bracket, "[a]b][a][c]", "(*a*)b](*a*)[c]"},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const auto replacement = testCase.delimiters.open == "["
                                     ? StretchReplacement(bracketsAsMarkers)
                                     : StretchReplacement(noReplacement);
        EXPECT_EQ(replaceStretchesLiterally(testCase.text, testCase.delimiters, replacement,
                                            ClosingBeforeOpening::EndsTheLoop),
                  testCase.expected);
        EXPECT_EQ(replaceStretches(testCase.text, testCase.delimiters, replacement,
                                   ClosingBeforeOpening::EndsTheLoop),
                  testCase.expected);
    }
}

TEST(StretchReplacement, ReplacesEveryOccurrenceOfAStretchWithItsReplacement) {
    // [a] is replaced at both places before [b [a] c] is taken, which then
    // holds the replacement of [a].
    const std::string text = "[a] [b [a] c] [a]";
    EXPECT_EQ(replaceStretchesLiterally(text, bracket, bracketsAsMarkers),
              "(*a*) (*b (*a*) c*) (*a*)");
    EXPECT_EQ(replaceStretches(text, bracket, bracketsAsMarkers), "(*a*) (*b (*a*) c*) (*a*)");
    // A fragment holding a second "[" is taken whole, up to the first "]".
    EXPECT_EQ(replaceStretches("x[a[b]y]", bracket, bracketsAsMarkers), "x(*a(*b*)y]");
}

// Random texts over the delimiters' own bytes and a letter, so that nearly
// every text has nested, repeated, glued and unclosed stretches.
std::string randomText(std::mt19937& random, const std::string& alphabet, std::size_t maximum) {
    std::uniform_int_distribution<std::size_t> length(0, maximum);
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::string text(length(random), ' ');
    for (char& byte : text)
        byte = alphabet[pick(random)];
    return text;
}

void expectFastEqualsLiteral(StretchDelimiters delimiters, const std::string& alphabet,
                             const StretchReplacement& replacement, unsigned seed) {
    std::mt19937 random(seed);
    for (const auto rule : {ClosingBeforeOpening::IsText, ClosingBeforeOpening::EndsTheLoop}) {
        for (int round = 0; round < 20000; ++round) {
            const std::string text = randomText(random, alphabet, 40);
            ASSERT_EQ(replaceStretches(text, delimiters, replacement, rule),
                      replaceStretchesLiterally(text, delimiters, replacement, rule))
                << "text: " << text << (rule == ClosingBeforeOpening::IsText ? "" : " (ends)");
        }
    }
}

TEST(StretchReplacement, FastWayAgreesWithTheLiteralLoopOnRandomTexts) {
    expectFastEqualsLiteral(comment, "<!-->a", noReplacement, 1);
    expectFastEqualsLiteral(comment, "<!-->", noReplacement, 2);
    expectFastEqualsLiteral(markup, "<>ab", noReplacement, 3);
    expectFastEqualsLiteral(bracket, "[]ab", bracketsAsMarkers, 4);
    expectFastEqualsLiteral(bracket, "[]a", noReplacement, 5);
}

TEST(StretchReplacement, FastWayAgreesOnRepeatedLongerStretches) {
    // Stretches built from a few words, so that the same stretch recurs often
    // and segments end with stretches that share only their last part.
    const std::vector<std::string> pieces = {"[a", "[b", "x", "]", "[a]", "[b[a]", " ", "[[", "]]"};
    std::mt19937 random(6);
    std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        for (int piece = 0; piece < 12; ++piece)
            text += pieces[pick(random)];
        ASSERT_EQ(replaceStretches(text, bracket, bracketsAsMarkers),
                  replaceStretchesLiterally(text, bracket, bracketsAsMarkers))
            << "text: " << text;
    }
}

TEST(StretchReplacement, FastWayAgreesOnLongDocumentLikeTexts) {
    // Pieces of converted documents, with stray and unbalanced delimiters among
    // them, joined into texts of a few thousand bytes.
    const std::vector<std::string> pieces = {"[QUE]",
                                             "[QU<B>E</B>]",
                                             "[see <B>figure</B> 2]",
                                             "[TEXT]",
                                             "[<SPAN>ANSW</SPAN>]",
                                             "01",
                                             "<!--[if gte vml 1]><v:shape/><![endif]-->",
                                             "<!-- note -->",
                                             "</P>\r\n<P>",
                                             "text ",
                                             "[",
                                             "]",
                                             "<",
                                             ">",
                                             "<!--",
                                             "-->",
                                             "-",
                                             "!"};
    std::mt19937 random(8);
    std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
    for (int round = 0; round < 300; ++round) {
        std::string text;
        for (int piece = 0; piece < 200; ++piece)
            text += pieces[pick(random)];
        for (const auto& [delimiters, replacement] :
             std::vector<std::pair<StretchDelimiters, StretchReplacement>>{
                 {comment, noReplacement}, {markup, noReplacement}, {bracket, bracketsAsMarkers}}) {
            ASSERT_EQ(replaceStretches(text, delimiters, replacement),
                      replaceStretchesLiterally(text, delimiters, replacement))
                << "text: " << text;
        }
    }
}

} // namespace
} // namespace zolvaro
