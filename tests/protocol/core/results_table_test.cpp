// The results table: its name, the bytes of a known session's table (golden
// file), the quoting of its fields, and that it follows the journal.
//
// tests/protocol/table_golden/expected.csv holds the table that
// knownTableSession leaves in a new table. With ZOLVARO_UPDATE_GOLDEN=1 in the
// environment it is written instead of compared; read it before committing.
#include "markup/file_system_path.h"
#include "markup/windows1251.h"
#include "protocol/core/journal_folder.h"
#include "protocol/core/results_table.h"
#include "protocol/core/table_session.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace zolvaro {
namespace {

namespace fs = std::filesystem;
using testing::readWholeFile;
using testing::writeWholeFile;

const fs::path goldenTable =
    fs::path(ZOLVARO_SOURCE_DIR) / "tests/protocol/table_golden/expected.csv";

TEST(ResultsTablePath, IsTheJournalsWithItsOwnExtension) {
    EXPECT_EQ(resultsTablePath("/тесты/Физика.exe"_cp1251), "/тесты/Физика.csv"_cp1251);
    EXPECT_EQ(resultsTablePath("/tests.exe/Physics.exe"), "/tests.csv/Physics.csv");
    EXPECT_EQ(resultsTablePath("/a/PHYSICS.EXE"), std::nullopt);
}

TEST(ResultsTableField, IsQuotedOnlyWhenItMustBe) {
    const struct {
        std::string text;
        std::string field;
    } cases[] = {
        {"", ""},
        {"Иванов И.И.", "Иванов И.И."},
        {"a;b", "\"a;b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"\"", "\"\"\"\""},
        {"two\r\nlines", "\"two\r\nlines\""},
        {"one\nline", "\"one\nline\""},
        {"a,b", "a,b"},
        {" blanks ", " blanks "},
        // What a spreadsheet would run as a formula stays text.
        {"=HYPERLINK(\"x\")", "\"'=HYPERLINK(\"\"x\"\")\""},
        {"+7 900", "'+7 900"},
        {"-2+3+cmd|' /C calc'!A0", "'-2+3+cmd|' /C calc'!A0"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"\tx", "'\tx"},
        {"-", "'-"},
        {"'=x", "''=x"},
        // Numbers and texts that start otherwise stay as they are.
        {"-12,5", "-12,5"},
        {"+3", "+3"},
        {"-0.5", "-0.5"},
        {"'quoted'", "'quoted'"},
        {"a=b", "a=b"},
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(tableField(testCase.text), testCase.field) << testCase.text;
}

TEST(ResultsTableRow, NamesTheTimeAndLengthOfEverySession) {
    testing::TableSession session = testing::knownTableSession();
    const struct {
        std::string start, end;
        std::optional<int> working;
        std::string seconds;
    } cases[] = {
        {"09:05:30", "09:41:02", {}, "2132"},
        {"23:59:30", "00:12:05", {}, "755"}, // across midnight
        {"10:00:00", "10:00:00", {}, "0"},
        {"10:00", "10:05:00", {}, ""}, // no time of day: no length
        // The seconds worked, when the runner counted them: the runner's
        // downtime is no part of them.
        {"09:05:30", "09:41:02", 2087, "2087"},
    };
    for (const auto& testCase : cases) {
        session.facts.TIME1 = testCase.start;
        session.facts.TIME2 = testCase.end;
        session.facts.workingSeconds = testCase.working;
        const std::string row = resultsTableRow(session.facts, session.summary, session.AUSER);
        EXPECT_EQ(row.substr(0, 11 + testCase.start.size()), "05.03.2010;" + testCase.start);
        EXPECT_NE(row.find(";неудовлетворительно;" + testCase.seconds +
                           ";5eed1e55c0ffee01;1;45;1;неверно;"),
                  std::string::npos)
            << row;
    }
}

TEST(ResultsTableRow, TurnsNumericReferencesBackIntoCharacters) {
    testing::TableSession session = testing::knownTableSession();
    session.facts.title = "&#916; &#x41; &#; &#99999999999; &#55296; &#65 &amp;"_cp1251;
    const std::string row = resultsTableRow(session.facts, session.summary, session.AUSER);
    EXPECT_NE(row.find(";\"Δ &#x41; &#; &#99999999999; &#55296; &#65 &amp;\";"), std::string::npos)
        << row;
}

TEST_F(JournalFolder, TableOfAKnownSessionHasTheExpectedBytes) {
    const testing::TableSession session = testing::knownTableSession();
    ASSERT_EQ(writeResultsTableRow(1, executable(), session.facts, session.summary, session.AUSER),
              journalAppended);
    const std::string written = readWholeFile(scratch_.path() / "Physics.csv");
    if (std::getenv("ZOLVARO_UPDATE_GOLDEN") != nullptr)
        writeWholeFile(goldenTable, written);
    EXPECT_EQ(written, readWholeFile(goldenTable));
}

TEST_F(JournalFolder, TableGetsItsHeaderOnceAndFollowsTheJournalOption) {
    const testing::TableSession session = testing::knownTableSession();
    const fs::path table = scratch_.path() / "Physics.csv";
    EXPECT_EQ(writeResultsTableRow(2, executable(), session.facts, session.summary, session.AUSER),
              journalNotKept);
    EXPECT_FALSE(fs::exists(table));
    for (int session_ = 0; session_ < 2; ++session_)
        ASSERT_EQ(
            writeResultsTableRow(1, executable(), session.facts, session.summary, session.AUSER),
            journalAppended);
    const std::string row = resultsTableRow(session.facts, session.summary, session.AUSER);
    EXPECT_EQ(readWholeFile(table), resultsTableHeader(3) + row + row);
}

} // namespace
} // namespace zolvaro
