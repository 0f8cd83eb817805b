// Matching answers against answer keys.
#include "markup/answer_matching.h"

#include "markup/text.h"

namespace zolvaro {

// Judges a recorded answer by the first byte of its answer type: isRightAnswer gets the kind here
// and hands both texts to the comparison for that kind. Letters count only as capitals, so "s" is
// a choice key.
AnswerKind answerKindOf(std::string_view answerType) {
    // front() needs at least one byte, so the empty type is settled first.
    if (answerType.empty())
        return AnswerKind::Choice;
    switch (answerType.front()) {
    case 'S':
        return AnswerKind::Text;
    case 'N':
        return AnswerKind::Number;
    case 'D':
        return AnswerKind::Date;
    case 'R':
        return AnswerKind::Order;
    default:
        return AnswerKind::Choice;
    }
}

bool isRightTextAnswer(std::string_view typed, std::string_view rightAnswer) {
    const std::string answer = TRIMTEXT(UPPERTEXT(typed));
    const std::string expected = UPPERTEXT(rightAnswer);
    // Without "==" the key is compared untrimmed, and a single "=" is an ordinary character of it.
    if (FINDFIRST("==", expected) == 0)
        return answer == expected;
    constexpr int alternativesRun = 2;
    const TextPosition alternatives = TOKENCOUNT(expected, "=", alternativesRun);
    // Tokens count from 1. For the key "cat == dog", typed " Dog" becomes "DOG" and matches the
    // second alternative once its blanks are trimmed.
    for (TextPosition index = 1; index <= alternatives; ++index) {
        if (TRIMTEXT(TOKENNTH(expected, "=", index, alternativesRun)) == answer)
            return true;
    }
    return false;
}

bool isRightTypedValue(std::string_view recorded, std::string_view rightAnswer) {
    return recorded == UPPERTEXT(rightAnswer);
}

bool isRightPattern(std::string_view recorded, std::string_view rightAnswer) {
    return recorded == rightAnswer;
}

bool isRightAnswer(std::string_view answerType, std::string_view recorded,
                   std::string_view rightAnswer) {
    switch (answerKindOf(answerType)) {
    case AnswerKind::Text:
        return isRightTextAnswer(recorded, rightAnswer);
    case AnswerKind::Number:
    case AnswerKind::Date:
        return isRightTypedValue(recorded, rightAnswer);
    case AnswerKind::Choice:
    case AnswerKind::Order:
        return isRightPattern(recorded, rightAnswer);
    }
    // Reached only by a value outside the enumeration, since the cases cover all its kinds.
    return false;
}

} // namespace zolvaro
