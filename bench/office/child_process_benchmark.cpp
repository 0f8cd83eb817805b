// How long a run of a child process takes beyond the child's own life: /bin/true
// through runChildProcess, in each form of waiting for the child's end
// (child_end_watch_posix.h: form 0 a process descriptor, 1 a waiting thread,
// 2 a look every 20 ms, the last resort and the way every run waited before),
// against the least any parent can do, posix_spawn and a blocking waitpid. A
// wait that looks for the end at intervals shows here as a time rounded up to
// the interval.
#include "office/child_end_watch_posix.h"
#include "office/child_process.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace zolvaro {
namespace {

double smallest(const std::vector<double>& values) {
    return *std::min_element(values.begin(), values.end());
}

double largest(const std::vector<double>& values) {
    return *std::max_element(values.begin(), values.end());
}

// Ten rounds, told by their minimum, median and maximum.
void tenRounds(benchmark::internal::Benchmark* benchmark) {
    benchmark->Unit(benchmark::kMillisecond)
        ->Repetitions(10)
        ->ComputeStatistics("min", smallest)
        ->ComputeStatistics("max", largest)
        ->ReportAggregatesOnly(true);
}

void BM_PosixSpawnAndBlockingWaitpid(benchmark::State& state) {
    char program[] = "/bin/true";
    char* argv[] = {program, nullptr};
    for (auto _ : state) {
        pid_t child = -1;
        if (::posix_spawn(&child, program, nullptr, nullptr, argv, environ) != 0) {
            state.SkipWithError("posix_spawn failed");
            return;
        }
        int status = 0;
        ::waitpid(child, &status, 0);
    }
}
BENCHMARK(BM_PosixSpawnAndBlockingWaitpid)->Apply(tenRounds);

void BM_RunChildProcess(benchmark::State& state) {
    const auto form = static_cast<detail::ChildWatching>(state.range(0));
    ChildRunOptions options;
    // As a conversion runs it: progress reports and a question whether to
    // cancel, neither of which may hold up the end.
    options.progress = [](std::chrono::milliseconds) {};
    options.cancelRequested = [] { return false; };
    for (auto _ : state) {
        if (detail::runChildProcessWatched(form, "/bin/true", {}, options).ending !=
            ChildEnding::Exited)
            state.SkipWithError("/bin/true did not exit");
    }
}
BENCHMARK(BM_RunChildProcess)
    ->Arg(static_cast<int>(detail::ChildWatching::ProcessDescriptor))
    ->Arg(static_cast<int>(detail::ChildWatching::WaitingThread))
    ->Arg(static_cast<int>(detail::ChildWatching::Looking))
    ->ArgName("form")
    ->Apply(tenRounds);

} // namespace
} // namespace zolvaro
