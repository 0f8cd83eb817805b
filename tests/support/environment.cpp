// The part of the tests' surroundings that needs no system call of its own.
#include "support/environment.h"

#include <random>
#include <stdexcept>
#include <system_error>

namespace zolvaro::testing {

// Draws random names until create_directory makes a new one; the creation itself claims the name,
// so test programs running side by side cannot share a directory.
std::filesystem::path makeUniqueDirectory(const std::filesystem::path& parent,
                                          std::string_view prefix) {
    static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device seed;
    std::mt19937 numbers(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name(prefix);
        // sizeof counts the closing NUL, so the index runs from 0 to 35.
        for (int i = 0; i < 8; ++i)
            name.push_back(letters[numbers() % (sizeof letters - 1)]);
        std::error_code error;
        if (std::filesystem::create_directory(parent / name, error))
            return parent / name;
        // False without an error means the directory already exists, so another name is tried; a
        // real error ends the loop.
        if (error)
            break;
    }
    throw std::runtime_error("cannot make a directory in " + parent.string());
}

} // namespace zolvaro::testing
