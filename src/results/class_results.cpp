// Reading, merging and summing up results tables.
#include "results/class_results.h"

#include "markup/windows1251.h"
#include "protocol/core/results_table.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <charconv>
#include <map>
#include <set>
#include <sstream>
#include <tuple>

namespace zolvaro::results {

namespace {

// Required at the start of a table when reading, cut off before the fields are split, and put back
// in front by mergedTable.
constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

// The bytes a table is read in at a time.
constexpr std::size_t pieceSize = 64 * 1024;

// The bytes of a table read so far, from the oldest byte still wanted on:
// positions count from the table's first byte.
class TableWindow {
public:
    explicit TableWindow(const TableSource& source) : source_(source) {}

    // Whether byte `position` is there, reading on as far as it takes; false
    // at the end of the bytes (or when the source failed).
    bool has(std::size_t position) {
        while (position >= base_ + bytes_.size())
            if (!readPiece())
                return false;
        return true;
    }
    // Precondition: has(position), and nothing before it was forgotten.
    char at(std::size_t position) const { return bytes_[position - base_]; }
    // The bytes from `from` up to `to`, all there.
    std::string_view between(std::size_t from, std::size_t to) const {
        return std::string_view(bytes_).substr(from - base_, to - from);
    }
    // The position of the first byte from `from` on that is one of
    // `wanted`'s (a table of 256 flags), or the end of the bytes read so far.
    std::size_t nextOf(std::size_t from, const bool* wanted) const {
        const std::size_t end = base_ + bytes_.size();
        std::size_t at = from;
        while (at < end && !wanted[static_cast<unsigned char>(bytes_[at - base_])])
            ++at;
        return at;
    }
    // The position of the first line feed from `from` on, reading on to the
    // end when it takes; nothing when there is none.
    std::optional<std::size_t> lineEnd(std::size_t from) {
        std::size_t at = from;
        while (has(at)) {
            const std::size_t found = bytes_.find('\n', at - base_);
            if (found != std::string::npos)
                return base_ + found;
            at = base_ + bytes_.size();
        }
        return std::nullopt;
    }
    // The number of line feeds from `from` up to `to`, all there.
    std::size_t lineBreaksBetween(std::size_t from, std::size_t to) const {
        const std::string_view text = between(from, to);
        return std::size_t(std::count(text.begin(), text.end(), '\n'));
    }
    // Nothing before `position` is wanted any more.
    void forgetBefore(std::size_t position) {
        assert(position >= base_);
        const std::size_t done = std::min(position - base_, bytes_.size());
        if (done >= pieceSize && done >= bytes_.size() / 2) {
            bytes_.erase(0, done);
            base_ += done;
        }
    }
    bool failed() const { return failed_; }

private:
    bool readPiece() {
        if (ended_)
            return false;
        const std::size_t size = bytes_.size();
        bytes_.resize(size + pieceSize);
        const long count = source_(bytes_.data() + size, pieceSize);
        bytes_.resize(size + (count > 0 ? std::size_t(count) : 0));
        if (count <= 0) {
            ended_ = true;
            failed_ = count < 0;
            return false;
        }
        return true;
    }

    const TableSource& source_;
    std::string bytes_;
    std::size_t base_ = 0;
    bool ended_ = false;
    bool failed_ = false;
};

// The unquoted fields of one record, one after another, and where each
// ends: the reused buffer every record is read into.
struct RecordFields {
    std::string bytes;
    std::vector<std::size_t> ends;

