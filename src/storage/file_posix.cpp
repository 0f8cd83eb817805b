// The file wrapper over POSIX descriptors.
#include "markup/file_system_path.h"
#include "storage/file.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

namespace zolvaro {
namespace {

// Carries out the File operations on POSIX descriptors. An opening function converts the path,
// opens it through openDescriptor and wraps the result; the members then hand that descriptor to
// the system. Operations that report failure to a test ask FileFaults::shouldFail before the
// system call, so an armed fault reaches the caller as an ordinary error, while cleanup and
// best-effort functions do not ask. Two separate locks exist: a record lock for appending writers,
// which can be waited for with a deadline, and a whole-file lock that marks a process as the
// owner.
int descriptorOf(File::NativeHandle handle) {
    return static_cast<int>(handle);
}

// The advisory record lock's range (File::tryLockRecords).
struct flock recordLock(short type) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    // The 1 is made an off_t before the shift, since shifting a plain int by 62 places is
    // undefined; off_t must therefore have 64 bits.
    lock.l_start = off_t{1} << 62;
    // One byte exactly: a length of 0 would mean everything from the start offset on.
    lock.l_len = 1;
    return lock;
}

// Returns -1 on failure, which equals File::noHandle, so a File built from the result is simply
// not open. O_CLOEXEC keeps the descriptor from leaking into programs started with exec.
File::NativeHandle openDescriptor(const std::filesystem::path& path, int flags, unsigned mode) {
    int descriptor;
    do {
        descriptor = ::open(path.c_str(), flags | O_CLOEXEC, static_cast<mode_t>(mode));
    } while (descriptor < 0 && errno == EINTR);
    return descriptor;
}

File::NativeHandle openDescriptor(const std::string& path, int flags, unsigned mode) {
    return openDescriptor(toFileSystemPath(path), flags, mode);
}

} // namespace

// The close is not repeated after EINTR: Linux has released the descriptor by then, and a second
// close could hit one that another thread has just been given.
bool File::closeHandle(NativeHandle handle) {
    return ::close(descriptorOf(handle)) == 0;
}

File File::openForReading(const std::string& path) {
    // An empty path is refused before the switch is asked, so it does not count as a file
    // operation. The other opening functions keep this order too.
    if (path.empty() || FileFaults::shouldFail())
        return File();
    return File(openDescriptor(path, O_RDONLY, 0));
}

File File::openSystemPathForReading(const std::filesystem::path& path) {
    if (path.empty() || FileFaults::shouldFail())
        return File();
    return File(openDescriptor(path, O_RDONLY, 0));
}

File File::openForUpdate(const std::string& path) {
    if (path.empty() || FileFaults::shouldFail())
        return File();
    return File(openDescriptor(path, O_WRONLY, 0));
}

File File::createOrTruncate(const std::string& path) {
    if (path.empty() || FileFaults::shouldFail())
        return File();
    // The mode matters only when the file is created: with a umask of 022, 0666 becomes 0644. An
    // existing file keeps its permissions.
    return File(openDescriptor(path, O_WRONLY | O_CREAT | O_TRUNC, 0666));
}

File File::createNew(const std::string& path, unsigned mode) {
    if (path.empty() || FileFaults::shouldFail())
        return File();
    // O_EXCL makes the test for the name and the creation one step, so of two processes asking for
    // the same name only one succeeds.
    return File(openDescriptor(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, mode));
}

File File::openOrCreateForReadingAndWriting(const std::string& path) {
    if (path.empty() || FileFaults::shouldFail())
        return File();
    // Without O_EXCL or O_TRUNC an existing file opens with its content intact. O_NOFOLLOW looks
    // at the last part of the path only; folders before it may still be links.
    return File(openDescriptor(path, O_RDWR | O_CREAT | O_NOFOLLOW, 0600));
}

File File::createBeside(const std::string& path, std::string& temporaryPath) {
    if (path.empty() || FileFaults::shouldFail())
        return File();
    // The name stays in the same directory, so a later rename to `path` need not cross file
    // systems, which rename cannot do. For "a/b.dat" the pattern is "a/b.dat.XXXXXX".
    std::string pattern = toFileSystemPath(path).native() + ".XXXXXX";
    // mkostemp overwrites the six X characters in place, so it needs a writable buffer with a
    // terminating zero. The file is made with mode 0600.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int descriptor = ::mkostemp(name.data(), O_CLOEXEC);
    if (descriptor < 0)
        return File();
    temporaryPath = fromFileSystemPath(name.data());
    return File(descriptor);
}

