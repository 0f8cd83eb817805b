// Packing a test with pictures into a test executable (CREATEEXE), from the
// size check to the announcement: the compression of the text and the
// template, the reading of the image bundle and the writing of the new
// executable with its three resources, flushed to the disk and renamed into
// place.
//
// The test is a middling one with pictures: 300000 bytes of text, a
// template of 30000 bytes and a bundle of 40 pictures of 15000 bytes each,
// as incompressible as photographs. The masters: this benchmark's own
// executable (the Linux form, resources appended behind it), the same padded
// to 20 MB (as large as a self-contained master), and the Windows
// Zolvaro.exe named by the environment variable ZOLVARO_WINDOWS_MASTER, when
// it is set (the PE form, whose resource section is rebuilt in memory).
//
// Run it by hand: build/release/bin/creator_packaging_benchmark
//   --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include "creator/build/executable_packaging.h"
#include "creator/build_bench_support.h"
#include "creator/long_document.h"
#include "storage/image_bundle.h"
#include "support/bench_files.h"
#include "system/process_environment.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace zolvaro {
namespace {

namespace fs = std::filesystem;

using benchmarking::randomBytes;
using benchmarking::writeFile;

// The scratch tree with the masters and the bundle made once; each packing
// takes a fresh copy of the bundle, which CREATEEXE deletes.
struct PackagingPlaces : ScratchBuildTree {
    PackagingPlaces() : ScratchBuildTree("zolvaro-packaging-bench-") {
        fs::copy_file(runningExecutablePath(), root / "Zolvaro.exe");
        fs::copy_file(runningExecutablePath(), root / "Large.exe");
        fs::resize_file(root / "Large.exe", 20u << 20);
        std::vector<std::string> pictures;
        for (int picture = 1; picture <= 40; ++picture) {
            const fs::path file = root / ("image" + std::to_string(picture) + ".jpg");
            writeFile(file, randomBytes(15000, static_cast<unsigned>(picture)));
            pictures.push_back(file.string());
        }
        MERGEFILE((root / "bundle").string(), pictures, MemberCoding::Stored);
    }
    void placeBundle() const {
        fs::copy_file(root / "bundle", fs::path(output()) / "imgtest",
                      fs::copy_options::overwrite_existing);
    }
    const std::string text = filler(300000);
    const std::string protocol = filler(30000);
};

// Which master a test is packed into.
enum class Master { Own, Large, Windows };

void packInto(benchmark::State& state, Master which) {
    const char* windowsMaster = std::getenv("ZOLVARO_WINDOWS_MASTER");
    if (which == Master::Windows && (windowsMaster == nullptr || *windowsMaster == '\0')) {
        state.SkipWithError("ZOLVARO_WINDOWS_MASTER is not set");
        return;
    }
    const PackagingPlaces places;
    const std::string master = which == Master::Own     ? (places.root / "Zolvaro.exe").string()
                               : which == Master::Large ? (places.root / "Large.exe").string()
                                                        : std::string(windowsMaster);
    SilentFrontEnd frontEnd;
    for (auto _ : state) {
        state.PauseTiming();
        places.emptyOutput();
        places.placeBundle();
        state.ResumeTiming();
        const PackagingResult result =
            CREATEEXE({master, "/t/Pictures.doc", places.output(), places.work()}, places.text,
                      places.protocol, frontEnd);
        if (result.outcome != PackagingOutcome::Packed)
            state.SkipWithError("not packed");
    }
    state.counters["master bytes"] = static_cast<double>(fs::file_size(master));
}

void BM_PackagingWithPictures(benchmark::State& state) {
    packInto(state, Master::Own);
}
BENCHMARK(BM_PackagingWithPictures)->Unit(benchmark::kMillisecond);

void BM_PackagingWithPicturesIntoALargeMaster(benchmark::State& state) {
    packInto(state, Master::Large);
}
BENCHMARK(BM_PackagingWithPicturesIntoALargeMaster)->Unit(benchmark::kMillisecond);

void BM_PackagingWithPicturesIntoTheWindowsMaster(benchmark::State& state) {
    packInto(state, Master::Windows);
}
BENCHMARK(BM_PackagingWithPicturesIntoTheWindowsMaster)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace zolvaro
