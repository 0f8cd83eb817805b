// POSIX implementation of the storage's file wrapper and its fault switch.
#include "storage/file.h"

#include "markup/file_system_path.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace zolvaro {

// Implements File over a descriptor, where -1 means not open, together with the counter that
// injects failures. The factory methods return a File that owns its descriptor, and moving it
// hands that ownership on. Operations ask FileFaults::shouldFail() before or around their system
// call, so they all share one static countdown. The destructor and removeFileQuietly stay outside
// that count.
long FileFaults::countdown_ = 0;
bool FileFaults::fired_ = false;

// With n = 3 the next two operations pass and the third fails. Arming again also forgets an
// earlier firing.
void FileFaults::failOperation(long n) {
    countdown_ = n < 1 ? 0 : n;
    fired_ = false;
}

bool FileFaults::hasFired() {
    return fired_;
}

// Zero means disarmed, and the countdown reaches zero as it fires, so one arming causes one
// failure.
bool FileFaults::shouldFail() {
    if (countdown_ == 0)
        return false;
    if (--countdown_ != 0)
        return false;
    fired_ = true;
    // A caller that looks at errno finds an I/O error, not a leftover from an earlier call.
    errno = EIO;
    return true;
}

File::File(File&& other) noexcept : descriptor_(std::exchange(other.descriptor_, -1)) {}

File& File::operator=(File&& other) noexcept {
    // Without this test a self-move would close the descriptor and lose it. The close() below
    // counts as a file operation when a file is open here, and its result is dropped.
    if (this != &other) {
        close();
        descriptor_ = std::exchange(other.descriptor_, -1);
    }
    return *this;
}

File::~File() {
    if (descriptor_ >= 0)
        ::close(descriptor_);
}

// The switch is asked once for each call, however often a signal makes the open repeat.
File File::openWithFlags(const std::string& path, int flags, unsigned mode) {
    if (path.empty() || FileFaults::shouldFail())
        return File();
    int descriptor;
    do {
        descriptor =
            ::open(toFileSystemPath(path).c_str(), flags | O_CLOEXEC, static_cast<mode_t>(mode));
    } while (descriptor < 0 && errno == EINTR);
    return File(descriptor);
}

File File::openForReading(const std::string& path) {
    return openWithFlags(path, O_RDONLY, 0);
}

File File::openForUpdate(const std::string& path) {
    return openWithFlags(path, O_WRONLY, 0);
}

File File::createOrTruncate(const std::string& path) {
    return openWithFlags(path, O_WRONLY | O_CREAT | O_TRUNC, 0666);
}

File File::createNew(const std::string& path, unsigned mode) {
    return openWithFlags(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, mode);
}

File File::createBeside(const std::string& path, std::string& temporaryPath) {
    if (path.empty() || FileFaults::shouldFail())
        return File();
    // mkostemp overwrites the six X in place, so it needs a writable, zero-terminated copy:
    // "a.txt" gives "a.txt." and six characters.
    std::string pattern = toFileSystemPath(path).native() + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int descriptor = ::mkostemp(name.data(), O_CLOEXEC);
    if (descriptor < 0)
        return File();
    temporaryPath = fromFileSystemPath(name.data());
    return File(descriptor);
}

long File::readSome(char* buffer, std::size_t capacity) {
    if (descriptor_ < 0 || FileFaults::shouldFail())
        return -1;
    ssize_t count;
    do {
        count = ::read(descriptor_, buffer, capacity);
    } while (count < 0 && errno == EINTR);
    return static_cast<long>(count);
}

// Each partial read counts as an operation of its own for the fault switch. A size of 0 succeeds
// without touching the file.
bool File::readExactly(char* buffer, std::size_t size) {
    while (size > 0) {
        long count = readSome(buffer, size);
        if (count <= 0)
            return false;
        buffer += count;
        size -= static_cast<std::size_t>(count);
    }
    return true;
}

// Takes at least two counted operations when size is not 0: the seek and one or more reads.
bool File::readAt(std::uint64_t offset, char* buffer, std::size_t size) {
    return seek(offset) && readExactly(buffer, size);
}

bool File::writeAll(const char* buffer, std::size_t size) {
    while (size > 0) {
        if (descriptor_ < 0 || FileFaults::shouldFail())
            return false;
        ssize_t count = ::write(descriptor_, buffer, size);
        // An interrupted write goes round the loop again, which also asks the fault switch again.
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        buffer += count;
        size -= static_cast<std::size_t>(count);
    }
    return true;
}

bool File::seek(std::uint64_t offset) {
    // off_t is signed, so a larger offset would turn negative in the cast.
    if (descriptor_ < 0 || FileFaults::shouldFail() || offset > INT64_MAX)
        return false;
    return ::lseek(descriptor_, static_cast<off_t>(offset), SEEK_SET) >= 0;
}

std::optional<std::uint64_t> File::size() {
    struct stat status {};
    if (descriptor_ < 0 || FileFaults::shouldFail() || ::fstat(descriptor_, &status) != 0)
        return std::nullopt;
    return static_cast<std::uint64_t>(status.st_size);
}

std::optional<unsigned> File::mode() {
    struct stat status {};
    if (descriptor_ < 0 || FileFaults::shouldFail() || ::fstat(descriptor_, &status) != 0)
        return std::nullopt;
    return static_cast<unsigned>(status.st_mode & 07777);
}

bool File::setMode(unsigned mode) {
    if (descriptor_ < 0 || FileFaults::shouldFail())
        return false;
    return ::fchmod(descriptor_, static_cast<mode_t>(mode)) == 0;
}

bool File::flushToDisk() {
    if (descriptor_ < 0 || FileFaults::shouldFail())
        return false;
    return ::fsync(descriptor_) == 0;
}

bool File::close() {
    if (descriptor_ < 0)
        return true;
    // The member is cleared before closing, so the destructor cannot close the same number again.
    int descriptor = std::exchange(descriptor_, -1);
    bool failed = FileFaults::shouldFail();
    // The real close comes first in the expression: an injected failure changes the result but
    // leaks no descriptor.
    return ::close(descriptor) == 0 && !failed;
}

bool renameFile(const std::string& from, const std::string& to) {
    if (from.empty() || to.empty() || FileFaults::shouldFail())
        return false;
    return ::rename(toFileSystemPath(from).c_str(), toFileSystemPath(to).c_str()) == 0;
}

bool removeFile(const std::string& path) {
    if (path.empty() || FileFaults::shouldFail())
        return false;
    return ::unlink(toFileSystemPath(path).c_str()) == 0;
}

// The outcome of unlink is ignored, so a file that is already gone is no problem.
void removeFileQuietly(const std::string& path) {
    if (!path.empty())
        ::unlink(toFileSystemPath(path).c_str());
}

std::optional<std::string> resolvedFilePath(const std::string& path) {
    if (path.empty())
        return std::nullopt;
    char resolved[PATH_MAX];
    if (::realpath(toFileSystemPath(path).c_str(), resolved) == nullptr)
        return std::nullopt;
    return fromFileSystemPath(resolved);
}

std::string runningModulePath() {
    // Windows form added by the port.
    return "/proc/self/exe";
}

} // namespace zolvaro
