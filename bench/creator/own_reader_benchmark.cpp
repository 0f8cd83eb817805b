// The builds of .docx documents with the creator's own reader against the
// same builds through the warm office suite: a one-page document (the
// fixture test.docx) and a test of 120 questions with 50 pictures
// (fixtures/long.docx, written by LibreOffice's Word export). Each build runs
// from the document to the packed executable, without the confirmation; the
// reading alone (zip, XML, HTML, pictures written and collected) is measured
// as well. Read off one run: the own reader's builds against 20 ms and
// 200 ms, and against the warm suite's.
#include "creator/build/build_pipeline.h"
#include "creator/build/document_conversion.h"
#include "creator/build_bench_support.h"
#include "markup/file_system_path.h"
#include "office/child_process.h"
#include "office/warm_office_suite.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <memory>
#include <string>

namespace zolvaro {
namespace {

namespace fs = std::filesystem;

const fs::path sourceDirectory = ZOLVARO_SOURCE_DIR;
const fs::path onePage = sourceDirectory / "tests/creator/fixtures/documents/test.docx";
const fs::path longDocument = sourceDirectory / "bench/creator/fixtures/long.docx";
const std::string master = (fs::path(ZOLVARO_BINARY_DIR) / "bin" / "Zolvaro.exe").string();

struct BuildPlaces : ScratchBuildTree {
    BuildPlaces() : ScratchBuildTree("zolvaro-reader-bench-") {}
    BuildRequest request(const fs::path& document, DocumentReading reading,
                         const LibreOfficeSettings& office = {}) const {
        BuildRequest request;
        request.CFILETEST = fromFileSystemPath(document);
        request.AINI.Ole = 2;
        request.masterExecutable = master;
        request.directories = {work(), output()};
        request.bracketTagsCopy = BracketTagsCopy::NotWritten;
        request.reading = reading;
        request.convert = officeConverter(office, reading);
        return request;
    }
};

void ownReaderBuild(benchmark::State& state, const fs::path& document) {
    const BuildPlaces places;
    timedBuilds(state, places, places.request(document, DocumentReading::OwnReaderOnly));
}

void warmSuiteBuild(benchmark::State& state, const fs::path& document) {
    if (findExecutableProgram("soffice").empty()) {
        state.SkipWithError("soffice is not installed");
        return;
    }
    const BuildPlaces places;
    LibreOfficeSettings office;
    office.warmSuite = std::make_shared<WarmOfficeSuite>(places.root / "profile");
    const BuildRequest request = places.request(document, DocumentReading::OfficeSuiteOnly, office);
    SilentFrontEnd frontEnd;
    // The first build starts the suite; the teacher's later builds find it warm.
    if (!runBuild(request, frontEnd).succeeded()) {
        state.SkipWithError("the first build failed");
        return;
    }
    timedBuilds(state, places, request);
}

void ownReading(benchmark::State& state, const fs::path& document) {
    const BuildPlaces places;
    for (auto _ : state) {
        const OwnConversion own =
            readWithOwnReader(fromFileSystemPath(document), {places.work(), places.output()});
        if (own.outcome != ReadingOutcome::Read)
            state.SkipWithError("the document was not read");
    }
}

void BM_OnePageBuildWithTheOwnReader(benchmark::State& state) {
    ownReaderBuild(state, onePage);
}
BENCHMARK(BM_OnePageBuildWithTheOwnReader)->Unit(benchmark::kMillisecond);

void BM_OnePageBuildThroughTheWarmSuite(benchmark::State& state) {
    warmSuiteBuild(state, onePage);
}
BENCHMARK(BM_OnePageBuildThroughTheWarmSuite)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_LongBuildWithTheOwnReader(benchmark::State& state) {
    ownReaderBuild(state, longDocument);
}
BENCHMARK(BM_LongBuildWithTheOwnReader)->Unit(benchmark::kMillisecond);

void BM_LongBuildThroughTheWarmSuite(benchmark::State& state) {
    warmSuiteBuild(state, longDocument);
}
BENCHMARK(BM_LongBuildThroughTheWarmSuite)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_OnePageOwnReading(benchmark::State& state) {
    ownReading(state, onePage);
}
BENCHMARK(BM_OnePageOwnReading)->Unit(benchmark::kMillisecond);

void BM_LongOwnReading(benchmark::State& state) {
    ownReading(state, longDocument);
}
BENCHMARK(BM_LongOwnReading)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace zolvaro
