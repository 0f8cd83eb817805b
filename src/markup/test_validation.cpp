// The checks of a test text, in the order the report lists their faults.
#include "markup/test_validation.h"

#include "markup/tagged_text.h"
#include "markup/text.h"
#include "markup/windows1251.h"

#include <algorithm>
#include <cmath>

namespace zolvaro {

// Checks a tagged test text and gathers its faults in one report. Header and scale come first, and
// a fault there ends the run with that single message, because the question loop relies on a
// usable announced count. Otherwise the questions are visited from 1 upwards through one index
// over the text, each appending its lines to the same report. An empty report means no fault was
// found; CONTRTEST stores the header in the global in either case.
std::string CTIT;

namespace {

const std::string lineBreak = "\r\n";

// The fault lines of one question's answer key (not empty).
void checkAnswerKey(const std::string& label, const std::string& key, std::string& report) {
    const auto add = [&](const std::string& message) { report += label + message + lineBreak; };
    const std::string rest = SUBTEXT(key, 2);
    switch (key.front()) {
    case 'S':
        if (rest.empty())
            add(" Отсутствует иноформация об ответе"_cp1251);
        return;
    case 'N':
        // Text that is no number also reads as 0, so a genuine zero is told apart by its leading
        // "0": "N0" passes, "Nabc" is reported.
        if (READNUMBER(rest) == 0 && !PREFIXEQUAL(rest, "0"))
            add(" N-тип не соответствует ответу"_cp1251);
        return;
    case 'D':
        if (READDATE(rest).isEmpty())
            add(" D-тип не соответствует ответу"_cp1251);
        return;
    case 'R':
        if (KEEPCHARS("123456789", rest).size() > 9)
            add(" R-тип не соответствует ответу"_cp1251);
        return;
    default:
        break;
    }
    // Any other key must consist of 0 and 1 only. The two checks after this one are independent,
    // so ten zeros yield both of their lines.
    if (key.find_first_not_of("01") != std::string::npos) {
        add(" Неверный формат ответа "_cp1251 + key);
        return;
    }
    if (key.find('1') == std::string::npos)
        add(" Отсутствует правильный ответ"_cp1251);
    if (key.size() > 9)
        add(" Установлено больше 9-ти вариантов"_cp1251);
}

void checkQuestion(const QuestionTagIndex& questions, long long k, std::string& report) {
    const std::string number = std::to_string(k);
    const std::string stretch = questions.stretch(k);
    if (stretch.empty()) {
        report += "  [QUE]" + number + " .... [QUE]" + number + lineBreak;
        return;
    }
    const std::string label = "Вопрос № "_cp1251 + number;
    const std::string key = EXTRTAGHTML(answerKeyTag, stretch, TagMode::Plain);
    if (key.empty()) {
        report += label + " Отсутствует ответ"_cp1251 + lineBreak;
        return;
    }
    checkAnswerKey(label, key, report);
    constexpr std::size_t shortestQuestionText = 30;
    // Counts bytes with the markup included: 29 are reported, 30 pass.
    if (EXTRTAGHTML(questionTextTag, stretch, TagMode::Markup).size() < shortestQuestionText)
        report += label + " Отсутствует содержание вопроса"_cp1251 + lineBreak;
}

// The first fault of header and scale, or the empty text.
std::string headerFault(const std::string& header, std::string_view text) {
    if (header.empty())
        return "Ошибка заголовка"_cp1251;
    if (TOKENCOUNT(header, ":") != 4)
        return "Неверное число параметров в заголовке"_cp1251;
    // Below one (0, negative, a fraction of one) no question can be asked.
    if (!(READNUMBER(TOKENNTH(header, ":", 2)) >= 1))
        return "Количество вопросов в заголовке =0"_cp1251;
    const std::string scale = EXTRTAGHTML(scaleTag, text, TagMode::Plain);
    if (scale.empty())
        return {};
    // Each scale item needs a nonzero number before its "=", so an item starting "0=" is a fault
    // too.
    for (const std::string& item : SPLITLIST(scale, ':')) {
        if (READNUMBER(TOKENNTH(item, "=", 1)) == 0)
            return "Ошибка описания результата"_cp1251;
    }
    return {};
}

} // namespace

ValidationResult validateTest(std::string_view text) {
    ValidationResult result;
    result.header = EXTRTAGHTML(headerTag, text, TagMode::Plain);
    result.report = headerFault(result.header, text);
    if (!result.report.empty())
        return result;
    const double announced = READNUMBER(TOKENNTH(result.header, ":", 2));
    // Bounds the loop by the text's size, whatever the header announces: 100 bytes announcing
    // 1000000 questions are checked up to number 51. The bound also keeps the cast below in range,
    // even for an infinite number.
    const double checkable = static_cast<double>(text.size() / 2 + 1);
    const auto count = static_cast<long long>(std::floor(std::min(announced, checkable)));
    const QuestionTagIndex questions(text);
    for (long long k = 1; k <= count; ++k)
        checkQuestion(questions, k, result.report);
    return result;
}

std::string CONTRTEST(std::string_view text) {
    ValidationResult result = validateTest(text);
    CTIT = std::move(result.header);
    return std::move(result.report);
}

} // namespace zolvaro
