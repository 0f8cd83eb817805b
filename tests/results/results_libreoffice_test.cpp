// The results tables in a real spreadsheet, LibreOffice Calc headless: a
// table the teacher opened and saved there still takes the next pupil's
// row on a line of its own and reads back whole; and the merged table of
// either locale opens its percentages as numbers in a spreadsheet of that
// locale (Calc's export quotes every text cell, so a number is a cell
// without quotes).
#include "markup/file_system_path.h"
#include "office/child_process.h"
#include "protocol/core/results_table.h"
#include "protocol/core/table_session.h"
#include "results/class_results.h"
#include "results_fixture.h"
#include "support/scratch_directory.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace zolvaro::results {
namespace {

namespace fs = std::filesystem;

// `source` opened by Calc with the CSV import `importOptions` and saved as
// `format` into `folder`; the saved bytes, empty when Calc wrote nothing.
std::string savedByCalc(const fs::path& source, const std::string& importOptions,
                        const std::string& format, const std::string& extension,
                        const fs::path& folder) {
    ChildRunOptions options;
    options.outputFile = folder / "soffice.log";
    options.timeout = std::chrono::seconds(120);
    runChildProcess(findExecutableProgram("soffice"),
                    {"-env:UserInstallation=file://" + (folder / "profile").string(), "--headless",
                     "--infilter=CSV:" + importOptions, "--convert-to", format, "--outdir",
                     (folder / "out").string(), source.string()},
                    options);
    return zolvaro::testing::readFileIfPresent(folder / "out" /
                                               (source.stem().string() + "." + extension));
}

std::string rowOf(const std::string& name) {
    zolvaro::testing::TableSession session = zolvaro::testing::knownTableSession();
    session.facts.userName = name;
    return resultsTableRow(session.facts, session.summary, session.AUSER);
}

TEST(ResultsInLibreOffice, ATableSavedByTheSpreadsheetTakesTheNextRowOnALineOfItsOwn) {
    ASSERT_FALSE(findExecutableProgram("soffice").empty())
        << "soffice is missing (package libreoffice-calc-nogui)";
    const zolvaro::testing::ScratchDirectory scratch;
    const fs::path table = scratch.path() / "Physics.csv";
    ASSERT_EQ(
        appendResultsTableRow(fromFileSystemPath(table), resultsTableHeader(3), rowOf("First")),
        journalAppended);
    // Opened as a Russian-locale Calc opens it and saved in its own way: no
    // byte-order mark, LF, the header's texts quoted.
    const std::string saved =
        savedByCalc(table, "59,34,76,1,,1049", "csv:Text - txt - csv (StarCalc):59,34,76,1", "csv",
                    scratch.path());
    ASSERT_FALSE(saved.empty()) << zolvaro::testing::readFileIfPresent(scratch.path() /
                                                                       "soffice.log");
    // As saved, and as a spreadsheet that leaves out the last line break
    // saves it.
    for (const std::string& bytes : {saved, saved.substr(0, saved.find_last_not_of("\r\n") + 1)}) {
        zolvaro::testing::writeWholeFile(table, bytes);
        ASSERT_EQ(appendResultsTableRow(fromFileSystemPath(table), resultsTableHeader(3),
                                        rowOf("Second")),
                  journalAppended);
        const TableReading reading = readResultsTable(zolvaro::testing::readWholeFile(table));
        ASSERT_TRUE(reading.table) << windows1251ToUtf8(reading.error);
        EXPECT_TRUE(reading.badRows.empty()) << windows1251ToUtf8(reading.badRows.front());
        ASSERT_EQ(reading.table->rows.size(), 2u);
        EXPECT_EQ(reading.table->rows[0].name(), "First");
        EXPECT_EQ(reading.table->rows[1].name(), "Second");
        EXPECT_DOUBLE_EQ(reading.table->rows[0].percentage(), 33.3);
    }
}

// The cells of line `line` of a tab-separated export, quotes kept.
std::vector<std::string> exportedLine(const std::string& text, std::size_t line) {
    std::istringstream lines(text);
    std::string read;
    for (std::size_t at = 0; at <= line; ++at)
        std::getline(lines, read);
    std::vector<std::string> cells;
    std::istringstream fields(read);
    for (std::string cell; std::getline(fields, cell, '\t');)
        cells.push_back(cell);
    return cells;
}

TEST(ResultsInLibreOffice, EachLocalesTableOpensItsPercentagesAsNumbers) {
    ASSERT_FALSE(findExecutableProgram("soffice").empty())
        << "soffice is missing (package libreoffice-calc-nogui)";
    const struct {
        TableLocale locale;
        const char* importOptions; // separator, quote, UTF-8, first line, -, language
        const char* name;
    } cases[] = {
        {TableLocale::Russian, "59,34,76,1,,1049", "russian"},
        {TableLocale::English, "44,34,76,1,,1033", "english"},
    };
    for (const auto& testCase : cases) {
        const zolvaro::testing::ScratchDirectory scratch;
        const fs::path table = scratch.path() / (std::string(testCase.name) + ".csv");
        zolvaro::testing::writeWholeFile(table,
                                         mergedTable(testing::fixtureClass(), testCase.locale));
        const std::string exported =
            savedByCalc(table, testCase.importOptions,
                        "tsv:Text - txt - csv (StarCalc):9,34,76,1,,0,true", "tsv", scratch.path());
        ASSERT_FALSE(exported.empty()) << testCase.name;
        // Иванов И.И.: 75 per cent, "хорошо", 1420 seconds; his answer
        // "0101" stays the text it was.
        const std::vector<std::string> cells = exportedLine(exported, 1);
        ASSERT_GT(cells.size(), 16u) << testCase.name;
        EXPECT_EQ(cells[2], "\"Иванов И.И.\"") << testCase.name;
        EXPECT_EQ(cells[percentageColumn], "75") << testCase.name;
        EXPECT_EQ(cells[10], "\"хорошо\"") << testCase.name;
        EXPECT_EQ(cells[11], "1420") << testCase.name;
    }
}

} // namespace
} // namespace zolvaro::results
