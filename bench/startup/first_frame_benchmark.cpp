// The runner's start to its first painted frame as a person sees it: from
// outside the program, on an X server of the benchmark's own (Xvfb, black
// root), as the time from starting the process until its window is mapped and
// until that window first shows non-blank pixels. Each turn starts, one after
// the other, the runner on the small example (examples/physics.doc packed with
// zolvaro-build) and the bare frameless Qt window (tools/bare_window), at
// 800 x 600 and at full screen, so that a change of the machine's load meets
// them alike. With ZOLVARO_SELF_CONTAINED_TREE naming a self-contained build
// tree (build/static), its runner (the example packed into its Zolvaro.exe)
// and its bare window, built on the same static Qt, take their turns too; with
// ZOLVARO_REFERENCE_MASTER naming another build's Zolvaro.exe (an earlier
// commit's, say), the example packed into that master does too, and
// "reference" gives the ratio of this tree's runner to it: what a change
// gains or costs at start.
//
// Method: the benchmark watches the root window's structure (MapNotify of a
// new top-level window), then reads one row across the middle of the mapped
// window (GetImage) every 0.2 ms until a pixel is not black: the first frame
// the program has put on the screen. The program is then killed and its end
// waited for by a blocking wait, outside the time of a start. The counters
// give, per program, the lowest, median and highest milliseconds to the
// first frame (and the median to the map), and the ratio of the runner's
// median to the bare window's in each size and build.
#include "office/child_process.h"
#include "support/bench_files.h"
#include "support/bench_processes.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>

namespace zolvaro {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const fs::path binaries = fs::path(ZOLVARO_BINARY_DIR) / "bin";
const fs::path examples = fs::path(ZOLVARO_SOURCE_DIR) / "examples";

const benchmarking::ScratchFolder& scratch() {
    static const benchmarking::ScratchFolder made("zolvaro-first-frame-");
    return made;
}

using benchmarking::spawnWithOutput;

// Kills `child` and waits for its end (blocking, not polling).
void killAndWait(pid_t child) {
    ::kill(child, SIGKILL);
    while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
}

// The environment of the benchmark's own process with `replaced` set.
std::vector<std::string> environmentWith(const std::vector<std::string>& replaced) {
    std::vector<std::string> result = replaced;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string_view text(*variable);
        const bool kept = std::none_of(replaced.begin(), replaced.end(), [&](const std::string& r) {
            return text.starts_with(r.substr(0, r.find('=') + 1));
        });
        if (kept && !text.starts_with("LD_PRELOAD="))
            result.emplace_back(text);
    }
    return result;
}

// An X server of the benchmark's own and a connection that watches its root
// window for new windows being mapped.
class Display {
public:
    Display() {
        int numberPipe[2];
        if (::pipe(numberPipe) != 0)
            return;
        const auto child =
            spawnWithOutput({"Xvfb", "-displayfd", std::to_string(numberPipe[1]), "-br", "-screen",
                             "0", "1280x1024x24", "-nolisten", "tcp", "-noreset"},
                            environmentWith({}), scratch().root / "xvfb.log");
        ::close(numberPipe[1]);
        if (!child) {
            ::close(numberPipe[0]);
            return;
        }
        server_ = *child;
        std::string number;
        char character = 0;
        while (::read(numberPipe[0], &character, 1) == 1 && character != '\n')
            number += character;
        ::close(numberPipe[0]);
        if (number.empty())
            return;
        name_ = ":" + number;
        connection_ = xcb_connect(name_.c_str(), nullptr);
        if (xcb_connection_has_error(connection_) != 0)
            return;
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(connection_);
        ready_ = true;
    }
    ~Display() {
        if (connection_ != nullptr)
            xcb_disconnect(connection_);
        if (server_ > 0)
            killAndWait(server_);
    }
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    bool ready() const { return ready_; }
    const std::string& name() const { return name_; }

