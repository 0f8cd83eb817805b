// A scratch directory for a test, and a private temporary directory ($TMPDIR,
// and %TMP% and %TEMP% on Windows)
// inside it, so that a test can see everything the code under test leaves in
// the temporary directory.
#pragma once

#include "support/environment.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace zolvaro::testing {

class ScratchDirectory {
public:
    ScratchDirectory()
        : path_(makeUniqueDirectory(std::filesystem::temp_directory_path(), "zolvaro-test-")) {
        temporary_ = path_ / "tmp";
        std::filesystem::create_directory(temporary_);
        for (const char* name : temporaryVariables) {
            const char* previous = std::getenv(name);
            previousValues_.emplace_back(
                previous == nullptr ? std::nullopt : std::optional<std::string>(previous));
            setEnvironmentVariable(name, temporary_.string());
        }
    }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;
    ~ScratchDirectory() {
        for (std::size_t i = 0; i < std::size(temporaryVariables); ++i) {
            if (previousValues_[i])
                setEnvironmentVariable(temporaryVariables[i], *previousValues_[i]);
            else
                removeEnvironmentVariable(temporaryVariables[i]);
        }
        std::error_code error;
        std::filesystem::remove_all(path_, error);
    }

    const std::filesystem::path& path() const { return path_; }
    // What $TMPDIR names while the object lives.
    const std::filesystem::path& temporary() const { return temporary_; }

private:
    std::filesystem::path path_;
    std::filesystem::path temporary_;
    // Where the systems look for the user's temporary folder: POSIX's, and
    // the two that Windows reads.
    static constexpr const char* temporaryVariables[] = {"TMPDIR", "TMP", "TEMP"};
    std::vector<std::optional<std::string>> previousValues_;
};

inline std::string readWholeFile(const std::filesystem::path& file) {
    std::ifstream stream(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

inline void writeWholeFile(const std::filesystem::path& file, const std::string& content) {
    std::ofstream(file, std::ios::binary) << content;
}

inline std::set<std::string> namesIn(const std::filesystem::path& directory) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        names.insert(entry.path().filename().string());
    return names;
}

} // namespace zolvaro::testing
