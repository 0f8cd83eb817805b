// Unpacking an image bundle of many small pictures, as the runner does at its
// start: 1,000, 10,000 and 100,000 members of 64 bytes each, every member
// unpacked into an output directory. The time per member stays flat as the
// bundle grows when the unpacking is linear in the number of members.
#include "storage/image_bundle.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace zolvaro {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t memberSize = 64;

// A scratch directory holding a bundle of `count` members, removed at the end.
class BundleOnDisk {
public:
    explicit BundleOnDisk(long count)
        : directory_(fs::temp_directory_path() /
                     ("zolvaro-bundle-benchmark-" + std::to_string(::getpid()))) {
        fs::remove_all(directory_);
        fs::create_directories(directory_ / "out");
        std::string index = "CMNT#1^";
        std::string bytes = " ";
        for (long member = 0; member < count; ++member) {
            char name[32];
            std::snprintf(name, sizeof name, "image%06ld.gif", member);
            index += std::string(name) + "#" + std::to_string(memberSize) + "^";
            bytes += std::string(memberSize, static_cast<char>('a' + member % 26));
        }
        std::string length = std::to_string(index.size());
        std::FILE* file = std::fopen(bundlePath().c_str(), "wb");
        std::string content = std::string(8 - length.size(), ' ') + length + index + bytes;
        std::fwrite(content.data(), 1, content.size(), file);
        std::fclose(file);
    }
    ~BundleOnDisk() {
        std::error_code ignored;
        fs::remove_all(directory_, ignored);
    }
    BundleOnDisk(const BundleOnDisk&) = delete;
    BundleOnDisk& operator=(const BundleOnDisk&) = delete;

    std::string bundlePath() const { return (directory_ / "imgtest").string(); }
    std::string outputDirectory() const { return (directory_ / "out").string() + "/"; }

private:
    fs::path directory_;
};

void UnpackBundle(benchmark::State& state) {
    const BundleOnDisk bundle(state.range(0));
    for (auto _ : state)
        EXTRFILE(bundle.bundlePath(), std::nullopt, MemberCoding::Stored, bundle.outputDirectory());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(UnpackBundle)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace zolvaro
