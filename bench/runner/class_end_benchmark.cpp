// Forty runners ending their sessions at the same moment on one folder (as a
// class does on a shared folder), against forty small processes writing the
// same bytes into the same files. Every pupil is a real process
// (class_end_pupil.cpp, started as a copy named like the test, its protocol
// template stored in it), each with a state folder of its own; the class's
// journal, its results table and "STD" are there already, as after the
// class's first lesson.
//
// A round starts forty pupils of one way, waits until all of them have begun
// their sessions, then closes the pipe on which all of them wait: the time is
// from that moment until the last of them reports its writes done (their
// exits are not timed: a process's teardown is no part of a session's end).
// The result window, shown after the writes, is not part of it either. Each
// iteration runs one round of each way in turn, so that a change of the
// machine's load meets all three alike:
//   runner  the runner's ending writes through its own code,
//   bare    the same bytes by plain open, append and close, nothing flushed,
//   synced  the bare writes with each file handed to the disk once.
// The counters give the minimum, median and maximum milliseconds of each way
// and the ratios of the medians. ZOLVARO_CLASS_FOLDER names the folder the
// class works in (the temporary folder otherwise): a folder on the disk, a
// tmpfs (where handing to the disk costs nothing) or a network share. With
// ZOLVARO_REFERENCE_PUPIL naming another build's class_end_pupil (an earlier
// commit's, say), a fourth way ends the class by that program's runner
// writes in the same turns, and "runner/reference" tells what a change gains.
#include "protocol/core/results_table.h"
#include "protocol/core/testing_journal.h"
#include "storage/compressed_text.h"
#include "storage/file.h"
#include "storage/resource_store.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace zolvaro {
namespace {

namespace fs = std::filesystem;

constexpr int classSize = 40;

fs::path classRoot() {
    const char* elsewhere = std::getenv("ZOLVARO_CLASS_FOLDER");
    const fs::path base = elsewhere != nullptr && *elsewhere != '\0' ? fs::path(elsewhere)
                                                                     : fs::temp_directory_path();
    return base / ("zolvaro-class-end-" + std::to_string(::getpid()));
}

void writeBytes(const fs::path& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

// One way of ending the class: its name, the pupil program and the way the
// pupil is told.
struct Way {
    std::string name;
    fs::path pupil;
    const char* way;
    std::vector<double> milliseconds;
};

// A fresh shared folder for one round: the test executable (a copy of the
// pupil program with the template stored), the journal and the table with
// their headers, and "STD".
fs::path prepareFolder(const fs::path& root, int round, const fs::path& pupil) {
    const fs::path folder = root / ("round-" + std::to_string(round));
    fs::create_directories(folder / "STD");
    const fs::path test = folder / "Physics.exe";
    fs::copy_file(pupil, test);
    fs::permissions(test, fs::perms::owner_all);
    STRINGTORES(
        test.string(), "PROT", "TDATA",
        COMPRESSTEXT("{\\rtf1 SURNAME GROUP PERCENT\\par TABLEA\\par NUMTHEME TYPEANS FACTANS "
                     "TABLEA}"));
    writeBytes(folder / "Physics.log", journalHeader("Физика"));
    writeBytes(folder / "Physics.csv", resultsTableHeader(20));
    return folder;
}

// Reads `count` bytes of `expected` from `descriptor`; false when the pipe
// ends first or brings anything else.
bool readSteps(int descriptor, int count, char expected) {
    for (int read = 0; read < count;) {
        char byte = 0;
        const ssize_t got = ::read(descriptor, &byte, 1);
        if (got < 0 && errno == EINTR)
            continue;
        if (got != 1 || byte != expected)
            return false;
        ++read;
    }
    return true;
}

// One round of the class ending by `way`: the milliseconds from the class's
// end to the last pupil's writes, or a negative number when a pupil failed.
double endTogether(const fs::path& root, int round, const Way& ending) {
    const fs::path folder = prepareFolder(root, round, ending.pupil);
    const char* const way = ending.way;
    const std::string test = (folder / "Physics.exe").string();
    int go[2];
    int steps[2];
    if (::pipe(go) != 0 || ::pipe(steps) != 0)
        return -1;
    std::vector<pid_t> pupils;
    for (int pupil = 0; pupil < classSize; ++pupil) {
        const fs::path own =
            root / ("pupil-" + std::to_string(round) + "-" + std::to_string(pupil));
        fs::create_directories(own / "tmp");
        const std::string state = "XDG_STATE_HOME=" + (own / "state").string();
        const std::string home = "HOME=" + (own / "home").string();
        const std::string number = std::to_string(pupil);
        const std::string temporary = (own / "tmp").string();
        const pid_t child = ::fork();
        if (child == 0) {
            ::dup2(go[0], STDIN_FILENO);
            ::dup2(steps[1], STDOUT_FILENO);
            for (const int descriptor : {go[0], go[1], steps[0], steps[1]})
                ::close(descriptor);
            char* const arguments[] = {const_cast<char*>(test.c_str()), const_cast<char*>(way),
                                       const_cast<char*>(number.c_str()),
                                       const_cast<char*>(temporary.c_str()), nullptr};
            char* const environment[] = {const_cast<char*>(state.c_str()),
                                         const_cast<char*>(home.c_str()), nullptr};
            ::execve(test.c_str(), arguments, environment);
            ::_exit(127);
        }
        pupils.push_back(child);
    }
    ::close(go[0]);
    ::close(steps[1]);
    bool sound = readSteps(steps[0], classSize, 'r');
    const auto start = std::chrono::steady_clock::now();
    ::close(go[1]);
    sound = readSteps(steps[0], classSize, 'd') && sound;
    const auto end = std::chrono::steady_clock::now();
    ::close(steps[0]);
    for (const pid_t pupil : pupils) {
        int status = 0;
        while (::waitpid(pupil, &status, 0) < 0 && errno == EINTR) {
        }
        sound = sound && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    for (int pupil = 0; pupil < classSize; ++pupil)
        fs::remove_all(root / ("pupil-" + std::to_string(round) + "-" + std::to_string(pupil)),
                       ignored);
    return sound ? std::chrono::duration<double, std::milli>(end - start).count() : -1;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void BM_FortyRunnersEndingAtOnce(benchmark::State& state) {
    const fs::path pupil = ZOLVARO_CLASS_END_PUPIL;
    std::vector<Way> ways{{"runner", pupil, "runner", {}},
                          {"bare", pupil, "bare", {}},
                          {"synced", pupil, "synced", {}}};
    const char* reference = std::getenv("ZOLVARO_REFERENCE_PUPIL");
    if (reference != nullptr && *reference != '\0')
        ways.push_back({"reference", reference, "runner", {}});
    const fs::path root = classRoot();
    fs::create_directories(root);
    int round = 0;
    for (const Way& way : ways) // the first rounds fill the caches for all
        if (endTogether(root, round++, way) < 0) {
            state.SkipWithError((way.name + ": a pupil failed").c_str());
            fs::remove_all(root);
            return;
        }
    for (auto _ : state) {
        double spent = 0;
        for (Way& way : ways) {
            const double milliseconds = endTogether(root, round++, way);
            if (milliseconds < 0)
                state.SkipWithError((way.name + ": a pupil failed").c_str());
            way.milliseconds.push_back(milliseconds);
            spent += milliseconds;
        }
        state.SetIterationTime(spent / 1000);
    }
    fs::remove_all(root);
    if (ways[0].milliseconds.empty())
        return;
    for (const Way& way : ways) {
        const auto [least, most] =
            std::minmax_element(way.milliseconds.begin(), way.milliseconds.end());
        state.counters[way.name + " min"] = *least;
        state.counters[way.name + " median"] = median(way.milliseconds);
        state.counters[way.name + " max"] = *most;
    }
    state.counters["runner/bare"] = median(ways[0].milliseconds) / median(ways[1].milliseconds);
    state.counters["runner/synced"] = median(ways[0].milliseconds) / median(ways[2].milliseconds);
    if (ways.size() > 3)
        state.counters["runner/reference"] =
            median(ways[0].milliseconds) / median(ways[3].milliseconds);
}
BENCHMARK(BM_FortyRunnersEndingAtOnce)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);

} // namespace
} // namespace zolvaro
