// The warm suite's driver on POSIX: Python runs the script carried inside the
// program (office_driver.py, embedded at build time) with one end of a socket
// pair as its standard input and output, in a process group of its own; see
// office_driver.h. A socket rather than two pipes: a write to a driver that
// has gone fails with an error instead of raising SIGPIPE. The driver's end is
// awaited through child_end_watch_posix.h, without polling.
#include "office/child_end_watch_posix.h"
#include "office/child_process.h"
#include "office/office_driver.h"
#include "office/office_program.h"
#include "office/spawn_setup_posix.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace zolvaro::detail {

extern const unsigned char officeDriverScript[];
extern const std::size_t officeDriverScript_size;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr auto politeEndPatience = 5s;

// The Python that runs the driver: $ZOLVARO_PYTHON when set, else the
// system's own /usr/bin/python3 (where Debian's bridge of the suite lives),
// else python3 on $PATH.
fs::path driverPython() {
    const char* fromEnvironment = std::getenv("ZOLVARO_PYTHON");
    if (fromEnvironment != nullptr && *fromEnvironment != '\0')
        return findExecutableProgram(fromEnvironment);
    const fs::path system = findExecutableProgram("/usr/bin/python3");
    return system.empty() ? findExecutableProgram("python3") : system;
}

class PosixOfficeDriver : public OfficeDriver {
public:
    PosixOfficeDriver(std::unique_ptr<PrivateWorkDirectory> work, pid_t driver, int connection)
        : work_(std::move(work)), driver_(std::make_unique<ChildEndWatch>(driver)),
          connection_(connection) {}
    // The suite ends before its work folder goes.
    ~PosixOfficeDriver() override { endByForce(); }

    bool send(std::string_view line) override {
        std::string text(line);
        text += '\n';
        std::size_t sent = 0;
        while (sent < text.size()) {
            const ssize_t written =
                ::send(connection_, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                return false;
            sent += static_cast<std::size_t>(written);
        }
        return true;
    }

    DriverReading readLine(std::string& line, std::chrono::milliseconds patience) override {
        const auto deadline = std::chrono::steady_clock::now() + patience;
        for (;;) {
            if (takeLine(line))
                return DriverReading::Line;
            if (ended_)
                return DriverReading::Ended;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (!receive(std::max(left, std::chrono::milliseconds(0))))
                return DriverReading::Nothing;
        }
    }

    std::optional<long> suiteGroup() const override { return suiteGroup_; }

    void askToEnd() override {
        if (driver_ && !askedToEnd_)
            askedToEnd_ = send("quit");
    }

    void endPolitely() override {
        if (!driver_)
            return;
        askToEnd();
        const auto deadline = std::chrono::steady_clock::now() + politeEndPatience;
        for (;;) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0 || driver_->waitForEnd(left))
                break;
        }
        endByForce();
    }

    void endByForce() override {
        // What the driver said last may tell of a suite it has just started.
        std::string unread;
        while (!ended_ && receive(std::chrono::milliseconds(0))) {
        }
        while (takeLine(unread)) {
        }
        if (suiteGroup_ && *suiteGroup_ > 1)
            ::kill(static_cast<pid_t>(-*suiteGroup_), SIGKILL);
        suiteGroup_.reset();
        if (driver_) {
            driver_->killGroupAndReap();
            driver_.reset();
        }
        // The pipe's folders, which a driver killed could not remove.
        for (const fs::path& folder : pipeFolders_)
            removePipeFolder(folder);
        pipeFolders_.clear();
        if (connection_ >= 0) {
            ::close(connection_);
            connection_ = -1;
        }
    }

