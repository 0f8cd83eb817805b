// The runner's start to its first paint against a bare 800 x 600 frameless Qt
// window (and the same with one line of text), all as whole processes in one run, each ended right
// after its first paint by the preloaded first_paint_exit library. The runner runs the small
// example (examples/physics.doc with its template, built once with zolvaro-build into a scratch
// folder). With ZOLVARO_REFERENCE_MASTER naming another build's Zolvaro.exe (an earlier commit's,
// say), the same example packed into that master starts in the same turns, and "runner/reference"
// gives the ratio of the two: what a change costs at start. Runs on the display the environment
// gives: under xvfb-run, or with QT_QPA_PLATFORM=offscreen.
#include "office/child_process.h"
#include "support/bench_files.h"
#include "support/bench_processes.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace zolvaro {
namespace {

namespace fs = std::filesystem;

const fs::path binaries = fs::path(ZOLVARO_BINARY_DIR) / "bin";
const fs::path examples = fs::path(ZOLVARO_SOURCE_DIR) / "examples";

const benchmarking::ScratchFolder& scratch() {
    static const benchmarking::ScratchFolder made("zolvaro-startup-bench-");
    return made;
}

// Starts `program` until its first paint; false when it did not end there.
// The program's temporary directory is a folder of the benchmark's own,
// emptied after each start by the caller (outside the time of a start): a
// runner ended at its first paint leaves its scratch directory behind, which
// the next start would otherwise spend its time removing. The end is waited
// for by a blocking wait, not by polling, so that a start is timed to well
// under a millisecond.
bool startOnce(const fs::path& program, const std::vector<std::string>& arguments) {
    const fs::path temporary = scratch().root / "tmp";
    fs::create_directories(temporary);
    std::vector<std::string> texts{program.string()};
    texts.insert(texts.end(), arguments.begin(), arguments.end());
    std::vector<std::string> environment{"LD_PRELOAD=" + std::string(ZOLVARO_FIRST_PAINT_EXIT),
                                         "TMPDIR=" + temporary.string()};
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string_view text(*variable);
        if (!text.starts_with("LD_PRELOAD=") && !text.starts_with("TMPDIR="))
            environment.emplace_back(text);
    }
    const std::optional<pid_t> started =
        benchmarking::spawnWithOutput(texts, environment, scratch().root / "output.txt");
    if (!started)
        return false;
    const pid_t child = *started;
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void emptyTemporaryDirectory() {
    for (const auto& entry : fs::directory_iterator(scratch().root / "tmp"))
        fs::remove_all(entry.path());
}

// The small example's test executable, packed into `master` (this build's own
// when empty) in a folder of its own, built on the first call; empty when
// zolvaro-build failed.
fs::path smallExample(const fs::path& master = {}) {
    const fs::path folder = scratch().root / (master.empty() ? "READYTEST" : "REFERENCE");
    if (!fs::exists(folder / "physics.exe")) {
        ChildRunOptions options;
        options.timeout = std::chrono::minutes(3);
        std::vector<std::string> arguments{"--template", (examples / "protocol.rtf").string(),
                                           (examples / "physics.doc").string(), folder.string()};
        if (!master.empty())
            arguments.insert(arguments.begin(), {"--master", master.string()});
        const ChildOutcome built = runChildProcess(binaries / "zolvaro-build", arguments, options);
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
    const char* reference = std::getenv("ZOLVARO_REFERENCE_MASTER");
    if (reference != nullptr && *reference != '\0')
        starts.push_back({"reference runner", smallExample(reference), {}, {}});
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
    if (starts.size() > 3)
        state.counters["runner/reference"] =
            median(starts[2].milliseconds) / median(starts[3].milliseconds);
}
BENCHMARK(BM_StartToFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(30);

} // namespace
} // namespace zolvaro
