// The stages of a build after the office suite has written its HTML, for the
// long document (long_document.h: about 980000 bytes of body, 1000
// questions), beside one real LibreOffice conversion of a one-page document
// in the same run: the stages must take a small fraction of a conversion.
//
// Stages: clean-up (the older suite's form, the head cut, the clean-up list),
// bracket tags and numbering, validation, the protocol template, compression
// of the text, packaging (the master and three resources written once), and
// all of them through the pipeline as one build.
#include "creator/build/build_pipeline.h"
#include "creator/build/document_conversion.h"
#include "creator/build/executable_packaging.h"
#include "creator/build_bench_support.h"
#include "creator/core/bracket_tags.h"
#include "creator/core/office_clean_up.h"
#include "creator/core/openoffice_form.h"
#include "creator/core/question_numbering.h"
#include "creator/long_document.h"
#include "markup/file_system_path.h"
#include "markup/initest.h"
#include "markup/test_validation.h"
#include "markup/text.h"
#include "office/child_process.h"
#include "protocol/core/protocol_template.h"
#include "storage/compressed_text.h"
#include "system/process_environment.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace zolvaro {
namespace {

namespace fs = std::filesystem;

const fs::path sourceDirectory = ZOLVARO_SOURCE_DIR;

std::string wholeFile(const fs::path& path) {
    std::ifstream stream(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(stream), {});
}

void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The long document with a grading scale, so that it validates.
const std::string& convertedHtml() {
    static const std::string html = REPLACETEXT(
        libreOfficeHtml(), "[HEADER]</p>\n", "[HEADER]</p>\n<p>[RESULT]90=5:1=2[RESULT]</p>\n", 1);
    return html;
}

// The text as the stages after the clean-up see it.
const std::string& numberedText() {
    static const std::string text = [] {
        std::string numbered = normalisedBracketTags(
            cleanedOpenOfficeHtml(bodyOfOpenOfficeHtml(openOfficeFormOf(convertedHtml()))));
        QUETAGCREATE(numbered);
        if (!CONTRTEST(numbered).empty())
            throw std::runtime_error("the long document does not validate");
        return numbered;
    }();
    return text;
}

const std::string& protocolTemplate() {
    static const std::string text = wholeFile(sourceDirectory / "examples/protocol.rtf");
    return text;
}

// The scratch tree with the master: this benchmark's own executable, a file
// of realistic size.
struct BuildPlaces : ScratchBuildTree {
    BuildPlaces() : ScratchBuildTree("zolvaro-pipeline-bench-") {}
    std::string master = runningExecutablePath();
};

void BM_CleanUp(benchmark::State& state) {
    for (auto _ : state) {
        std::string text =
            cleanedOpenOfficeHtml(bodyOfOpenOfficeHtml(openOfficeFormOf(convertedHtml())));
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * convertedHtml().size()));
}
BENCHMARK(BM_CleanUp)->Unit(benchmark::kMillisecond);

void BM_BracketTagsAndNumbering(benchmark::State& state) {
    const std::string body =
        cleanedOpenOfficeHtml(bodyOfOpenOfficeHtml(openOfficeFormOf(convertedHtml())));
    for (auto _ : state) {
        std::string text = normalisedBracketTags(body);
        QUETAGCREATE(text);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_BracketTagsAndNumbering)->Unit(benchmark::kMillisecond);

void BM_Validation(benchmark::State& state) {
    const std::string& text = numberedText();
    for (auto _ : state)
        benchmark::DoNotOptimize(CONTRTEST(text));
}
BENCHMARK(BM_Validation)->Unit(benchmark::kMillisecond);

void BM_ProtocolTemplate(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(CLEARMYTAG(protocolTemplate()));
}
BENCHMARK(BM_ProtocolTemplate)->Unit(benchmark::kMillisecond);

void BM_Compression(benchmark::State& state) {
    const std::string text = settingsLine(initestString({})) + numberedText();
    for (auto _ : state)
        benchmark::DoNotOptimize(COMPRESSTEXT(text));
    state.counters["text bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_Compression)->Unit(benchmark::kMillisecond);

void BM_Packaging(benchmark::State& state) {
    const BuildPlaces places;
    const std::string text = settingsLine(initestString({})) + numberedText();
    const std::string prepared = CLEARMYTAG(protocolTemplate()).text;
    SilentFrontEnd frontEnd;
    for (auto _ : state) {
        state.PauseTiming();
        places.emptyOutput();
        writeFile(places.output() + "imgtest", std::string(20000, 'p'));
        state.ResumeTiming();
        const PackagingResult result =
            CREATEEXE({places.master, "/t/Long.doc", places.output(), places.work()}, text,
                      prepared, frontEnd);
        if (result.outcome != PackagingOutcome::Packed)
            state.SkipWithError("not packed");
    }
    state.counters["master bytes"] = static_cast<double>(fs::file_size(places.master));
}
BENCHMARK(BM_Packaging)->Unit(benchmark::kMillisecond);

// Everything after the suite's run, as one build: reading "tw.html" and
// bundling the pictures, the clean-up, bracket tags, numbering, validation,
// template, confirmation, settings and packaging.
void BM_StagesAfterTheConversion(benchmark::State& state) {
    const BuildPlaces places;
    writeFile(places.root / "Long.doc", "document");
    writeFile(places.root / "protocol.rtf", protocolTemplate());
    BuildRequest request;
    request.CFILETEST = fromFileSystemPath(places.root / "Long.doc");
    request.CFILEPROT = fromFileSystemPath(places.root / "protocol.rtf");
    request.AINI.Ole = 2;
    request.masterExecutable = places.master;
    request.directories = {places.work(), places.output()};
    request.bracketTagsCopy = BracketTagsCopy::NotWritten;
    request.convert = [](OfficeSuite, const std::string&, const ConversionDirectories& directories,
                         const ConversionProgress&) {
        return openOfficeHtmlCollected(directories);
    };
    SilentFrontEnd frontEnd;
    for (auto _ : state) {
        state.PauseTiming();
        places.emptyOutput();
        writeFile(places.root / "exts" / "tw.html", convertedHtml());
        for (int picture = 10; picture <= questionCount; picture += 10)
            writeFile(places.root / "exts" / ("tw_html_" + std::to_string(picture) + ".png"),
                      std::string(150, 'p'));
        state.ResumeTiming();
        if (!runBuild(request, frontEnd).succeeded())
            state.SkipWithError("the build failed");
    }
}
BENCHMARK(BM_StagesAfterTheConversion)->Unit(benchmark::kMillisecond);

// One real conversion of the one-page fixture document with LibreOffice.
void BM_LibreOfficeConversionOfOnePage(benchmark::State& state) {
    if (findExecutableProgram("soffice").empty()) {
        state.SkipWithError("soffice is not installed");
        return;
    }
    const BuildPlaces places;
    const std::string document =
        fromFileSystemPath(sourceDirectory / "tests/creator/fixtures/documents/test.odt");
    for (auto _ : state) {
        const ConvertedDocument converted = OOHTML(document, {places.work(), places.output()});
        if (!converted.message.empty())
            state.SkipWithError("the conversion failed");
    }
}
BENCHMARK(BM_LibreOfficeConversionOfOnePage)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
} // namespace zolvaro
