// What a class costs: forty runner processes finishing at the same moment on
// one folder (each writes its protocol, its journal record and its table
// row, under the record lock), and zolvaro-results reading a table of
// 10,000 sessions and writing its report or the merged table.
//
// The forty pupils are forked before the clock starts and wait on one pipe;
// the time is from closing that pipe until the last of them has ended.
#include "markup/grading_scale.h"
#include "markup/windows1251.h"
#include "protocol/core/results_table.h"
#include "protocol/core/results_writing.h"
#include "results/class_results.h"
#include "results/results_report.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace zolvaro {
namespace {

namespace fs = std::filesystem;

constexpr int classSize = 40;
// Sets both the number of records in each pupil's AUSER and the question count given to the table
// header and the summary in tableOf, so a row and its header describe the same number of
// questions.
constexpr int questionsAsked = 20;

// Builds a finished session from the pupil's number alone, without randomness, so repeated runs
// measure the same data. The paths are only put together as strings here; no folder or file is
// made.
SessionResults pupilResults(int pupil, const fs::path& folder) {
    SessionResults results;
    // The remainder makes names repeat: in a class of 40, pupils 30 to 39 carry the names of
    // pupils 0 to 9.
    results.facts.userName = "Ученик "_cp1251 + std::to_string(pupil % 30);
    results.facts.group = "7Б"_cp1251;
    results.facts.date = {.day = 22, .month = 12, .year = 2026};
    results.facts.TIME1 = "10:00:00";
    results.facts.TIME2 = "10:40:00";
    results.facts.title = "Физика"_cp1251;
    results.facts.questionCount = 40;
    results.facts.askedCount = questionsAsked;
    for (int number = 1; number <= questionsAsked; ++number) {
        QuestionRecord record;
        // Gives the even numbers 2 to 40, which stay within the 40 questions of the test.
        record.sourceNumber = number * 2;
        // Among 20 consecutive numbers exactly 5 are wrong, so each pupil has 15 right answers and
        // the pupil's number only shifts which ones fail: pupil 1 misses 3, 7, 11, 15 and 19.
        record.verdict = (pupil + number) % 4 == 0 ? Verdict::Wrong : Verdict::Right;
        record.attempts = 1;
        record.seconds = 30 + number;
        record.answer1 = "ответ "_cp1251 + std::to_string(pupil);
        results.AUSER.push_back(record);
    }
    results.AREZULT = readGradingScale("90=5:70=4:50=3:0=2");
    results.FILESTARTFULL = (folder / "Physics.exe").string();
    results.PATHAPP = folder.string() + "/";
    // A temporary folder for each pupil, so the processes share only the test's folder.
    results.PATHTMP = (folder / ("tmp-" + std::to_string(pupil))).string() + "/";
    return results;
}

void FortyFinishingAtOnce(benchmark::State& state) {
    const fs::path base =
        fs::temp_directory_path() / ("zolvaro-class-" + std::to_string(::getpid()));
    int round = 0;
    for (auto _ : state) {
        // A new folder for each iteration, so no round appends to the table of the round before.
        const fs::path folder = base / std::to_string(round++);
        fs::create_directories(folder);
        int go[2];
        if (::pipe(go) != 0) {
            state.SkipWithError("no pipe");
            break;
        }
        std::vector<pid_t> pupils;
        for (int pupil = 0; pupil < classSize; ++pupil) {
            // Prepared before the fork: the child inherits a finished copy, and building it stays
            // outside the measured time.
            const SessionResults results = pupilResults(pupil, folder);
            fs::create_directories(results.PATHTMP);
            const pid_t child = ::fork();
            // Nothing is ever written to the pipe; read returns 0 once no process holds a write
            // end. The child must therefore close the end it inherited, or the waiting pupils
            // would block one another for ever.
            if (child == 0) {
                ::close(go[1]);
                char byte;
                while (::read(go[0], &byte, 1) > 0) {
                }
                // The exit code is how the child tells the parent where its table row went. _exit
                // leaves out the exit handlers and the buffered output inherited from the
                // benchmark process.
                const SessionResultsOutcome outcome = writeSessionResults(results);
                ::_exit(outcome.tablePlace == ResultPlace::BesideTest ? 0 : 1);
            }
            pupils.push_back(child);
        }
        ::close(go[0]);
        // Taken before the close, because the pupils may start running the moment the pipe closes.
        const auto start = std::chrono::steady_clock::now();
        ::close(go[1]);
        bool allBeside = true;
        // Waiting in fork order does not distort the time: a child that ended earlier is collected
        // at once, and the loop still ends with the last one. A failure does not stop the waiting,
        // so no child is left behind.
        for (const pid_t pupil : pupils) {
            int status = 0;
            ::waitpid(pupil, &status, 0);
            allBeside = allBeside && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        }
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        if (!allBeside)
            state.SkipWithError("a pupil's results did not go beside the test");
        fs::remove_all(folder);
    }
    fs::remove_all(base);
}
// Manual time makes the reported figure the one given to SetIterationTime, leaving out the forks
// and the making and removing of folders.
BENCHMARK(FortyFinishingAtOnce)->UseManualTime()->Unit(benchmark::kMillisecond);

// A table of `rows` sessions of one test, as the runner writes it.
std::string tableOf(int rows) {
    // Only fills the path fields of the session, which the row below does not use.
    const fs::path nowhere = fs::temp_directory_path();
    std::string table = resultsTableHeader(questionsAsked);
    for (int row = 0; row < rows; ++row) {
        SessionResults results = pupilResults(row, nowhere);
        // Replaces the name that would repeat after 30 rows, so 10,000 rows hold 10,000 different
        // names.
        results.facts.userName = "Ученик "_cp1251 + std::to_string(row);
        const SessionSummary summary =
            gradedSummary(results.AUSER, questionsAsked, results.AREZULT);
        table += resultsTableRow(results.facts, summary, results.AUSER);
    }
    return table;
}

void ReportOfTenThousandRows(benchmark::State& state) {
    const std::string table = tableOf(10000);
    for (auto _ : state) {
        // Read anew in each iteration, since the next line moves the table out of the reading.
        results::TableReading reading = results::readResultsTable(table);
        const results::ClassResults merged = results::mergeTables({std::move(*reading.table)});
        benchmark::DoNotOptimize(results::resultsReport(merged));
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(table.size()));
}
BENCHMARK(ReportOfTenThousandRows)->Unit(benchmark::kMillisecond);

// Differs from the report benchmark only in the last step, so comparing the two times shows what
// writing each output costs.
void MergedTableOfTenThousandRows(benchmark::State& state) {
    const std::string table = tableOf(10000);
    for (auto _ : state) {
        results::TableReading reading = results::readResultsTable(table);
        const results::ClassResults merged = results::mergeTables({std::move(*reading.table)});
        benchmark::DoNotOptimize(results::mergedTable(merged));
    }
}
BENCHMARK(MergedTableOfTenThousandRows)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace zolvaro
