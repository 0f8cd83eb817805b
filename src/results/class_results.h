// The results of a class read from its results tables (the files NAME.csv
// that the runner keeps beside the journal, protocol/core/results_table.h):
// reading one table, merging the tables collected from several computers,
// and the figures a teacher looks at.
//
// The tables' texts stay the UTF-8 they are written in: zolvaro-results only
// passes them on into its report and its merged table.
#pragma once

#include <cstddef>
#include <functional>
#include <limits>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace zolvaro::results {

// The columns of a row before the question groups, and the fields of one
// question group (number, verdict, attempts, seconds, answer). Tables written
// before the session's identifier came have three session columns fewer
// (earlierSessionColumns); their rows are read with those three empty.
inline constexpr std::size_t sessionColumns = 15;
inline constexpr std::size_t earlierSessionColumns = 12;
inline constexpr std::size_t questionColumns = 5;
// The column of the percentage.
inline constexpr std::size_t percentageColumn = 9;

// One session's row, its fields unquoted. The fields are kept in one piece
// of memory, each after its length (seven bits a byte, the highest bit set
// on every byte but the length's last), so that a row costs hardly more than
// its bytes in the table. A field is read by counting from the row's start:
// the session's columns are read by name, the question groups through
// fieldsInto.
class SessionRow {
public:
    SessionRow() = default;
    explicit SessionRow(std::span<const std::string_view> fields);
    explicit SessionRow(const std::vector<std::string>& fields);

    std::size_t fieldCount() const { return count_; }
    // Field `at`, viewing the row. Precondition: at < fieldCount().
    std::string_view field(std::size_t at) const;
    // Every field, viewing the row, into `fields` (emptied first); or only
    // the first `count` (the session's columns, say) of a row that has more.
    void fieldsInto(std::vector<std::string_view>& fields,
                    std::size_t count = std::numeric_limits<std::size_t>::max()) const;
    // Copies of every field.
    std::vector<std::string> fieldTexts() const;

    std::string_view date() const { return field(0); }
    std::string_view time() const { return field(1); }
    std::string_view name() const { return field(2); }
    std::string_view group() const { return field(3); }
    std::string_view title() const { return field(4); }
    std::string_view grade() const { return field(10); }
    // The session's identifier (empty in an earlier table's row), how often
    // it was interrupted and the runner's downtime in seconds.
    std::string_view identifier() const { return field(12); }
    std::string_view interruptions() const { return field(13); }
    std::string_view downtime() const { return field(14); }
    // The percentage (decimal comma or point), 0 when it is no number.
    double percentage() const;
    std::size_t questionCount() const { return (count_ - sessionColumns) / questionColumns; }

    // Rows are equal when their fields are; the hash is of the fields.
    friend bool operator==(const SessionRow&, const SessionRow&) = default;
    std::size_t contentHash() const;

private:
    std::string stored_;
    std::size_t count_ = 0;
};

// The percentage of a row's percentage field (decimal comma or point), 0
// when it is no number.
double percentageIn(std::string_view field);

// A table as read: its header's fields and its rows.
struct ResultsTable {
    std::vector<std::string> header;
    std::vector<SessionRow> rows;
};

// What reading a table gave: the table, or why the bytes are none of ours
// (a Windows-1251 text for the user); and for each row that was left out,
// why ("строка 7: ...", Windows-1251).
struct TableReading {
    std::optional<ResultsTable> table;
    std::string error;
    std::vector<std::string> badRows;
};

// Reads the bytes of a results table: the UTF-8 byte-order mark, the header
// line, whose first fifteen fields (or twelve, in a table written before the
// session's identifier came) are the table's own, then one row per session,
// fields separated by ";" and quoted as RFC 4180 quotes them, lines ended by
// CR LF or LF. Rows of either form may stand in one table (a test built
// again into a folder that kept its table); both are read into the fifteen
// columns. A spreadsheet that saved the table may have left the mark out: a
// table without it is still read when its header is ours. Fails, saying why,
// only when the header is none of ours (or a file without the mark has no
// header of ours). Every sound row is kept; a row whose fields are not
// fifteen (or twelve) plus five for every question, or whose quote is left
// open, is left out and named in `badRows` by the line it begins on, and
// reading takes up again on the line after that (so a stray quote swallows no
// row after it).
TableReading readResultsTable(std::string_view bytes);