    // The next top-level window mapped before `deadline`, or none when
    // `child` ends first or the deadline passes.
    std::optional<xcb_window_t> nextMappedWindow(pid_t child, Clock::time_point deadline) {
        while (Clock::now() < deadline) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
                const bool mapped = (event->response_type & 0x7f) == XCB_MAP_NOTIFY;
                const xcb_window_t window =
                    reinterpret_cast<xcb_map_notify_event_t*>(event)->window;
                std::free(event);
                if (mapped)
                    return window;
            }
            if (::waitpid(child, nullptr, WNOHANG) == child)
                return std::nullopt;
            pollfd watched{xcb_get_file_descriptor(connection_), POLLIN, 0};
            ::poll(&watched, 1, 1);
        }
        return std::nullopt;
    }

    // Whether the row across the middle of `window` shows a pixel that is
    // not black (the root's colour, which a new window shows until its
    // program draws).
    bool showsPixels(xcb_window_t window) {
        xcb_get_geometry_reply_t* geometry =
            xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr);
        if (geometry == nullptr)
            return false;
        const std::uint16_t width = geometry->width;
        const std::int16_t middle = static_cast<std::int16_t>(geometry->height / 2);
        std::free(geometry);
        xcb_get_image_reply_t* image = xcb_get_image_reply(
            connection_,
            xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, middle, width, 1, ~0u),
            nullptr);
        if (image == nullptr)
            return false;
        const std::uint8_t* bytes = xcb_get_image_data(image);
        const int length = xcb_get_image_data_length(image);
        // 32 bits a pixel, the fourth byte unused.
        bool shown = false;
        for (int index = 0; index + 3 < length && !shown; index += 4)
            shown = (bytes[index] | bytes[index + 1] | bytes[index + 2]) != 0;
        std::free(image);
        return shown;
    }

private:
    pid_t server_ = 0;
    std::string name_;
    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = 0;
    bool ready_ = false;
};

struct Seen {
    double mapped;
    double painted;
};

