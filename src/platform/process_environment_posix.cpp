// Executable path, private scratch directory and single-instance lock on
// POSIX; see process_environment.h.
#include "markup/file_system_path.h"
#include "platform/process_environment.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zolvaro {

namespace {

// Supplies the system calls behind the scratch directory and the instance lock, with held_ as the
// lock's only state here. claim finds a private directory, opens the lock file in it and tries the
// flock without waiting; only on success does it call letGo for the earlier descriptor and store
// the new one. The lock ends when that descriptor is closed, and the file itself stays behind, so
// its mere existence means nothing.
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
    if (::mkdir(directory.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat status {};
    if (::lstat(directory.c_str(), &status) != 0)
        return false;
    return S_ISDIR(status.st_mode) && status.st_uid == ::getuid() && (status.st_mode & 0077) == 0;
}

std::filesystem::path lockDirectory() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // A relative or empty value is passed over, and so is a directory that fails the privacy
    // checks; the fallback is then tried.
    if (runtime != nullptr && *runtime == '/' && ensurePrivateDirectory(runtime))
        return runtime;
    const auto own = userTemporaryDirectory() / ("zolvaro-locks-" + std::to_string(::getuid()));
    return ensurePrivateDirectory(own) ? own : std::filesystem::path();
}

} // namespace

bool isUnsupportedSystem() {
    return false;
}

std::string runningExecutablePath() {
    std::error_code error;
    // The link is read with an error code, so a system without /proc gives an empty string and no
    // exception.
    const auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : fromFileSystemPath(path);
}

std::string createPrivateTemporaryDirectory() {
    std::string pattern = (userTemporaryDirectory() / "zolvaro-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        return {};
    return fromFileSystemPath(pattern) + '/';
}

// Resetting held_ makes a second call do nothing, so a descriptor is closed only once.
void SingleInstanceLock::letGo() noexcept {
    if (held_ != noLock)
        ::close(static_cast<int>(held_));
    held_ = noLock;
}

InstanceClaim SingleInstanceLock::claim(std::string_view executablePath) {
    const auto directory = lockDirectory();
    if (directory.empty())
        return InstanceClaim::LockUnavailable;
    const auto file = directory / toFileSystemPath(lockFileName(executablePath));
    // O_CLOEXEC matters for the lock: a started program that inherited the descriptor would keep
    // the flock alive after this process ends.
    const int descriptor = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (descriptor < 0)
        return InstanceClaim::LockUnavailable;
    // flock belongs to the opened file, not to the process, so a second claim on the same path
    // conflicts even within one process and gives HeldElsewhere.
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        const bool held = errno == EWOULDBLOCK;
        ::close(descriptor);
        return held ? InstanceClaim::HeldElsewhere : InstanceClaim::LockUnavailable;
    }
    letGo();
    held_ = descriptor;
    return InstanceClaim::Acquired;
}

} // namespace zolvaro
