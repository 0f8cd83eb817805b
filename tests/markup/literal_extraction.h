// Tag extraction written exactly as its rule reads, searching the text from
// the start for every step. Slow, and therefore only the yardstick against
// which the fast extraction and the question index are checked.
#pragma once

#include "markup/tagged_text.h"
#include "markup/text.h"

#include <string>
#include <string_view>

namespace zolvaro::literal {

inline std::string withoutMarkup(std::string text) {
    for (;;) {
        const TextPosition opener = FINDFIRST("<", text);
        if (opener == 0)
            return text;
        const TextPosition closer = FINDFIRST(">", text);
        if (closer < opener)
            return text; // also when there is no ">" at all
        text = REPLACETEXT(text, SUBTEXT(text, opener, closer - opener + 1), "");
    }
}

inline std::string EXTRTAGHTML(std::string_view tag, std::string_view text, TagMode mode) {
    const TextPosition start = FINDFIRST(tag, text) + static_cast<TextPosition>(tag.size());
    const TextPosition end = FINDNTH(tag, text, 1, start);
    std::string content = TRIMTEXT(SUBTEXT(text, start, end - start));
    if (mode == TagMode::Markup)
        return content;
    return TRIMTEXT(withoutMarkup(REPLACETEXT(content, "\r\n", "")));
}

} // namespace zolvaro::literal
