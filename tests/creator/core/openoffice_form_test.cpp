// LibreOffice's HTML in the older suite's form: names in capitals, values and
// text untouched, CR LF, Windows-1251 with numeric character references.
#include "creator/core/openoffice_form.h"
#include "markup/windows1251.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace zolvaro {
namespace {

// Passes small HTML fragments to openOfficeFormOf and compares the returned bytes exactly. A table
// of fragments settles which parts of a tag change case and which text is left alone; two more
// tests cover line breaks and the character encoding. Each table row carries a name that is traced
// on failure. Cyrillic expectations go through the _cp1251 literal, because the result is no
// longer UTF-8.
struct Case {
    const char* name;
    std::string html;
    std::string expected;
};

TEST(OpenOfficeForm, CapitalisesNamesOnly) {
    const std::vector<Case> cases = {
        {"element and attributes", "<p lang=\"en-US\" class=\"western\">x</p>",
         "<P LANG=\"en-US\" CLASS=\"western\">x</P>"},
        {"values in either quotes and bare",
         "<img src='tw_html_a.png' name=\"Picture 1\" align=bottom border=0/>",
         "<IMG SRC='tw_html_a.png' NAME=\"Picture 1\" ALIGN=bottom BORDER=0/>"},
        {"value holding a closing bracket", "<a title=\"a>b\" href=x>y</a>",
         "<A TITLE=\"a>b\" HREF=x>y</A>"},
        {"blanks around the equals sign", "<td colspan = \"2\">x</td>",
         "<TD COLSPAN = \"2\">x</TD>"},
        {"attribute without value", "<td nowrap>x</td>", "<TD NOWRAP>x</TD>"},
        {"text untouched", "<b>bold text</b> and < plain a<1", "<B>bold text</B> and < plain a<1"},
        {"comment untouched", "<!-- <p lang=x> -->", "<!-- <p lang=x> -->"},
        {"declaration untouched", "<!DOCTYPE html PUBLIC \"x\">", "<!DOCTYPE html PUBLIC \"x\">"},
        {"style contents untouched", "<style type=\"text/css\">p { a: b }</style>",
         "<STYLE TYPE=\"text/css\">p { a: b }</STYLE>"},
        {"entities untouched", "<p>a&nbsp;&amp;b</p>", "<P>a&nbsp;&amp;b</P>"},
        {"name with a colon", "<o:p></o:p>", "<O:P></O:P>"},
        {"unfinished tag", "<p class=\"a", "<P CLASS=\"a"},
        {"head end", "</head>\n<body lang=\"ru-RU\">", "</HEAD>\r\n<BODY LANG=\"ru-RU\">"},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(openOfficeFormOf(testCase.html), testCase.expected);
    }
}

TEST(OpenOfficeForm, LineBreaksBecomeCarriageReturnLineFeed) {
    // A lone LF gains a CR, an existing CR LF is not doubled, two LFs in a row give two full
    // pairs, and the CR before e stays single because no LF follows it.
    EXPECT_EQ(openOfficeFormOf("a\nb\r\nc\n\nd\re"), "a\r\nb\r\nc\r\n\r\nd\re");
    // A break inside a tag is converted too, and it ends the element name as a blank would, so
    // lang still counts as an attribute name.
    EXPECT_EQ(openOfficeFormOf("\n<p\nlang=\"x\">"), "\r\n<P\r\nLANG=\"x\">");
}

TEST(OpenOfficeForm, TextIsWindows1251WithReferencesForOtherCharacters) {
    // Windows-1251 has no Greek delta, so U+0394 comes out in decimal: 3*256 + 9*16 + 4 = 916.
    EXPECT_EQ(openOfficeFormOf("<p>Физика Δ</p>"), "<P>" + "Физика"_cp1251 + " &#916;</P>");
    EXPECT_EQ(openOfficeFormOf("<img alt=\"ё\">"), "<IMG ALT=\"" + "ё"_cp1251 + "\">");
    // The byte 0xFF cannot occur in UTF-8; it becomes the replacement character U+FFFD, 65533 in
    // decimal.
    EXPECT_EQ(openOfficeFormOf("a\xff"), "a&#65533;");
}

} // namespace
} // namespace zolvaro
