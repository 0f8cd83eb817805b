// The summary lines and the captions of the result window.
#include "protocol/core/result_texts.h"

#include "markup/windows1251.h"
#include "protocol/core/protocol_filling.h"

namespace zolvaro {

namespace {

constexpr std::string_view lineBreak = "\r\n";

} // namespace

std::string summaryCountsLine(const SessionSummary& summary) {
    std::string line = " ";
    line.append("Верно"_cp1251).append(" - ").append(std::to_string(summary.right));
    line.append("   ").append("Неверно"_cp1251).append(" - ").append(std::to_string(summary.wrong));
    line.append("   ")
        .append("Осталось"_cp1251)
        .append(" - ")
        .append(std::to_string(summary.missed));
    return line;
}

std::string summaryPercentageLine(const SessionSummary& summary) {
    std::string line = " ";
    line.append("Процент"_cp1251).append(" - ");
    line.append(numberInWidth(wholePercentage(summary), 5)).append("%");
    return line;
}

std::string gradeCaption(std::string_view grade) {
    return std::string(" ").append("Оценка"_cp1251).append(" - ").append(grade);
}

ResultWindowTexts resultWindowTexts(const SessionSummary& summary) {
    ResultWindowTexts texts;
    texts.title = "Результат тестирования"_cp1251;
    texts.distributionHeading = "Распределение ответов"_cp1251;
    // The two lines joined by a line break, and every line break doubled,
    // which leaves an empty line between them.
    texts.distribution = summaryCountsLine(summary);
    texts.distribution.append(lineBreak).append(lineBreak).append(summaryPercentageLine(summary));
    texts.grade = gradeCaption(summary.grade);
    texts.okCaption = "Ok";
    return texts;
}

} // namespace zolvaro
