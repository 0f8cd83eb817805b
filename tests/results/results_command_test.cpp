// zolvaro-results as a teacher runs it: files and folders in, the report or
// the merged table out, and a clear word for what cannot be done.
#include "results/class_results.h"
#include "results/results_command.h"
#include "results_fixture.h"
#include "storage/file.h"
#include "support/scratch_directory.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace zolvaro::results {
namespace {

namespace fs = std::filesystem;

// Drives the results command inside the test process and checks its exit code, its standard output
// and its messages. Tests build an argument list from fixture tables or from copies in a scratch
// folder, pass it to run(), and compare the CommandRun that comes back with expected text or with
// mergedTable() of the fixture class. Report and merged table go to the output stream, or to the
// file named by --output, while messages and progress go to the error stream. The fault test also
// relies on FileFaults, which stays armed between calls and so has to be disarmed after each run.
struct CommandRun {
    int exitCode;
    std::string output;
    std::string errors;
};

// Each call has its own two streams, so nothing printed by an earlier run can satisfy a later
// search. The exit code is taken first because the streams are filled only once the command has
// returned.
CommandRun run(const std::vector<std::string>& arguments) {
    std::ostringstream output;
    std::ostringstream errors;
    const int exitCode = runResultsCommand(arguments, output, errors);
    return {exitCode, output.str(), errors.str()};
}

// A path as the command line gives it: UTF-8.
std::string argument(const fs::path& path) {
    // u8string() gives UTF-8 on every platform, where string() would use the native narrow
    // encoding and could lose Cyrillic names on Windows. Its elements are char8_t, hence the copy
    // one by one into a plain string.
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

// The fixture has computers 1 and 2 only; another number gives a path to no file.
std::string table(int computer) {
    return argument(testing::computerTable(computer));
}

TEST(ResultsCommand, WritesTheReportOrTheMergedTableOfFilesAndFolders) {
    const zolvaro::testing::ScratchDirectory scratch;
    const fs::path report = scratch.path() / "report.html";
    const CommandRun fromFolder =
        run({argument(testing::fixtureFolder), "--output", argument(report)});
    EXPECT_EQ(fromFolder.exitCode, 0) << fromFolder.errors;
    EXPECT_TRUE(fromFolder.output.empty());
    // The teacher's own spreadsheet in the folder is passed over, said so.
    EXPECT_NE(fromFolder.errors.find("notes.csv: это не таблица результатов"), std::string::npos)
        << fromFolder.errors;
    // In a folder a foreign file is only a notice and the exit code stays 0; the same notes.csv
    // named on the command line ends with 1, as SaysWhatCannotBeDone checks.
    EXPECT_NE(fromFolder.errors.find("(пропущен)"), std::string::npos);
    // The two tables hold six rows for five sessions, since one session was saved on both
    // computers: one repeat is reported here and five sessions are counted in the report.
    EXPECT_NE(fromFolder.errors.find("Повторные строки, учтённые один раз: 1"), std::string::npos);
    const std::string written = testing::fileContent(report);
    EXPECT_NE(written.find("<th>Сеансов</th><td>5</td>"), std::string::npos);

    // The two files named one by one give the same; --csv the merged table.
    const CommandRun fromFiles = run({table(1), table(2)});
    EXPECT_EQ(fromFiles.exitCode, 0);
    // Equality byte for byte also shows that the notice about notes.csv stays out of the report
    // and that --output changes only where it goes.
    EXPECT_EQ(fromFiles.output, written);
    const CommandRun merged = run({"--csv", table(2), table(1)});
    EXPECT_EQ(merged.exitCode, 0);
    // The tables are given as 2, 1 while fixtureClass() merges them as 1, 2, so the merged table
    // must not depend on the order of the arguments.
    EXPECT_EQ(merged.output, mergedTable(testing::fixtureClass()));
    const CommandRun english = run({"--csv", "--locale", "en", table(2), table(1)});
    EXPECT_EQ(english.exitCode, 0);
    EXPECT_EQ(english.output, mergedTable(testing::fixtureClass(), TableLocale::English));
    // The English table has commas between fields and a point in decimals, so 75 per cent reads
    // 75.0 instead of 75,0.
    EXPECT_NE(english.output.find(",75.0,"), std::string::npos);
}

TEST(ResultsCommand, ReadsATableUnderAnyNameTheSystemGives) {
    // A name holding what looks like a character reference, and one with a
    // character Windows-1251 lacks, in a folder and named.
    const zolvaro::testing::ScratchDirectory scratch;
    // 916 is the decimal code of U+0394, the letter in the second name. If the first name were
    // decoded instead of taken literally, the file would not be found.
    fs::copy_file(testing::computerTable(1), scratch.path() / "a&#916;b.csv");
    fs::copy_file(testing::computerTable(2), scratch.path() / u8"\u0394x.csv");
    const CommandRun fromFolder = run({"--csv", argument(scratch.path())});
    EXPECT_EQ(fromFolder.exitCode, 0) << fromFolder.errors;
    const CommandRun fromFiles = run({"--csv", argument(scratch.path() / "a&#916;b.csv"),
                                      argument(scratch.path() / u8"\u0394x.csv")});
    EXPECT_EQ(fromFiles.exitCode, 0) << fromFiles.errors;
    EXPECT_EQ(fromFiles.output, run({"--csv", table(1), table(2)}).output);
    EXPECT_EQ(fromFolder.output, fromFiles.output);
}

TEST(ResultsCommand, SaysWhatCannotBeDone) {
    const zolvaro::testing::ScratchDirectory scratch;
    const fs::path other = scratch.path() / u8"Химия.csv";
    const std::string chemistry = [] {
        std::string content = testing::fileContent(testing::computerTable(1));
        // Replaces every occurrence, so that the whole table belongs to another test. The search
        // restarts from the beginning each time and still ends, because the new title does not
        // contain the old one.
        for (std::size_t at; (at = content.find("Физика: механика")) != std::string::npos;)
            content.replace(at, std::string("Физика: механика").size(), "Химия");
        return content;
    }();
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before a command reads it.
    std::ofstream(other, std::ios::binary) << chemistry;
    fs::create_directory(scratch.path() / "empty");
    // Exit code 2 stands for a command line that cannot be understood, 1 for a well-formed one
    // whose work fails. Tables of two different tests are refused both for the report and for
    // --json, each with its own message.
    const struct {
        std::vector<std::string> arguments;
        int exitCode;
        std::string message;
    } cases[] = {
        {{}, 2, "Использование: zolvaro-results"},
        {{"--frobnicate", table(1)}, 2, "неизвестный параметр --frobnicate"},
        {{table(1), "--output"}, 2, "после --output нужно имя файла"},
        {{"--csv", "--locale", "fr", table(1)}, 2, "после --locale нужно ru или en"},
        {{"--csv", "--json", table(1)}, 2, "--csv и --json вместе не бывают"},
        {{argument(testing::fixtureFolder / "notes.csv")}, 1, "notes.csv: это не таблица"},
        {{argument(scratch.path() / "missing.csv")}, 1, "не удалось прочитать файл"},
        {{argument(scratch.path() / "empty")}, 1, "не найдено ни одной таблицы"},
        {{table(1), argument(other)}, 1, "результаты разных тестов: «Физика: механика» «Химия»"},
        {{"--json", table(1), argument(other)},
         1,
         "история учеников по нескольким тестам: --history"},
        {{table(1), "--output", argument(scratch.path() / "no/such/report.html")},
         1,
         "не удалось записать файл"},
    };
    for (const auto& testCase : cases) {
        const CommandRun result = run(testCase.arguments);
        EXPECT_EQ(result.exitCode, testCase.exitCode) << testCase.message;
        EXPECT_NE(result.errors.find(testCase.message), std::string::npos) << result.errors;
        EXPECT_TRUE(result.output.empty()) << testCase.message;
    }
    // Help that was asked for is a success and goes to the output; the empty command line above
    // gets its usage text among the errors, with code 2.
    const CommandRun help = run({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.output.find("--csv"), std::string::npos);
}

TEST(ResultsCommand, AFileOperationThatFailsGivesItsClearWord) {
    // Every file operation of a run fails once in turn: the table's reading
    // or the report's writing, each said as such, and never a report.
    const zolvaro::testing::ScratchDirectory scratch;
    const fs::path report = scratch.path() / "report.html";
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        std::vector<std::string> messages;
    } cases[] = {
        {"to the standard output", {table(1)}, {"не удалось прочитать файл"}},
        {"into a file",
         {table(1), "--output", argument(report)},
         {"не удалось прочитать файл", "не удалось записать файл"}},
    };
    for (const auto& testCase : cases) {
        std::set<std::string> said;
        // The number of file operations is not known beforehand, so n grows until the armed fault
        // no longer fires. If a run made seven operations, n from 1 to 7 would fail and n = 8
        // would end the loop.
        for (long n = 1;; ++n) {
            SCOPED_TRACE(std::string(testCase.name) + ", operation " + std::to_string(n));
            FileFaults::failOperation(n);
            const CommandRun result = run(testCase.arguments);
            const bool fired = FileFaults::hasFired();
            // Disarmed before any check, so that a fault that did not fire cannot hit a later file
            // operation.
            FileFaults::disarm();
            if (!fired) {
                EXPECT_EQ(result.exitCode, 0);
                break;
            }
            EXPECT_EQ(result.exitCode, 1);
            EXPECT_TRUE(result.output.empty());
            for (const std::string& message : testCase.messages)
                if (result.errors.find(message) != std::string::npos)
                    said.insert(message);
        }
        // Which message comes depends on the operation that failed, so they are gathered over all
        // n: each expected one must have appeared at least once.
        EXPECT_EQ(said, std::set<std::string>(testCase.messages.begin(), testCase.messages.end()))
            << testCase.name;
    }
}

TEST(ResultsCommand, WritesThePupilsHistoryAcrossTestsAndCountsTheRowsItCouldNotRead) {
    const fs::path fixtures = testing::fixtureFolder.parent_path();
    const CommandRun history =
        run({"--history", argument(testing::fixtureFolder), argument(fixtures / "history")});
    ASSERT_EQ(history.exitCode, 0) << history.errors;
    // A section per group, in order, each pupil's sessions in order of date.
    const std::size_t groupA = history.output.find("<h2>Группа 7А</h2>");
    const std::size_t groupB = history.output.find("<h2>Группа 7Б</h2>");
    ASSERT_NE(groupA, std::string::npos);
    ASSERT_NE(groupB, std::string::npos);
    EXPECT_LT(groupA, groupB);
    // The name holds a semicolon, the separator of the table, and quotation marks, which must
    // reach the page escaped.
    const std::size_t sidorov =
        history.output.find("<h3 class=\"pupil\">Сидоров; &quot;Малой&quot; П.: ");
    ASSERT_NE(sidorov, std::string::npos);
    EXPECT_GT(sidorov, groupB);
    // 25, 50 and 75 per cent: a rise of 25 points a test.
    EXPECT_EQ(history.output.substr(sidorov).find("растёт (+25,0 п. за тест)"),
              std::string("<h3 class=\"pupil\">Сидоров; &quot;Малой&quot; П.: ").size());
    // Searching from the pupil's heading skips the same test titles in the sections of pupils
    // before him.
    const std::size_t mechanics = history.output.find("Физика: механика", sidorov);
    const std::size_t optics = history.output.find("Физика: оптика", sidorov);
    const std::size_t heat = history.output.find("Физика: тепло", sidorov);
    EXPECT_LT(mechanics, optics);
    EXPECT_LT(optics, heat);
    EXPECT_EQ(history.output.find("<script"), std::string::npos);

    // A torn row is left out of every figure, and the page says so.
    const CommandRun subsets = run({argument(fixtures / "subsets")});
    ASSERT_EQ(subsets.exitCode, 0) << subsets.errors;
    EXPECT_NE(subsets.output.find("<th>Испорченных строк (не прочитаны)</th><td>1</td>"),
              std::string::npos);
    EXPECT_NE(subsets.output.find("<th>Прерванных сеансов</th><td>1</td>"), std::string::npos);
    EXPECT_NE(subsets.output.find("<th>Сеансов</th><td>9</td>"), std::string::npos);
    // Alpha is the method the item analysis names when pupils were asked different questions, as
    // its own tests show.
    EXPECT_NE(subsets.output.find("Надёжность (альфа Кронбаха)"), std::string::npos);
    const CommandRun figures = run({"--json", argument(fixtures / "subsets")});
    ASSERT_EQ(figures.exitCode, 0);
    EXPECT_NE(figures.output.find("\"unreadableRows\":1,"), std::string::npos);
}

TEST(ResultsCommand, ShowsItsProgressOverManyFiles) {
    const zolvaro::testing::ScratchDirectory scratch;
    for (int copy = 0; copy < 25; ++copy) {
        const fs::path folder = scratch.path() / ("computer-" + std::to_string(copy));
        fs::create_directory(folder);
        // Copies alternate between the computers: 13 of the first table and 12 of the second. All
        // the repeats must fall together again into the five sessions of the fixture class.
        fs::copy_file(testing::computerTable(1 + copy % 2), folder / "table.csv");
    }
    const CommandRun result = run({argument(scratch.path()), "--csv"});
    EXPECT_EQ(result.exitCode, 0);
    // The carriage return lets each count overwrite the one before it, and only the last ends the
    // line. Progress goes to the error stream, so the merged table on the output stays intact.
    EXPECT_NE(result.errors.find("\rПрочитано таблиц: 12 из 25"), std::string::npos);
    EXPECT_NE(result.errors.find("\rПрочитано таблиц: 25 из 25\n"), std::string::npos);
    EXPECT_EQ(result.output, mergedTable(testing::fixtureClass()));
}

} // namespace
} // namespace zolvaro::results