// Where a table's bytes come from, piece by piece: up to `capacity` bytes
// into `into`, and their number; 0 at the end, -1 when they cannot be read.
using TableSource = std::function<long(char* into, std::size_t capacity)>;

// The same reading of the bytes `source` gives, holding no more of them at
// a time than the record being read needs (a quote left open holds the rest
// of the table until its end shows that it is never closed). Nothing when
// the source fails.
std::optional<TableReading> readResultsTable(const TableSource& source);

// The rows of several tables as one class: every session once (a session
// collected twice, from the same table copied twice or from two computers
// holding the same journal's copy, is kept once: by its identifier, or, in a
// row that has none, by the whole row), ordered by date, time and name. The header is the table's
// with the most question groups.
struct ClassResults {
    std::vector<std::string> header;
    std::vector<SessionRow> rows;
    // Rows that were left out as repeated.
    std::size_t repeatedRows = 0;
    // Rows of the tables that could not be read (TableReading::badRows),
    // as the command counted them.
    std::size_t unreadableRows = 0;
};
ClassResults mergeTables(const std::vector<ResultsTable>& tables);

// The same merging, one table after another as they are read, so that each
// row is held once: a repeated row goes when its table is added.
class TableMerging {
public:
    TableMerging();
    TableMerging(const TableMerging&) = delete;
    TableMerging& operator=(const TableMerging&) = delete;

    void add(ResultsTable table);
    // The class, its rows in order. The merging is empty afterwards.
    ClassResults finish();

private:
    // The rows kept so far are known by their indices in results_.rows, by
    // the identifier or (a row without one) by the whole row.
    enum class KnownBy { Identifier, Content };
    struct RowKey {
        const std::vector<SessionRow>* rows;
        KnownBy knownBy;
        std::size_t operator()(std::size_t row) const;
        bool operator()(std::size_t first, std::size_t second) const;
    };
    using RowSet = std::unordered_set<std::size_t, RowKey, RowKey>;

    ClassResults results_;
    RowSet identifiers_;
    RowSet contents_;
};

// The test titles the rows name, each once, in the order they first come.
std::vector<std::string> testTitles(const ClassResults& results);

// The figures of one question over the class: how many sessions were asked
// it, how many answered it right, and the mean seconds it was open.
struct QuestionFigures {
    int number = 0;
    std::size_t asked = 0;
    std::size_t right = 0;
    double meanSeconds = 0;
    double shareRight() const { return asked == 0 ? 0 : double(right) / double(asked); }
};

// The figures of the class: the number of sessions, the mean and median
// percentage, how many got each grade (the grades ordered from the best,
// by the mean percentage of those who got them), and the questions, the
// hardest (the smallest share right) first.
struct ClassFigures {
    std::size_t sessions = 0;
    double meanPercentage = 0;
    double medianPercentage = 0;
    std::vector<std::pair<std::string, std::size_t>> grades;
    std::vector<QuestionFigures> questions;
};
ClassFigures classFigures(const ClassResults& results);

// The rows ordered for the list of pupils: by name, then group, date and
// time.
std::vector<const SessionRow*> pupilOrder(const ClassResults& results);

// For which spreadsheets a merged table is written.
enum class TableLocale {
    // As the runner writes it: ";" between fields, the percentage with a
    // decimal comma, as a Russian-locale spreadsheet reads numbers.
    Russian,
    // "," between fields and the percentage with a decimal point, as a
    // spreadsheet of an English locale reads numbers.
    English,
};

// The merged table as a results table's bytes (byte-order mark, header,
// rows, CR LF), quoted as the runner quotes it. Only the percentage is a
// number the program wrote: the answers stay as the pupils typed them.
std::string mergedTable(const ClassResults& results, TableLocale locale = TableLocale::Russian);
// The same bytes written to `output` as they are made.
void writeMergedTable(const ClassResults& results, TableLocale locale, std::ostream& output);

} // namespace zolvaro::results
