// What the benchmarks share for their files: a scratch folder of the
// benchmark's own, removed with everything in it when the benchmark ends, and
// files of random bytes standing for masters, texts and pictures.
#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <system_error>
#include <unistd.h>

namespace zolvaro::benchmarking {

// The folder "<prefix><process id>" in the temporary directory, made at once.
struct ScratchFolder {
    explicit ScratchFolder(std::string_view prefix)
        : root(std::filesystem::temp_directory_path() /
               (std::string(prefix) + std::to_string(::getpid()))) {
        std::filesystem::create_directories(root);
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    std::filesystem::path root;
};

// `size` bytes, the same for the same `seed`.
inline std::string randomBytes(std::size_t size, unsigned seed) {
    std::mt19937 generator(seed);
    std::string bytes(size, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(generator());
    return bytes;
}

inline void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

} // namespace zolvaro::benchmarking
