// Tag extraction in both modes on any bytes: it must end, and the fast
// markup removal and question index must agree with the literal rule.
//
// Input: the first byte picks the tag, the rest is the text.
#include "../tests/markup/literal_extraction.h"
#include "markup/markup_removal.h"
#include "markup/tagged_text.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zolvaro;
    if (size == 0)
        return 0;
    static constexpr std::string_view tags[] = {"HEADER", "ANSW", "TEXT", "QUN1", "A", ""};
    const std::string_view tag = tags[data[0] % std::size(tags)];
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    for (const TagMode mode : {TagMode::Plain, TagMode::Markup}) {
        if (EXTRTAGHTML(tag, text, mode) != literal::EXTRTAGHTML(tag, text, mode))
            std::abort();
    }
    if (withoutMarkup(text) != literal::withoutMarkup(std::string(text)))
        std::abort();
    const QuestionTagIndex questions(text);
    for (long long k = 0; k <= 12; ++k) {
        if (questions.stretch(k) != EXTRTAGHTML(questionTag(k), text, TagMode::Markup))
            std::abort();
    }
    return 0;
}
