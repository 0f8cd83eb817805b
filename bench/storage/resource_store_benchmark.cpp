// The three resources of a test executable stored into a fresh copy of a
// master: one call for each (three rewrites, three flushes of the file) and
// all three in one update (one rewrite, one flush), for a master of 2 MB (the
// Linux tree's) and 20 MB (a self-contained one). The test text and template
// are as large as a big test's, the bundle as a few pictures.
#include "storage/resource_store.h"
#include "support/bench_files.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>

namespace zolvaro {
namespace {

namespace fs = std::filesystem;

using benchmarking::randomBytes;
using benchmarking::writeFile;

struct StorePlaces {
    explicit StorePlaces(std::size_t masterSize) {
        root = fs::temp_directory_path() / ("zolvaro-store-bench-" + std::to_string(::getpid()));
        fs::create_directories(root);
        writeFile(root / "master", randomBytes(masterSize, 1));
        writeFile(root / "imgtest", randomBytes(200000, 2));
    }
    ~StorePlaces() {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    std::string freshCopy() const {
        fs::copy_file(root / "master", root / "test.exe", fs::copy_options::overwrite_existing);
        return (root / "test.exe").string();
    }
    fs::path root;
    const std::string test = randomBytes(400000, 3);
    const std::string protocol = randomBytes(30000, 4);
};

void BM_ThreeResourcesOneCallEach(benchmark::State& state) {
    const StorePlaces places(static_cast<std::size_t>(state.range(0)) << 20);
    for (auto _ : state) {
        state.PauseTiming();
        const std::string executable = places.freshCopy();
        state.ResumeTiming();
        if (STRINGTORES(executable, "TEST", "TDATA", places.test) != 0 ||
            STRINGTORES(executable, "PROT", "TDATA", places.protocol) != 0 ||
            FILETORES(executable, "IMGTEST", "IMG", (places.root / "imgtest").string()) != 0)
            state.SkipWithError("not stored");
    }
}
BENCHMARK(BM_ThreeResourcesOneCallEach)->Arg(2)->Arg(20)->Unit(benchmark::kMillisecond);

void BM_ThreeResourcesInOneUpdate(benchmark::State& state) {
    const StorePlaces places(static_cast<std::size_t>(state.range(0)) << 20);
    const std::vector<ResourceToStore> resources{
        {"TEST", "TDATA", ResourceSource::Bytes, places.test},
        {"PROT", "TDATA", ResourceSource::Bytes, places.protocol},
        {"IMGTEST", "IMG", ResourceSource::File, (places.root / "imgtest").string()}};
    for (auto _ : state) {
        state.PauseTiming();
        const std::string executable = places.freshCopy();
        state.ResumeTiming();
        if (storeResources(executable, resources) != std::vector<int>{0, 0, 0})
            state.SkipWithError("not stored");
    }
}
BENCHMARK(BM_ThreeResourcesInOneUpdate)->Arg(2)->Arg(20)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace zolvaro
