// Reading, merging and summing up results tables.
#include "results/class_results.h"

#include "markup/windows1251.h"
#include "protocol/results_table.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <set>
#include <tuple>

namespace zolvaro::results {

namespace {

constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

// The fields of the lines of `text`, as RFC 4180 reads them with ";"
// between fields; nothing when a quote is left open at the end.
std::optional<std::vector<std::vector<std::string>>> recordsOf(std::string_view text) {
    std::vector<std::vector<std::string>> records;
    std::vector<std::string> fields(1);
    bool quoted = false;
    bool lineHasContent = false;
    for (std::size_t at = 0; at < text.size(); ++at) {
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
            if (lineHasContent)
                records.push_back(std::move(fields));
            fields.assign(1, std::string());
            lineHasContent = false;
            break;
        default:
            fields.back() += byte;
            lineHasContent = true;
        }
    }
    if (quoted)
        return std::nullopt;
    if (lineHasContent)
        records.push_back(std::move(fields));
    return records;
}

// The first fields of every results table's header, as the runner writes
// them (UTF-8): fifteen; an earlier table has the first twelve.
const std::vector<std::string>& ownHeader() {
    static const std::vector<std::string> header = [] {
        const std::string line = resultsTableHeader(0).substr(byteOrderMark.size());
        std::vector<std::string> fields = recordsOf(line).value().front();
        return fields;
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
    std::string text = fields[9];
    std::replace(text.begin(), text.end(), ',', '.');
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() ? value : 0;
}

TableReading readResultsTable(std::string_view bytes) {
    if (bytes.substr(0, byteOrderMark.size()) != byteOrderMark)
        return {std::nullopt,
                "это не таблица результатов: файл не начинается с метки UTF-8"_cp1251};
    std::optional<std::vector<std::vector<std::string>>> records =
        recordsOf(bytes.substr(byteOrderMark.size()));
    if (!records)
        return {std::nullopt, "это не таблица результатов: кавычка не закрыта"_cp1251};
    if (records->empty() || !takeOwnHeader(records->front()))
        return {std::nullopt, "это не таблица результатов: заголовок не тот"_cp1251};
    ResultsTable table;
    table.header = std::move(records->front());
    for (std::size_t line = 1; line < records->size(); ++line) {
        std::vector<std::string>& fields = (*records)[line];
        // The apostrophe the runner put in front of a field a spreadsheet
        // would take for a formula comes off again.
        for (std::string& field : fields)
            if (field.starts_with('\'') && isTakenForAFormula(std::string_view(field).substr(1)))
                field.erase(0, 1);
        if (!takeRow(fields))
            return {std::nullopt, lineText(line + 1) + "полей "_cp1251 +
                                      std::to_string(fields.size()) +
                                      ", а должно быть 15 (или 12) и по 5 на каждый вопрос"_cp1251};
        table.rows.push_back({std::move(fields)});
    }
    return {std::move(table), {}};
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

std::string mergedTable(const ClassResults& results) {
    std::string table(byteOrderMark);
    const auto appendLine = [&table](const std::vector<std::string>& fields) {
        for (std::size_t at = 0; at < fields.size(); ++at) {
            if (at > 0)
                table += ';';
            table += tableField(fields[at]);
        }
        table += "\r\n";
    };
    appendLine(results.header);
    for (const SessionRow& row : results.rows)
        appendLine(row.fields);
    return table;
}

} // namespace zolvaro::results