// One start of `arguments` on `display`, in a temporary directory of its
// own: the milliseconds to the map and to the first frame, or nothing when
// the program ended first or showed nothing within 20 s.
std::optional<Seen> startOnce(Display& display, const std::vector<std::string>& arguments) {
    const fs::path temporary = scratch().root / "tmp";
    std::error_code ignored;
    fs::remove_all(temporary, ignored);
    fs::create_directories(temporary);
    const std::vector<std::string> environment = environmentWith(
        {"DISPLAY=" + display.name(), "QT_QPA_PLATFORM=xcb", "TMPDIR=" + temporary.string()});
    const Clock::time_point began = Clock::now();
    const auto child = spawnWithOutput(arguments, environment, scratch().root / "output.txt");
    if (!child)
        return std::nullopt;
    const Clock::time_point deadline = began + std::chrono::seconds(20);
    std::optional<Seen> seen;
    if (const auto window = display.nextMappedWindow(*child, deadline)) {
        const auto mapped = Clock::now();
        while (Clock::now() < deadline) {
            if (display.showsPixels(*window)) {
                const auto milliseconds = [&](Clock::time_point at) {
                    return std::chrono::duration<double, std::milli>(at - began).count();
                };
                seen = Seen{milliseconds(mapped), milliseconds(Clock::now())};
                break;
            }
            if (::waitpid(*child, nullptr, WNOHANG) == *child)
                return std::nullopt;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }
    killAndWait(*child);
    return seen;
}

// The small example packed into `master` (this tree's own when empty) with
// `--screen screen` (1 full screen, 2 800 x 600), built on the first call;
// empty when zolvaro-build failed.
fs::path packedExample(const std::string& name, const fs::path& master, int screen) {
    const fs::path folder = scratch().root / name;
    if (!fs::exists(folder / "physics.exe")) {
        ChildRunOptions options;
        options.timeout = std::chrono::minutes(3);
        std::vector<std::string> arguments{"--screen",
                                           std::to_string(screen),
                                           "--template",
                                           (examples / "protocol.rtf").string(),
                                           (examples / "physics.doc").string(),
                                           folder.string()};
        if (!master.empty())
            arguments.insert(arguments.begin(), {"--master", master.string()});
        const ChildOutcome built = runChildProcess(binaries / "zolvaro-build", arguments, options);
        if (built.ending != ChildEnding::Exited || built.exitCode != 0)
            return {};
    }
    return folder / "physics.exe";
}

struct Program {
    std::string name;
    std::vector<std::string> arguments;
    std::vector<double> mapped;
    std::vector<double> painted;
};

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void BM_StartToFirstFrameSeenFromOutside(benchmark::State& state) {
    Display display;
    if (!display.ready()) {
        state.SkipWithError("no X server (Xvfb) could be started");
        return;
    }
    struct Tree {
        std::string name;
        fs::path binaries;
        fs::path master;
    };
    std::vector<Tree> trees{{"dynamic", binaries, {}}};
    const char* selfContained = std::getenv("ZOLVARO_SELF_CONTAINED_TREE");
    if (selfContained != nullptr && *selfContained != '\0')
        trees.push_back({"static", fs::path(selfContained) / "bin",
                         fs::path(selfContained) / "bin" / "Zolvaro.exe"});
    const char* reference = std::getenv("ZOLVARO_REFERENCE_MASTER");
    if (reference != nullptr && *reference != '\0')
        trees.push_back({"reference", binaries, reference});
    std::vector<Program> programs;
    for (const Tree& tree : trees) {
        const std::string bare = (tree.binaries / "zolvaro_bare_window").string();
        const fs::path small = packedExample(tree.name + "-800", tree.master, 2);
        const fs::path full = packedExample(tree.name + "-full", tree.master, 1);
        if (small.empty() || full.empty() || !fs::exists(bare)) {
            state.SkipWithError(("the " + tree.name + " tree's programs are missing").c_str());
            return;
        }
        programs.push_back({tree.name + " bare 800x600", {bare}, {}, {}});
        programs.push_back({tree.name + " runner 800x600", {small.string()}, {}, {}});
        programs.push_back({tree.name + " bare full", {bare, "--full-screen"}, {}, {}});
        programs.push_back({tree.name + " runner full", {full.string()}, {}, {}});
    }
    for (const Program& program : programs) // the first starts fill the caches for all
        if (!startOnce(display, program.arguments)) {
            state.SkipWithError((program.name + " showed no frame").c_str());
            return;
        }
    for (auto _ : state) {
        for (Program& program : programs) {
            const auto seen = startOnce(display, program.arguments);
            if (!seen) {
                state.SkipWithError((program.name + " showed no frame").c_str());
                return;
            }
            program.mapped.push_back(seen->mapped);
            program.painted.push_back(seen->painted);
        }
    }
    for (const Program& program : programs) {
        const auto [lowest, highest] =
            std::minmax_element(program.painted.begin(), program.painted.end());
        state.counters[program.name + " min"] = *lowest;
        state.counters[program.name + " median"] = median(program.painted);
        state.counters[program.name + " max"] = *highest;
        state.counters[program.name + " map"] = median(program.mapped);
    }
    for (std::size_t index = 0; index + 1 < programs.size(); index += 2)
        state.counters[programs[index + 1].name + " / bare"] =
            median(programs[index + 1].painted) / median(programs[index].painted);
    if (reference != nullptr && *reference != '\0') {
        // The reference's programs come last; this tree's runners are the
        // second and fourth.
        const std::size_t first = programs.size() - 4;
        for (std::size_t index : {std::size_t{1}, std::size_t{3}})
            state.counters[programs[index].name + " / reference"] =
                median(programs[index].painted) / median(programs[first + index].painted);
    }
}
BENCHMARK(BM_StartToFirstFrameSeenFromOutside)->Unit(benchmark::kMillisecond)->Iterations(30);

} // namespace
} // namespace zolvaro
