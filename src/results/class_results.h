// The results of a class read from its results tables (the files NAME.csv
// that the runner keeps beside the journal, protocol/core/results_table.h):
// reading one table, merging the tables collected from several computers,
// and the figures a teacher looks at.
//
// The tables' texts stay the UTF-8 they are written in: zolvaro-results only
// passes them on into its report and its merged table.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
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

// One session's row, its fields unquoted.
struct SessionRow {
    std::vector<std::string> fields;

    const std::string& date() const { return fields[0]; }
    const std::string& time() const { return fields[1]; }
    const std::string& name() const { return fields[2]; }
    const std::string& group() const { return fields[3]; }
    const std::string& title() const { return fields[4]; }
    const std::string& grade() const { return fields[10]; }
    // The session's identifier (empty in an earlier table's row), how often
    // it was interrupted and the runner's downtime in seconds.
    const std::string& identifier() const { return fields[12]; }
    const std::string& interruptions() const { return fields[13]; }
    const std::string& downtime() const { return fields[14]; }
    // The percentage (decimal comma or point), 0 when it is no number.
    double percentage() const;
    std::size_t questionCount() const { return (fields.size() - sessionColumns) / questionColumns; }
};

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

} // namespace zolvaro::results
