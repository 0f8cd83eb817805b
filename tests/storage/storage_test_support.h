// Shared helpers of the storage tests: a scratch directory per test, whole-file
// reads and writes, and generated inputs.
#pragma once

#include "support/environment.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>

namespace zolvaro::testing {

// A fresh directory, removed with everything in it when the object goes away.
class ScratchDirectory {
public:
    ScratchDirectory()
        : path_(makeUniqueDirectory(std::filesystem::temp_directory_path(), "zolvaro-")) {}
    ~ScratchDirectory() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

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
    const std::filesystem::path& path() const { return path_; }

private:
    static constexpr char separator = std::filesystem::path::preferred_separator;
    static std::string utf8(const std::u8string& text) { return {text.begin(), text.end()}; }

    std::filesystem::path path_;
};

inline std::string readWholeFile(const std::filesystem::path& path) {
    std::ifstream stream(path, std::ios::binary);
    if (!stream)
        throw std::runtime_error("cannot read " + path.string());
    return std::string(std::istreambuf_iterator<char>(stream), {});
}

inline void writeWholeFile(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream stream(path, std::ios::binary | std::ios::trunc);
    stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!stream)
        throw std::runtime_error("cannot write " + path.string());
}

// Resource contents that a text-minded store would damage: zero bytes, the
// DOS end-of-file byte 0x1A at both ends, line breaks and 0xFF.
inline const std::string binaryData =
    std::string("\x00\x1A\r\n\xFF", 5) + std::string(3000, '\0') + "\x1A";

inline std::string bytesOf(std::initializer_list<int> values) {
    std::string bytes;
    for (int value : values)
        bytes.push_back(static_cast<char>(value));
    return bytes;
}

// `size` bytes that are all but incompressible.
inline std::string randomBytes(std::size_t size, std::uint32_t seed) {
    std::mt19937 generator(seed);
    std::string bytes(size, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(generator() & 0xFF);
    return bytes;
}

// Text made of a few words over a small alphabet: full of partial matches of
// every length, the hardest case for a match search.
inline std::string wordSalad(std::size_t size, std::uint32_t seed) {
    static const char* const words[] = {"ab",  "abc",   "abcab",        "ba",    "cab",  " ",
                                        "  ",  "aab",   "bca",          "\x00z", "\x1A", "abcabcab",
                                        "xyz", "yzxyz", "\xE0\xE1\xE2", "\r\n"};
    static const std::size_t lengths[] = {2, 3, 5, 2, 3, 1, 2, 3, 3, 2, 1, 8, 3, 5, 3, 2};
    std::mt19937 generator(seed);
    std::string text;
    while (text.size() < size) {
        std::size_t word = generator() % std::size(lengths);
        text.append(words[word], lengths[word]);
    }
    text.resize(size);
    return text;
}

} // namespace zolvaro::testing
