// Numbering of the question tags in one pass over the text.
//
// Every "QUE" is numbered, in text order, two by two. A numbered tag never
// forms a new "QUE" with its neighbours ("QUN" and digits cannot complete
// one), so the words to number are exactly those of the text as it was.
#include "creator/core/question_numbering.h"

#include <string_view>

namespace zolvaro {

void QUETAGCREATE(std::string& text) {
    constexpr std::string_view questionWord = "QUE";
    std::size_t at = text.find(questionWord);
    if (at == std::string::npos)
        return;
    std::string numbered;
    numbered.reserve(text.size() + text.size() / 64);
    std::size_t from = 0;
    for (long tag = 0; at != std::string::npos; ++tag) {
        numbered.append(text, from, at - from);
        numbered.append("QUN");
        numbered.append(std::to_string(tag / 2 + 1));
        from = at + questionWord.size();
        at = text.find(questionWord, from);
    }
    numbered.append(text, from, std::string::npos);
    text = std::move(numbered);
}

} // namespace zolvaro
