// The HTML of the results report and its two SVG charts.
#include "results/results_report.h"

#include "markup/windows1251.h"

#include <algorithm>
#include <cstdio>

namespace zolvaro::results {

namespace {

// The report's own texts are the program's (Windows-1251); the page is UTF-8.
std::string own(const std::string& text) {
    return windows1251ToUtf8(text);
}

// 66.66 as "66,7": one decimal, a decimal comma, as the tables write it.
std::string oneDecimal(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    std::string result(text);
    std::replace(result.begin(), result.end(), '.', ',');
    return result;
}

std::string whole(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.0f", value);
    return text;
}

// Seconds as "m:ss".
std::string minutesAndSeconds(const std::string& secondsText) {
    int seconds = 0;
    if (secondsText.empty() || secondsText.find_first_not_of("0123456789") != std::string::npos ||
        secondsText.size() > 9)
        return secondsText;
    seconds = std::stoi(secondsText);
    char text[32];
    std::snprintf(text, sizeof text, "%d:%02d", seconds / 60, seconds % 60);
    return text;
}

constexpr int chartWidth = 720;
constexpr int labelWidth = 170;
constexpr int barRoom = chartWidth - labelWidth - 160;

// The grades chart: one vertical bar per grade, best first, its count on it.
std::string gradesChart(const ClassFigures& figures) {
    std::size_t largest = 1;
    for (const auto& [grade, count] : figures.grades)
        largest = std::max(largest, count);
    const int barWidth = 140, gap = 24, height = 160, top = 24, bottom = 40;
    const int width =
        std::max<int>(chartWidth / 2, int(figures.grades.size()) * (barWidth + gap) + gap);
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" role=\"img\" width=\"" +
                      std::to_string(width) + "\" height=\"" +
                      std::to_string(top + height + bottom) + "\" viewBox=\"0 0 " +
                      std::to_string(width) + " " + std::to_string(top + height + bottom) +
                      "\">\n<title>" + own("Оценки"_cp1251) + "</title>\n";
    svg += "<line x1=\"0\" y1=\"" + std::to_string(top + height) + "\" x2=\"" +
           std::to_string(width) + "\" y2=\"" + std::to_string(top + height) +
           "\" class=\"axis\"/>\n";
    int x = gap;
    for (const auto& [grade, count] : figures.grades) {
        const int barHeight = int(double(count) * height / double(largest) + 0.5);
        const int y = top + height - barHeight;
        const std::string label = grade.empty() ? own("без оценки"_cp1251) : escapedForHtml(grade);
        svg += "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" width=\"" +
               std::to_string(barWidth) + "\" height=\"" + std::to_string(barHeight) +
               "\" class=\"bar\"/>\n";
        svg += "<text x=\"" + std::to_string(x + barWidth / 2) + "\" y=\"" + std::to_string(y - 6) +
               "\" class=\"count\">" + std::to_string(count) + "</text>\n";
        svg += "<text x=\"" + std::to_string(x + barWidth / 2) + "\" y=\"" +
               std::to_string(top + height + 20) + "\" class=\"label\">" + label + "</text>\n";
        x += barWidth + gap;
    }
    svg += "</svg>\n";
    return svg;
}

// The questions chart: one horizontal bar per question, its length the share
// answered right, the hardest at the top, the share and the mean time beside.
std::string questionsChart(const ClassFigures& figures) {
    const int rowHeight = 26, top = 8;
    const int height = top * 2 + int(figures.questions.size()) * rowHeight;
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" role=\"img\" width=\"" +
                      std::to_string(chartWidth) + "\" height=\"" + std::to_string(height) +
                      "\" viewBox=\"0 0 " + std::to_string(chartWidth) + " " +
                      std::to_string(height) + "\">\n<title>" +
                      own("Доля верных ответов по вопросам"_cp1251) + "</title>\n";
    int y = top;
    for (const QuestionFigures& question : figures.questions) {
        const double share = question.shareRight();
        const int length = int(share * barRoom + 0.5);
        const std::string number = std::to_string(question.number);
        svg += "<text x=\"" + std::to_string(labelWidth - 10) + "\" y=\"" + std::to_string(y + 17) +
               "\" class=\"name\">" + own("Вопрос "_cp1251) + number + "</text>\n";
        svg += "<rect x=\"" + std::to_string(labelWidth) + "\" y=\"" + std::to_string(y + 4) +
               "\" width=\"" + std::to_string(barRoom) + "\" height=\"18\" class=\"track\"/>\n";
        svg += "<rect x=\"" + std::to_string(labelWidth) + "\" y=\"" + std::to_string(y + 4) +
               "\" width=\"" + std::to_string(length) + "\" height=\"18\" class=\"" +
               (share < 0.5 ? "bar hard" : "bar") + "\"/>\n";
        svg += "<text x=\"" + std::to_string(labelWidth + barRoom + 10) + "\" y=\"" +
               std::to_string(y + 17) + "\" class=\"value\">" + whole(share * 100) +
               own("% · "_cp1251) + whole(question.meanSeconds) + own(" с"_cp1251) + "</text>\n";
        y += rowHeight;
    }
    svg += "</svg>\n";
    return svg;
}

std::string figureRow(const std::string& caption, const std::string& value) {
    return "<tr><th>" + own(caption) + "</th><td>" + value + "</td></tr>\n";
}

constexpr std::string_view style =
    R"(body { font-family: "Liberation Sans", Arial, sans-serif; margin: 2em auto; max-width: 60em; color: #222; }
h1 { font-size: 1.6em; margin-bottom: 0.2em; }
h2 { font-size: 1.25em; border-bottom: 1px solid #ccc; padding-bottom: 0.2em; margin-top: 1.6em; }
table { border-collapse: collapse; }
table.figures th { text-align: left; font-weight: normal; padding: 0.2em 2em 0.2em 0; }
table.figures td { font-weight: bold; }
table.pupils { width: 100%; }
table.pupils th, table.pupils td { border-bottom: 1px solid #ddd; padding: 0.3em 0.6em; text-align: left; }
table.pupils td.number { text-align: right; }
table.pupils td.interrupted { color: #a33; font-weight: bold; }
svg text { font-family: "Liberation Sans", Arial, sans-serif; font-size: 13px; fill: #222; }
svg .bar { fill: #3c78b4; }
svg .bar.hard { fill: #c8553d; }
svg .track { fill: #eee; }
svg .axis { stroke: #888; }
svg .count, svg .label { text-anchor: middle; }
svg .name { text-anchor: end; }
.note { color: #666; }
@media print { body { margin: 0; } }
)";

} // namespace

std::string escapedForHtml(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (const char byte : text) {
        switch (byte) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        case '\'':
            escaped += "&#39;";
            break;
        default:
            escaped += byte;
        }
    }
    return escaped;
}

// A session's interruptions and the runner's downtime, marked so that the
// teacher sees them ("2, простой 0:45"); empty for a session in one go.
std::string interruptionCell(const SessionRow& row) {
    const std::string& times = row.interruptions();
    if (times.empty() || times == "0")
        return "<td></td>";
    return "<td class=\"interrupted\">" + escapedForHtml(times) + own(", простой "_cp1251) +
           escapedForHtml(minutesAndSeconds(row.downtime())) + "</td>";
}

std::string resultsReport(const ClassResults& results) {
    const ClassFigures figures = classFigures(results);
    const std::vector<std::string> titles = testTitles(results);
    const std::string title = titles.empty() ? std::string() : escapedForHtml(titles.front());
    std::string page = "<!DOCTYPE html>\n<html lang=\"ru\">\n<head>\n<meta charset=\"utf-8\">\n";
    page += "<title>" + own("Результаты теста"_cp1251) +
            (title.empty() ? "" : " " + own("«"_cp1251) + title + own("»"_cp1251)) +
            "</title>\n<style>\n" + std::string(style) + "</style>\n</head>\n<body>\n";
    page += "<h1>" + (title.empty() ? own("Результаты теста"_cp1251) : title) + "</h1>\n";

    page += "<section id=\"summary\">\n<h2>" + own("Класс"_cp1251) +
            "</h2>\n<table class=\"figures\">\n";
    page += figureRow("Сеансов"_cp1251, std::to_string(figures.sessions));
    page += figureRow("Средний процент"_cp1251, oneDecimal(figures.meanPercentage));
    page += figureRow("Медиана процента"_cp1251, oneDecimal(figures.medianPercentage));
    page +=
        "</table>\n<h3>" + own("Оценки"_cp1251) + "</h3>\n" + gradesChart(figures) + "</section>\n";

    page += "<section id=\"questions\">\n<h2>" +
            own("Вопросы: доля верных ответов и среднее время, самые трудные сверху"_cp1251) +
            "</h2>\n" + questionsChart(figures) + "</section>\n";

    page += "<section id=\"pupils\">\n<h2>" + own("Ученики"_cp1251) +
            "</h2>\n<table class=\"pupils\">\n<tr>";
    for (const std::string& caption :
         {"Фамилия И О"_cp1251, "Группа"_cp1251, "Дата"_cp1251, "Начало"_cp1251, "Верно"_cp1251,
          "Процент"_cp1251, "Оценка"_cp1251, "Время"_cp1251, "Перерывы"_cp1251})
        page += "<th>" + own(caption) + "</th>";
    page += "</tr>\n";
    for (const SessionRow* row : pupilOrder(results)) {
        page += "<tr><td>" + escapedForHtml(row->name()) + "</td><td>" +
                escapedForHtml(row->group()) + "</td><td>" + escapedForHtml(row->date()) +
                "</td><td>" + escapedForHtml(row->time()) + "</td><td class=\"number\">" +
                escapedForHtml(row->fields[6]) + " / " + escapedForHtml(row->fields[5]) +
                "</td><td class=\"number\">" + escapedForHtml(row->fields[9]) + "</td><td>" +
                escapedForHtml(row->grade()) + "</td><td class=\"number\">" +
                escapedForHtml(minutesAndSeconds(row->fields[11])) + "</td>" +
                interruptionCell(*row) + "</tr>\n";
    }
    page += "</table>\n";
    if (results.repeatedRows > 0)
        page += "<p class=\"note\">" + own("Повторные строки, учтённые один раз: "_cp1251) +
                std::to_string(results.repeatedRows) + "</p>\n";
    page += "</section>\n</body>\n</html>\n";
    return page;
}

} // namespace zolvaro::results
