// Reading, merging and summing up results tables.
#include "results/class_results.h"

#include "markup/windows1251.h"
#include "protocol/core/results_table.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <set>
#include <tuple>

namespace zolvaro::results {

namespace {

constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

// One record of a table's text as RFC 4180 reads it with ";" between
// fields: its fields, where the next record begins and the number of the
// line it began on. `fields` is nothing when a quote is left open at the end
// of the text; `next` is then the start of the line after the record's
// first, where reading takes up again. A record of no bytes (an empty line)
// has no fields.
struct RecordReading {
    std::optional<std::vector<std::string>> fields;
    std::size_t next = 0;
    bool empty = false;
};

RecordReading readRecord(std::string_view text, std::size_t at) {
    const std::size_t start = at;
    std::vector<std::string> fields(1);
    bool quoted = false;
    bool lineHasContent = false;
    for (; at < text.size(); ++at) {
        const char byte = text[at];
        if (quoted) {
            if (byte != '"')
                fields.back() += byte;
            else if (at + 1 < text.size() && text[at + 1] == '"')
                fields.back() += text[++at];
            else
                quoted = false;
            continue;
        }
        switch (byte) {
        case '"':
            quoted = true;
            lineHasContent = true;
            break;
        case ';':
            fields.emplace_back();
            lineHasContent = true;
            break;
        case '\r':
            if (at + 1 < text.size() && text[at + 1] == '\n')
                break;
            fields.back() += byte;
            lineHasContent = true;
            break;
        case '\n':
            return {std::move(fields), at + 1, !lineHasContent};
        default:
            fields.back() += byte;
            lineHasContent = true;
        }
    }
    if (quoted) {
        const std::size_t lineEnd = text.find('\n', start);
        return {std::nullopt, lineEnd == std::string_view::npos ? text.size() : lineEnd + 1, false};
    }
    return {std::move(fields), text.size(), !lineHasContent};
}

// The number of line breaks in `text` from `from` up to `to`.
std::size_t lineBreaksBetween(std::string_view text, std::size_t from, std::size_t to) {
    return std::size_t(
        std::count(text.begin() + std::ptrdiff_t(from), text.begin() + std::ptrdiff_t(to), '\n'));
}

// The first fields of every results table's header, as the runner writes
// them (UTF-8): fifteen; an earlier table has the first twelve.
const std::vector<std::string>& ownHeader() {
    static const std::vector<std::string> header = [] {
        const std::string line = resultsTableHeader(0).substr(byteOrderMark.size());
        return readRecord(line, 0).fields.value();
    }();
    return header;
}

// Whether `fields` begin with the table's own header fields; an earlier
// header gets the three it lacks.
bool takeOwnHeader(std::vector<std::string>& fields) {
    const std::vector<std::string>& own = ownHeader();
    if (fields.size() < earlierSessionColumns ||
        !std::equal(own.begin(), own.begin() + earlierSessionColumns, fields.begin()))
        return false;
    if (fields.size() < sessionColumns ||
        !std::equal(own.begin() + earlierSessionColumns, own.end(),
                    fields.begin() + earlierSessionColumns))
        fields.insert(fields.begin() + earlierSessionColumns, own.begin() + earlierSessionColumns,
                      own.end());
    return true;
}

// Whether `fields` are a row of either form; a row of an earlier table gets
// its three missing fields, empty.
bool takeRow(std::vector<std::string>& fields) {
    const auto fits = [&](std::size_t columns) {
        return fields.size() >= columns && (fields.size() - columns) % questionColumns == 0;
    };
    if (fits(sessionColumns))
        return true;
    if (!fits(earlierSessionColumns))
        return false;
    fields.insert(fields.begin() + earlierSessionColumns, sessionColumns - earlierSessionColumns,
                  std::string());
    return true;
}

std::string lineText(std::size_t line) {
    return "строка "_cp1251 + std::to_string(line) + ": "_cp1251;
}

// "dd.mm.yyyy" as "yyyymmdd", so that dates compare in their order; any
// other text as it is.
std::string sortableDate(const std::string& date) {
    if (date.size() != 10 || date[2] != '.' || date[5] != '.')
        return date;
    return date.substr(6, 4) + date.substr(3, 2) + date.substr(0, 2);
}

} // namespace

double SessionRow::percentage() const {
    std::string text = fields[percentageColumn];
    std::replace(text.begin(), text.end(), ',', '.');
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() ? value : 0;
}

TableReading readResultsTable(std::string_view bytes) {
    const bool marked = bytes.substr(0, byteOrderMark.size()) == byteOrderMark;
    const std::string_view text = marked ? bytes.substr(byteOrderMark.size()) : bytes;
    // The header: the first record that is not empty.
    RecordReading header;
    std::size_t at = 0;
    do {
        header = readRecord(text, at);
        at = header.next;
    } while (header.empty && at < text.size());
    const bool ownHeaderFound = header.fields && !header.empty && takeOwnHeader(*header.fields);
    if (!ownHeaderFound && !marked)
        return {std::nullopt,
                "это не таблица результатов: файл не начинается с метки UTF-8"_cp1251,
                {}};
    if (!ownHeaderFound)
        return {std::nullopt,
                header.fields ? "это не таблица результатов: заголовок не тот"_cp1251
                              : "это не таблица результатов: кавычка не закрыта"_cp1251,
                {}};
    ResultsTable table;
    table.header = std::move(*header.fields);
    std::vector<std::string> badRows;
    std::size_t line = 1 + lineBreaksBetween(text, 0, at);
    while (at < text.size()) {
        const std::size_t recordStart = at;
        const std::size_t recordLine = line;
        RecordReading record = readRecord(text, at);
        line += lineBreaksBetween(text, at, record.next);
        at = record.next;
        if (record.empty)
            continue;
        if (!record.fields) {
            badRows.push_back(lineText(recordLine) + "кавычка не закрыта"_cp1251);
            continue;
        }
        std::vector<std::string>& fields = *record.fields;
        if (!takeRow(fields)) {
            badRows.push_back(lineText(recordLine) + "полей "_cp1251 +
                              std::to_string(fields.size()) +
                              ", а должно быть 15 (или 12) и по 5 на каждый вопрос"_cp1251);
            // A quote opened by mistake may have swallowed the rows after
            // it: reading takes up again on the record's second line.
            const std::size_t lineEnd = text.find('\n', recordStart);
            if (lineEnd != std::string_view::npos && lineEnd + 1 < at) {
                at = lineEnd + 1;
                line = recordLine + 1;
            }
            continue;
        }
        // The apostrophe the runner put in front of a field a spreadsheet
        // would take for a formula comes off again.
        for (std::string& field : fields)
            if (field.starts_with('\'') && isTakenForAFormula(std::string_view(field).substr(1)))
                field.erase(0, 1);
        table.rows.push_back({std::move(fields)});
    }
    return {std::move(table), {}, std::move(badRows)};
}

ClassResults mergeTables(const std::vector<ResultsTable>& tables) {
    ClassResults results;
    std::set<std::vector<std::string>> seen;
    std::set<std::string> identifiers;
    for (const ResultsTable& table : tables) {
        if (table.header.size() > results.header.size())
            results.header = table.header;
        for (const SessionRow& row : table.rows) {
            const bool first = row.identifier().empty()
                                   ? seen.insert(row.fields).second
                                   : identifiers.insert(row.identifier()).second;
            if (first)
                results.rows.push_back(row);
            else
                ++results.repeatedRows;
        }
    }
    if (results.header.empty())
        results.header = ownHeader();
    // The keys made once, not at every comparison.
    std::vector<std::pair<std::string, std::size_t>> keys;
    keys.reserve(results.rows.size());
    for (std::size_t at = 0; at < results.rows.size(); ++at) {
        const SessionRow& row = results.rows[at];
        keys.emplace_back(sortableDate(row.date()) + '\0' + row.time() + '\0' + row.name(), at);
    }
    std::sort(keys.begin(), keys.end());
    std::vector<SessionRow> ordered;
    ordered.reserve(keys.size());
    for (const auto& key : keys)
        ordered.push_back(std::move(results.rows[key.second]));
    results.rows = std::move(ordered);
    return results;
}

std::vector<std::string> testTitles(const ClassResults& results) {
    std::vector<std::string> titles;
    for (const SessionRow& row : results.rows)
        if (std::find(titles.begin(), titles.end(), row.title()) == titles.end())
            titles.push_back(row.title());
    return titles;
}

ClassFigures classFigures(const ClassResults& results) {
    ClassFigures figures;
    figures.sessions = results.rows.size();
    if (results.rows.empty())
        return figures;
    std::vector<double> percentages;
    percentages.reserve(results.rows.size());
    // Per grade: its count and the sum of its percentages.
    std::map<std::string, std::pair<std::size_t, double>> grades;
    struct Sums {
        std::size_t asked = 0, right = 0;
        double seconds = 0;
    };
    std::map<int, Sums> questions;
    const std::string right = windows1251ToUtf8("верно"_cp1251);
    for (const SessionRow& row : results.rows) {
        const double percentage = row.percentage();
        percentages.push_back(percentage);
        auto& grade = grades[row.grade()];
        ++grade.first;
        grade.second += percentage;
        for (std::size_t question = 0; question < row.questionCount(); ++question) {
            const std::size_t at = sessionColumns + question * questionColumns;
            int number = 0;
            const std::string& numberText = row.fields[at];
            std::from_chars(numberText.data(), numberText.data() + numberText.size(), number);
            Sums& sums = questions[number];
            ++sums.asked;
            if (row.fields[at + 1] == right)
                ++sums.right;
            int seconds = 0;
            const std::string& secondsText = row.fields[at + 3];
            std::from_chars(secondsText.data(), secondsText.data() + secondsText.size(), seconds);
            sums.seconds += seconds;
        }
    }
    double total = 0;
    for (const double percentage : percentages)
        total += percentage;
    figures.meanPercentage = total / double(percentages.size());
    std::sort(percentages.begin(), percentages.end());
    const std::size_t middle = percentages.size() / 2;
    figures.medianPercentage = percentages.size() % 2 == 1
                                   ? percentages[middle]
                                   : (percentages[middle - 1] + percentages[middle]) / 2;

    std::vector<std::tuple<double, std::string, std::size_t>> byMean;
    for (const auto& [grade, counts] : grades)
        byMean.emplace_back(counts.second / double(counts.first), grade, counts.first);
    std::stable_sort(byMean.begin(), byMean.end(), [](const auto& first, const auto& second) {
        return std::get<0>(first) > std::get<0>(second);
    });
    for (const auto& [mean, grade, count] : byMean)
        figures.grades.emplace_back(grade, count);

    for (const auto& [number, sums] : questions)
        figures.questions.push_back(
            {number, sums.asked, sums.right, sums.seconds / double(sums.asked)});
    std::stable_sort(figures.questions.begin(), figures.questions.end(),
                     [](const QuestionFigures& first, const QuestionFigures& second) {
                         // right / asked compared without division.
                         return first.right * second.asked < second.right * first.asked;
                     });
    return figures;
}

std::vector<const SessionRow*> pupilOrder(const ClassResults& results) {
    std::vector<const SessionRow*> order;
    order.reserve(results.rows.size());
    for (const SessionRow& row : results.rows)
        order.push_back(&row);
    // The rows are in the order of their dates and times already.
    std::stable_sort(order.begin(), order.end(),
                     [](const SessionRow* first, const SessionRow* second) {
                         return std::tie(first->name(), first->group()) <
                                std::tie(second->name(), second->group());
                     });
    return order;
}

std::string mergedTable(const ClassResults& results, TableLocale locale) {
    const bool english = locale == TableLocale::English;
    const FieldSeparator separator = english ? FieldSeparator::Comma : FieldSeparator::Semicolon;
    std::string table(byteOrderMark);
    const auto appendLine = [&](const std::vector<std::string>& fields, bool isRow) {
        for (std::size_t at = 0; at < fields.size(); ++at) {
            if (at > 0)
                table += english ? ',' : ';';
            if (isRow && english && at == percentageColumn) {
                std::string percentage = fields[at];
                std::replace(percentage.begin(), percentage.end(), ',', '.');
                table += tableField(percentage, separator);
            } else {
                table += tableField(fields[at], separator);
            }
        }
        table += "\r\n";
    };
    appendLine(results.header, false);
    for (const SessionRow& row : results.rows)
        appendLine(row.fields, true);
    return table;
}

} // namespace zolvaro::results
