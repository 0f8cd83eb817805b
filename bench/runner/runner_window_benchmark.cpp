// The runner's heavy steps beside the cost of the window system itself:
// READTEST of a 980000-byte test (the largest the packaging accepts) with
// 100 pictures (extract, expand, write the pages, unpack), the session start
// STARTTEMA with 1000 questions (read every question, shuffle, fill the
// grid), building and first painting the runner window, and creating and
// first painting an empty frameless Qt window in the same run.
#include "markup/initest.h"
#include "markup/windows1251.h"
#include "platform/process_environment.h"
#include "platform/toolkit.h"
#include "runner/runner_controls.h"
#include "runner/runner_state.h"
#include "runner/runner_window.h"
#include "runner/session_start.h"
#include "runner/test_loading.h"
#include "shell/process_state.h"
#include "storage/compressed_text.h"
#include "storage/image_bundle.h"
#include "storage/resource_store.h"
#include "support/toolkit_testing.h"

#include <QApplication>
#include <QPaintEvent>
#include <QWidget>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace zolvaro {
namespace {

constexpr std::size_t testSize = 980000;
constexpr int questionCount = 1000;
constexpr int pictureCount = 100;

// 1000 choice questions of office-like HTML, padded evenly to `size` bytes,
// and a short description.
std::string taggedText(std::size_t size) {
    std::string text = "<html><body>\r\nHEADER " + "Большой тест"_cp1251 + ":" +
                       std::to_string(questionCount) + ":0:0 HEADER\r\nDESCR <p class=MsoNormal>" +
                       "Описание теста."_cp1251 + "</p> DESCR\r\n";
    const std::string filler = "Текст вопроса о физике. "_cp1251;
    const std::size_t perQuestion = (size - text.size() - 20) / questionCount;
    for (int k = 1; k <= questionCount; ++k) {
        const std::string tag = "QUN" + std::to_string(k) + " ";
        std::string question = tag + "TEXT <p class=MsoNormal><span lang=RU>" +
                               "Вопрос номер"_cp1251 + " " + std::to_string(k) + " ";
        const std::string end = "</span></p><img src=\"image" + std::to_string(k % pictureCount) +
                                ".gif\"> TEXT ANSW 01001 ANSW " + tag + "\r\n";
        while (question.size() + filler.size() + end.size() <= perQuestion)
            question += filler;
        text += question + end;
    }
    text += "</body></html>";
    text.resize(std::max(text.size(), size), ' ');
    return text;
}

struct Fixture {
    std::string folder;
    std::string executable;
    std::size_t textSize = 0; // the stored test text, settings line included
};

// A copy of this program carrying the test and 100 pictures of 2 KB each.
const Fixture& fixture() {
    static const Fixture made = [] {
        Fixture result;
        result.folder = createPrivateTemporaryDirectory();
        result.executable = result.folder + "Big.exe";
        std::filesystem::copy_file(runningExecutablePath(), result.executable);
        const std::string settings = settingsLine("2,1,2,1,1,1,1,1,1, 1,2,1,0");
        const std::string stored = settings + taggedText(testSize - settings.size());
        result.textSize = stored.size();
        STRINGTORES(result.executable, "TEST", "TDATA", COMPRESSTEXT(stored));
        std::vector<std::string> pictures;
        std::mt19937 bytes(1251);
        for (int number = 0; number < pictureCount; ++number) {
            pictures.push_back(result.folder + "image" + std::to_string(number) + ".gif");
            std::ofstream file(pictures.back(), std::ios::binary);
            for (int index = 0; index < 2048; ++index)
                file.put(static_cast<char>(bytes()));
        }
        MERGEFILE(result.folder + "bundle", pictures, MemberCoding::Stored);
        FILETORES(result.executable, "IMGTEST", "IMG", result.folder + "bundle");
        return result;
    }();
    return made;
}

// The process state of a runner started from the big test executable.
void startProcess() {
    ProcessState& process = processState();
    if (!process.PATHTMP.empty())
        removePrivateTemporaryDirectory(process.PATHTMP);
    process = ProcessState{};
    setExecutablePaths(process, fixture().executable);
    process.PATHTMP = createPrivateTemporaryDirectory();
    process.CTITAPP = mainWindowTitle(Role::Runner, process.FILESTART);
    runnerState().testModulePath = fixture().executable;
}

void BM_READTEST_980000Bytes100Pictures(benchmark::State& state) {
    startProcess();
    for (auto _ : state) {
        auto description = READTEST(runnerState());
        benchmark::DoNotOptimize(description);
        if (!description)
            state.SkipWithError("the test could not be read");
    }
    state.SetBytesProcessed(state.iterations() * static_cast<long long>(fixture().textSize));
    state.counters["text_bytes"] = static_cast<double>(fixture().textSize);
}
BENCHMARK(BM_READTEST_980000Bytes100Pictures)->Unit(benchmark::kMillisecond);

// Opens the runner window on the loaded test, shown and painted once.
void openRunnerWindow() {
    BUILDRUNNERWINDOW(runnerState());
    testing::showWindow(runnerWindowName);
    testing::windowPicture(runnerWindowName);
}

void BM_STARTTEMA_1000Questions(benchmark::State& state) {
    startProcess();
    PREPARERUNNER(runnerState(), 800, 600);
    openRunnerWindow();
    testing::type(runnerWindowName, nameBox, "Иванов");
    for (auto _ : state) {
        STARTTEMA();
        DOEVENTS();
        state.PauseTiming();
        if (runnerState().AUSER.size() != questionCount)
            state.SkipWithError("not every question was asked");
        runnerState().LTEMA = false;
        DOMETHOD(runnerWindowName, questionGrid, "DeleteAllItems");
        SETPROPERTY(runnerWindowName, nameBox, "Enabled", true);
        state.ResumeTiming();
    }
    testing::releaseAllWindows();
}
BENCHMARK(BM_STARTTEMA_1000Questions)->Unit(benchmark::kMillisecond);

void BM_SessionQuestions_1000(benchmark::State& state) {
    startProcess();
    PREPARERUNNER(runnerState(), 800, 600);
    for (auto _ : state) {
        buildSessionQuestions(runnerState());
        benchmark::DoNotOptimize(runnerState().AUSER.data());
    }
}
BENCHMARK(BM_SessionQuestions_1000)->Unit(benchmark::kMillisecond);

void BM_RunnerWindowBuildAndFirstPaint(benchmark::State& state) {
    startProcess();
    PREPARERUNNER(runnerState(), 800, 600);
    for (auto _ : state) {
        openRunnerWindow();
        state.PauseTiming();
        testing::releaseAllWindows();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RunnerWindowBuildAndFirstPaint)->Unit(benchmark::kMillisecond);

// An empty frameless window that notes its first paint.
class EmptyWindow : public QWidget {
public:
    EmptyWindow() : QWidget(nullptr, Qt::FramelessWindowHint) {}
    bool painted = false;

protected:
    void paintEvent(QPaintEvent*) override { painted = true; }
};

void BM_EmptyFramelessQtWindowFirstPaint(benchmark::State& state) {
    DOEVENTS(); // the application object
    for (auto _ : state) {
        auto* window = new EmptyWindow;
        window->setGeometry(0, 0, 800, 600);
        window->show();
        while (!window->painted)
            QApplication::processEvents();
        state.PauseTiming();
        delete window;
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_EmptyFramelessQtWindowFirstPaint)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace zolvaro
