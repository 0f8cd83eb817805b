// Tag extraction and the reading of questions.
#include "markup/tagged_text.h"

#include "markup/markup_removal.h"
#include "markup/text.h"

#include <algorithm>
#include <array>

namespace zolvaro {

namespace {

// The bytes from 1-based `start` up to, not including, the 1-based `end`,
// trimmed; empty for a missing end (count 0 or less).
std::string contentBetween(std::string_view text, TextPosition start, TextPosition end) {
    return TRIMTEXT(SUBTEXT(text, start, end - start));
}

bool isDigit(char byte) {
    return byte >= '0' && byte <= '9';
}

// A number of up to 19 digits fits into 64 bits unsigned.
constexpr std::size_t longestIndexedNumber = 19;

} // namespace

std::string EXTRTAGHTML(std::string_view tag, std::string_view text, TagMode mode) {
    const TextPosition start = FINDFIRST(tag, text) + static_cast<TextPosition>(tag.size());
    const TextPosition end = FINDNTH(tag, text, 1, start);
    std::string content = contentBetween(text, start, end);
    if (mode == TagMode::Markup)
        return content;
    return TRIMTEXT(withoutMarkup(REPLACETEXT(content, "\r\n", "")));
}

std::string questionTag(long long k) {
    return std::string(questionTagWord) + std::to_string(k);
}

TaggedQuestion readQuestionOfStretch(std::string_view stretch) {
    TaggedQuestion question;
    question.answerKey = EXTRTAGHTML(answerKeyTag, stretch, TagMode::Plain);
    question.answerType = LEFTTEXT(question.answerKey, 1);
    if (!question.answerType.empty() && isDigit(question.answerType.front()))
        question.rightAnswer = question.answerKey;
    else
        question.rightAnswer = TRIMTEXT(SUBTEXT(question.answerKey, 2));
    question.textHtml = EXTRTAGHTML(questionTextTag, stretch, TagMode::Markup);
    question.hintHtml = EXTRTAGHTML(hintTag, stretch, TagMode::Markup);
    return question;
}

TaggedQuestion readQuestion(std::string_view text, long long k) {
    return readQuestionOfStretch(EXTRTAGHTML(questionTag(k), text, TagMode::Markup));
}

QuestionTagIndex::QuestionTagIndex(std::string_view text) : text_(text) {
    for (std::size_t at = text.find(questionTagWord); at != std::string_view::npos;
         at = text.find(questionTagWord, at + questionTagWord.size())) {
        const std::size_t digits = at + questionTagWord.size();
        if (digits >= text.size() || text[digits] == '0')
            continue; // no number written without leading zero begins here
        std::uint64_t number = 0;
        for (std::size_t index = digits;
             index < text.size() && isDigit(text[index]) && index - digits < longestIndexedNumber;
             ++index) {
            number = number * 10 + static_cast<std::uint64_t>(text[index] - '0');
            occurrences_.emplace_back(number, at);
        }
    }
    std::sort(occurrences_.begin(), occurrences_.end());
}

std::string QuestionTagIndex::stretch(long long k) const {
    if (k < 1)
        return EXTRTAGHTML(questionTag(k), text_, TagMode::Markup);
    const auto number = static_cast<std::uint64_t>(k);
    const auto first = std::lower_bound(occurrences_.begin(), occurrences_.end(),
                                        std::pair<std::uint64_t, std::size_t>(number, 0));
    if (first == occurrences_.end() || first->first != number)
        return {};
    // The closing tag is the next occurrence that does not begin right at the
    // end of the opening one; occurrences of one tag never overlap.
    const std::size_t tagLength = questionTag(k).size();
    const std::size_t contentBegin = first->second + tagLength;
    for (auto next = first + 1; next != occurrences_.end() && next->first == number; ++next) {
        if (next->second > contentBegin)
            return contentBetween(text_, static_cast<TextPosition>(contentBegin) + 1,
                                  static_cast<TextPosition>(next->second) + 1);
    }
    return {};
}

} // namespace zolvaro
