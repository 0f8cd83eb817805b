// Helpers the fuzz targets share: a check that aborts (so libFuzzer reports
// the input) and a scratch directory for the targets that work on files.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace zolvaro::fuzzing {

// Aborts when a property of the code under test does not hold.
inline void require(bool condition) {
    if (!condition)
        std::abort();
}

// A directory of this process for one input, made empty when created and
// removed with everything in it when the input is done.
class ScratchDirectory {
public:
    explicit ScratchDirectory(const std::string& name)
        : path_(std::filesystem::temp_directory_path() /
                ("zolvaro-fuzz-" + name + "-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~ScratchDirectory() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

} // namespace zolvaro::fuzzing
