// The builds a teacher waits for, with real LibreOffice: a whole build of a
// one-page document (from "Создать" to the finished executable, without the
// confirmation) with the suite started for the conversion, the same build a
// second time in one creator session through the warm suite, and the bare
// warm conversion; then zolvaro-build as a whole process on one and on ten
// one-page documents. Read the ratios off one run: the warm build against the
// one-shot build and against the bare warm conversion, ten documents against
// one.
#include "creator/build/build_pipeline.h"
#include "creator/build_bench_support.h"
#include "markup/file_system_path.h"
#include "office/child_process.h"
#include "office/warm_office_suite.h"
#include "system/process_environment.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace zolvaro {
namespace {

namespace fs = std::filesystem;

const fs::path sourceDirectory = ZOLVARO_SOURCE_DIR;
const fs::path onePage = sourceDirectory / "tests/creator/fixtures/documents/test.odt";
const std::string master = (fs::path(ZOLVARO_BINARY_DIR) / "bin" / "Zolvaro.exe").string();

struct BuildPlaces : ScratchBuildTree {
    BuildPlaces() : ScratchBuildTree("zolvaro-warm-bench-") {}
    BuildRequest request(const LibreOfficeSettings& office) const {
        BuildRequest request;
        request.CFILETEST = fromFileSystemPath(onePage);
        request.AINI.Ole = 2;
        request.masterExecutable = master;
        request.directories = {work(), output()};
        request.bracketTagsCopy = BracketTagsCopy::NotWritten;
        request.convert = officeConverter(office);
        return request;
    }
};

bool suiteMissing(benchmark::State& state) {
    if (!findExecutableProgram("soffice").empty())
        return false;
    state.SkipWithError("soffice is not installed");
    return true;
}

// Today's build: LibreOffice started for the conversion.
void BM_BuildWithTheSuiteStartedForIt(benchmark::State& state) {
    if (suiteMissing(state))
        return;
    const BuildPlaces places;
    timedBuilds(state, places, places.request({}));
}
BENCHMARK(BM_BuildWithTheSuiteStartedForIt)->Unit(benchmark::kMillisecond)->Iterations(5);

// A build after the first in one creator session.
void BM_LaterBuildThroughTheWarmSuite(benchmark::State& state) {
    if (suiteMissing(state))
        return;
    const BuildPlaces places;
    LibreOfficeSettings office;
    office.warmSuite = std::make_shared<WarmOfficeSuite>(places.root / "profile");
    const BuildRequest request = places.request(office);
    SilentFrontEnd frontEnd;
    if (!runBuild(request, frontEnd).succeeded()) // the session's first build
        state.SkipWithError("the first build failed");
    timedBuilds(state, places, request);
    state.counters["suite starts"] = office.warmSuite->starts();
    state.counters["warm"] = office.warmSuite->form() == WarmSuiteForm::Warm;
}
BENCHMARK(BM_LaterBuildThroughTheWarmSuite)->Unit(benchmark::kMillisecond)->Iterations(20);

// The conversion alone through the warm suite.
void BM_BareWarmConversion(benchmark::State& state) {
    if (suiteMissing(state))
        return;
    const BuildPlaces places;
    WarmOfficeSuite suite(places.root / "profile");
    const std::string output = fromFileSystemPath(places.root / "exts");
    suite.convert(fromFileSystemPath(onePage), output, {});
    for (auto _ : state) {
        if (suite.convert(fromFileSystemPath(onePage), output, {}).status !=
            OfficeConversionStatus::Converted)
            state.SkipWithError("the conversion failed");
        state.PauseTiming();
        places.emptyOutput();
        for (const auto& entry : fs::directory_iterator(places.root / "exts"))
            fs::remove(entry.path());
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BareWarmConversion)->Unit(benchmark::kMillisecond)->Iterations(20);

// zolvaro-build as a whole process on `documents` copies of the one-page
// document, with a reused profile of its own (made by an untimed first run).
void BM_BuildCommand(benchmark::State& state) {
    if (suiteMissing(state))
        return;
    const BuildPlaces places;
    std::vector<std::string> arguments{"--master", master};
    for (int copy = 1; copy <= state.range(0); ++copy) {
        const fs::path document = places.root / ("page" + std::to_string(copy) + ".odt");
        fs::copy_file(onePage, document);
        arguments.push_back(document.string());
    }
    arguments.push_back((places.root / "READYTEST").string());
    ChildRunOptions options;
    options.timeout = std::chrono::minutes(5);
    options.environment = {"XDG_CACHE_HOME=" + (places.root / "cache").string()};
    const fs::path command = fs::path(ZOLVARO_BINARY_DIR) / "bin" / "zolvaro-build";
    runChildProcess(command, arguments, options);
    for (auto _ : state) {
        state.PauseTiming();
        places.emptyOutput();
        state.ResumeTiming();
        const ChildOutcome outcome = runChildProcess(command, arguments, options);
        if (outcome.ending != ChildEnding::Exited || outcome.exitCode != 0)
            state.SkipWithError("zolvaro-build failed");
    }
}
BENCHMARK(BM_BuildCommand)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
} // namespace zolvaro
