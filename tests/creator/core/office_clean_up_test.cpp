// The clean-up lists of both suites, step by step on small fixtures in the
// form each suite writes, and the cut of the HTML head.
#include "creator/core/office_clean_up.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace zolvaro {
namespace {

// Local to this file through the unnamed namespace; name only labels a failing case.
struct Case {
    const char* name;
    std::string text;
    std::string expected;
};

TEST(OfficeCleanUp, BodyIsWhatFollowsTheEndOfTheHead) {
    EXPECT_EQ(bodyOfWordHtml("<html><head><title>t</title></head>\r\n<body>x"), "\r\n<body>x");
    // The first end of the head counts; a later one is ordinary body text and stays.
    EXPECT_EQ(bodyOfWordHtml("<head></head>a</head>b"), "a</head>b");
    EXPECT_EQ(bodyOfOpenOfficeHtml("<HTML><HEAD></HEAD><BODY>x"), "<BODY>x");
    // Each suite's own spelling only; without it the first 7 bytes go.
    EXPECT_EQ(bodyOfOpenOfficeHtml("<head></head><body>"), "/head><body>");
    // With no end of the head found, as many bytes go as "</head>" is long: seven digits here,
    // leaving "body".
    EXPECT_EQ(bodyOfWordHtml("1234567body"), "body");
    // A text shorter than those seven bytes gives an empty body instead of an error.
    EXPECT_EQ(bodyOfWordHtml("12345"), "");
}

TEST(OfficeCleanUp, WordListStepByStep) {
    // A real comment goes with everything in it, so image001.png disappears, while for marks such
    // as <![if !vml]> only the marks go and image002.jpg stays, without its folder. A removed
    // language declaration takes the semicolon and line break before it along; a style holding
    // nothing else goes entirely. The blanks around removed attributes stay, hence the two in
    // "<span  >".
    const std::vector<Case> cases = {
        {"comment with its drawing section",
         "<p><!--[if gte vml 1]><v:shape><v:imagedata src=\"tw.files/image001.png\"/>"
         "</v:shape><![endif]--><![if !vml]><img src=\"tw.files/image002.jpg\"><![endif]></p>",
         "<p><img src=\"image002.jpg\"></p>"},
        {"list markers", "<p><![if !supportLists]>1.<![endif]>item</p>", "<p>1.item</p>"},
        {"language of a span", "<span lang=EN-US style='mso-ansi-language:EN-US'>[QUE]</span>",
         "<span  >[QUE]</span>"},
        {"language inside a style", "<span style='color:red;mso-ansi-language:EN-US'>x</span>",
         "<span style='color:red'>x</span>"},
        {"style wrapped before the name", "<span style='color:red;\r\nmso-ansi-language:EN-US'>",
         "<span style='color:red'>"},
        {"style wrapped before the value", "<span style='color:red;mso-ansi-language:\r\nEN-US'>",
         "<span style='color:red'>"},
        {"office paragraphs", "<p>[TEXT]<o:p></o:p></p>", "<p>[TEXT]</p>"},
        {"grammar checker", "<span class=GramE>[HINT]</span>", "<span >[HINT]</span>"},
        {"other languages stay", "<p lang=RU>x</p>", "<p lang=RU>x</p>"},
        {"repeated comments all go", "a<!-- 1 -->b<!-- 2 -->c<!-- 1 -->d", "abcd"},
        {"unclosed comment stays", "a<!-- b", "a<!-- b"},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(cleanedWordHtml(testCase.text), testCase.expected);
    }
}

TEST(OfficeCleanUp, OpenOfficeListStepByStep) {
    // The order of steps shows in the blanks. Pairs are replaced from the left, so three blanks
    // give two entities and one plain blank. TABs turn into blanks only afterwards, so "a\t b"
    // ends with two plain blanks; swapping the steps would turn them into entities. An English
    // LANG attribute is also removed when a line break stands before it, but then the break
    // remains, since only a blank is taken along.
    const std::vector<Case> cases = {
        {"English span", "<SPAN LANG=\"en-US\">[QUE]</SPAN>", "[QUE]"},
        // A removed attribute takes its blank along: no blank pair, so no
        // entity, is left inside the tag.
        {"English paragraph", "<P LANG=\"en-US\" ALIGN=CENTER>x",
         "<p class=MsoNormal ALIGN=CENTER>x"},
        {"English paragraph, attribute last", "<P ALIGN=CENTER LANG=\"en-US\">x",
         "<p class=MsoNormal ALIGN=CENTER>x"},
        {"English attribute without a blank", "<P\r\nLANG=\"en-US\">x", "<p class=MsoNormal\r\n>x"},
        {"empty language", "<FONT LANG=\"\">x</FONT>", "<FONT>x</FONT>"},
        {"every closing span, the opening one stays", "<SPAN STYLE=\"a\">x</SPAN>",
         "<SPAN STYLE=\"a\">x"},
        {"two blanks", "a  b", "a&nbsp;&nbsp;b"},
        {"three blanks", "a   b", "a&nbsp;&nbsp; b"},
        {"four blanks", "a    b", "a&nbsp;&nbsp;&nbsp;&nbsp;b"},
        {"TAB after the blanks step", "a\t b", "a  b"},
        {"picture reference", "<IMG SRC=\"../tw_html_1a2b.png\" NAME=\"g\">",
         "<IMG SRC=\"tw_html_1a2b.png\" NAME=\"g\">"},
        {"every capital P starts a paragraph", "<P>a</P><PRE>b</PRE>",
         "<p class=MsoNormal>a</P><p class=MsoNormalRE>b</PRE>"},
        {"small letters stay", "<p lang=\"en-US\">x</span>", "<p lang=\"en-US\">x</span>"},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // The comparison is byte for byte, so blanks, line breaks and the case of tags in the
        // expected text all count.
        EXPECT_EQ(cleanedOpenOfficeHtml(testCase.text), testCase.expected);
    }
}

} // namespace
} // namespace zolvaro
