// The bracket normalisation: typed tags become bare tag words however the
// office suite split them; every other bracketed fragment keeps its brackets
// and loses its markup; texts whose brackets cannot hold tags give the two
// failure texts; the copy "ccccc.htm" is written and its failure ignored.
#include "creator/core/bracket_tags.h"
#include "markup/windows1251.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace zolvaro {
namespace {

// The unnamed namespace keeps this type local to the file, so another test file can define its own
// Case.
struct Case {
    const char* name;
    std::string text;
    std::string expected;
};

TEST(BracketTags, NormalisesEveryBracketedFragment) {
    const std::vector<Case> cases = {
        {"span around the tag word", "<p>[<SPAN STYLE=\"x\">HEADER</SPAN>]T:1:0:0[HEADER]</p>",
         "<p>HEADERT:1:0:0HEADER</p>"},
        {"bold part of the word", "[QU<B>E</B>] text [QUE]", "QUE text QUE"},
        {"line break inside the brackets", "[DE\r\nSCR] d [\r\nDESCR\r\n]", "DESCR d DESCR"},
        {"TAB inside the brackets", "[\tANSW] 1 [AN\tSW]", "ANSW 1 ANSW"},
        {"a blank inside makes no tag", "[ TEXT]x[TEXT ]", "[ TEXT]x[TEXT ]"},
        {"small letters are no tag", "[header]", "[header]"},
        {"bold word of a non-tag", "[see <B>figure</B> 2]", "[see figure 2]"},
        {"same fragment everywhere", "[<I>1</I>] a [<I>1</I>] b [<I>1</I>]", "[1] a [1] b [1]"},
        {"all seven tag words", "[HEADER][DESCR][RESULT][QUE][ANSW][TEXT][HINT]",
         "HEADERDESCRRESULTQUEANSWTEXTHINT"},
        {"a fragment holding another tag", "[a [HINT] b]", "[a HINT b]"},
        {"the document's own marker text", "/***x***\\ [y] /***HINT***\\", "[x] [y] HINT"},
        {"closing bracket before the first opening", "a] [b", "a] [b"},
        {"Cyrillic text kept", "[<B>" + "рис."_cp1251 + "</B> 1]", "[" + "рис."_cp1251 + " 1]"},
    };
    for (const Case& testCase : cases) {
        // Names the case in a failure message; since EXPECT_EQ does not stop the test, the
        // remaining cases still run.
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(normalisedBracketTags(testCase.text), testCase.expected);
    }
}

// A text lacking either kind of bracket is reported as no test, even though its counts differ too:
// "only [ opening" has one against none. The mismatch text needs both kinds present in unequal
// numbers, as in "[a]]" with one opening and two closing. Equal counts in the wrong order, as in
// "a] [b" above, are no failure.
TEST(BracketTags, TextsWhoseBracketsCannotHoldTagsGiveTheFailureTexts) {
    const std::string notTest = "ERROR\r\n" + "Этот не формат теста"_cp1251;
    const std::string unbalanced = "ERROR\r\n" + "Несоответствие количества [ ]"_cp1251;
    EXPECT_EQ(normalisedBracketTags(""), notTest);
    EXPECT_EQ(normalisedBracketTags("no tags at all"), notTest);
    EXPECT_EQ(normalisedBracketTags("only [ opening"), notTest);
    EXPECT_EQ(normalisedBracketTags("only ] closing"), notTest);
    EXPECT_EQ(normalisedBracketTags("[HEADER] x [HEADER"), unbalanced);
    EXPECT_EQ(normalisedBracketTags("[a]]"), unbalanced);
}

// Runs in a fresh directory, which is the current one while the test runs.
class BracketTagsCopy : public ::testing::Test {
protected:
    // CLEAROOTAG writes its copy under a relative name, so the current directory decides where it
    // lands. The process id in the directory name keeps test processes running at the same time
    // apart.
    void SetUp() override {
        previous_ = std::filesystem::current_path();
        directory_ = std::filesystem::path(ZOLVARO_BINARY_DIR) / "test-runtime" /
                     ("bracket-copy-" + std::to_string(::getpid()));
        // Process ids are reused, so a directory left by an interrupted run could otherwise bring
        // an old copy into this test.
        std::filesystem::remove_all(directory_);
        std::filesystem::create_directories(directory_);
        std::filesystem::current_path(directory_);
    }
    void TearDown() override {
        // Leave the directory before deleting it; otherwise the process would stand in a directory
        // that no longer exists, and relative paths in later tests would fail.
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(directory_);
    }
    // A missing file reads as an empty string, so absence has to be checked with exists().
    static std::string copyText() {
        std::ifstream file("ccccc.htm", std::ios::binary);
        return {std::istreambuf_iterator<char>(file), {}};
    }

    std::filesystem::path previous_;
    std::filesystem::path directory_;
};

TEST_F(BracketTagsCopy, WritesTheResultToTheCopyInTheCurrentDirectory) {
    { std::ofstream("ccccc.htm") << "an older and much longer copy of another test"; }
    EXPECT_EQ(CLEAROOTAG("[<B>QUE</B>] a [QUE]"), "QUE a QUE");
    // The result is nine bytes, shorter than the older copy, so equality also proves that the old
    // content was cut off and not just overwritten at its start.
    EXPECT_EQ(copyText(), "QUE a QUE");
}

TEST_F(BracketTagsCopy, AFailureTextIsNotWritten) {
    EXPECT_EQ(CLEAROOTAG("no brackets"), "ERROR\r\n" + "Этот не формат теста"_cp1251);
    // SetUp starts with an empty directory, so a file found here could only come from the call
    // above.
    EXPECT_FALSE(std::filesystem::exists("ccccc.htm"));
}

TEST_F(BracketTagsCopy, ACopyThatCannotBeWrittenDoesNotMatter) {
    // A directory holding the name makes opening the file for writing fail whatever rights the
    // user has, which removing write permission would not do for root.
    std::filesystem::create_directory("ccccc.htm");
    EXPECT_EQ(CLEAROOTAG("[HINT] h [HINT]"), "HINT h HINT");
    EXPECT_TRUE(std::filesystem::is_directory("ccccc.htm"));
}

} // namespace
} // namespace zolvaro
