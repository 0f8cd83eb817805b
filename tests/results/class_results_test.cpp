// Reading results tables, merging a class's tables and its figures.
#include "markup/windows1251.h"
#include "protocol/core/results_table.h"
#include "results/class_results.h"
#include "results_fixture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace zolvaro::results {
namespace {

// Checks the way from the bytes of a results table to the figures of a class. readResultsTable()
// turns bytes into a table or an error text, mergeTables() joins tables into one ClassResults, and
// classFigures() computes from that. The reading tests build their input with the runner's own
// resultsTableHeader() and tableField(), so a change of the written format that the reader does
// not follow fails here. The constant is the UTF-8 byte order mark, which a table must start with.
const std::string mark = "\xEF\xBB\xBF";

// The header of a table with one question, which the 17-field rows below fit. It already begins
// with the mark.
std::string ownHeaderLine() {
    return resultsTableHeader(1);
}

TEST(ReadResultsTable, RefusesWhatIsNotOursSayingWhy) {
    const std::string header = ownHeaderLine();
    const std::string row = "05.03.2010;10:00:00;A;B;T;1;1;0;0;100,0;5;60;1;верно;1;60;x\r\n";
    const struct {
        std::string bytes;
        std::string error;
    } cases[] = {
        {"", "метки UTF-8"},
        {"Фамилия;Оценка\r\nИванов;5\r\n", "метки UTF-8"},
        {mark + "Фамилия,Оценка\r\nИванов,5\r\n", "заголовок не тот"},
        {mark, "заголовок не тот"},
        {mark + "\"Дата;Время\r\n", "кавычка не закрыта"},
    };
    for (const auto& testCase : cases) {
        const TableReading reading = readResultsTable(testCase.bytes);
        EXPECT_FALSE(reading.table) << testCase.bytes;
        EXPECT_NE(windows1251ToUtf8(reading.error).find(testCase.error), std::string::npos)
            << windows1251ToUtf8(reading.error);
    }
}

TEST(ReadResultsTable, KeepsEverySoundRowAndNamesEachBadOneByItsLine) {
    const std::string header = ownHeaderLine();
    const auto row = [](const std::string& name) {
        return "05.03.2010;10:00:00;" + name + ";B;T;1;1;0;0;100,0;5;60;1;верно;1;60;x\r\n";
    };
    const std::string last = row("Last");
    // Line 3: a row glued onto a line that lost its line break; line 5: a
    // row torn off; line 7: a stray quote that would swallow the rest.
    const std::string bytes = header + row("A") + row("B").substr(0, row("B").size() - 2) +
                              row("C") + row("D") + "05.03.2010;10:00:00;Torn\r\n" + row("E") +
                              "05.03.2010;10:00:00;\"Stray;B;T\r\n" + row("F") + "\r\n" +
                              last.substr(0, last.size() - 2);
    const TableReading reading = readResultsTable(bytes);
    ASSERT_TRUE(reading.table) << windows1251ToUtf8(reading.error);
    std::vector<std::string> names;
    for (const SessionRow& kept : reading.table->rows)
        names.emplace_back(kept.name());
    EXPECT_EQ(names, (std::vector<std::string>{"A", "D", "E", "F", "Last"}));
    std::vector<std::string> badRows;
    for (const std::string& bad : reading.badRows)
        badRows.push_back(windows1251ToUtf8(bad));
    EXPECT_EQ(badRows, (std::vector<std::string>{
                           "строка 3: полей 33, а должно быть 15 (или 12) и по 5 на каждый вопрос",
                           "строка 5: полей 3, а должно быть 15 (или 12) и по 5 на каждый вопрос",
                           "строка 7: кавычка не закрыта",
                       }));

    // A torn last row with no line break after it (a power cut) is named,
    // and the reading ends there.
    const TableReading torn = readResultsTable(header + row("A") + "05.03.2010;10:00:00;Torn");
    ASSERT_TRUE(torn.table);
    EXPECT_EQ(torn.table->rows.size(), 1u);
    ASSERT_EQ(torn.badRows.size(), 1u);
    EXPECT_TRUE(windows1251ToUtf8(torn.badRows[0]).starts_with("строка 3: полей 3,"))
        << windows1251ToUtf8(torn.badRows[0]);

    // A table a spreadsheet saved without the byte-order mark is still ours.
    const TableReading unmarked = readResultsTable(header.substr(mark.size()) + row("A"));
    ASSERT_TRUE(unmarked.table);
    EXPECT_EQ(unmarked.table->rows.size(), 1u);
}

TEST(ReadResultsTable, ReadsBackEveryFieldTheRunnerWrote) {
    // The runner's own table of a known session, with ";" and quotes in the
    // name and a line break in an answer.
    const std::string golden = testing::fileContent(std::filesystem::path(ZOLVARO_SOURCE_DIR) /
                                                    "tests/protocol/table_golden/expected.csv");
    const std::string answerWithBreak =
        "05.03.2010;10:00:00;A;B;T;1;1;0;0;100,0;5;60;1;верно;1;60;\"two\r\nlines\"\n";
    const TableReading reading = readResultsTable(golden + answerWithBreak);
    ASSERT_TRUE(reading.table) << windows1251ToUtf8(reading.error);
    ASSERT_EQ(reading.table->rows.size(), 2u);
    const SessionRow& row = reading.table->rows[0];
    EXPECT_EQ(row.fieldCount(), sessionColumns + 3 * questionColumns);
    EXPECT_EQ(row.name(), "Иванов; \"Ваня\" И.");
    EXPECT_EQ(row.group(), "7 \"Б\"");
    EXPECT_DOUBLE_EQ(row.percentage(), 33.3);
    EXPECT_EQ(row.identifier(), "5eed1e55c0ffee01");
    EXPECT_EQ(row.interruptions(), "1");
    EXPECT_EQ(row.downtime(), "45");
    EXPECT_EQ(row.field(sessionColumns + 4), "Δx = 12,5");
    // A row of an earlier table, without the session's columns, in the same
    // table: read with them empty.
    const SessionRow& earlier = reading.table->rows[1];
    EXPECT_EQ(earlier.fieldCount(), sessionColumns + questionColumns);
    EXPECT_EQ(earlier.identifier(), "");
    EXPECT_EQ(earlier.field(11), "60");
    EXPECT_EQ(earlier.field(sessionColumns + 4), "two\r\nlines");
    EXPECT_EQ(reading.table->header.size(), row.fieldCount());
}

TEST(ReadResultsTable, TakesOffTheApostropheThatKeptAFieldFromBeingAFormula) {
    const std::string header = ownHeaderLine();
    for (const std::string answer :
         {"=1+1", "-2+3+cmd|' /C calc'!A0", "'=x", "''@y", "-12,5", "'plain", "-"}) {
        const std::string row = "05.03.2010;10:00:00;" + tableField(answer) +
                                ";B;T;1;1;0;0;100,0;5;60;1;верно;1;60;" + tableField(answer) +
                                "\r\n";
        const TableReading reading = readResultsTable(header + row);
        ASSERT_TRUE(reading.table) << answer;
        EXPECT_EQ(reading.table->rows.at(0).name(), answer);
        EXPECT_EQ(reading.table->rows.at(0).field(sessionColumns + 4), answer);
    }
}

// A source handing out `bytes` in pieces of `size`, failing after `failAfter`
// pieces when it is given.
TableSource piecesOf(const std::string& bytes, std::size_t size,
                     std::optional<std::size_t> failAfter = std::nullopt) {
    return [&bytes, size, failAfter, given = std::size_t(0),
            pieces = std::size_t(0)](char* into, std::size_t capacity) mutable -> long {
        if (failAfter && pieces == *failAfter)
            return -1;
        ++pieces;
        const std::size_t count = std::min({size, capacity, bytes.size() - given});
        std::copy_n(bytes.data() + given, count, into);
        given += count;
        return long(count);
    };
}

TEST(ReadResultsTable, ReadsTheSameInPiecesOfAnySize) {
    const std::string header = ownHeaderLine();
    const std::string row = "05.03.2010;10:00:00;A;B;T;1;1;0;0;100,0;5;60;1;верно;1;60;x\r\n";
    const std::string quoted =
        "05.03.2010;10:00:00;\"A;\"\"B\"\"\";B;T;1;1;0;0;100,0;5;60;;;;1;верно;1;60;\"a\r\nb\"\r\n";
    // Sound rows, bad rows, a stray quote that swallows the rest, and
    // tables that are none of ours.
    const std::vector<std::string> tables = {
        header + row + quoted + "\r\n\r\n" + row,
        header + row + "05.03.2010;10:00:00;Torn\r\n" + row + "05.03.2010;\"Stray;B\r\n" + row,
        header + row + "05.03.2010;\"Stray;B\r\n" + row + row.substr(0, 30),
        testing::fileContent(testing::computerTable(1)),
        testing::fileContent(std::filesystem::path(ZOLVARO_SOURCE_DIR) /
                             "tests/protocol/table_golden/expected.csv"),
        "\xEF\xBB\xBF\"Дата;Время\r\n",
        "Фамилия;Оценка\r\n",
        "",
    };
    for (const std::string& bytes : tables) {
        const TableReading whole = readResultsTable(bytes);
        for (const std::size_t size : {1, 2, 3, 7, 64}) {
            const std::optional<TableReading> pieces = readResultsTable(piecesOf(bytes, size));
            ASSERT_TRUE(pieces);
            EXPECT_EQ(pieces->error, whole.error) << size;
            EXPECT_EQ(pieces->badRows, whole.badRows) << size;
            ASSERT_EQ(pieces->table.has_value(), whole.table.has_value()) << size;
            if (!whole.table)
                continue;
            EXPECT_EQ(pieces->table->header, whole.table->header) << size;
            EXPECT_EQ(pieces->table->rows, whole.table->rows) << size;
        }
    }
    // A table that cannot be read to its end is no reading at all.
    EXPECT_FALSE(readResultsTable(piecesOf(tables[0], 3, 5)));
    EXPECT_FALSE(readResultsTable(piecesOf(tables[0], 3, 0)));
}

TEST(MergeTables, KeepsARowCollectedTwiceOnceAndOrdersByTime) {
    const ClassResults results = testing::fixtureClass();
    EXPECT_EQ(results.repeatedRows, 1u);
    std::vector<std::string> names;
    for (const SessionRow& row : results.rows)
        names.emplace_back(row.name());
    EXPECT_EQ(names, (std::vector<std::string>{"Иванов И.И.", "Кузнецова Е.", "Петрова А.В.",
                                               "Сидоров; \"Малой\" П.", "Алексеев Д."}));
    // The merged table reads back as the same class.
    const TableReading again = readResultsTable(mergedTable(results));
    ASSERT_TRUE(again.table);
    const ClassResults remerged = mergeTables({*again.table});
    EXPECT_EQ(remerged.rows.size(), results.rows.size());
    EXPECT_EQ(remerged.repeatedRows, 0u);
    EXPECT_EQ(mergedTable(remerged), mergedTable(results));
}

TEST(MergeTables, KeepsASessionOnceByItsIdentifier) {
    const std::string header = ownHeaderLine();
    const auto row = [](const std::string& time, const std::string& identifier) {
        return "05.03.2010;" + time + ";A;B;T;1;1;0;0;100,0;5;60;" + identifier +
               ";0;0;1;верно;1;60;x\r\n";
    };
    // One session in two tables whose rows differ (a table edited by hand),
    // another that shares its row's text but not its identifier.
    const TableReading first = readResultsTable(header + row("10:00:00", "00000000000000a1"));
    const TableReading second = readResultsTable(header + row("10:00:01", "00000000000000a1") +
                                                 row("10:00:00", "00000000000000b2"));
    ASSERT_TRUE(first.table && second.table);
    const ClassResults results = mergeTables({*first.table, *second.table});
    EXPECT_EQ(results.rows.size(), 2u);
    EXPECT_EQ(results.repeatedRows, 1u);
}

TEST(MergeTables, TellsRowsWithoutIdentifierApartByEveryField) {
    // The same bytes split into fields differently are different rows; the
    // same fields in another table are one.
    const auto row = [](const std::string& name, const std::string& group) {
        return SessionRow(std::vector<std::string>{"05.03.2010", "10:00:00", name, group, "T", "1",
                                                   "1", "0", "0", "100,0", "5", "60", "", "0",
                                                   "0"});
    };
    ResultsTable first{{}, {row("AB", "C"), row("A", "BC"), row("ABC", "")}};
    ResultsTable second{{}, {row("A", "BC"), row("AB", "C")}};
    const ClassResults results = mergeTables({first, second});
    EXPECT_EQ(results.rows.size(), 3u);
    EXPECT_EQ(results.repeatedRows, 2u);
}

TEST(ClassFigures, SumUpTheClassAndPutTheHardestQuestionFirst) {
    const ClassFigures figures = classFigures(testing::fixtureClass());
    EXPECT_EQ(figures.sessions, 5u);
    // 75, 50, 100, 25 and 50 per cent.
    EXPECT_DOUBLE_EQ(figures.meanPercentage, 60);
    // Sorted, they are 25, 50, 50, 75 and 100, with 50 in the middle.
    EXPECT_DOUBLE_EQ(figures.medianPercentage, 50);
    using Grades = std::vector<std::pair<std::string, std::size_t>>;
    EXPECT_EQ(
        figures.grades,
        (Grades{
            {"отлично", 1}, {"хорошо", 1}, {"удовлетворительно", 2}, {"неудовлетворительно", 1}}));
    // Stops the test on another count, since the loop below indexes four entries.
    ASSERT_EQ(figures.questions.size(), 4u);
    const int hardestFirst[] = {3, 4, 1, 2};
    for (std::size_t at = 0; at < 4; ++at)
        EXPECT_EQ(figures.questions[at].number, hardestFirst[at]) << at;
    EXPECT_EQ(figures.questions[0].right, 1u);
    EXPECT_EQ(figures.questions[0].asked, 5u);
    // 490 seconds over five sessions, so 98.
    EXPECT_DOUBLE_EQ(figures.questions[0].meanSeconds, (90 + 60 + 120 + 80 + 140) / 5.0);
    // An even count: the median lies between the two middle ones.
    ClassResults four = testing::fixtureClass();
    four.rows.pop_back();
    // The two middle values are now 50 and 75, and (50 + 75) / 2 = 62.5.
    EXPECT_DOUBLE_EQ(classFigures(four).medianPercentage, 62.5);
    EXPECT_EQ(classFigures(ClassResults{}).sessions, 0u);
}

} // namespace
} // namespace zolvaro::results
