// Whether a recorded answer is right, for every kind of answer key.
//
// The runner keeps the first byte of a question's key as its answer type and
// the expected answer as its right answer (tagged_text.h). It records the
// user's answer as a text (the pressed buttons as "0"/"1", the typed text,
// the number written out with the key's decimals, the date as dd.mm.yyyy,
// the digits of the order labels) and asks here whether it is right. Refusing
// an empty answer ("Нет ответа !") happens before, in the runner.
#pragma once

#include <string_view>

namespace zolvaro {

enum class AnswerKind {
    Choice, // a digit, or any byte without a kind of its own
    Text,   // "S"
    Number, // "N"
    Date,   // "D"
    Order,  // "R"
};

// The kind of an answer type; the empty type is a choice key.
AnswerKind answerKindOf(std::string_view answerType);

// The typed text, trimmed and upper-cased, against the upper-cased right
// answer: byte for byte when it holds no "==", otherwise against each of its
// alternatives (the tokens of the "=" walk with run limit 2, trimmed). Latin
// and Cyrillic letters match in either case, except the letter io.
bool isRightTextAnswer(std::string_view typed, std::string_view rightAnswer);

// The number or date as recorded against the upper-cased right answer, byte
// for byte (a key not written the way the entry writes it never matches).
bool isRightTypedValue(std::string_view recorded, std::string_view rightAnswer);

// Choice and order answers: byte for byte against the right answer.
bool isRightPattern(std::string_view recorded, std::string_view rightAnswer);

// The rule of the answer type's kind.
bool isRightAnswer(std::string_view answerType, std::string_view recorded,
                   std::string_view rightAnswer);

} // namespace zolvaro
