// What zolvaro-results costs as the whole process a teacher starts: its time
// and its peak memory on the tables of a class of 10^4 and of 10^5 sessions,
// and how both grow with ten times the rows.
//
// The tables are made once per run in a scratch folder, row by row as the
// runner writes them (protocol/core/results_table.h): one test of 40 questions of
// which each session is asked 20 at random (choice, typed text and number
// answers, some quoted), pupils in groups of 25 spread over four computers'
// tables, each pupil taking the test about twenty times over two years, the
// rows in the order the sessions ended, as the runner appends them; one row
// in ten of the earlier form without the session's identifier, one in fifty
// collected twice (on two computers), one in fifty interrupted.
//
// Each iteration runs the command on the 10^4 table and on the 10^5 table
// one after the other, so that a change of the machine's load meets both
// alike; its output goes to a file (--output), as a teacher writes it. The
// time is from the spawn to the end of the wait for the child; the peak
// memory is the child's maximum resident set (wait4's ru_maxrss, which also
// counts the peak of this process, the one it is spawned from: this process
// stays small, as the tables are made by a child of their own). The
// counters give, for each size, the minimum, median and maximum
// milliseconds and the median peak, the peak per byte of the tables, and the
// ratios of the 10^5 run to the 10^4 run of the same iteration (median, and
// the smallest and largest). With ZOLVARO_REFERENCE_RESULTS naming another
// build's zolvaro-results (an earlier commit's), that program runs in the
// same turns and its figures come with "reference" in their names.
#include "markup/grading_scale.h"
#include "markup/windows1251.h"
#include "protocol/core/results_table.h"
#include "protocol/core/results_writing.h"
#include "support/bench_files.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <list>
#include <optional>
#include <random>
#include <spawn.h>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace zolvaro {
namespace {

namespace fs = std::filesystem;

// A UTF-8 text of this file as the program's Windows-1251.
std::string own(std::string_view utf8) {
    return utf8ToWindows1251(utf8, Unmappable::QuestionMark);
}

constexpr int questionsInTest = 40;
constexpr int questionsAsked = 20;
constexpr int computers = 4;
constexpr int pupilsPerGroup = 25;
constexpr int sessionsPerPupil = 20;

const benchmarking::ScratchFolder& scratch() {
    static const benchmarking::ScratchFolder made("zolvaro-results-bench-");
    return made;
}

// A pupil's name ("Иванова А. С.", Windows-1251), distinct for the first
// 16,000 pupils.
std::string pupilName(int pupil) {
    static const char* const surnames[] = {
        "Иванов",       "Смирнова",   "Кузнецов", "Попова",    "Васильев", "Петрова",   "Соколов",
        "Михайлова",    "Новиков",    "Фёдорова", "Морозов",   "Волкова",  "Алексеев",  "Лебедева",
        "Семёнов",      "Егорова",    "Павлов",   "Козлова",   "Степанов", "Николаева", "Орлов",
        "Андреева",     "Макаров",    "Никитина", "Захаров",   "Зайцева",  "Соловьёв",  "Борисова",
        "Яковлев",      "Григорьева", "Романов",  "Воробьёва", "Сергеев",  "Кузьмина",  "Фролов",
        "Александрова", "Дмитриев",   "Королёва", "Гусев",     "Киселёва"};
    static const std::string initials = own("АБВГДЕЖЗИКЛМНОПРСТУЭ");
    const std::string surname = own(surnames[pupil % 40]);
    const char first = initials[(pupil / 40) % 20];
    const char second = initials[(pupil / 800) % 20];
    return surname + " " + first + ". " + second + ".";
}

// The answer a pupil gave to question `number`, right or not: a choice
// question's pressed buttons, a typed text (some with ";" or quotes, which
// the table quotes) or a number.
std::string answerTo(int number, bool right, std::mt19937& random) {
    static const char* const texts[] = {"Ньютон",        "ньютон", "Ом; Вольт",
                                        "закон \"Ома\"", "Джоуль", "Паскаль"};
    switch (number % 4) {
    case 0: {
        std::string pattern = "0000";
        pattern[std::size_t(right ? number / 4 % 4 : random() % 4)] = '1';
        return pattern;
    }
    case 1: {
        std::string pattern = "00000";
        for (char& button : pattern)
            button = right ? (number % 3 == 0 ? '1' : '0') : char('0' + random() % 2);
        return pattern;
    }
    case 2:
        return right ? "Ньютон"_cp1251 : own(texts[random() % 6]);
    default:
        return right ? "12,5" : std::to_string(int(random() % 200) - 50);
    }
}

// The row of session `session` of `sessions` as the runner writes it, the
// pupil's ability (0.3 to 0.95) making their answers right more often.
std::string sessionRow(int session, int sessions, int pupil, std::mt19937& random) {
    static const GradingScale scale = readGradingScale("90=5:70=4:50=3:0=2");
    ProtocolFacts facts;
    facts.userName = pupilName(pupil);
    facts.group = std::to_string(5 + pupil / pupilsPerGroup % 7) +
                  own("АБВГ").substr(std::size_t(pupil / 175 % 4), 1) +
                  (pupil / 700 > 0 ? "-" + std::to_string(pupil / 700) : "");
    // The sessions one after another over two school years of 336 days,
    // eight hours a day.
    const double moment = double(session) / double(sessions) * 672;
    const int day = int(moment);
    facts.date = {.day = 1 + day % 28, .month = 1 + day / 28 % 12, .year = 2025 + day / 336};
    const int start = 8 * 3600 + int((moment - day) * 8 * 3600);
    char time[16];
    std::snprintf(time, sizeof time, "%02d:%02d:%02d", start / 3600, start / 60 % 60, start % 60);
    facts.TIME1 = time;
    facts.title = "Физика, 7 класс"_cp1251;
    facts.questionCount = questionsInTest;
    facts.askedCount = questionsAsked;
    facts.continuity.sessionIdentifier = (std::uint64_t(random()) << 32 | random()) | 1;
    if (session % 50 == 7) {
        facts.continuity.interruptions = 1;
        facts.continuity.downtimeSeconds = 30 + session % 200;
    }
    const double ability = 0.3 + double(pupil % 14) * 0.05;
    std::vector<int> numbers(questionsInTest);
    for (int number = 0; number < questionsInTest; ++number)
        numbers[std::size_t(number)] = number + 1;
    std::shuffle(numbers.begin(), numbers.end(), random);
    std::vector<QuestionRecord> records;
    int seconds = 0;
    for (int asked = 0; asked < questionsAsked; ++asked) {
        QuestionRecord record;
        record.sourceNumber = numbers[std::size_t(asked)];
        const double difficulty = double(record.sourceNumber % 10) * 0.05;
        const std::uint32_t draw = random() % 1000;
        if (draw < 30) {
            record.verdict = Verdict::Unanswered;
        } else {
            const bool right = double(draw) / 1000 < ability - difficulty + 0.2;
            record.verdict = right ? Verdict::Right : Verdict::Wrong;
            record.attempts = 1 + int(random() % 3);
            record.answer1 = answerTo(record.sourceNumber, right, random);
        }
        record.seconds = 5 + int(random() % 240);
        seconds += record.seconds;
        records.push_back(std::move(record));
    }
    facts.workingSeconds = seconds;
    const SessionSummary summary = gradedSummary(records, questionsAsked, scale);
    return resultsTableRow(facts, summary, records);
}

// `row` as an earlier runner wrote it, without the session's three columns
// (its first twelve fields hold no ";" of their own).
std::string earlierForm(const std::string& row) {
    std::size_t twelfth = 0, fifteenth = 0;
    int separators = 0;
    for (std::size_t at = 0; at < row.size() && separators < 15; ++at)
        if (row[at] == ';') {
            ++separators;
            if (separators == 12)
                twelfth = at;
            if (separators == 15)
                fifteenth = at;
        }
    return row.substr(0, twelfth) + row.substr(fifteenth);
}

struct ClassTables {
    fs::path folder;
    std::uintmax_t bytes = 0;
};

// Writes the four computers' tables of a class of `rows` sessions into
// `folder`.
void writeTables(int rows, const fs::path& folder) {
    std::vector<std::string> contents(computers, resultsTableHeader(questionsAsked));
    std::mt19937 random{std::uint32_t(rows)};
    const int pupils = std::max(pupilsPerGroup, rows / sessionsPerPupil);
    for (int session = 0; session < rows; ++session) {
        const int pupil = int(random() % std::uint32_t(pupils));
        std::string row = sessionRow(session, rows, pupil, random);
        if (session % 10 == 3)
            row = earlierForm(row);
        const std::size_t computer = std::size_t(pupil / pupilsPerGroup % computers);
        contents[computer] += row;
        if (session % 50 == 11)
            contents[(computer + 1) % computers] += row;
    }
    for (std::size_t computer = 0; computer < contents.size(); ++computer) {
        const fs::path place = folder / ("computer-" + std::to_string(computer + 1));
        fs::create_directories(place);
        std::ofstream(place / "physics.csv", std::ios::binary) << contents[computer];
    }
}

// The tables of a class of `rows` sessions (those collected twice counted
// once), made on the first call, by a child process: the command is
// spawned from this process, and a spawned child's peak memory counts the
// peak of the process it was spawned from, which must stay small.
const ClassTables& tablesOf(int rows) {
    static std::list<std::pair<int, ClassTables>> made;
    for (const auto& [count, tables] : made)
        if (count == rows)
            return tables;
    ClassTables tables{scratch().root / ("rows-" + std::to_string(rows)), 0};
    const pid_t writer = ::fork();
    if (writer == 0) {
        writeTables(rows, tables.folder);
        ::_exit(0);
    }
    int status = 0;
    while (writer > 0 && ::waitpid(writer, &status, 0) < 0 && errno == EINTR) {
    }
    for (int computer = 1; computer <= computers; ++computer) {
        std::error_code missing;
        const std::uintmax_t size = fs::file_size(
            tables.folder / ("computer-" + std::to_string(computer)) / "physics.csv", missing);
        tables.bytes += missing ? 0 : size;
    }
    made.emplace_back(rows, tables);
    return made.back().second;
}

struct Run {
    double milliseconds = 0;
    double peakBytes = 0;
};

// Runs `program` with `arguments`, its output and errors to files of the
// scratch folder; nothing when it could not start or did not end with 0.
std::optional<Run> runOnce(const fs::path& program, const std::vector<std::string>& arguments) {
    std::vector<std::string> texts{program.string()};
    texts.insert(texts.end(), arguments.begin(), arguments.end());
    std::vector<char*> pointers;
    for (std::string& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    const std::string errors = (scratch().root / "errors.txt").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const auto began = std::chrono::steady_clock::now();
    pid_t child = 0;
    const int started =
        ::posix_spawn(&child, texts[0].c_str(), &actions, nullptr, pointers.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0)
        return std::nullopt;
    int status = 0;
    rusage usage{};
    while (::wait4(child, &status, 0, &usage) < 0)
        if (errno != EINTR)
            return std::nullopt;
    const auto ended = std::chrono::steady_clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return Run{std::chrono::duration<double, std::milli>(ended - began).count(),
               double(usage.ru_maxrss) * 1024};
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    if (values.empty())
        return 0;
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

enum class Output { Report, History, MergedTable };

// The command's figures for 10^4 and 10^5 rows, as said at the top.
void BM_ResultsCommand(benchmark::State& state) {
    const Output output = Output(state.range(0));
    const ClassTables& small = tablesOf(10'000);
    const ClassTables& large = tablesOf(100'000);
    struct Program {
        std::string name;
        fs::path file;
        std::vector<Run> small, large;
    };
    std::vector<Program> programs{{"", ZOLVARO_RESULTS_COMMAND, {}, {}}};
    const char* reference = std::getenv("ZOLVARO_REFERENCE_RESULTS");
    if (reference != nullptr && *reference != '\0')
        programs.push_back({"reference ", reference, {}, {}});
    const auto arguments = [&](const ClassTables& tables) {
        std::vector<std::string> list{"--output", (scratch().root / "written").string()};
        if (output == Output::History)
            list.push_back("--history");
        if (output == Output::MergedTable)
            list.push_back("--csv");
        list.push_back(tables.folder.string());
        return list;
    };
    for (auto _ : state) {
        for (Program& program : programs)
            for (const auto& [tables, runs] :
                 {std::pair{&small, &program.small}, std::pair{&large, &program.large}}) {
                const std::optional<Run> run = runOnce(program.file, arguments(*tables));
                if (!run) {
                    state.SkipWithError((program.file.string() + " failed").c_str());
                    return;
                }
                runs->push_back(*run);
            }
    }
    for (const Program& program : programs) {
        std::vector<double> timeRatios, peakRatios;
        for (std::size_t at = 0; at < program.small.size(); ++at) {
            timeRatios.push_back(program.large[at].milliseconds / program.small[at].milliseconds);
            peakRatios.push_back(program.large[at].peakBytes / program.small[at].peakBytes);
        }
        for (const auto& [label, runs, tables] : {std::tuple{"10^4", &program.small, &small},
                                                  std::tuple{"10^5", &program.large, &large}}) {
            std::vector<double> milliseconds, peaks;
            for (const Run& run : *runs) {
                milliseconds.push_back(run.milliseconds);
                peaks.push_back(run.peakBytes);
            }
            const std::string prefix = program.name + label + " ";
            state.counters[prefix + "ms min"] =
                *std::min_element(milliseconds.begin(), milliseconds.end());
            state.counters[prefix + "ms median"] = median(milliseconds);
            state.counters[prefix + "ms max"] =
                *std::max_element(milliseconds.begin(), milliseconds.end());
            state.counters[prefix + "peak MB"] = median(peaks) / 1e6;
            state.counters[prefix + "tables MB"] = double(tables->bytes) / 1e6;
            state.counters[prefix + "peak/tables"] = median(peaks) / double(tables->bytes);
        }
        state.counters[program.name + "time 10^5/10^4 median"] = median(timeRatios);
        state.counters[program.name + "time 10^5/10^4 min"] =
            *std::min_element(timeRatios.begin(), timeRatios.end());
        state.counters[program.name + "time 10^5/10^4 max"] =
            *std::max_element(timeRatios.begin(), timeRatios.end());
        state.counters[program.name + "peak 10^5/10^4"] = median(peakRatios);
    }
}
BENCHMARK(BM_ResultsCommand)
    ->ArgName("output")
    ->Arg(int(Output::Report))
    ->Arg(int(Output::History))
    ->Arg(int(Output::MergedTable))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

} // namespace
} // namespace zolvaro
