// Child processes through posix_spawn; see child_process.h.
#include "office/child_end_watch_posix.h"
#include "office/child_process.h"
#include "office/child_waiting.h"
#include "office/spawn_setup_posix.h"

#include <cassert>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Starts a program with posix_spawn and turns its wait status into a ChildOutcome. A run first
// prepares the spawn attributes and file actions, then builds the argument and environment texts
// and the pointer arrays over them, and spawns. From there a ChildEndWatch owns the child's end:
// the shared waiting loop calls back into it to wait, and to kill the group on a timeout or
// cancellation. A failure up to and including the spawn gives the default outcome, NotStarted with
// -1. The program search is separate: a run takes its path as given.
extern char** environ;

namespace zolvaro {

namespace {

// The check for a regular file matters because directories usually pass X_OK too. stat follows
// symbolic links, so a link to an executable file counts.
bool isExecutableFile(const std::filesystem::path& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

// A process group of its own, no blocked signals and the default actions for
// the signals a parent may have ignored or caught; standard input from
// /dev/null and both outputs into `outputFile`.
bool prepareSpawn(SpawnSetup& setup, const std::filesystem::path& outputFile) {
    const std::string output = outputFile.empty() ? std::string("/dev/null") : outputFile.string();
    // File actions run in the order added, so the output must be open before it is duplicated.
    // Duplicating it makes both streams share one file offset, so neither overwrites the other.
    // O_NOFOLLOW makes the open fail when the last part of the output path is a symbolic link.
    return setup.startsOwnGroupWithDefaultSignals() &&
           ::posix_spawn_file_actions_addopen(&setup.actions, STDIN_FILENO, "/dev/null", O_RDONLY,
                                              0) == 0 &&
           ::posix_spawn_file_actions_addopen(&setup.actions, STDOUT_FILENO, output.c_str(),
                                              O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW,
                                              0600) == 0 &&
           ::posix_spawn_file_actions_adddup2(&setup.actions, STDOUT_FILENO, STDERR_FILENO) == 0;
}

// The calling process's environment with `changes` ("NAME=value") put in.
std::vector<std::string> childEnvironment(const std::vector<std::string>& changes) {
    std::vector<std::string> entries(changes);
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string_view entry(*variable);
        // The name keeps its "=", so a change "PATH=/x" replaces "PATH=/bin" but leaves
        // "PATHEXT=y" alone.
        const std::string_view name = entry.substr(0, entry.find('=') + 1);
        bool replaced = false;
        for (const std::string& change : changes)
            replaced = replaced || change.starts_with(name);
        if (!replaced)
            entries.emplace_back(entry);
    }
    return entries;
}

// The pointers lead into the strings' own buffers, so `texts` must outlive the result and stay
// unchanged. The closing null marks the end of the array for posix_spawn.
std::vector<char*> pointersTo(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    pointers.reserve(texts.size() + 1);
    for (std::string& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

ChildOutcome outcomeOf(int status) {
    if (WIFEXITED(status))
        return {ChildEnding::Exited, WEXITSTATUS(status)};
    return {ChildEnding::Signalled, -1};
}

// Waits for `child` until it ends or the time is up, reporting progress.
ChildOutcome waitForChild(pid_t child, detail::ChildWatching watching,
                          const ChildRunOptions& options) {
    // If a progress or cancellation callback throws, this object's destructor still kills the
    // group and reaps the child.
    detail::ChildEndWatch watch(child, watching);
    const auto lookAtChild =
        [&watch](std::chrono::milliseconds patience) -> std::optional<ChildOutcome> {
        const std::optional<int> status = watch.waitForEnd(patience);
        if (!status)
            return std::nullopt;
        if (*status < 0)
            return ChildOutcome{ChildEnding::Signalled, -1}; // reaped elsewhere: unknown ending
        return outcomeOf(*status);
    };
    return detail::waitForChildEnding(options, lookAtChild, [&watch] { watch.killGroupAndReap(); });
}

} // namespace

std::filesystem::path findExecutableProgram(std::string_view name) {
    if (name.empty())
        return {};
    if (name.find('/') != std::string_view::npos)
        return isExecutableFile(std::filesystem::path(name)) ? std::filesystem::path(name)
                                                             : std::filesystem::path();
    const char* fromEnvironment = std::getenv("PATH");
    const std::string_view directories =
        fromEnvironment != nullptr ? fromEnvironment : "/usr/local/bin:/usr/bin:/bin";
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = directories.find(':', start);
        // For "/a::/b" the turns give "/a", then an empty entry, then "/b". In the last turn `end`
        // is npos, and substr cuts the oversized length to what is left.
        const std::string_view directory = directories.substr(start, end - start);
        const auto candidate =
            (directory.empty() ? std::filesystem::path(".") : std::filesystem::path(directory)) /
            name;
        if (isExecutableFile(candidate))
            return candidate;
        if (end == std::string_view::npos)
            return {};
        start = end + 1;
    }
}

ChildOutcome runChildProcess(const std::filesystem::path& program,
                             const std::vector<std::string>& arguments,
                             const ChildRunOptions& options) {
    return detail::runChildProcessWatched(detail::ChildWatching::ProcessDescriptor, program,
                                          arguments, options);
}

ChildOutcome detail::runChildProcessWatched(ChildWatching preferred,
                                            const std::filesystem::path& program,
                                            const std::vector<std::string>& arguments,
                                            const ChildRunOptions& options) {
    assert(!program.empty());
    // With an interval of zero, the next report would always be due at once and the waiting loop
    // would spin without pausing.
    assert(options.progressInterval.count() > 0);
    SpawnSetup setup;
    if (!prepareSpawn(setup, options.outputFile))
        return {};
    std::vector<std::string> argumentTexts{program.string()};
    argumentTexts.insert(argumentTexts.end(), arguments.begin(), arguments.end());
    std::vector<std::string> environmentTexts = childEnvironment(options.environment);
    // Pointers are taken only now that both vectors are complete, since a later insertion could
    // move the texts.
    const std::vector<char*> argv = pointersTo(argumentTexts);
    const std::vector<char*> environment = pointersTo(environmentTexts);
    pid_t child = -1;
    if (::posix_spawn(&child, argv[0], &setup.actions, &setup.attributes, argv.data(),
                      environment.data()) != 0)
        return {};
    return waitForChild(child, preferred, options);
}

} // namespace zolvaro
