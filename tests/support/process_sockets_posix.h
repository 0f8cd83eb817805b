// What the tests of the office suite's processes read from /proc: the
// processes of a process group and whether any of them still runs, those
// that mention a text in their command line, and the Unix sockets processes
// listen on. POSIX (Linux) only.
#pragma once

#include "support/scratch_directory.h"

#include <chrono>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

namespace zolvaro::testing {

// A process as /proc tells of it: its number and the fields of its stat
// file after the command's name (the state first, then the parent, the
// group...).
struct ListedProcess {
    pid_t number;
    std::string fields;
    bool isZombie() const { return fields.starts_with("Z"); }
};

// The processes that run now; one that ends meanwhile may be missing.
inline std::vector<ListedProcess> listedProcesses() {
    namespace fs = std::filesystem;
    std::vector<ListedProcess> listed;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const std::string stat = readFileIfPresent(entry.path() / "stat");
        const auto close = stat.rfind(')');
        if (close != std::string::npos && close + 2 <= stat.size())
            listed.push_back({static_cast<pid_t>(std::stol(name)), stat.substr(close + 2)});
    }
    return listed;
}

// The processes of the process group `group` (from /proc/PID/stat).
inline std::vector<pid_t> processesOfGroup(long group) {
    std::vector<pid_t> found;
    for (const ListedProcess& process : listedProcesses()) {
        std::istringstream fields(process.fields);
        std::string state, parent, processGroup;
        fields >> state >> parent >> processGroup;
        if (processGroup == std::to_string(group))
            found.push_back(process.number);
    }
    return found;
}

// The processes (zombies aside) whose command line mentions `text`.
inline std::vector<pid_t> processesMentioning(const std::string& text) {
    std::vector<pid_t> found;
    for (const ListedProcess& process : listedProcesses()) {
        const std::string commandLine =
            readFileIfPresent("/proc/" + std::to_string(process.number) + "/cmdline");
        if (!process.isZombie() && commandLine.find(text) != std::string::npos)
            found.push_back(process.number);
    }
    return found;
}

// How many processes still mention `text` once those killed have had a second
// to go: a process sent SIGKILL is listed until the kernel has torn it down,
// which takes a moment on a loaded machine.
inline int processesLeftMentioning(const std::string& text) {
    std::size_t left = processesMentioning(text).size();
    for (int look = 0; look < 50 && left > 0; ++look) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        left = processesMentioning(text).size();
    }
    return static_cast<int>(left);
}

// Whether a process of the group `group` still runs: a zombie does not (one
// orphaned to a first process that never reaps, as in some containers,
// stays in the group as a zombie).
inline bool groupHasRunningProcesses(long group) {
    for (const ListedProcess& process : listedProcesses()) {
        std::istringstream fields(process.fields);
        std::string state, parent, processGroup;
        fields >> state >> parent >> processGroup;
        if (processGroup == std::to_string(group) && !process.isZombie())
            return true;
    }
    return false;
}

// The paths of the Unix sockets that the processes `processes` hold (their
// descriptors in /proc/PID/fd, named in /proc/net/unix); sockets without a
// path are left out.
inline std::vector<std::filesystem::path> socketPathsOf(const std::vector<pid_t>& processes) {
    namespace fs = std::filesystem;
    std::set<std::string> inodes;
    for (const pid_t process : processes) {
        std::error_code error;
        const fs::path descriptors = fs::path("/proc") / std::to_string(process) / "fd";
        for (fs::directory_iterator fd(descriptors, error), end; !error && fd != end;
             fd.increment(error)) {
            const std::string target = fs::read_symlink(fd->path(), error).string();
            if (target.starts_with("socket:["))
                inodes.insert(target.substr(8, target.size() - 9));
        }
    }
    std::vector<fs::path> paths;
    std::istringstream table(readFileIfPresent("/proc/net/unix"));
    std::string line;
    std::getline(table, line);
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string number, references, protocol, flags, type, state, inode, path;
        fields >> number >> references >> protocol >> flags >> type >> state >> inode >> path;
        if (inodes.count(inode) > 0 && path.starts_with("/"))
            paths.push_back(path);
    }
    return paths;
}

} // namespace zolvaro::testing