    std::size_t count() const { return ends.size(); }
    // Views of the fields into `fields`.
    void viewsInto(std::vector<std::string_view>& fields) const {
        fields.clear();
        std::size_t start = 0;
        for (const std::size_t end : ends) {
            fields.push_back(std::string_view(bytes).substr(start, end - start));
            start = end;
        }
    }
    std::vector<std::string> texts() const {
        std::vector<std::string_view> views;
        viewsInto(views);
        return {views.begin(), views.end()};
    }
};

// One record of a table's text as RFC 4180 reads it with ";" between
// fields: whether its quotes are closed, where the next record begins and
// whether it is empty. A record whose quote is left open at the end of the
// text has `next` at the start of the line after the record's first, where
// reading takes up again. A record of no bytes (an empty line) is empty.
struct RecordReading {
    bool closed = true;
    std::size_t next = 0;
    bool empty = false;
};

// The bytes that end a run of plain bytes outside quotes, and inside.
constexpr auto flagsOf = [](std::string_view bytes) {
    std::array<bool, 256> flags{};
    for (const char byte : bytes)
        flags[static_cast<unsigned char>(byte)] = true;
    return flags;
};
const std::array<bool, 256> unquotedEnds = flagsOf("\";\r\n");
const std::array<bool, 256> quotedEnds = flagsOf("\"");

// Reads the record at `at` into `fields` (filled only when its quotes are
// closed).
RecordReading readRecord(TableWindow& window, std::size_t at, RecordFields& fields) {
    const std::size_t start = at;
    fields.bytes.clear();
    fields.ends.clear();
    bool quoted = false;
    bool lineHasContent = false;
    while (window.has(at)) {
        const char byte = window.at(at);
        if (quoted) {
            if (byte != '"') {
                const std::size_t runEnd = window.nextOf(at, quotedEnds.data());
                fields.bytes += window.between(at, runEnd);
                at = runEnd;
                continue;
            }
            if (window.has(at + 1) && window.at(at + 1) == '"') {
                fields.bytes += '"';
                at += 2;
                continue;
            }
            quoted = false;
            ++at;
            continue;
        }
        switch (byte) {
        case '"':
            quoted = true;
            lineHasContent = true;
            break;
        case ';':
            fields.ends.push_back(fields.bytes.size());
            lineHasContent = true;
            break;
        case '\r':
            if (window.has(at + 1) && window.at(at + 1) == '\n')
                break;
            fields.bytes += byte;
            lineHasContent = true;
            break;
        case '\n':
            fields.ends.push_back(fields.bytes.size());
            return {true, at + 1, !lineHasContent};
        default: {
            const std::size_t runEnd = window.nextOf(at, unquotedEnds.data());
            fields.bytes += window.between(at, runEnd);
            lineHasContent = true;
            at = runEnd;
            continue;
        }
        }
        ++at;
    }
    if (quoted) {
        const std::optional<std::size_t> lineEnd = window.lineEnd(start);
        return {false, lineEnd ? *lineEnd + 1 : at, false};
    }
    fields.ends.push_back(fields.bytes.size());
    return {true, at, !lineHasContent};
}

// A source handing out the bytes of `bytes`.
TableSource sourceOf(std::string_view bytes) {
    return [bytes, given = std::size_t(0)](char* into, std::size_t capacity) mutable {
        const std::size_t count = std::min(capacity, bytes.size() - given);
        std::copy_n(bytes.data() + given, count, into);
        given += count;
        return long(count);
    };
}

// The first fields of every results table's header, as the runner writes
// them (UTF-8): fifteen; an earlier table has the first twelve.
const std::vector<std::string>& ownHeader() {
    static const std::vector<std::string> header = [] {
        const std::string line = resultsTableHeader(0).substr(byteOrderMark.size());
        const TableSource source = sourceOf(line);
        TableWindow window(source);
        RecordFields fields;
        readRecord(window, 0, fields);
        return fields.texts();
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
bool takeRow(std::vector<std::string_view>& fields) {
    const auto fits = [&](std::size_t columns) {
        return fields.size() >= columns && (fields.size() - columns) % questionColumns == 0;
    };
    if (fits(sessionColumns))
        return true;
    if (!fits(earlierSessionColumns))
        return false;
    fields.insert(fields.begin() + earlierSessionColumns, sessionColumns - earlierSessionColumns,
                  std::string_view());
    return true;
}

std::string lineText(std::size_t line) {
    return "строка "_cp1251 + std::to_string(line) + ": "_cp1251;
}

// "dd.mm.yyyy" as "yyyymmdd", so that dates compare in their order; any
// other text as it is.
void appendSortableDate(std::string& key, std::string_view date) {
    if (date.size() != 10 || date[2] != '.' || date[5] != '.') {
        key += date;
        return;
    }
    key += date.substr(6, 4);
    key += date.substr(3, 2);
    key += date.substr(0, 2);
}

// The bytes of a field's length in front of it: seven bits a byte, lowest
// first, the highest bit set on every byte but the last.
std::size_t lengthSize(std::size_t length) {
    std::size_t size = 1;
    for (; length >= 0x80; length >>= 7)
        ++size;
    return size;
}

// The field stored at `place` of `stored`, and the place after it.
inline std::string_view fieldAt(const char* stored, std::size_t& place) {
    std::size_t length = static_cast<unsigned char>(stored[place++]);
    if (length >= 0x80) {
        length &= 0x7F;
        for (int shift = 7;; shift += 7) {
            const auto byte = static_cast<unsigned char>(stored[place++]);
            length |= std::size_t(byte & 0x7F) << shift;
            if ((byte & 0x80) == 0)
                break;
        }
    }
    const std::string_view field(stored + place, length);
    place += length;
    return field;
}

} // namespace

SessionRow::SessionRow(std::span<const std::string_view> fields) {
    std::size_t size = 0;
    for (const std::string_view field : fields)
        size += lengthSize(field.size()) + field.size();
    stored_.resize(size);
    char* place = stored_.data();
    for (const std::string_view field : fields) {
        std::size_t length = field.size();
        for (; length >= 0x80; length >>= 7)
            *place++ = char(0x80 | (length & 0x7F));
        *place++ = char(length);
        place = std::copy(field.begin(), field.end(), place);
    }
    count_ = fields.size();
}

SessionRow::SessionRow(const std::vector<std::string>& fields)
    : SessionRow(std::vector<std::string_view>(fields.begin(), fields.end())) {}

std::string_view SessionRow::field(std::size_t at) const {
    assert(at < count_);
    std::size_t place = 0;
    for (std::size_t skipped = 0; skipped < at; ++skipped)
        fieldAt(stored_.data(), place);
    return fieldAt(stored_.data(), place);
}

void SessionRow::fieldsInto(std::vector<std::string_view>& fields, std::size_t count) const {
    fields.clear();
    std::size_t place = 0;
    for (std::size_t at = 0; at < std::min(count, count_); ++at)
        fields.push_back(fieldAt(stored_.data(), place));
}

std::vector<std::string> SessionRow::fieldTexts() const {
    std::vector<std::string_view> fields;
    fieldsInto(fields);
    return {fields.begin(), fields.end()};
}

std::size_t SessionRow::contentHash() const {
    return std::hash<std::string>()(stored_);
}

double SessionRow::percentage() const {
    return percentageIn(field(percentageColumn));
}

double percentageIn(std::string_view field) {
    std::string text(field);
    std::replace(text.begin(), text.end(), ',', '.');
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() ? value : 0;
}

TableReading readResultsTable(std::string_view bytes) {
    return readResultsTable(sourceOf(bytes)).value();
}

std::optional<TableReading> readResultsTable(const TableSource& source) {
    TableWindow window(source);
    const bool marked = window.has(byteOrderMark.size() - 1) &&
                        window.between(0, byteOrderMark.size()) == byteOrderMark;
    const std::size_t textStart = marked ? byteOrderMark.size() : 0;
    // The header: the first record that is not empty.
    RecordFields fields;
    RecordReading header;
    std::size_t at = textStart;
    do {
        header = readRecord(window, at, fields);
        at = header.next;
    } while (header.empty && window.has(at));
    std::vector<std::string> headerFields = fields.texts();
    const bool ownHeaderFound = header.closed && !header.empty && takeOwnHeader(headerFields);
    if (window.failed())
        return std::nullopt;
    if (!ownHeaderFound && !marked)
        return TableReading{std::nullopt,
                            "это не таблица результатов: файл не начинается с метки UTF-8"_cp1251,
                            {}};
    if (!ownHeaderFound)
        return TableReading{std::nullopt,
                            header.closed ? "это не таблица результатов: заголовок не тот"_cp1251
                                          : "это не таблица результатов: кавычка не закрыта"_cp1251,
                            {}};
    ResultsTable table;
    table.header = std::move(headerFields);
    std::vector<std::string> badRows;
    std::size_t line = 1 + window.lineBreaksBetween(textStart, at);
    std::vector<std::string_view> views;
    while (window.has(at)) {
        window.forgetBefore(at);
        const std::size_t recordStart = at;
        const std::size_t recordLine = line;
        const RecordReading record = readRecord(window, at, fields);
        line += window.lineBreaksBetween(at, record.next);
        at = record.next;
        if (record.empty)
            continue;
        if (!record.closed) {
            badRows.push_back(lineText(recordLine) + "кавычка не закрыта"_cp1251);
            continue;
        }
        fields.viewsInto(views);
        if (!takeRow(views)) {
            badRows.push_back(lineText(recordLine) + "полей "_cp1251 +
                              std::to_string(views.size()) +
                              ", а должно быть 15 (или 12) и по 5 на каждый вопрос"_cp1251);
            // A quote opened by mistake may have swallowed the rows after
            // it: reading takes up again on the record's second line.
            const std::optional<std::size_t> lineEnd = window.lineEnd(recordStart);
            if (lineEnd && *lineEnd + 1 < at) {
                at = *lineEnd + 1;
                line = recordLine + 1;
            }
            continue;
        }
        // The apostrophe the runner put in front of a field a spreadsheet
        // would take for a formula comes off again.
        for (std::string_view& field : views)
            if (field.starts_with('\'') && isTakenForAFormula(field.substr(1)))
                field.remove_prefix(1);
        table.rows.emplace_back(views);
    }
    if (window.failed())
        return std::nullopt;
    return TableReading{std::move(table), {}, std::move(badRows)};
}

TableMerging::TableMerging()
    : identifiers_(0, RowKey{&results_.rows, KnownBy::Identifier},
                   RowKey{&results_.rows, KnownBy::Identifier}),
      contents_(0, RowKey{&results_.rows, KnownBy::Content},
                RowKey{&results_.rows, KnownBy::Content}) {}

std::size_t TableMerging::RowKey::operator()(std::size_t row) const {
    const SessionRow& kept = (*rows)[row];
    return knownBy == KnownBy::Identifier ? std::hash<std::string_view>()(kept.identifier())
                                          : kept.contentHash();
}

bool TableMerging::RowKey::operator()(std::size_t first, std::size_t second) const {
    const SessionRow& one = (*rows)[first];
    const SessionRow& other = (*rows)[second];
    return knownBy == KnownBy::Identifier ? one.identifier() == other.identifier() : one == other;
}

void TableMerging::add(ResultsTable table) {
    if (table.header.size() > results_.header.size())
        results_.header = std::move(table.header);
    const std::size_t needed = results_.rows.size() + table.rows.size();
    if (needed > results_.rows.capacity())
        results_.rows.reserve(std::max(needed, 2 * results_.rows.capacity()));
    for (SessionRow& row : table.rows) {
        // The row is kept for the look-up, and goes again when it is a
        // repeated one.
        const bool known = !row.identifier().empty();
        results_.rows.push_back(std::move(row));
        const std::size_t index = results_.rows.size() - 1;
        const bool first =
            known ? identifiers_.insert(index).second : contents_.insert(index).second;
        if (!first) {
            results_.rows.pop_back();
            ++results_.repeatedRows;
        }
    }
}

ClassResults TableMerging::finish() {
    identifiers_.clear();
    contents_.clear();
    ClassResults results = std::move(results_);
    results_ = {};
    if (results.header.empty())
        results.header = ownHeader();
    // The keys made once, not at every comparison: each row's sortable
    // date, time and name, one after another in one text.
    std::string keyTexts;
    struct Key {
        std::size_t start, size, row;
    };
    std::vector<Key> keys;
    keys.reserve(results.rows.size());
    for (std::size_t at = 0; at < results.rows.size(); ++at) {
        const SessionRow& row = results.rows[at];
        const std::size_t start = keyTexts.size();
        appendSortableDate(keyTexts, row.date());
        keyTexts += '\0';
        keyTexts += row.time();
        keyTexts += '\0';
        keyTexts += row.name();
        keys.push_back({start, keyTexts.size() - start, at});
    }
    const std::string_view texts(keyTexts);
    std::sort(keys.begin(), keys.end(), [&](const Key& first, const Key& second) {
        const int order =
            texts.substr(first.start, first.size).compare(texts.substr(second.start, second.size));
        return order != 0 ? order < 0 : first.row < second.row;
    });
    std::vector<SessionRow> ordered;
    ordered.reserve(keys.size());
    for (const Key& key : keys)
        ordered.push_back(std::move(results.rows[key.row]));
    results.rows = std::move(ordered);
    return results;
}

ClassResults mergeTables(const std::vector<ResultsTable>& tables) {
    TableMerging merging;
    for (const ResultsTable& table : tables)
        merging.add(table);
    return merging.finish();
}

std::vector<std::string> testTitles(const ClassResults& results) {
    std::vector<std::string> titles;
    std::set<std::string_view> seen;
    std::string_view last;
    for (const SessionRow& row : results.rows) {
        const std::string_view title = row.title();
        // Rows of one test follow one another.
        if ((title != last || titles.empty()) && seen.insert(title).second)
            titles.emplace_back(title);
        last = title;
    }
    return titles;
}

namespace {

int numberIn(std::string_view text) {
    int value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

} // namespace

ClassFigures classFigures(const ClassResults& results) {
    ClassFigures figures;
    figures.sessions = results.rows.size();
    if (results.rows.empty())
        return figures;
    std::vector<double> percentages;
    percentages.reserve(results.rows.size());
    // Per grade: its count and the sum of its percentages.
    std::map<std::string, std::pair<std::size_t, double>, std::less<>> grades;
    struct Sums {
        std::size_t asked = 0, right = 0;
        double seconds = 0;
    };
    std::map<int, Sums> questions;
    const std::string right = windows1251ToUtf8("верно"_cp1251);
    std::vector<std::string_view> fields;
    for (const SessionRow& row : results.rows) {
        row.fieldsInto(fields);
        const double percentage = percentageIn(fields[percentageColumn]);
        percentages.push_back(percentage);
        const std::string_view gradeText = fields[10];
        auto found = grades.find(gradeText);
        if (found == grades.end())
            found = grades.emplace(std::string(gradeText), std::pair<std::size_t, double>()).first;
        auto& grade = found->second;
        ++grade.first;
        grade.second += percentage;
        for (std::size_t question = 0; question < row.questionCount(); ++question) {
            const std::size_t at = sessionColumns + question * questionColumns;
            Sums& sums = questions[numberIn(fields[at])];
            ++sums.asked;
            if (fields[at + 1] == right)
                ++sums.right;
            sums.seconds += numberIn(fields[at + 3]);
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
    struct Key {
        std::string_view name, group;
        const SessionRow* row;
    };
    std::vector<Key> keys;
    keys.reserve(results.rows.size());
    for (const SessionRow& row : results.rows)
        keys.push_back({row.name(), row.group(), &row});
    // The rows are in the order of their dates and times already.
    std::stable_sort(keys.begin(), keys.end(), [](const Key& first, const Key& second) {
        return std::pair(first.name, first.group) < std::pair(second.name, second.group);
    });
    std::vector<const SessionRow*> order;
    order.reserve(keys.size());
    for (const Key& key : keys)
        order.push_back(key.row);
    return order;
}

void writeMergedTable(const ClassResults& results, TableLocale locale, std::ostream& output) {
    const bool english = locale == TableLocale::English;
    const FieldSeparator separator = english ? FieldSeparator::Comma : FieldSeparator::Semicolon;
    // Each line is made in `line` and written as a whole.
    std::string line;
    std::string percentage;
    const auto writeLine = [&](std::span<const std::string_view> fields, bool isRow) {
        line.clear();
        for (std::size_t at = 0; at < fields.size(); ++at) {
            if (at > 0)
                line += english ? ',' : ';';
            if (isRow && english && at == percentageColumn) {
                percentage = fields[at];
                std::replace(percentage.begin(), percentage.end(), ',', '.');
                line += tableField(percentage, separator);
            } else {
                line += tableField(fields[at], separator);
            }
        }
        line += "\r\n";
        output.write(line.data(), std::streamsize(line.size()));
    };
    output << byteOrderMark;
    const std::vector<std::string_view> header(results.header.begin(), results.header.end());
    writeLine(header, false);
    std::vector<std::string_view> fields;
    for (const SessionRow& row : results.rows) {
        row.fieldsInto(fields);
        writeLine(fields, true);
    }
}

std::string mergedTable(const ClassResults& results, TableLocale locale) {
    std::ostringstream table;
    writeMergedTable(results, locale, table);
    return std::move(table).str();
}

} // namespace zolvaro::results