File File::openForAppending(const std::string& path, Appending appending, OpeningFailure& failure) {
    // Set first, so that an empty path or an armed fault is reported as Other.
    failure = OpeningFailure::Other;
    if (path.empty() || FileFaults::shouldFail())
        return File();
    // For an existing name O_NONBLOCK makes opening a pipe without a reader fail at once instead
    // of waiting for one. The flag stays on the descriptor, so a write to a full pipe fails as
    // well.
    const int flags = O_WRONLY | O_APPEND | O_NOCTTY |
                      (appending == Appending::CreateNew ? O_CREAT | O_EXCL : O_NONBLOCK);
    const NativeHandle handle = openDescriptor(path, flags, 0666);
    // Descriptor 0 is valid, hence >= 0. ENOENT covers a missing folder too, so CreateNew can also
    // end in Missing.
    if (handle >= 0)
        failure = OpeningFailure::None;
    else if (errno == EEXIST)
        failure = OpeningFailure::AlreadyExists;
    else if (errno == ENOENT)
        failure = OpeningFailure::Missing;
    return File(handle < 0 ? noHandle : handle);
}

// A count below `capacity` does not mean the end of the file; only 0 does. Retries after EINTR do
// not ask the fault switch again.
long File::readSome(char* buffer, std::size_t capacity) {
    if (handle_ == noHandle || FileFaults::shouldFail())
        return -1;
    ssize_t count;
    do {
        count = ::read(descriptorOf(handle_), buffer, capacity);
    } while (count < 0 && errno == EINTR);
    return static_cast<long>(count);
}

std::size_t File::writeAsMuchAs(std::string_view bytes) {
    std::size_t written = 0;
    // Each round asks the fault switch, so a test can stop a write halfway. If the system takes 6
    // of 10 bytes, the next round offers the remaining 4, and a fault there returns 6.
    while (written < bytes.size()) {
        if (handle_ == noHandle || FileFaults::shouldFail())
            break;
        const ssize_t count =
            ::write(descriptorOf(handle_), bytes.data() + written, bytes.size() - written);
        if (count < 0 && errno == EINTR)
            continue;
        // A count of 0 also ends the loop, which could otherwise spin without progress.
        if (count <= 0)
            break;
        written += static_cast<std::size_t>(count);
    }
    return written;
}

bool File::seek(std::uint64_t offset) {
    // A larger offset would turn negative in the cast to off_t. Seeking past the end is allowed; a
    // later write there leaves a gap that reads as zeros.
    if (handle_ == noHandle || FileFaults::shouldFail() || offset > INT64_MAX)
        return false;
    return ::lseek(descriptorOf(handle_), static_cast<off_t>(offset), SEEK_SET) >= 0;
}

std::optional<std::uint64_t> File::position() {
    if (handle_ == noHandle || FileFaults::shouldFail())
        return std::nullopt;
    // Moving by 0 from the current position reports it without changing it. A pipe has no position
    // and gives nothing.
    const off_t position = ::lseek(descriptorOf(handle_), 0, SEEK_CUR);
    if (position < 0)
        return std::nullopt;
    return static_cast<std::uint64_t>(position);
}

bool File::truncate(std::uint64_t size) {
    if (handle_ == noHandle || FileFaults::shouldFail() || size > INT64_MAX)
        return false;
    // A size above the present one lengthens the file with zero bytes. The current position does
    // not move in either case.
    return ::ftruncate(descriptorOf(handle_), static_cast<off_t>(size)) == 0;
}

bool File::isRegularFile() {
    struct stat status {};
    if (handle_ == noHandle || FileFaults::shouldFail() ||
        ::fstat(descriptorOf(handle_), &status) != 0)
        return false;
    return S_ISREG(status.st_mode);
}

