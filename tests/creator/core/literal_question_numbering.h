// The question numbering written as the plain loop of searches and
// replacements, rescanning the text at every step: the yardstick against which
// the one-pass numbering is checked (by the tests and the fuzz target).
#pragma once

#include "markup/text.h"

#include <string>

namespace zolvaro::literal {

inline void numberQuestionTags(std::string& text) {
    TextPosition position = 1;
    for (long number = 1;; ++number) {
        TextPosition found = FINDNTH("QUE", text, 1, position);
        if (found == 0)
            return;
        const std::string tag = "QUN" + std::to_string(number);
        text = REPLACETEXT(text, "QUE", tag, 1);
        position = found + 5;
        found = FINDNTH("QUE", text, 1, position);
        text = REPLACETEXT(text, "QUE", tag, 1);
        position = found + 5;
    }
}

} // namespace zolvaro::literal
