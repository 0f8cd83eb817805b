// The runner's start to its first paint against a bare 800 x 600 frameless Qt
// window (and the same with one line of text), all as whole processes in one run, each ended right
// after its first paint by the preloaded first_paint_exit library. The runner runs the small
// example (examples/physics.doc with its template, built once with zolvaro-build into a scratch
// folder). Runs on the display the environment gives: under xvfb-run, or with
// QT_QPA_PLATFORM=offscreen.
#include "platform/child_process.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace zolvaro {
namespace {

namespace fs = std::filesystem;

const fs::path binaries = fs::path(ZOLVARO_BINARY_DIR) / "bin";
const fs::path examples = fs::path(ZOLVARO_SOURCE_DIR) / "examples";

struct Scratch {
    Scratch() {
        root = fs::temp_directory_path() / ("zolvaro-startup-bench-" + std::to_string(::getpid()));
        fs::create_directories(root);
    }
    ~Scratch() {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    fs::path root;
};

const Scratch& scratch() {
    static const Scratch made;
    return made;
}

// Starts `program` until its first paint; false when it did not end there.
// The program's temporary directory is a folder of the benchmark's own,
// emptied after each start by the caller (outside the time of a start): a
// runner ended at its first paint leaves its scratch directory behind, which
// the next start would otherwise spend its time removing.
bool startOnce(const fs::path& program, const std::vector<std::string>& arguments) {
    const fs::path temporary = scratch().root / "tmp";
    fs::create_directories(temporary);
    ChildRunOptions options;
    options.timeout = std::chrono::seconds(60);
    options.environment = {"LD_PRELOAD=" + std::string(ZOLVARO_FIRST_PAINT_EXIT),
                           "TMPDIR=" + temporary.string()};
    options.outputFile = scratch().root / "output.txt";
    const ChildOutcome outcome = runChildProcess(program, arguments, options);
    return outcome.ending == ChildEnding::Exited && outcome.exitCode == 0;
}

void emptyTemporaryDirectory() {
    for (const auto& entry : fs::directory_iterator(scratch().root / "tmp"))
        fs::remove_all(entry.path());
}

// The small example's test executable, built on the first call; empty when
// zolvaro-build failed.
fs::path smallExample() {
    const fs::path folder = scratch().root / "READYTEST";
    if (!fs::exists(folder / "physics.exe")) {
        ChildRunOptions options;
        options.timeout = std::chrono::minutes(3);
        const ChildOutcome built =
            runChildProcess(binaries / "zolvaro-build",
                            {"--template", (examples / "protocol.rtf").string(),
                             (examples / "physics.doc").string(), folder.string()},
                            options);
        if (built.ending != ChildEnding::Exited || built.exitCode != 0)
            return {};
    }
    return folder / "physics.exe";
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Each iteration starts the three programs one after the other, so that a
// change of the machine's load meets all three alike; the counters give the
// median milliseconds of each and the ratios to the bare window.
void BM_StartToFirstPaint(benchmark::State& state) {
    struct Start {
        const char* name;
        fs::path program;
        std::vector<std::string> arguments;
        std::vector<double> milliseconds;
    };
    std::vector<Start> starts{
        {"bare window", binaries / "zolvaro_bare_window", {}, {}},
        {"window with text", binaries / "zolvaro_bare_window", {"--text"}, {}},
        {"runner", smallExample(), {}, {}}};
    for (const Start& start : starts) // the first starts fill the caches for all
        if (start.program.empty() || !startOnce(start.program, start.arguments)) {
            state.SkipWithError((std::string(start.name) + " did not paint").c_str());
            return;
        }
    for (auto _ : state) {
        for (Start& start : starts) {
            const auto began = std::chrono::steady_clock::now();
            if (!startOnce(start.program, start.arguments))
                state.SkipWithError((std::string(start.name) + " did not paint").c_str());
            start.milliseconds.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began)
                    .count());
            emptyTemporaryDirectory();
        }
    }
    const double bare = median(starts[0].milliseconds);
    for (const Start& start : starts)
        state.counters[std::string(start.name) + " ms"] = median(start.milliseconds);
    state.counters["text/bare"] = median(starts[1].milliseconds) / bare;
    state.counters["runner/bare"] = median(starts[2].milliseconds) / bare;
}
BENCHMARK(BM_StartToFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(30);

} // namespace
} // namespace zolvaro
