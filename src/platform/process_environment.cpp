// Executable path, private scratch directory and single-instance lock on POSIX.
#include "platform/process_environment.h"

#include "markup/file_system_path.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zolvaro {

namespace {

// Names one lock file after the executable's path and holds an exclusive flock on it for as long
// as a SingleInstanceLock keeps its descriptor open. claim asks lockDirectory for a place, builds
// the name with lockFileName, locks the file and stores the descriptor, which a move hands on and
// the destructor closes. The scratch directory is separate: one function makes it, another empties
// and removes it. Failures come back as an empty string, false or LockUnavailable.
std::filesystem::path userTemporaryDirectory() {
    const char* fromEnvironment = std::getenv("TMPDIR");
    if (fromEnvironment != nullptr && *fromEnvironment == '/')
        return fromEnvironment;
    return "/tmp";
}

// A directory that only this user can use: made 0700 when missing, accepted
// when it exists already only if it is a real directory (no symbolic link),
// owned by this user and closed to others.
bool ensurePrivateDirectory(const std::filesystem::path& directory) {
    // Creating first and inspecting afterwards leaves no gap between a check and the creation;
    // EEXIST only means that the checks below decide.
    if (::mkdir(directory.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat status {};
    if (::lstat(directory.c_str(), &status) != 0)
        return false;
    // The mask 0077 covers the group and other bits: mode 0755 leaves 0055 and is refused, 0700
    // leaves 0.
    return S_ISDIR(status.st_mode) && status.st_uid == ::getuid() && (status.st_mode & 0077) == 0;
}

std::filesystem::path lockDirectory() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && *runtime == '/' && ensurePrivateDirectory(runtime))
        return runtime;
    // The user id keeps users who share /tmp apart: user 1000 gets /tmp/zolvaro-locks-1000.
    const auto own = userTemporaryDirectory() / ("zolvaro-locks-" + std::to_string(::getuid()));
    return ensurePrivateDirectory(own) ? own : std::filesystem::path();
}

} // namespace

std::string runningExecutablePath() {
    std::error_code error;
    const auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : fromFileSystemPath(path);
}

std::string createPrivateTemporaryDirectory() {
    // mkdtemp writes the chosen name over the six X's, so the pattern must be a writable string.
    std::string pattern = (userTemporaryDirectory() / "zolvaro-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        return {};
    return fromFileSystemPath(pattern) + '/';
}

bool removePrivateTemporaryDirectory(std::string_view directory) {
    const auto path = toFileSystemPath(directory);
    std::error_code error;
    if (std::filesystem::is_symlink(path, error))
        return false;
    // Goes one level deep: files and links are removed, a link without its target. A subdirectory
    // stays, and then the final remove fails and the result is false.
    for (const auto& entry : std::filesystem::directory_iterator(path, error)) {
        if (entry.is_symlink(error) || entry.is_regular_file(error))
            std::filesystem::remove(entry.path(), error);
    }
    return std::filesystem::remove(path, error);
}

SingleInstanceLock::SingleInstanceLock(SingleInstanceLock&& other) noexcept
    : descriptor_(other.descriptor_) {
    // Without this both objects would close the same descriptor number, which might by then belong
    // to another file.
    other.descriptor_ = -1;
}

SingleInstanceLock& SingleInstanceLock::operator=(SingleInstanceLock&& other) noexcept {
    if (this != &other) {
        if (descriptor_ >= 0)
            ::close(descriptor_);
        descriptor_ = other.descriptor_;
        other.descriptor_ = -1;
    }
    return *this;
}

SingleInstanceLock::~SingleInstanceLock() {
    if (descriptor_ >= 0)
        ::close(descriptor_);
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
    // The cast keeps a byte above 127 from being sign-extended into the upper bits of the hash.
    for (const char byte : name)
        hash = (hash ^ static_cast<unsigned char>(byte)) * 1099511628211ull;
    char prefix[17];
    std::snprintf(prefix, sizeof prefix, "%016llx", static_cast<unsigned long long>(hash));
    // 16 hex digits and the last 184 bytes make exactly 200: a name of 300 bytes is cut from
    // offset 116.
    return std::string(prefix) + name.substr(name.size() - (longest - 16));
}

InstanceClaim SingleInstanceLock::claim(std::string_view executablePath) {
    const auto directory = lockDirectory();
    if (directory.empty())
        return InstanceClaim::LockUnavailable;
    const auto file = directory / toFileSystemPath(lockFileName(executablePath));
    const int descriptor = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (descriptor < 0)
        return InstanceClaim::LockUnavailable;
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        // errno is read before close, which may overwrite it.
        const bool held = errno == EWOULDBLOCK;
        ::close(descriptor);
        return held ? InstanceClaim::HeldElsewhere : InstanceClaim::LockUnavailable;
    }
    // The earlier lock goes only once the new one is held, so a failed claim leaves it in place.
    if (descriptor_ >= 0)
        ::close(descriptor_);
    descriptor_ = descriptor;
    return InstanceClaim::Acquired;
}

} // namespace zolvaro
