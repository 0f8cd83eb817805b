// What the creator's build benchmarks share: a front end that shows nothing
// and always goes on, and a scratch tree with a working and an output
// directory, removed with the object.
#pragma once

#include "creator/build/build_pipeline.h"
#include "markup/file_system_path.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace zolvaro {

class SilentFrontEnd : public BuildFrontEnd {
public:
    void showMessage(const std::string&, MessageKind) override {}
    void showStop(const std::string&, const std::string&) override {}
    bool confirm(const std::string&) override { return true; }
    void showProgress(const std::string&) override {}
    void conversionRunning(std::chrono::milliseconds) override {}
};

// `prefix` and the process id name the tree in the temporary folder.
class ScratchBuildTree {
public:
    explicit ScratchBuildTree(const std::string& prefix)
        : root(std::filesystem::temp_directory_path() / (prefix + std::to_string(::getpid()))) {
        std::filesystem::create_directories(root / "exts");
        std::filesystem::create_directories(root / "READYTEST");
    }
    ~ScratchBuildTree() {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    ScratchBuildTree(const ScratchBuildTree&) = delete;
    ScratchBuildTree& operator=(const ScratchBuildTree&) = delete;

    std::string work() const { return fromFileSystemPath(root / "exts") + "/"; }
    std::string output() const { return fromFileSystemPath(root / "READYTEST") + "/"; }
    void emptyOutput() const {
        for (const auto& entry : std::filesystem::directory_iterator(root / "READYTEST"))
            std::filesystem::remove_all(entry.path());
    }

    std::filesystem::path root;
};

// Times `request`'s build once an iteration, the output folder of `places`
// emptied (untimed) before each.
inline void timedBuilds(benchmark::State& state, const ScratchBuildTree& places,
                        const BuildRequest& request) {
    SilentFrontEnd frontEnd;
    for (auto _ : state) {
        state.PauseTiming();
        places.emptyOutput();
        state.ResumeTiming();
        if (!runBuild(request, frontEnd).succeeded())
            state.SkipWithError("the build failed");
    }
}

} // namespace zolvaro
