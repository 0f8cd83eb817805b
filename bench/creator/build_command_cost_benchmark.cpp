// What zolvaro-build costs beyond the conversion it waits for, measured from
// outside as whole processes: each round runs, in turns (the order swapped
// from round to round, so that neither always follows the other), the
// command on a one-page .doc (which only the office suite reads, so the
// command starts its warm suite, converts through it, builds and ends the
// suite) and the bare conversion it is measured against: the suite itself
// converting the same document with the same filter ("soffice --headless
// --convert-to html:HTML (StarWriter):NoLineLimit") on the same profile,
// warmed by an untimed first run, as one process that starts, converts and
// ends. The command's fixed cost is its time less the bare conversion's in
// the same round. Also timed each round: the command on the same test as an
// .odt that its own reader reads, with no suite at all (the build's own work
// as a process), and, when ZOLVARO_BUILD_COMMAND_BEFORE names another
// zolvaro-build (an older build of it, with its own driver), that command on
// the .doc, for a before-and-after in one run.
//
// Each round is one repetition; the aggregates give the minimum, median and
// maximum of every figure (the time is the command's own; the counters hold
// the others, in milliseconds). Run on a machine as quiet as can be had:
//   build/release/bin/creator_build_command_cost_benchmark
#include "creator/build_bench_support.h"
#include "office/child_process.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace zolvaro {
namespace {

namespace fs = std::filesystem;

const fs::path sourceDirectory = ZOLVARO_SOURCE_DIR;
const fs::path documents = sourceDirectory / "tests/creator/fixtures/documents";
const fs::path binaries = fs::path(ZOLVARO_BINARY_DIR) / "bin";

// One whole process to time: the program, its arguments and its environment.
struct TimedProcess {
    fs::path program;
    std::vector<std::string> arguments;
    std::vector<std::string> environment;
};

// The process's time in milliseconds, from its start to its reaping; a
// negative time when it failed.
double millisecondsOf(const TimedProcess& process) {
    ChildRunOptions options;
    options.timeout = std::chrono::minutes(5);
    options.environment = process.environment;
    const auto started = std::chrono::steady_clock::now();
    const ChildOutcome outcome = runChildProcess(process.program, process.arguments, options);
    const std::chrono::duration<double, std::milli> spent =
        std::chrono::steady_clock::now() - started;
    if (outcome.ending != ChildEnding::Exited || outcome.exitCode != 0)
        return -1;
    return spent.count();
}

double smallest(const std::vector<double>& values) {
    return *std::min_element(values.begin(), values.end());
}

double largest(const std::vector<double>& values) {
    return *std::max_element(values.begin(), values.end());
}

void BM_BuildCommandAgainstTheBareConversion(benchmark::State& state) {
    const fs::path soffice = findExecutableProgram("soffice");
    if (soffice.empty()) {
        state.SkipWithError("soffice is not installed");
        return;
    }
    static const ScratchBuildTree places("zolvaro-build-cost-bench-");
    const std::string master = (binaries / "Zolvaro.exe").string();
    const std::string output = (places.root / "READYTEST").string();
    // The command's suite keeps its profile in the cache folder given here;
    // the bare conversion works on the same profile.
    const fs::path cache = places.root / "cache";
    const fs::path profile = cache / "zolvaro" / "office-profile";
    const std::vector<std::string> environment = {"XDG_CACHE_HOME=" + cache.string()};
    const auto command = [&](const fs::path& program, const fs::path& document) {
        return TimedProcess{program, {"--master", master, document.string(), output}, environment};
    };
    const TimedProcess build = command(binaries / "zolvaro-build", documents / "test.doc");
    const TimedProcess ownReader = command(binaries / "zolvaro-build", documents / "test.odt");
    const TimedProcess bare{soffice,
                            {"-env:UserInstallation=file://" + profile.string(), "--headless",
                             "--convert-to", "html:HTML (StarWriter):NoLineLimit", "--outdir",
                             (places.root / "exts").string(), (documents / "test.doc").string()},
                            {}};
    const char* before = std::getenv("ZOLVARO_BUILD_COMMAND_BEFORE");
    const bool comparing = before != nullptr && *before != '\0';
    const TimedProcess beforeBuild = command(comparing ? before : "", documents / "test.doc");
    // The profile is made, and every program read once, before any round.
    static const bool warmed = [&] {
        bool ready = millisecondsOf(build) >= 0 && millisecondsOf(bare) >= 0;
        if (comparing)
            ready = ready && millisecondsOf(beforeBuild) >= 0;
        return ready;
    }();
    if (!warmed) {
        state.SkipWithError("the first build or conversion failed");
        return;
    }
    // The order of the processes turns by one from round to round.
    std::vector<const TimedProcess*> order = {&bare, &build, &ownReader};
    if (comparing)
        order.push_back(&beforeBuild);
    static std::size_t round = 0;
    std::rotate(order.begin(), order.begin() + static_cast<long>(round++ % order.size()),
                order.end());
    for (auto _ : state) {
        std::vector<double> times(order.size());
        for (std::size_t at = 0; at < order.size(); ++at) {
            places.emptyOutput();
            times[at] = millisecondsOf(*order[at]);
            if (times[at] < 0) {
                state.SkipWithError("a build or a conversion failed");
                return;
            }
        }
        const auto timeOf = [&](const TimedProcess& process) {
            return times[static_cast<std::size_t>(std::find(order.begin(), order.end(), &process) -
                                                  order.begin())];
        };
        state.SetIterationTime(timeOf(build) / 1000);
        state.counters["bare conversion ms"] = timeOf(bare);
        state.counters["fixed cost ms"] = timeOf(build) - timeOf(bare);
        state.counters["own reader build ms"] = timeOf(ownReader);
        if (comparing) {
            state.counters["before ms"] = timeOf(beforeBuild);
            state.counters["before fixed cost ms"] = timeOf(beforeBuild) - timeOf(bare);
        }
    }
}
BENCHMARK(BM_BuildCommandAgainstTheBareConversion)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(20)
    ->ComputeStatistics("min", smallest)
    ->ComputeStatistics("max", largest)
    ->ReportAggregatesOnly(true);

} // namespace
} // namespace zolvaro
