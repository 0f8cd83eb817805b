// Shared helpers of the storage tests: generated inputs, beside the scratch
// directory and the whole-file reads and writes that every test shares.
#pragma once

#include "support/scratch_directory.h"

#include <cstdint>
#include <initializer_list>
#include <random>
#include <string>

namespace zolvaro::testing {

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
