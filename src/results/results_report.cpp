// The HTML of the results report and its two SVG charts.
#include "results/results_report.h"

#include "markup/windows1251.h"
#include "results/item_analysis.h"
#include "results/pupil_history.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <span>
#include <sstream>
#include <string_view>
#include <vector>

namespace zolvaro::results {

namespace {

// The report's own texts are the program's (Windows-1251); the page is UTF-8.
std::string own(const std::string& text) {
    // Fits the program's own literals and the texts of flagText and trendText. Names, groups,
    // titles and grades from the rows go through escapedForHtml or appendEscaped without this
    // conversion, since reading UTF-8 bytes as Windows-1251 would garble them.
    return windows1251ToUtf8(text);
}

// 66.66 as "66,7": one decimal, a decimal comma, as the tables write it.
std::string oneDecimal(double value) {
    // snprintf cuts the text at 31 characters and its end mark, which is ample for percentages,
    // attempts and seconds.
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    std::string result(text);
    // printf writes the locale's decimal sign. If that is already a comma, there is nothing to
    // replace and the result is the same.
    std::replace(result.begin(), result.end(), '.', ',');
    return result;
}

// A share (0.75) or a correlation with two decimals and a decimal comma
// ("0,75", "-0,12"); "—" for a figure that cannot be computed.
std::string twoDecimals(const std::optional<double>& value) {
    if (!value)
        return "\u2014";
    char text[32];
    // A small negative such as -0.004 would round to "-0,00", so anything closer to zero than
    // 0.005 is printed as plain zero. -0.12 is unaffected and gives "-0,12".
    std::snprintf(text, sizeof text, "%.2f", std::abs(*value) < 0.005 ? 0.0 : *value);
    std::string result(text);
    std::replace(result.begin(), result.end(), '.', ',');
    return result;
}

// Rounds to no decimals, so 66.66 gives "67". There is no decimal sign to turn into a comma, and
// the digits need no escaping.
std::string whole(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.0f", value);
    return text;
}

// Seconds as "m:ss".
std::string minutesAndSeconds(std::string_view secondsText) {
    int seconds = 0;
    // Text that is empty, holds anything but digits or is longer than nine characters is handed
    // back unchanged, so an odd value shows in the table as it was recorded. Callers must
    // therefore still escape the result. Nine digits are at most 999999999, which fits an int.
    if (secondsText.empty() ||
        secondsText.find_first_not_of("0123456789") != std::string_view::npos ||
        secondsText.size() > 9)
        return std::string(secondsText);
    // The result needs no check, because the test above has left digits that fit.
    std::from_chars(secondsText.data(), secondsText.data() + secondsText.size(), seconds);
    char text[32];
    // Minutes are not carried into hours: "125" gives "2:05" and "3700" gives "61:40".
    std::snprintf(text, sizeof text, "%d:%02d", seconds / 60, seconds % 60);
    return text;
}

// Widths of the questions chart in SVG units: 170 on the left for the names, 160 on the right for
// the share and the time, which leaves 720 - 170 - 160 = 390 for a full bar. The grades chart
// takes half of chartWidth as its least width.
constexpr int chartWidth = 720;
constexpr int labelWidth = 170;
constexpr int barRoom = chartWidth - labelWidth - 160;

// The opening of a bar chart `width` wide whose bars stand on an axis at
// `axis` from its top, `below` left for the labels under it, with its title.
std::string chartStart(int width, int axis, int below, const std::string& title) {
    // The same sizes go into width, height and viewBox, so one unit of the drawing is one CSS
    // pixel. The title is put in as given and has to be UTF-8 that needs no escaping. The svg
    // element is left open for the caller to close.
    const std::string total = std::to_string(axis + below);
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" role=\"img\" width=\"" +
           std::to_string(width) + "\" height=\"" + total + "\" viewBox=\"0 0 " +
           std::to_string(width) + " " + total + "\">\n<title>" + title + "</title>\n" +
           "<line x1=\"0\" y1=\"" + std::to_string(axis) + "\" x2=\"" + std::to_string(width) +
           "\" y2=\"" + std::to_string(axis) + "\" class=\"axis\"/>\n";
}

// The grades chart: one vertical bar per grade, best first, its count on it.
std::string gradesChart(const ClassFigures& figures) {
    // Starting from 1 keeps the division by it valid when there are no grades or all counts are
    // zero.
    std::size_t largest = 1;
    for (const auto& [grade, count] : figures.grades)
        largest = std::max(largest, count);
    const int barWidth = 140, gap = 24, height = 160, top = 24, bottom = 40;
    // Two grades need 2 * 164 + 24 = 352 and get the least width of 360; three need 3 * 164 + 24 =
    // 516 and widen the chart.
    const int width =
        std::max<int>(chartWidth / 2, int(figures.grades.size()) * (barWidth + gap) + gap);
    std::string svg = chartStart(width, top + height, bottom, own("Оценки"_cp1251));
    int x = gap;
    for (const auto& [grade, count] : figures.grades) {
        // Bars are scaled to the largest count, and adding 0.5 before the cut to int rounds to the
        // nearest unit. With a largest count of 7, a count of 3 gives 68.57 and so a bar 69 high.
        const int barHeight = int(double(count) * height / double(largest) + 0.5);
        // SVG measures y downwards, so a bar starts at what is left above it: 24 + 160 - 69 = 115,
        // and its foot is on the axis at 184.
        const int y = top + height - barHeight;
        // Grades are text from the rows, so they are escaped here. An empty grade keeps its bar
        // and is labelled as having none.
        const std::string label = grade.empty() ? own("без оценки"_cp1251) : escapedForHtml(grade);
        svg += "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" width=\"" +
               std::to_string(barWidth) + "\" height=\"" + std::to_string(barHeight) +
               "\" class=\"bar\"/>\n";
        // Six units above the bar; the tallest bar begins at 24, so its count stands at 18 and
        // stays inside the drawing.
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
    // Ten questions take 2 * 8 + 10 * 26 = 276 units. With no questions, an empty drawing 16 high
    // remains.
    const int height = top * 2 + int(figures.questions.size()) * rowHeight;
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" role=\"img\" width=\"" +
                      std::to_string(chartWidth) + "\" height=\"" + std::to_string(height) +
                      "\" viewBox=\"0 0 " + std::to_string(chartWidth) + " " +
                      std::to_string(height) + "\">\n<title>" +
                      own("Доля верных ответов по вопросам"_cp1251) + "</title>\n";
    int y = top;
    // Nothing is sorted here: the bars follow the order of figures.questions, so having the
    // hardest at the top depends on how classFigures fills it.
    for (const QuestionFigures& question : figures.questions) {
        const double share = question.shareRight();
        // A share of 0.75 gives 0.75 * 390 = 292.5, rounded to 293.
        const int length = int(share * barRoom + 0.5);
        const std::string number = std::to_string(question.number);
        svg += "<text x=\"" + std::to_string(labelWidth - 10) + "\" y=\"" + std::to_string(y + 17) +
               "\" class=\"name\">" + own("Вопрос "_cp1251) + number + "</text>\n";
        // The track is the full length of 390 and has to come before the bar, since SVG paints
        // later elements over earlier ones.
        svg += "<rect x=\"" + std::to_string(labelWidth) + "\" y=\"" + std::to_string(y + 4) +
               "\" width=\"" + std::to_string(barRoom) + "\" height=\"18\" class=\"track\"/>\n";
        // A share below one half gets the class that the style sheet colours differently; exactly
        // 0.5 stays an ordinary bar.
        svg += "<rect x=\"" + std::to_string(labelWidth) + "\" y=\"" + std::to_string(y + 4) +
               "\" width=\"" + std::to_string(length) + "\" height=\"18\" class=\"" +
               (share < 0.5 ? "bar hard" : "bar") + "\"/>\n";
        // The text starts at 170 + 390 + 10 = 570, past the end of a full bar, and reads like "75%
        // · 12 с". It repeats the share in digits, so the chart can be read without its colours.
        svg += "<text x=\"" + std::to_string(labelWidth + barRoom + 10) + "\" y=\"" +
               std::to_string(y + 17) + "\" class=\"value\">" + whole(share * 100) +
               own("% · "_cp1251) + whole(question.meanSeconds) + own(" с"_cp1251) + "</text>\n";
        y += rowHeight;
    }
    svg += "</svg>\n";
    return svg;
}

// The distribution of the percentages: one vertical bar per band of ten,
// its count above it. Drawn in black and grey, so that it prints readably.
std::string distributionChart(const TestFigures& test) {
    // As in the grades chart, at least 1, so that empty bands do not lead to a division by zero.
    std::size_t largest = 1;
    for (const std::size_t count : test.percentageBands)
        largest = std::max(largest, count);
    const int barWidth = 52, gap = 14, height = 140, top = 22, bottom = 40, left = 10;
    // With ten bands this is 10 + 10 * 66 = 670; the last gap serves as the right margin.
    const int width = left + int(test.percentageBands.size()) * (barWidth + gap);
    std::string svg =
        chartStart(width, top + height, bottom, own("Распределение процентов"_cp1251));
    int x = left;
    for (std::size_t band = 0; band < test.percentageBands.size(); ++band) {
        const std::size_t count = test.percentageBands[band];
        // The fullest band gets the whole height of 140, whatever its count, so bar heights
        // compare bands within one chart and not between two reports.
        const int barHeight = int(double(count) * height / double(largest) + 0.5);
        const int y = top + height - barHeight;
        svg += "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" width=\"" +
               std::to_string(barWidth) + "\" height=\"" + std::to_string(barHeight) +
               "\" class=\"bar\"/>\n";
        svg += "<text x=\"" + std::to_string(x + barWidth / 2) + "\" y=\"" + std::to_string(y - 6) +
               "\" class=\"count\">" + std::to_string(count) + "</text>\n";
        // Band 3 is labelled "30–40". Neighbouring labels share a number, and the notes at the end
        // of the page say which band a boundary belongs to.
        svg += "<text x=\"" + std::to_string(x + barWidth / 2) + "\" y=\"" +
               std::to_string(top + height + 18) + "\" class=\"label\">" +
               std::to_string(band * 10) + own("–"_cp1251) + std::to_string(band * 10 + 10) +
               "</text>\n";
        x += barWidth + gap;
    }
    // The caption stands 36 below the axis, under the band labels at 18, and within the 40 units
    // that chartStart was given for the space below.
    svg += "<text x=\"" + std::to_string(width / 2) + "\" y=\"" +
           std::to_string(top + height + 36) + "\" class=\"label\">" +
           own("процент, число сеансов над столбцом"_cp1251) + "</text>\n</svg>\n";
    return svg;
}

// The caption is converted from Windows-1251, but the value is inserted as it is. It must
// therefore be UTF-8 that needs no escaping, as the formatted numbers and the dash are.
std::string figureRow(const std::string& caption, const std::string& value) {
    return "<tr><th>" + own(caption) + "</th><td>" + value + "</td></tr>\n";
}

// Both pages carry this sheet, so it also holds the history's rules. The class names are tied to
// the strings in the functions that write charts and tables and have to be changed together. In
// print, one rule outlines both kinds of bar in grey and the next, equally specific, turns hard
// bars black, so their order matters. Elements with the class keep are not split between sheets,
// and groups after the first start a new one.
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
table.analysis, table.distractors { margin: 0.4em 0 1em; }
table.analysis th, table.analysis td, table.distractors th, table.distractors td { border-bottom: 1px solid #ddd; padding: 0.25em 0.5em; text-align: right; }
table.analysis th, table.distractors th { font-weight: normal; color: #444; vertical-align: bottom; }
table.analysis td.flags, table.analysis th.flags { text-align: left; }
td.flags { font-weight: bold; }
table.distractors td.mark { text-align: left; font-weight: bold; }
table.distractors caption { text-align: left; font-weight: bold; padding: 0.4em 0 0.2em; }
table.history th, table.history td { border-bottom: 1px solid #ddd; padding: 0.25em 0.6em; text-align: left; }
table.history td.number { text-align: right; }
section.group h2 { margin-top: 1em; }
h3.pupil { font-size: 1.05em; margin: 1.2em 0 0.2em; }
.note { color: #666; }
#notes p, #notes li { font-size: 0.9em; }
thead { display: table-header-group; }
@page { size: A4; margin: 15mm 12mm; }
@media print {
  body { margin: 0; max-width: none; color: #000; font-size: 10pt; }
  h2, h3 { break-after: avoid; page-break-after: avoid; }
  tr, svg, .keep { break-inside: avoid; page-break-inside: avoid; }
  section.group + section.group { break-before: page; page-break-before: always; }
  svg .bar, svg .bar.hard { fill: #888; stroke: #000; stroke-width: 1; }
  svg .bar.hard { fill: #000; }
  svg .track { fill: #fff; stroke: #000; stroke-width: 0.5; }
  svg .axis { stroke: #000; }
  svg text { fill: #000; }
  table.pupils td.interrupted { color: #000; }
  .note { color: #000; }
}
)";

// Appends `text` to `page` with the five characters HTML gives a meaning
// escaped.
void appendEscaped(std::string& page, std::string_view text) {
    // Going byte by byte is right for UTF-8, because the bytes of a multi-byte character are all
    // 0x80 or above and cannot equal one of these five. A single pass also keeps the ampersand of
    // an entity just written from being escaped again.
    for (const char byte : text) {
        switch (byte) {
        case '&':
            page += "&amp;";
            break;
        case '<':
            page += "&lt;";
            break;
        case '>':
            page += "&gt;";
            break;
        case '"':
            page += "&quot;";
            break;
        case '\'':
            page += "&#39;";
            break;
        default:
            page += byte;
        }
    }
}

// Appends the table row of one session in the list of pupils to `page`:
// name, group, date, start, right of asked, percentage, grade, time, and
// the interruptions with the runner's downtime, marked so that the teacher
// sees them ("2, простой 0:45"; empty for a session in one go).
void appendPupilRow(std::string& page, std::span<const std::string_view> fields) {
    // The fields are addressed by their place in the row, in the layout that sessionColumns asks
    // for, and index 14 is the highest one read, so the span needs at least fifteen. A change to
    // the order of the columns has to be followed here, and the cells must match the nine headings
    // in writeResultsReport.
    page += "<tr><td>";
    // The name and the group come first on the page, although they follow the date and the start
    // in the row.
    appendEscaped(page, fields[2]);
    page += "</td><td>";
    appendEscaped(page, fields[3]);
    page += "</td><td>";
    appendEscaped(page, fields[0]);
    page += "</td><td>";
    appendEscaped(page, fields[1]);
    page += "</td><td class=\"number\">";
    // Right answers are field 6 and asked questions field 5, so the indices run backwards to give
    // "7 / 10".
    appendEscaped(page, fields[6]);
    page += " / ";
    appendEscaped(page, fields[5]);
    page += "</td><td class=\"number\">";
    appendEscaped(page, fields[9]);
    page += "</td><td>";
    appendEscaped(page, fields[10]);
    page += "</td><td class=\"number\">";
    // Escaped although it is usually digits, because minutesAndSeconds hands back text it cannot
    // read as seconds.
    appendEscaped(page, minutesAndSeconds(fields[11]));
    page += "</td>";
    const std::string_view times = fields[13];
    // The count is compared as text and not parsed; an empty field and "0" both mean a session
    // without a break. The empty cell is still written, so that the row has as many cells as the
    // heading.
    if (times.empty() || times == "0") {
        page += "<td></td>";
    } else {
        page += "<td class=\"interrupted\">";
        appendEscaped(page, times);
        // Static, so the conversion is done once and not again for later rows.
        static const std::string downtime = own(", простой "_cp1251);
        page += downtime;
        appendEscaped(page, minutesAndSeconds(fields[14]));
        page += "</td>";
    }
    page += "</tr>\n";
}

// Writes `page` to `output` once it is large, and empties it.
void writeOnceLarge(std::string& page, std::ostream& output) {
    // Called after each finished row or pupil, so the buffer holds little more than 64 KiB plus
    // one such piece, however long the list is.
    if (page.size() < 64 * 1024)
        return;
    output.write(page.data(), std::streamsize(page.size()));
    // Emptying usually keeps the allocated memory, so the next rows can be appended without
    // growing the string again.
    page.clear();
}

// Writes whatever is left, whatever its size. Both pages end with it, since their last part is
// usually too short for writeOnceLarge. Failures show in the state of the stream, which is not
// examined here.
void writeAll(std::string& page, std::ostream& output) {
    output.write(page.data(), std::streamsize(page.size()));
    page.clear();
}

// The page's head and its first heading.
std::string pageStart(const std::string& pageTitle, const std::string& heading) {
    // Both texts are inserted unchanged, so callers pass them converted and escaped. The charset
    // named here is what requires the rest of the page to be UTF-8. The body is left open, and the
    // writers of the two pages close it.
    return "<!DOCTYPE html>\n<html lang=\"ru\">\n<head>\n<meta charset=\"utf-8\">\n<title>" +
           pageTitle + "</title>\n<style>\n" + std::string(style) + "</style>\n</head>\n<body>\n" +
           "<h1>" + heading + "</h1>\n";
}

// Joins the flags in the order they are stored, with a comma between two of them; without flags
// the text is empty and so is the cell.
std::string flagsOf(const ItemFigures& item) {
    std::string text;
    for (const ItemFlag flag : item.flags)
        text += (text.empty() ? "" : ", ") + own(flagText(flag));
    return text;
}

// Does not escape: callers pass numbers already formatted or texts that own has converted.
std::string cell(const std::string& value) {
    return "<td>" + value + "</td>";
}

// The test as a whole: its reliability, the error of measurement and the
// distribution of the percentages.
std::string testSection(const TestFigures& test) {
    // The method changes the caption alone; the coefficient is taken from the same field for both.
    const bool kuderRichardson = test.method == ReliabilityMethod::KuderRichardson20;
    std::string section = "<section id=\"test\">\n<h2>" + own("Тест в целом"_cp1251) +
                          "</h2>\n<table class=\"figures\">\n";
    section += figureRow(kuderRichardson ? "Надёжность (KR-20)"_cp1251
                                         : "Надёжность (альфа Кронбаха)"_cp1251,
                         twoDecimals(test.reliability));
    // oneDecimal takes a plain number, so a missing value is turned into the dash here, while
    // twoDecimals does that itself.
    section += figureRow("Стандартное отклонение, процентных пунктов"_cp1251,
                         test.standardDeviation ? oneDecimal(*test.standardDeviation)
                                                : std::string("\u2014"));
    section +=
        figureRow("Стандартная ошибка измерения, процентных пунктов"_cp1251,
                  test.standardError ? oneDecimal(*test.standardError) : std::string("\u2014"));
    section += "</table>\n";
    // Explains the dash in the first row by listing the conditions that a coefficient needs.
    if (!test.reliability)
        section += "<p class=\"note\">" +
                   own("Надёжность не вычисляется: нужно не меньше двух учеников и двух "
                       "вопросов, разброс баллов и, когда вопросы заданы не всем, каждая пара "
                       "вопросов, заданная вместе хотя бы двоим."_cp1251) +
                   "</p>\n";
    section += "<h3>" + own("Распределение процентов"_cp1251) + "</h3>\n<div class=\"keep\">" +
               distributionChart(test) + "</div>\n</section>\n";
    return section;
}

// Per question: the table of its figures and flags.
std::string analysisSection(const ItemAnalysis& analysis) {
    std::string section = "<section id=\"analysis\">\n<h2>" + own("Анализ вопросов"_cp1251) +
                          "</h2>\n<table class=\"analysis\">\n<thead><tr>";
    // These eleven captions and the one for the flags stand in the order of the cells written
    // below; adding or moving a column means changing both places.
    for (const std::string& caption :
         {"Вопрос"_cp1251, "Задан"_cp1251, "Верно"_cp1251, "Лёгкость"_cp1251, "Верхние 27 %"_cp1251,
          "Нижние 27 %"_cp1251, "Различение"_cp1251, "Точечно-бисериальная"_cp1251,
          "Попыток в среднем"_cp1251, "Секунд в среднем"_cp1251, "Медиана секунд"_cp1251})
        section += "<th>" + own(caption) + "</th>";
    section += "<th class=\"flags\">" + own("Замечания"_cp1251) + "</th></tr></thead>\n<tbody>\n";
    for (const ItemFigures& item : analysis.items) {
        // The shares and correlations go through twoDecimals, which shows a dash where there is no
        // figure; attempts and seconds are plain numbers with one decimal.
        section += "<tr>" + cell(std::to_string(item.number)) + cell(std::to_string(item.asked)) +
                   cell(std::to_string(item.right)) + cell(twoDecimals(item.facility)) +
                   cell(twoDecimals(item.upperFacility)) + cell(twoDecimals(item.lowerFacility)) +
                   cell(twoDecimals(item.discrimination)) + cell(twoDecimals(item.pointBiserial)) +
                   cell(oneDecimal(item.meanAttempts)) + cell(oneDecimal(item.meanSeconds)) +
                   cell(oneDecimal(item.medianSeconds)) + "<td class=\"flags\">" + flagsOf(item) +
                   "</td></tr>\n";
    }
    section += "</tbody>\n</table>\n";

    // Becomes true at the first question that has a table of options, so the subheading is written
    // once, and not at all for a test without such questions.
    bool anyChoice = false;
    for (const ItemFigures& item : analysis.items) {
        if (!item.distractors)
            continue;
        if (!anyChoice)
            section += "<h3>" + own("Варианты ответов вопросов с выбором"_cp1251) + "</h3>\n";
        anyChoice = true;
        const DistractorTable& table = *item.distractors;
        section += "<table class=\"distractors keep\">\n<caption>" + own("Вопрос "_cp1251) +
                   std::to_string(item.number) + own(": ответили "_cp1251) +
                   std::to_string(table.answered) +
                   (table.key.empty() ? own(", ключ неизвестен (верных ответов нет)"_cp1251)
                                      : std::string()) +
                   "</caption>\n<thead><tr>";
        for (const std::string& caption : {"Вариант"_cp1251, "В ключе"_cp1251, "Выбрали"_cp1251,
                                           "Из верхних"_cp1251, "Из нижних"_cp1251})
            section += "<th>" + own(caption) + "</th>";
        section += "<th></th></tr></thead>\n<tbody>\n";
        for (std::size_t option = 0; option < table.options.size(); ++option) {
            const OptionFigures& figures = table.options[option];
            // There is room for one mark, and the later test wins: if both were set, the one about
            // strong pupils would be shown. With neither, the cell stays empty.
            std::string mark;
            if (figures.nobodyChose)
                mark = own("никто не выбрал"_cp1251);
            if (figures.strongestChoseWrongly)
                mark = own("сильные выбирают ошибочно"_cp1251);
            // Options are stored from 0 and shown from 1, so index 2 appears as option 3.
            section += "<tr>" + cell(std::to_string(option + 1)) +
                       cell(figures.inKey ? own("да"_cp1251) : std::string()) +
                       cell(std::to_string(figures.pressed)) +
                       cell(std::to_string(figures.pressedByUpper)) +
                       cell(std::to_string(figures.pressedByLower)) + "<td class=\"mark\">" + mark +
                       "</td></tr>\n";
        }
        section += "</tbody>\n</table>\n";
    }
    section += "</section>\n";
    return section;
}

// How each figure is computed and what its flags' thresholds are.
std::string notesSection() {
    // The group share and the thresholds are taken from the constants, so the notes follow a
    // change to them. The headings in analysisSection spell out 27 % as fixed text and have to be
    // changed along with extremeGroupShare. A share of 0.27 is printed here as "27".
    const auto percent = [](double share) { return whole(share * 100); };
    // Written with the function that fills the table, so a reader can compare a threshold with a
    // cell digit for digit.
    const std::string twoDigits[] = {twoDecimals(tooEasyFacility), twoDecimals(tooHardFacility),
                                     twoDecimals(weakDiscrimination)};
    // Adjacent literals are joined before the suffix applies, so one _cp1251 after the last piece
    // covers the whole sentence. A number between two sentences breaks the chain, and each part
    // then needs its own suffix and its own call of own.
    return "<section id=\"notes\">\n<h2>" + own("Как считаются числа"_cp1251) +
           "</h2>\n<ul>\n<li>" +
           own("Лёгкость вопроса: доля верных ответов среди тех, кому он был задан. "
               "Вопрос, заданный не всем, считается только по тем, кому задан."_cp1251) +
           "</li>\n<li>" +
           own("Балл ученика: доля верных ответов среди заданных ему вопросов. Верхние и "
               "нижние группы: "_cp1251) +
           percent(extremeGroupShare) +
           own(" % учеников с наибольшими и наименьшими баллами среди тех, кому задан вопрос "
               "(не меньше одного; при равных баллах по порядку строк). Различение: лёгкость "
               "в верхней группе минус лёгкость в нижней."_cp1251) +
           "</li>\n<li>" +
           own("Точечно-бисериальная корреляция: коэффициент корреляции Пирсона ответа на "
               "вопрос (верно 1, иначе 0) с долей верных ответов ученика на остальные "
               "заданные ему вопросы."_cp1251) +
           "</li>\n<li>" +
           own("Надёжность: KR-20 (Кьюдер — Ричардсон), когда каждому заданы все вопросы; "
               "иначе альфа Кронбаха по ковариациям каждой пары вопросов среди учеников, "
               "которым заданы оба. Дисперсии делятся на число учеников. Стандартная ошибка "
               "измерения: стандартное отклонение суммарного балла, умноженное на корень из "
               "(1 - надёжность), в процентных пунктах всего теста."_cp1251) +
           "</li>\n<li>" +
           own("Распределение процентов: число сеансов в каждом промежутке по 10 процентов; "
               "промежуток включает нижнюю границу, 100 % — в последнем. Прерванные сеансы "
               "считаются как обычные, как их записала таблица; испорченные строки, которые "
               "не удалось прочитать, не считаются нигде, их число указано вверху."_cp1251) +
           "</li>\n<li>" + own("Замечания: «слишком лёгкий» — лёгкость не меньше "_cp1251) +
           twoDigits[0] + own("; «слишком трудный» — не больше "_cp1251) + twoDigits[1] +
           own("; «не различает» — различение от 0 до "_cp1251) + twoDigits[2] +
           own("; «вероятно, неверный ключ» — различение меньше 0: слабые отвечают верно "
               "чаще сильных. Замечания ставятся, когда вопрос задан не меньше чем "_cp1251) +
           std::to_string(fewestAskedForFlags) + own(" ученикам."_cp1251) + "</li>\n<li>" +
           own("Варианты вопросов с выбором считаются по записанным ответам (нажатые кнопки). "
               "Ключ — ответ, чаще всех засчитанный верным. «Никто не выбрал» — вариант не "
               "нажал никто; «сильные выбирают ошибочно» — вариант не из ключа нажали в "
               "верхней группе больше, чем в нижней."_cp1251) +
           "</li>\n</ul>\n</section>\n";
}

} // namespace

// The reserved size is the least the result can have, as a byte is either kept or replaced by a
// longer entity; text with such characters may make the string grow.
std::string escapedForHtml(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    appendEscaped(escaped, text);
    return escaped;
}

// Computes the figures first, then builds the page in one string from top to bottom. Nothing
// reaches the stream until the list of pupils, where the string is first written out and emptied
// as it grows. The sections before that list are thus held in memory whole, and their size depends
// on the number of questions and grades and not on the number of sessions.
void writeResultsReport(const ClassResults& results, std::ostream& output) {
    const ClassFigures figures = classFigures(results);
    const ItemAnalysis analysis = itemAnalysis(results);
    // The first title stands for the whole report. If there is none, or it is empty, the browser
    // title and the heading both fall back to the general words. Escaping it once here serves both
    // places.
    const std::vector<std::string> titles = testTitles(results);
    const std::string title = titles.empty() ? std::string() : escapedForHtml(titles.front());
    std::string page =
        pageStart(own("Результаты теста"_cp1251) +
                      (title.empty() ? "" : " " + own("«"_cp1251) + title + own("»"_cp1251)),
                  title.empty() ? own("Результаты теста"_cp1251) : title);

    page += "<section id=\"summary\">\n<h2>" + own("Класс"_cp1251) +
            "</h2>\n<table class=\"figures\">\n";
    page += figureRow("Сеансов"_cp1251, std::to_string(figures.sessions));
    page += figureRow("Средний процент"_cp1251, oneDecimal(figures.meanPercentage));
    page += figureRow("Медиана процента"_cp1251, oneDecimal(figures.medianPercentage));
    // The counts of interrupted sessions and of unreadable rows come from itemAnalysis, while the
    // figures above them come from classFigures.
    page +=
        figureRow("Прерванных сеансов"_cp1251, std::to_string(analysis.test.interruptedSessions));
    page += figureRow("Испорченных строк (не прочитаны)"_cp1251,
                      std::to_string(analysis.test.unreadableRows));
    page += "</table>\n<h3>" + own("Оценки"_cp1251) + "</h3>\n<div class=\"keep\">" +
            gradesChart(figures) + "</div>\n</section>\n";

    page += testSection(analysis.test);

    page += "<section id=\"questions\">\n<h2>" +
            own("Вопросы: доля верных ответов и среднее время, самые трудные сверху"_cp1251) +
            "</h2>\n" + questionsChart(figures) + "</section>\n";

    page += analysisSection(analysis);

    page += "<section id=\"pupils\">\n<h2>" + own("Ученики"_cp1251) +
            "</h2>\n<table class=\"pupils\">\n<thead><tr>";
    for (const std::string& caption :
         {"Фамилия И О"_cp1251, "Группа"_cp1251, "Дата"_cp1251, "Начало"_cp1251, "Верно"_cp1251,
          "Процент"_cp1251, "Оценка"_cp1251, "Время"_cp1251, "Перерывы"_cp1251})
        page += "<th>" + own(caption) + "</th>";
    page += "</tr></thead>\n";
    // Declared outside the loop, so that its storage can serve one row after another.
    std::vector<std::string_view> fields;
    for (const SessionRow* row : pupilOrder(results)) {
        // Refills the views for this row; they are used at once by appendPupilRow and not kept
        // past this step.
        row->fieldsInto(fields, sessionColumns);
        appendPupilRow(page, fields);
        // May write out in the middle of the table, so a reader of the stream sees unfinished HTML
        // until the function has returned.
        writeOnceLarge(page, output);
    }
    page += "</table>\n";
    // The note appears only if rows were repeated, unlike the count of unreadable rows, which is
    // shown even when it is 0.
    if (results.repeatedRows > 0)
        page += "<p class=\"note\">" + own("Повторные строки, учтённые один раз: "_cp1251) +
                std::to_string(results.repeatedRows) + "</p>\n";
    page += "</section>\n";
    page += notesSection();
    page += "</body>\n</html>\n";
    // Has to come last, or the end of the page, with its notes and closing tags, would stay in the
    // string.
    writeAll(page, output);
}

// Collects the streamed page in memory, so the string has the same bytes as writeResultsReport
// sends to a stream.
std::string resultsReport(const ClassResults& results) {
    std::ostringstream page;
    writeResultsReport(results, page);
    // Calling str on an rvalue lets the library, from C++20 on, move the text out instead of
    // copying a page that may be large.
    return std::move(page).str();
}

// Builds its page in the same way as the report: a growing string that is written out between
// pupils, then the notes and the rest. Groups, pupils and entries appear in the order
// pupilHistories gives, and without any of them the page still has its heading and notes.
void writeHistoryReport(const ClassResults& results, std::ostream& output) {
    std::string page = pageStart(own("История учеников"_cp1251), own("История учеников"_cp1251));
    for (const GroupHistory& group : pupilHistories(results)) {
        // Pupils without a group name are still listed, under a heading that says so.
        page += "<section class=\"group\">\n<h2>" + own("Группа "_cp1251) +
                (group.group.empty() ? own("без названия"_cp1251) : escapedForHtml(group.group)) +
                "</h2>\n";
        for (const PupilHistory& pupil : group.pupils) {
            // The trend is optional, and without it the heading is the name alone. printf writes a
            // minus but no plus, so the plus is added for a rise: 2.34 gives "+2,3" and -1.5 gives
            // "-1,5". The div keeps the heading with its table in print.
            page += "<div class=\"keep\">\n<h3 class=\"pupil\">" + escapedForHtml(pupil.name) +
                    (pupil.trend ? own(": "_cp1251) + own(trendText(*pupil.trend)) + " (" +
                                       (*pupil.trend > 0 ? "+" : "") + oneDecimal(*pupil.trend) +
                                       own(" п. за тест)"_cp1251)
                                 : std::string()) +
                    "</h3>\n<table class=\"history\">\n<thead><tr>";
            for (const std::string& caption :
                 {"Дата"_cp1251, "Тест"_cp1251, "Процент"_cp1251, "Оценка"_cp1251})
                page += "<th>" + own(caption) + "</th>";
            page += "</tr></thead>\n<tbody>\n";
            for (const HistoryEntry& entry : pupil.entries) {
                page += "<tr><td>";
                // Date, title and grade are text and are escaped; the percentage is a formatted
                // number and is appended directly.
                appendEscaped(page, entry.date);
                page += "</td><td>";
                appendEscaped(page, entry.title);
                page += "</td><td class=\"number\">";
                page += oneDecimal(entry.percentage);
                page += "</td><td>";
                appendEscaped(page, entry.grade);
                page += "</td></tr>\n";
            }
            page += "</tbody>\n</table>\n</div>\n";
            // Checked once per pupil, after the div is closed, and not for every entry.
            writeOnceLarge(page, output);
        }
        page += "</section>\n";
    }
    // Both limits come from one constant. The signs are part of the fixed text around it, so
    // trendThreshold has to be positive for the sentence to read correctly.
    page += "<section id=\"notes\">\n<p>" +
            own("Тренд: наклон прямой, проведённой по процентам ученика методом наименьших "
                "квадратов, в процентных пунктах за тест (тесты по порядку дат). «Растёт» — "
                "не меньше +"_cp1251) +
            oneDecimal(trendThreshold) + own(", «падает» — не больше -"_cp1251) +
            oneDecimal(trendThreshold) + own(", иначе «ровно»."_cp1251) +
            "</p>\n</section>\n</body>\n</html>\n";
    writeAll(page, output);
}

// The same wrapper as resultsReport, for callers that want the history page as one string.
std::string historyReport(const ClassResults& results) {
    std::ostringstream page;
    writeHistoryReport(results, page);
    return std::move(page).str();
}

} // namespace zolvaro::results
