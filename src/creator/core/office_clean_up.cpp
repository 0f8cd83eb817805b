// The clean-up lists for Word's and OpenOffice.org's HTML, step by step in
// the order in which they must run.
#include "creator/core/office_clean_up.h"

#include "markup/stretch_replacement.h"
#include "markup/text.h"

#include <array>
#include <utility>

namespace zolvaro {

namespace {

// The body behind the first `headEnd`; without one the first 7 bytes go.
std::string bodyBehind(std::string_view html, std::string_view headEnd) {
    const TextPosition end = FINDFIRST(headEnd, html);
    if (end == 0)
        return SUBTEXT(html, 8);
    return SUBTEXT(html, end + static_cast<TextPosition>(headEnd.size()));
}

} // namespace

std::string bodyOfWordHtml(std::string_view html) {
    return bodyBehind(html, "</head>");
}

std::string bodyOfOpenOfficeHtml(std::string_view html) {
    return bodyBehind(html, "</HEAD>");
}

std::string cleanedWordHtml(std::string_view body) {
    std::string text = replaceStretches(body, {"<!--", "-->"}, noReplacement);
    static constexpr std::array<std::string_view, 11> removed = {
        "<![if !vml]>",
        "<![if !supportLists]>",
        "<![endif]>",
        "lang=EN-US",
        "style='mso-ansi-language:EN-US'",
        ";mso-ansi-language:EN-US",
        ";\r\nmso-ansi-language:EN-US",
        ";mso-ansi-language:\r\nEN-US",
        "<o:p>",
        "</o:p>",
        "class=GramE",
    };
    for (const std::string_view search : removed)
        text = REPLACETEXT(text, search, "");
    return REPLACETEXT(text, "tw.files/", "");
}

std::string cleanedOpenOfficeHtml(std::string_view body) {
    // A language attribute goes with the blank in front of it: the two blanks
    // it would leave inside the tag would become entities in the next step and
    // break the tag ("<P&nbsp;&nbsp;STYLE=...>" loses its class).
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 10> steps = {{
        {"<SPAN LANG=\"en-US\">", ""},
        {" LANG=\"en-US\"", ""},
        {"LANG=\"en-US\"", ""},
        {" LANG=\"\"", ""},
        {"LANG=\"\"", ""},
        {"</SPAN>", ""},
        {"  ", "&nbsp;&nbsp;"},
        {"SRC=\"../", "SRC=\""},
        {"\t", " "},
        {"<P", "<p class=MsoNormal"},
    }};
    std::string text(body);
    for (const auto& [search, replacement] : steps)
        text = REPLACETEXT(text, search, replacement);
    return text;
}

} // namespace zolvaro