// The system keeps this lock per process: it holds off other processes, but not a second File on
// the same file within this one.
FileLocking File::tryLockRecords() {
    if (handle_ == noHandle || FileFaults::shouldFail())
        return FileLocking::Failed;
    // F_SETLK: once, without waiting (lockRecordsWithin waits).
    struct flock lock = recordLock(F_WRLCK);
    int result;
    do {
        result = ::fcntl(descriptorOf(handle_), F_SETLK, &lock);
    } while (result != 0 && errno == EINTR);
    if (result == 0)
        return FileLocking::Locked;
    // POSIX allows either EACCES or EAGAIN for a lock held by another process, so both count as
    // busy.
    return errno == EACCES || errno == EAGAIN ? FileLocking::HeldElsewhere : FileLocking::Failed;
}

namespace {

// The signal that breaks a wait for the record lock, sent to the waiting
// thread alone. Nothing else sends it to the program (it has no socket with
// an owner), and it is ignored by default, so that one arriving after its
// wait is harmless.
constexpr int lockWaitSignal = SIGURG;

// How often the wait is broken to look at the deadline (and to have a
// network client ask its server again).
constexpr std::chrono::milliseconds lockWaitBreak{10};

// Empty on purpose: a signal that is ignored does not interrupt a system call, while one with a
// handler does.
extern "C" void breakLockWait(int) {}

// Breaks the waits of the thread that made it with lockWaitSignal every
// lockWaitBreak, from a thread of its own, until it is destroyed. The
// thread is not waited for: it ends on its own once told, so that a writer
// that has the lock does not wait for it to be scheduled. No signal is sent
// once the destructor has run. `isBreaking` is false when no thread could
// be started.
class LockWaitBreaker {
public:
    LockWaitBreaker() : state_(std::make_shared<State>()) {
        try {
            // Must run on the thread that will wait, because pthread_self names the target of the
            // signals. The new thread gets its own share of the state, so the state outlives this
            // object if need be.
            std::thread(breakUntilDone, state_, ::pthread_self()).detach();
            isBreaking_ = true;
        } catch (const std::system_error&) {
            isBreaking_ = false;
        }
    }
    LockWaitBreaker(const LockWaitBreaker&) = delete;
    LockWaitBreaker& operator=(const LockWaitBreaker&) = delete;
    ~LockWaitBreaker() {
        {
            // The breaking thread sends its signals while holding this mutex. Once the destructor
            // has had it and set `done`, no further signal can follow.
            const std::lock_guard<std::mutex> guard(state_->mutex);
            state_->done = true;
        }
        state_->wake.notify_one();
    }

    bool isBreaking() const { return isBreaking_; }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable wake;
        bool done = false;
    };

    static void breakUntilDone(std::shared_ptr<State> state, pthread_t waiter) {
        std::unique_lock<std::mutex> guard(state->mutex);
        // wait_for gives up the mutex while it sleeps and returns false when 10 ms pass with
        // `done` unset; each such return sends one signal. The waiter is still alive then, as its
        // own destructor call ends the loop.
        while (!state->wake.wait_for(guard, lockWaitBreak, [&state] { return state->done; }))
            ::pthread_kill(waiter, lockWaitSignal);
    }

    std::shared_ptr<State> state_;
    bool isBreaking_ = false;
};

} // namespace

FileLocking File::lockRecordsWithin(std::chrono::milliseconds longestWait) {
    // Taken before the first try, so that the time this try needs counts towards the wait.
    const auto deadline = std::chrono::steady_clock::now() + longestWait;
    const FileLocking first = tryLockRecords();
    // A wait of zero or less makes this a single try.
    if (first != FileLocking::HeldElsewhere || longestWait <= std::chrono::milliseconds::zero())
        return first;
    // A handler without SA_RESTART, so that the signal ends F_SETLKW with
    // EINTR; set again for every wait, in case anything changed it since.
    struct sigaction action {};
    action.sa_handler = breakLockWait;
    sigemptyset(&action.sa_mask);
    ::sigaction(lockWaitSignal, &action, nullptr);
    // The signal is unblocked for this thread, since a blocked one would stay pending and never
    // end the fcntl wait. The caller's mask is put back at the end.
    sigset_t signal;
    sigemptyset(&signal);
    sigaddset(&signal, lockWaitSignal);
    sigset_t previousMask;
    ::pthread_sigmask(SIG_UNBLOCK, &signal, &previousMask);
    // This is the answer when the deadline passes without a lock or an error.
    FileLocking locking = FileLocking::HeldElsewhere;
    {
        // The scope ends the breaker before the signal mask is restored, so its signals come only
        // while they are unblocked.
        const LockWaitBreaker breaker;
        // Without a thread to break it, the wait is tried again after pauses.
        const int waiting = breaker.isBreaking() ? F_SETLKW : F_SETLK;
        struct flock lock = recordLock(F_WRLCK);
        // The clock is read only between tries, so the wait can overrun by about one break: with
        // 25 ms allowed, breaks near 10 and 20 ms lead to another try, and the one near 30 ms ends
        // the loop.
        while (std::chrono::steady_clock::now() < deadline) {
            if (::fcntl(descriptorOf(handle_), waiting, &lock) == 0) {
                locking = FileLocking::Locked;
                break;
            }
            if (errno == EDEADLK || errno == EACCES || errno == EAGAIN) {
                // Busy (F_SETLK), or a cycle of waits the kernel saw (it
                // counts processes, not threads): looked at again after a
                // pause.
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            } else if (errno != EINTR) {
                locking = FileLocking::Failed;
                break;
            }
        }
    }
    ::pthread_sigmask(SIG_SETMASK, &previousMask, nullptr);
    return locking;
}

