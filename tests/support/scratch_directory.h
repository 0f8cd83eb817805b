// A scratch directory for a test, removed with everything in it when the test
// is done, and whole-file reads and writes. On request the user's temporary
// directory ($TMPDIR, and %TMP% and %TEMP% on Windows) points inside it while
// it lives, so that a test can see everything the code under test leaves in
// the temporary directory.
#pragma once

#include "support/environment.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace zolvaro::testing {

// Where the temporary directory points while a ScratchDirectory lives: the
// system's own, or a folder "tmp" inside the scratch directory.
enum class TemporaryFolder { Shared, Private };

class ScratchDirectory {
public:
    explicit ScratchDirectory(TemporaryFolder temporaryFolder = TemporaryFolder::Shared)
        : path_(makeUniqueDirectory(std::filesystem::temp_directory_path(), "zolvaro-test-")) {
        if (temporaryFolder == TemporaryFolder::Shared)
            return;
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
        for (std::size_t i = 0; i < previousValues_.size(); ++i) {
            if (previousValues_[i])
                setEnvironmentVariable(temporaryVariables[i], *previousValues_[i]);
            else
                removeEnvironmentVariable(temporaryVariables[i]);
        }
        std::error_code error;
        std::filesystem::remove_all(path_, error);
    }

    const std::filesystem::path& path() const { return path_; }
    // What $TMPDIR names while the object lives (TemporaryFolder::Private
    // only; empty otherwise).
    const std::filesystem::path& temporary() const { return temporary_; }

    // The path of `name` (UTF-8, parts parted by "/") inside the directory,
    // in the system's separators and in UTF-8: the file system's own text on
    // Linux, and the program's Windows-1251 text too where every name is
    // ASCII, as the temporary folder's names are.
    std::string file(std::string_view name) const {
        std::filesystem::path inside = path_ / std::u8string(name.begin(), name.end());
        return utf8(inside.make_preferred().u8string());
    }
    // The folder `name` inside, or the directory itself, with the system's
    // separator at the end, as the program keeps its folders.
    std::string folder(std::string_view name) const { return file(name) + separator; }
    std::string prefix() const { return utf8(path_.u8string()) + separator; }

private:
    static constexpr char separator = std::filesystem::path::preferred_separator;
    static std::string utf8(const std::u8string& text) { return {text.begin(), text.end()}; }

    std::filesystem::path path_;
    std::filesystem::path temporary_;
    // Where the systems look for the user's temporary folder: POSIX's, and
    // the two that Windows reads.
    static constexpr const char* temporaryVariables[] = {"TMPDIR", "TMP", "TEMP"};
    std::vector<std::optional<std::string>> previousValues_;
};

// The whole content of `path`; throws std::runtime_error when it cannot be
// read.
inline std::string readWholeFile(const std::filesystem::path& path) {
    std::ifstream stream(path, std::ios::binary);
    if (!stream)
        throw std::runtime_error("cannot read " + path.string());
    return std::string(std::istreambuf_iterator<char>(stream), {});
}

// The whole content of `path`, or nothing when it cannot be read (a file of
// /proc whose process has just gone).
inline std::string readFileIfPresent(const std::filesystem::path& path) {
    std::ifstream stream(path, std::ios::binary);
    try {
        return std::string(std::istreambuf_iterator<char>(stream), {});
    } catch (const std::ios_base::failure&) {
        return {}; // the process went while its file was read: the buffer throws
    }
}

// Writes `bytes` as the whole of `path`; throws std::runtime_error when it
// cannot.
inline void writeWholeFile(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream stream(path, std::ios::binary | std::ios::trunc);
    stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!stream)
        throw std::runtime_error("cannot write " + path.string());
}

inline std::set<std::string> namesIn(const std::filesystem::path& directory) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        names.insert(entry.path().filename().string());
    return names;
}

} // namespace zolvaro::testing