private:
    // Takes the next whole line out of what was received; the driver's
    // "started" reports are taken in as the suite's group, and its "pipe"
    // reports as the pipe's folders, and not handed on.
    bool takeLine(std::string& line) {
        for (;;) {
            const std::size_t end = buffer_.find('\n');
            if (end == std::string::npos)
                return false;
            line = buffer_.substr(0, end);
            buffer_.erase(0, end + 1);
            if (line.starts_with("pipe "))
                pipeFolders_.emplace_back(line.substr(5));
            else if (line.starts_with("started "))
                suiteGroup_ = std::strtol(line.c_str() + 8, nullptr, 10);
            else
                return true;
        }
    }

    // Removes a folder the driver named as its pipe's, when it has a pipe
    // folder's name ("OSL_PIPE_<uid>_zolvaro-...") and is a real directory
    // of this user's: a driver's line names nothing else for removal.
    static void removePipeFolder(const fs::path& folder) {
        const std::string prefix = "OSL_PIPE_" + std::to_string(::getuid()) + "_zolvaro-";
        struct stat status {};
        if (!folder.is_absolute() || !folder.filename().string().starts_with(prefix) ||
            ::lstat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) ||
            status.st_uid != ::getuid())
            return;
        std::error_code error;
        fs::remove_all(folder, error);
    }

    // Receives what the driver has said within `patience`; false when it
    // said nothing. The end of its output sets ended_ (and counts as said).
    bool receive(std::chrono::milliseconds patience) {
        if (connection_ < 0) {
            ended_ = true;
            return true;
        }
        pollfd look{connection_, POLLIN, 0};
        int ready = 0;
        do
            ready = ::poll(&look, 1, static_cast<int>(patience.count()));
        while (ready < 0 && errno == EINTR);
        if (ready == 0)
            return false;
        char piece[4096];
        ssize_t got = -1;
        do
            got = ready < 0 ? -1 : ::recv(connection_, piece, sizeof piece, 0);
        while (got < 0 && errno == EINTR);
        if (got <= 0)
            ended_ = true;
        else
            buffer_.append(piece, static_cast<std::size_t>(got));
        return true;
    }

    // The suite's temporary files, and its profile when another creator of
    // the user holds the reused one; removed after the suite has ended.
    std::unique_ptr<PrivateWorkDirectory> work_;
    // The driver's process, reaped once it has ended or been killed.
    std::unique_ptr<ChildEndWatch> driver_;
    int connection_;
    std::string buffer_;
    bool ended_ = false;
    bool askedToEnd_ = false;
    std::optional<long> suiteGroup_;
    std::vector<fs::path> pipeFolders_;
};

// A process group of its own, no blocked signals and default actions, the
// connection as standard input and output, standard error to /dev/null.
bool prepareSpawn(SpawnSetup& setup, int childEnd) {
    return setup.startsOwnGroupWithDefaultSignals() &&
           ::posix_spawn_file_actions_adddup2(&setup.actions, childEnd, STDIN_FILENO) == 0 &&
           ::posix_spawn_file_actions_adddup2(&setup.actions, childEnd, STDOUT_FILENO) == 0 &&
           ::posix_spawn_file_actions_addopen(&setup.actions, STDERR_FILENO, "/dev/null", O_WRONLY,
                                              0) == 0;
}

} // namespace

std::unique_ptr<OfficeDriver> startOfficeDriver(const fs::path& soffice, const fs::path& profile) {
    const fs::path python = driverPython();
    auto work = std::make_unique<PrivateWorkDirectory>();
    if (python.empty() || soffice.empty() || work->path().empty())
        return nullptr;
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return nullptr;
    SpawnSetup setup;
    std::vector<std::string> arguments{
        python.string(),
        "-S", // the site's folders are added once the suite has started (office_driver.py)
        "-c",
        std::string(reinterpret_cast<const char*>(officeDriverScript), officeDriverScript_size),
        soffice.string(),
        profile.string(),
        work->path().string()};
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t driver = -1;
    const bool started =
        prepareSpawn(setup, ends[1]) && ::posix_spawn(&driver, argv[0], &setup.actions,
                                                      &setup.attributes, argv.data(), environ) == 0;
    ::close(ends[1]);
    if (!started) {
        ::close(ends[0]);
        return nullptr;
    }
    return std::make_unique<PosixOfficeDriver>(std::move(work), driver, ends[0]);
}

fs::path defaultOfficeProfileFolder() {
    const char* cache = std::getenv("XDG_CACHE_HOME");
    if (cache != nullptr && *cache == '/')
        return fs::path(cache) / "zolvaro" / "office-profile";
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home == '\0')
        return {};
    return fs::path(home) / ".cache" / "zolvaro" / "office-profile";
}

} // namespace zolvaro::detail
