// The pages the runner shows in its HTML view.
//
// Every page (the description, the blank page, a question, a hint) is the
// fixed page head, one HTML fragment of the test and "</body></html>". The
// head gives a white page with black text, office paragraphs without margins,
// all text in 12-point Times New Roman unless the fragment sets its own face
// or size, and forbids dragging, selecting and the context menu. The pages declare no character
// set: their bytes are Windows-1251 like the test text.
#pragma once

#include <string>
#include <string_view>

namespace zolvaro {

// The page head: fifteen lines joined by CR LF, without a line break after
// the last one. The rule for "body" reaches what the office paragraph rule
// does not: text of a fragment that begins inside a paragraph (LibreOffice)
// and paragraphs whose class is not (only) MsoNormal.
inline constexpr std::string_view CHEADHTM =
    "<html>\r\n"
    "<head>\r\n"
    "<style>\r\n"
    "p.MsoNormal, li.MsoNormal, div.MsoNormal\r\n"
    "{mso-style-parent:\"\";\r\n"
    "margin:0cm;\r\n"
    "margin-bottom:.0001pt;\r\n"
    "mso-pagination:widow-orphan;\r\n"
    "font-size:12.0pt;\r\n"
    "font-family:\"Times New Roman\";\r\n"
    "mso-fareast-font-family:\"Times New Roman\";}\r\n"
    "body\r\n"
    "{font-size:12.0pt;\r\n"
    "font-family:\"Times New Roman\";} </style></head>\r\n"
    "<body bgcolor=\"#FFFFFF\" text=\"#000000\" ondragstart=\"return false\" "
    "onselectstart=\"return false\" oncontextmenu=\"return false\">";

// What closes every page.
inline constexpr std::string_view pageEnd = "</body></html>";

// The page that shows `fragment`: the head, the fragment's bytes as they are,
// and the page end. The empty fragment gives the blank page.
std::string pageText(std::string_view fragment);

} // namespace zolvaro
