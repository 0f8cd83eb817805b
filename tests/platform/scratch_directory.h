// A scratch directory for a test, and a private temporary directory ($TMPDIR)
// inside it, so that a test can see everything the code under test leaves in
// the temporary directory.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <stdlib.h>
#include <string>

namespace zolvaro::testing {

class ScratchDirectory {
public:
    ScratchDirectory() {
        std::string pattern = "/tmp/zolvaro-test-XXXXXX";
        if (::mkdtemp(pattern.data()) != nullptr)
            path_ = pattern;
        temporary_ = path_ / "tmp";
        std::filesystem::create_directory(temporary_);
        const char* previous = std::getenv("TMPDIR");
        hadTemporary_ = previous != nullptr;
        if (hadTemporary_)
            previousTemporary_ = previous;
        ::setenv("TMPDIR", temporary_.c_str(), 1);
    }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;
    ~ScratchDirectory() {
        if (hadTemporary_)
            ::setenv("TMPDIR", previousTemporary_.c_str(), 1);
        else
            ::unsetenv("TMPDIR");
        std::error_code error;
        std::filesystem::remove_all(path_, error);
    }

    const std::filesystem::path& path() const { return path_; }
    // What $TMPDIR names while the object lives.
    const std::filesystem::path& temporary() const { return temporary_; }

private:
    std::filesystem::path path_;
    std::filesystem::path temporary_;
    bool hadTemporary_ = false;
    std::string previousTemporary_;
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
