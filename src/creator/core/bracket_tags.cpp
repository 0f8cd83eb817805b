// Bracketed tags to bare tag words.
//
// While a fragment is rewritten its brackets become the markers "/***" and
// "***\", so that the finished fragment no longer counts as bracketed. At the
// end the markers around known tag words are dropped and every other marker
// becomes a bracket again (also one the document itself contained).
#include "creator/core/bracket_tags.h"

#include "markup/stretch_replacement.h"
#include "markup/text.h"
#include "markup/windows1251.h"
#include "storage/file_replacement.h"

#include <string>

namespace zolvaro {

namespace {

constexpr std::string_view openMarker = "/***";
constexpr std::string_view closeMarker = "***\\";

// What takes the place of a bracketed fragment: the fragment without markup,
// its brackets as markers, without CR LF pairs and TABs, trimmed.
std::string normalisedFragment(std::string_view fragment) {
    std::string text = replaceStretches(fragment, {"<", ">"}, noReplacement);
    text = REPLACETEXT(text, "[", openMarker);
    text = REPLACETEXT(text, "]", closeMarker);
    text = REPLACETEXT(text, "\r\n", "");
    text = REPLACETEXT(text, "\t", "");
    return TRIMTEXT(text);
}

// The failure text for a text whose brackets cannot hold tags, or the empty
// text when they can.
std::string bracketFailure(std::string_view text) {
    if (FINDFIRST("[", text) == 0 || FINDFIRST("]", text) == 0)
        return "ERROR\r\n" + "Этот не формат теста"_cp1251;
    if (COUNTOCCUR("[", text) != COUNTOCCUR("]", text))
        return "ERROR\r\n" + "Несоответствие количества [ ]"_cp1251;
    return {};
}

// Every fragment normalised, known tags made bare words, the other markers
// made brackets again.
std::string fragmentsNormalised(std::string_view text) {
    std::string copy = replaceStretches(text, {"[", "]"}, normalisedFragment);
    for (const std::string_view word : ATAGTEST) {
        const std::string marked =
            std::string(openMarker) + std::string(word) + std::string(closeMarker);
        copy = REPLACETEXT(copy, marked, word);
    }
    copy = REPLACETEXT(copy, openMarker, "[");
    return REPLACETEXT(copy, closeMarker, "]");
}

} // namespace

std::string normalisedBracketTags(std::string_view text) {
    std::string failure = bracketFailure(text);
    return failure.empty() ? fragmentsNormalised(text) : failure;
}

void writeBracketTagsCopyIgnoringFailure(std::string_view text) {
    writeFileContent("ccccc.htm", text);
}

std::string CLEAROOTAG(std::string_view text) {
    std::string failure = bracketFailure(text);
    if (!failure.empty())
        return failure;
    std::string result = fragmentsNormalised(text);
    writeBracketTagsCopyIgnoringFailure(result);
    return result;
}

} // namespace zolvaro
