// Executable path, private scratch directory and single-instance lock on
// POSIX; see process_environment.h.
#include "markup/file_system_path.h"
#include "system/process_environment.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <string>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace zolvaro {

namespace {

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
    if (runtime != nullptr && *runtime == '/' && ensurePrivateDirectory(runtime))
        return runtime;
    const auto own = userTemporaryDirectory() / ("zolvaro-locks-" + std::to_string(::getuid()));
    return ensurePrivateDirectory(own) ? own : std::filesystem::path();
}

// The locks this process holds on its scratch directories: path to descriptor.
std::map<std::string, int, std::less<>>& heldDirectoryLocks() {
    static std::map<std::string, int, std::less<>> locks;
    return locks;
}

constexpr std::string_view directoryPrefix = "zolvaro-";

// Whether a name is what mkdtemp makes of "zolvaro-XXXXXX".
bool hasScratchName(std::string_view name) {
    if (name.size() != directoryPrefix.size() + 6 || !name.starts_with(directoryPrefix))
        return false;
    for (const char letter : name.substr(directoryPrefix.size())) {
        const bool alphanumeric = (letter >= 'a' && letter <= 'z') ||
                                  (letter >= 'A' && letter <= 'Z') ||
                                  (letter >= '0' && letter <= '9');
        if (!alphanumeric)
            return false;
    }
    return true;
}

// Opens the lock file of a scratch directory and takes its lock without
// waiting: the descriptor, or -1 when the file is missing, is no plain file
// of this user's or is locked by a live process.
int takeDirectoryLock(const std::filesystem::path& directory) {
    const auto file = directory / privateDirectoryLockName;
    const int descriptor = ::open(file.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0)
        return -1;
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) ||
        status.st_uid != ::getuid() || ::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        ::close(descriptor);
        return -1;
    }
    return descriptor;
}

// Whether an entry of the temporary directory is a real directory of ours.
bool isOwnDirectory(const std::filesystem::path& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode) &&
           status.st_uid == ::getuid();
}

// Whether a name is that of the warm suite's pipe folder for this user:
// "OSL_PIPE_<uid>_zolvaro-" and 32 hexadecimal digits (office_driver.py).
bool hasPipeFolderName(std::string_view name) {
    const std::string prefix = "OSL_PIPE_" + std::to_string(::getuid()) + "_zolvaro-";
    return name.size() == prefix.size() + 32 && name.starts_with(prefix) &&
           name.find_first_not_of("0123456789abcdef", prefix.size()) == std::string_view::npos;
}

// Whether something listens on the socket `socketPath`.
bool isListenedOn(const std::filesystem::path& socketPath) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (socketPath.native().size() >= sizeof address.sun_path)
        return true; // cannot be asked: left alone
    socketPath.native().copy(address.sun_path, sizeof address.sun_path - 1);
    const int connection = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (connection < 0)
        return true;
    const bool answered =
        ::connect(connection, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 ||
        errno == EAGAIN;
    ::close(connection);
    return answered;
}

// A pipe folder without its socket may belong to a suite still starting
// for this long (its driver waits a minute for the suite to answer).
constexpr long pipeFolderStartSeconds = 120;

// Whether the pipe folder `path` is a killed suite's: its socket is there
// and nobody listens on it, or it has had no socket for longer than a
// suite's start takes.
bool isAbandonedPipeFolder(const std::filesystem::path& path) {
    struct stat folder {};
    struct stat socketStatus {};
    if (::lstat(path.c_str(), &folder) != 0)
        return false;
    if (::lstat((path / "s").c_str(), &socketStatus) == 0)
        return S_ISSOCK(socketStatus.st_mode) && !isListenedOn(path / "s");
    return folder.st_mtime + pipeFolderStartSeconds < ::time(nullptr);
}

// Removes the pipe folders of this user's killed suites in `base`.
void removeAbandonedPipeFolders(const std::filesystem::path& base) {
    DIR* listing = ::opendir(base.c_str());
    if (listing == nullptr)
        return;
    while (const dirent* entry = ::readdir(listing)) {
        const std::filesystem::path path = base / entry->d_name;
        if (!hasPipeFolderName(entry->d_name) || !isOwnDirectory(path) ||
            !isAbandonedPipeFolder(path))
            continue;
        detail::removeFolderTreeQuietly(path);
    }
    ::closedir(listing);
}

} // namespace

bool isUnsupportedSystem() {
    return false;
}

namespace detail {

void removeFolderTreeQuietly(const std::filesystem::path& folder) {
    // remove_all removes a symbolic link itself and follows none inside.
    std::error_code error;
    std::filesystem::remove_all(folder, error);
}

void letGoOfDirectoryLock(std::string_view directory) {
    auto& locks = heldDirectoryLocks();
    const auto found = locks.find(directory);
    if (found == locks.end())
        return;
    ::close(found->second);
    locks.erase(found);
}

} // namespace detail

std::string runningExecutablePath() {
    std::error_code error;
    const auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : fromFileSystemPath(path);
}

std::string createPrivateTemporaryDirectory() {
    std::string pattern = (userTemporaryDirectory() / "zolvaro-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        return {};
    // The lock is taken under a name no reclaiming start looks at and only
    // then given its own, so that no other start can take it first.
    const std::filesystem::path made = pattern;
    const auto lockPath = made / privateDirectoryLockName;
    const auto newLockPath = made / (std::string(privateDirectoryLockName) + ".new");
    const int lock =
        ::open(newLockPath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (lock < 0 || ::flock(lock, LOCK_EX | LOCK_NB) != 0 ||
        ::rename(newLockPath.c_str(), lockPath.c_str()) != 0) {
        if (lock >= 0)
            ::close(lock);
        ::unlink(newLockPath.c_str());
        ::rmdir(pattern.c_str());
        return {};
    }
    std::string directory = fromFileSystemPath(pattern) + '/';
    heldDirectoryLocks().emplace(directory, lock);
    return directory;
}

int removeAbandonedPrivateTemporaryDirectories() {
    const std::filesystem::path base = userTemporaryDirectory();
    DIR* listing = ::opendir(base.c_str());
    if (listing == nullptr)
        return 0;
    int removed = 0;
    while (const dirent* entry = ::readdir(listing)) {
        const std::filesystem::path path = base / entry->d_name;
        if (!hasScratchName(entry->d_name) || !isOwnDirectory(path))
            continue;
        const int lock = takeDirectoryLock(path);
        if (lock < 0)
            continue;
        // Held while the files go, so that no other start removes it too.
        if (removePrivateTemporaryDirectory(fromFileSystemPath(path) + '/'))
            ++removed;
        ::close(lock);
    }
    ::closedir(listing);
    for (const char* pipeBase : {"/tmp", "/var/tmp"})
        removeAbandonedPipeFolders(pipeBase);
    return removed;
}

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
    const int descriptor = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (descriptor < 0)
        return InstanceClaim::LockUnavailable;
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
