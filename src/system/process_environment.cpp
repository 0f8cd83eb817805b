// The parts of the process environment that are the same on every system:
// the lock file's name and the removal of a private scratch directory (its
// lock let go first, its folders removed by the system's form). The
// system's own forms are in process_environment_posix.cpp and
// process_environment_windows.cpp.
#include "system/process_environment.h"

#include "markup/file_system_path.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>

namespace zolvaro {

bool removePrivateTemporaryDirectory(std::string_view directory) {
    detail::letGoOfDirectoryLock(directory);
    const auto path = toFileSystemPath(directory);
    std::error_code error;
    if (std::filesystem::is_symlink(path, error))
        return false;
    for (const auto& entry : std::filesystem::directory_iterator(path, error)) {
        if (entry.is_symlink(error) || entry.is_regular_file(error))
            std::filesystem::remove(entry.path(), error);
        else if (entry.is_directory(error))
            detail::removeFolderTreeQuietly(entry.path());
    }
    return std::filesystem::remove(path, error);
}

SingleInstanceLock::SingleInstanceLock(SingleInstanceLock&& other) noexcept : held_(other.held_) {
    other.held_ = noLock;
}

SingleInstanceLock& SingleInstanceLock::operator=(SingleInstanceLock&& other) noexcept {
    if (this != &other) {
        letGo();
        held_ = other.held_;
        other.held_ = noLock;
    }
    return *this;
}

SingleInstanceLock::~SingleInstanceLock() {
    letGo();
}

std::string SingleInstanceLock::lockFileName(std::string_view executablePath) {
    std::string name(executablePath);
    for (char& byte : name) {
        if (byte == '/' || byte == '\\')
            byte = '_';
    }
    // A file name has at most 255 bytes: a long path keeps its tail behind a
    // hash of the whole (64-bit FNV-1a, the same in every process).
    constexpr std::size_t longest = 200;
    if (name.size() <= longest)
        return name;
    std::uint64_t hash = 14695981039346656037ull;
    for (const char byte : name)
        hash = (hash ^ static_cast<unsigned char>(byte)) * 1099511628211ull;
    char prefix[17];
    std::snprintf(prefix, sizeof prefix, "%016llx", static_cast<unsigned long long>(hash));
    return std::string(prefix) + name.substr(name.size() - (longest - 16));
}

} // namespace zolvaro
