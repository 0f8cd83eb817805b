// The runner's start to its first paint against a bare 800 x 600 frameless Qt
// window, both as whole processes in one run, each ended right after its
// first paint by the preloaded first_paint_exit library. The runner runs the
// small example (examples/physics.doc with its template, built once with
// zolvaro-build into a scratch folder). Runs on the display the environment
// gives: under xvfb-run, or with QT_QPA_PLATFORM=offscreen.
#include "platform/child_process.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <string>
#include <unistd.h>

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
bool startOnce(const fs::path& program) {
    ChildRunOptions options;
    options.timeout = std::chrono::seconds(60);
    options.environment = {"LD_PRELOAD=" + std::string(ZOLVARO_FIRST_PAINT_EXIT)};
    options.outputFile = scratch().root / "output.txt";
    const ChildOutcome outcome = runChildProcess(program, {}, options);
    return outcome.ending == ChildEnding::Exited && outcome.exitCode == 0;
}

void timedStarts(benchmark::State& state, const fs::path& program) {
    if (!startOnce(program)) { // the first start fills the caches for all
        state.SkipWithError("the program did not paint");
        return;
    }
    for (auto _ : state)
        if (!startOnce(program))
            state.SkipWithError("the program did not paint");
}

void BM_BareFramelessWindow(benchmark::State& state) {
    timedStarts(state, binaries / "zolvaro_bare_window");
}
BENCHMARK(BM_BareFramelessWindow)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_RunnerOfTheSmallExample(benchmark::State& state) {
    const fs::path folder = scratch().root / "READYTEST";
    if (!fs::exists(folder / "physics.exe")) {
        ChildRunOptions options;
        options.timeout = std::chrono::minutes(3);
        const ChildOutcome built =
            runChildProcess(binaries / "zolvaro-build",
                            {"--template", (examples / "protocol.rtf").string(),
                             (examples / "physics.doc").string(), folder.string()},
                            options);
        if (built.ending != ChildEnding::Exited || built.exitCode != 0) {
            state.SkipWithError("zolvaro-build failed");
            return;
        }
    }
    timedStarts(state, folder / "physics.exe");
}
BENCHMARK(BM_RunnerOfTheSmallExample)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
} // namespace zolvaro