// The result is ignored; giving back a lock that is not held does no harm.
void File::unlockRecords() {
    if (handle_ == noHandle)
        return;
    struct flock lock = recordLock(F_UNLCK);
    ::fcntl(descriptorOf(handle_), F_SETLK, &lock);
}

std::optional<std::uint64_t> File::size() {
    struct stat status {};
    if (handle_ == noHandle || FileFaults::shouldFail() ||
        ::fstat(descriptorOf(handle_), &status) != 0)
        return std::nullopt;
    return static_cast<std::uint64_t>(status.st_size);
}

std::optional<unsigned> File::mode() {
    struct stat status {};
    if (handle_ == noHandle || FileFaults::shouldFail() ||
        ::fstat(descriptorOf(handle_), &status) != 0)
        return std::nullopt;
    // The mask drops the file type bits: 0100644 becomes 0644.
    return static_cast<unsigned>(status.st_mode & 07777);
}

bool File::setMode(unsigned mode) {
    if (handle_ == noHandle || FileFaults::shouldFail())
        return false;
    // Unlike the mode given at creation, this one is applied without the umask.
    return ::fchmod(descriptorOf(handle_), static_cast<mode_t>(mode)) == 0;
}

bool File::flushToDisk() {
    if (handle_ == noHandle || FileFaults::shouldFail())
        return false;
    return ::fsync(descriptorOf(handle_)) == 0;
}

// Works out the permissions to add from the folder's status and sets them through the open
// descriptor, so a rename of the file meanwhile does not matter. An empty folder name means the
// current directory.
bool File::shareWithFolderWritersQuietly(const std::string& folder) {
    if (handle_ == noHandle)
        return false;
    const std::string folderName = folder.empty() ? std::string(".") : folder;
    const std::filesystem::path folderPath = toFileSystemPath(folderName);
    struct stat folderStatus {};
    struct stat fileStatus {};
    const int descriptor = descriptorOf(handle_);
    if (::stat(folderPath.c_str(), &folderStatus) != 0 || ::fstat(descriptor, &fileStatus) != 0)
        return false;
    // Under a default ACL the file's permissions are the ACL's already; a
    // change of its mode would narrow the ACL's mask.
    if (::getxattr(folderPath.c_str(), "system.posix_acl_default", nullptr, 0) > 0)
        return true;
    bool shared = true;
    // Bits are only added. A file of 0600 in a folder of 0775 with the same group becomes 0660; in
    // a folder of 0777 it becomes 0666.
    mode_t mode = fileStatus.st_mode & 07777;
    if ((folderStatus.st_mode & S_IWGRP) != 0) {
        if (fileStatus.st_gid != folderStatus.st_gid) {
            // Allowed only to a member of that group, as it should be.
            shared = ::fchown(descriptor, static_cast<uid_t>(-1), folderStatus.st_gid) == 0;
            if (shared)
                fileStatus.st_gid = folderStatus.st_gid;
        }
        // When the group could not be changed, the group bits stay as they are, since they would
        // open the file to a group other than the folder's.
        if (fileStatus.st_gid == folderStatus.st_gid)
            mode |= S_IRGRP | S_IWGRP;
    }
    if ((folderStatus.st_mode & S_IWOTH) != 0)
        mode |= S_IROTH | S_IWOTH;
    if (mode != (fileStatus.st_mode & 07777) && ::fchmod(descriptor, mode) != 0)
        shared = false;
    return shared;
}

