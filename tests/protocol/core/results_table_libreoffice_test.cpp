// A real spreadsheet reads the results table: LibreOffice Calc opens the
// table of a known session as a Russian-locale spreadsheet does (";" between
// fields, UTF-8 told by its byte-order mark, decimal comma) and exports its
// cells again as tab-separated text, which is compared cell by cell.
#include "markup/file_system_path.h"
#include "protocol/core/results_table.h"
#include "protocol/core/table_session.h"
#include "support/libreoffice_export.h"
#include "support/scratch_directory.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace zolvaro {
namespace {

namespace fs = std::filesystem;

// The rows of a tab-separated export, its fields unquoted as RFC 4180 quotes
// them.
std::vector<std::vector<std::string>> exportedCells(const std::string& text) {
    std::vector<std::vector<std::string>> rows(1, std::vector<std::string>(1));
    bool quoted = false;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char byte = text[at];
        std::string& field = rows.back().back();
        if (quoted) {
            if (byte == '"' && at + 1 < text.size() && text[at + 1] == '"')
                field += text[++at];
            else if (byte == '"')
                quoted = false;
            else
                field += byte;
        } else if (byte == '"') {
            quoted = true;
        } else if (byte == '\t') {
            rows.back().emplace_back();
        } else if (byte == '\n') {
            rows.emplace_back(1);
        } else if (byte != '\r') {
            field += byte;
        }
    }
    if (rows.back().size() == 1 && rows.back().front().empty())
        rows.pop_back();
    return rows;
}

TEST(ResultsTableInLibreOffice, CalcReadsEveryCellBackRight) {
    ASSERT_FALSE(findExecutableProgram("soffice").empty())
        << "soffice is missing (package libreoffice-calc-nogui)";
    const testing::ScratchDirectory scratch;
    const testing::TableSession session = testing::knownTableSession();
    const fs::path table = scratch.path() / "Physics.csv";
    ASSERT_EQ(appendResultsTableRow(fromFileSystemPath(table), resultsTableHeader(3),
                                    resultsTableRow(session.facts, session.summary, session.AUSER)),
              journalAppended);

    // The import as the dialog of a Russian-locale Calc offers it for this
    // file; the export without any quoting of its own to speak of.
    ChildRunOptions options;
    options.outputFile = scratch.path() / "soffice.log";
    options.timeout = std::chrono::seconds(120);
    runChildProcess(findExecutableProgram("soffice"),
                    {"-env:UserInstallation=file://" + (scratch.path() / "profile").string(),
                     "--headless", "--infilter=CSV:59,34,76,1,,1049", "--convert-to",
                     "tsv:Text - txt - csv (StarCalc):9,34,76,1", "--outdir",
                     (scratch.path() / "out").string(), table.string()},
                    options);
    const std::string exported = testing::readWholeFile(scratch.path() / "out" / "Physics.tsv");
    ASSERT_FALSE(exported.empty()) << testing::readWholeFile(scratch.path() / "soffice.log");

    const std::vector<std::vector<std::string>> rows = exportedCells(exported);
    ASSERT_EQ(rows.size(), 2u);
    ASSERT_EQ(rows[0].size(), 15u + 3 * 5);
    ASSERT_EQ(rows[1].size(), rows[0].size());
    const std::vector<std::string>& header = rows[0];
    EXPECT_EQ(header[0], "Дата");
    EXPECT_EQ(header[2], "Фамилия И О");
    EXPECT_EQ(header[11], "Всего секунд");
    EXPECT_EQ(header[12], "Сеанс");
    EXPECT_EQ(header[29], "Ответ 3");
    const std::vector<std::string> expected = {
        // The date and time are read as such (shown in the export's own
        // locale), the percentage with its decimal comma as a number.
        "03/05/10", "23:59:30", "Иванов; \"Ваня\" И.", "7 \"Б\"", "Физика: механика", "3", "1", "1",
        "1", "33.3", "неудовлетворительно", "755", "5eed1e55c0ffee01", "1", "45",
        // In test order: question 1 wrong, 3 left open, 4 right.
        "1", "неверно", "1", "40", "Δx = 12,5", "3", "нет ответа", "0", "0", "", "4", "верно", "2",
        "75", "Санкт-Петербург"};
    EXPECT_EQ(rows[1], expected);
}

} // namespace
} // namespace zolvaro
