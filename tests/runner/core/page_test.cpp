// The page head byte for byte, and the pages made with it.
#include "markup/text.h"
#include "runner/core/page.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace zolvaro {
namespace {

// The expected text is put together from separate lines, so a mismatch in a single space or line
// break shows up.
TEST(PageHead, IsTheFifteenLinesJoinedByCarriageReturnLineFeed) {
    const std::vector<std::string> lines = {
        "<html>",
        "<head>",
        "<style>",
        "p.MsoNormal, li.MsoNormal, div.MsoNormal",
        "{mso-style-parent:\"\";",
        "margin:0cm;",
        "margin-bottom:.0001pt;",
        "mso-pagination:widow-orphan;",
        "font-size:12.0pt;",
        "font-family:\"Times New Roman\";",
        "mso-fareast-font-family:\"Times New Roman\";}",
        "body",
        "{font-size:12.0pt;",
        "font-family:\"Times New Roman\";} </style></head>",
        "<body bgcolor=\"#FFFFFF\" text=\"#000000\" ondragstart=\"return false\" "
        "onselectstart=\"return false\" oncontextmenu=\"return false\">",
    };
    std::string expected;
    // The break goes before every line but the first, so fifteen lines have fourteen breaks and
    // none at the end.
    for (std::size_t index = 0; index < lines.size(); ++index)
        expected += (index == 0 ? "" : "\r\n") + lines[index];
    EXPECT_EQ(CHEADHTM, expected);
    EXPECT_EQ(COUNTOCCUR("\r\n", CHEADHTM), 14);
    EXPECT_EQ(COUNTOCCUR("\n", CHEADHTM), 14) << "no lone line feeds";
    EXPECT_NE(CHEADHTM.back(), '\n');
}

// The fragment is copied as bytes: its windows-1251 letters are not converted and its own line
// breaks are neither trimmed nor added to.
TEST(Pages, AreHeadFragmentAndEndWithTheFragmentUntouched) {
    const std::string fragment = "\r\n<p class=MsoNormal>\xC2\xEE\xEF\xF0\xEE\xF1 1</p>\r\n";
    EXPECT_EQ(pageText(fragment), std::string(CHEADHTM) + fragment + "</body></html>");
    EXPECT_EQ(pageText(""), std::string(CHEADHTM) + "</body></html>");
    // The length is given because a plain literal would end at the zero byte.
    const std::string withZero("a\0b", 3);
    // The 3 is the fragment with its zero byte, and 14 is the length of the closing body and html
    // tags.
    EXPECT_EQ(pageText(withZero).size(), CHEADHTM.size() + 3 + 14);
}

} // namespace
} // namespace zolvaro