bool File::flushDataToDisk() {
    if (handle_ == noHandle || FileFaults::shouldFail())
        return false;
    return ::fdatasync(descriptorOf(handle_)) == 0;
}

FileLocking File::lockForThisProcess() {
    if (handle_ == noHandle || FileFaults::shouldFail())
        return FileLocking::Failed;
    // flock, not fcntl: an fcntl lock belongs to the process and goes as soon
    // as any descriptor of the file is closed, a read elsewhere included.
    int result;
    do {
        // LOCK_NB turns a wait into EWOULDBLOCK. The lock belongs to this opening of the file, so
        // a second opening in the same process is refused too.
        result = ::flock(descriptorOf(handle_), LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result == 0)
        return FileLocking::Locked;
    return errno == EWOULDBLOCK ? FileLocking::HeldElsewhere : FileLocking::Failed;
}

bool File::isNamed(const std::string& path) {
    struct stat opened {};
    struct stat named {};
    if (handle_ == noHandle || path.empty() || ::fstat(descriptorOf(handle_), &opened) != 0 ||
        ::lstat(toFileSystemPath(path).c_str(), &named) != 0)
        return false;
    // Inode numbers are unique only within one file system, so the device must match as well.
    // Because lstat does not follow links, a symbolic link to this file does not count as its
    // name.
    return opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

bool renameFile(const std::string& from, const std::string& to) {
    if (from.empty() || to.empty() || FileFaults::shouldFail())
        return false;
    // The system swaps the name in one step, so other processes see either the old file or the new
    // one. Names on different file systems make it fail.
    return ::rename(toFileSystemPath(from).c_str(), toFileSystemPath(to).c_str()) == 0;
}

bool removeFile(const std::string& path) {
    if (path.empty() || FileFaults::shouldFail())
        return false;
    // Only the name goes at once; the content stays until the last descriptor open on it is
    // closed.
    return ::unlink(toFileSystemPath(path).c_str()) == 0;
}

bool copyFile(const std::string& from, const std::string& to) {
    if (from.empty() || to.empty() || FileFaults::shouldFail())
        return false;
    std::error_code error;
    // Passing an error code makes the copy report file system errors there instead of throwing
    // them.
    std::filesystem::copy_file(toFileSystemPath(from), toFileSystemPath(to),
                               std::filesystem::copy_options::overwrite_existing, error);
    return !error;
}

void removeFileQuietly(const std::string& path) {
    if (!path.empty())
        ::unlink(toFileSystemPath(path).c_str());
}

void flushDirectoryQuietly(const std::string& directory) {
    // A bare file name has an empty directory part, which stands for the current directory.
    const std::string name = directory.empty() ? std::string(".") : directory;
    const int descriptor =
        ::open(toFileSystemPath(name).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return;
    ::fsync(descriptor);
    ::close(descriptor);
}

std::optional<std::string> resolvedFilePath(const std::string& path) {
    if (path.empty())
        return std::nullopt;
    // realpath needs room for PATH_MAX bytes when it is given a buffer.
    char resolved[PATH_MAX];
    if (::realpath(toFileSystemPath(path).c_str(), resolved) == nullptr)
        return std::nullopt;
    return fromFileSystemPath(resolved);
}

std::string runningModulePath() {
    // The link is resolved for whichever process opens it, so the path is of use only within this
    // one.
    return "/proc/self/exe";
}

std::optional<std::string> userStateFolder() {
    const char* state = std::getenv("XDG_STATE_HOME");
    // A relative value is passed over in favour of HOME. With HOME at "/home/user" the result is
    // "/home/user/.local/state"; the folder is not created here.
    if (state != nullptr && state[0] == '/')
        return fromFileSystemPath(std::filesystem::path(state));
    const std::optional<std::string> home = userHomeFolder();
    if (!home)
        return std::nullopt;
    return *home + "/.local/state";
}

std::optional<std::string> userHomeFolder() {
    const char* home = std::getenv("HOME");
    // An empty HOME counts as unset; otherwise userStateFolder would yield "/.local/state" at the
    // root.
    if (home == nullptr || *home == '\0')
        return std::nullopt;
    return fromFileSystemPath(std::filesystem::path(home));
}

} // namespace zolvaro
