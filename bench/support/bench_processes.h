// What the benchmarks that time whole processes share: starting a program
// with an environment of the benchmark's choosing, its output and errors into
// a file (POSIX).
#pragma once

#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/types.h>
#include <unistd.h>
#include <vector>

namespace zolvaro::benchmarking {

// Starts `arguments[0]` (looked for on PATH when it names no folder) with
// `environment`; the process's id, or nothing when it cannot be started. Its
// output and errors go to the file `output`.
inline std::optional<pid_t> spawnWithOutput(std::vector<std::string> arguments,
                                            std::vector<std::string> environment,
                                            const std::filesystem::path& output) {
    const auto pointers = [](std::vector<std::string>& strings) {
        std::vector<char*> result;
        for (std::string& text : strings)
            result.push_back(text.data());
        result.push_back(nullptr);
        return result;
    };
    std::vector<char*> argumentPointers = pointers(arguments);
    std::vector<char*> environmentPointers = pointers(environment);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t child = 0;
    const int started = ::posix_spawnp(&child, arguments[0].c_str(), &actions, nullptr,
                                       argumentPointers.data(), environmentPointers.data());
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0)
        return std::nullopt;
    return child;
}

} // namespace zolvaro::benchmarking
