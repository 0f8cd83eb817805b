// Numbering of the question tags in one pass.
//
// The numbering is a loop of searches and of replacements of the first "QUE"
// left in the text. Done literally each step rescans the text from its start.
// Here the positions of all "QUE" words are listed once: a replacement never
// makes a new "QUE" ("QUN" and digits cannot complete one with their
// neighbours) and always takes the first one left, so the words left are a
// tail of that list, each shifted by the bytes the numbers added so far.
#include "creator/question_numbering.h"

#include "markup/text.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace zolvaro {

namespace {

constexpr std::string_view questionWord = "QUE";

class QuestionNumbering {
public:
    explicit QuestionNumbering(std::string_view text) {
        for (std::size_t at = text.find(questionWord); at != std::string_view::npos;
             at = text.find(questionWord, at + questionWord.size()))
            positions_.push_back(static_cast<TextPosition>(at) + 1);
        numbers_.resize(positions_.size());
    }

    // FINDNTH("QUE", text, 1, skip) on the text as it now is.
    TextPosition findBehind(TextPosition skip) const {
        const auto left = positions_.begin() + static_cast<std::ptrdiff_t>(numbered_);
        const auto found = std::lower_bound(left, positions_.end(), skip + 1 - growth_);
        return found == positions_.end() ? 0 : *found + growth_;
    }

    // REPLACETEXT(text, "QUE", "QUN" + number, 1).
    void numberFirstLeft(long number) {
        if (numbered_ == positions_.size())
            return;
        numbers_[numbered_++] = std::to_string(number);
        growth_ += static_cast<TextPosition>(numbers_[numbered_ - 1].size());
    }

    std::string result(std::string_view text) const {
        std::string numbered;
        numbered.reserve(text.size() + static_cast<std::size_t>(growth_));
        std::size_t from = 0;
        for (std::size_t index = 0; index < numbered_; ++index) {
            const auto at = static_cast<std::size_t>(positions_[index] - 1);
            numbered.append(text.substr(from, at - from));
            numbered.append("QUN");
            numbered.append(numbers_[index]);
            from = at + questionWord.size();
        }
        numbered.append(text.substr(from));
        return numbered;
    }

private:
    std::vector<TextPosition> positions_; // 1-based, in the text as it was
    std::vector<std::string> numbers_;
    std::size_t numbered_ = 0;
    TextPosition growth_ = 0;
};

} // namespace

void QUETAGCREATE(std::string& text) {
    QuestionNumbering numbering(text);
    TextPosition position = 1;
    for (long number = 1;; ++number) {
        TextPosition found = numbering.findBehind(position);
        if (found == 0)
            break;
        numbering.numberFirstLeft(number);
        position = found + 5;
        found = numbering.findBehind(position);
        numbering.numberFirstLeft(number);
        position = found + 5;
    }
    text = numbering.result(text);
}

} // namespace zolvaro
