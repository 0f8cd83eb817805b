// The runner gallery: a developer tool (not installed) that renders the
// runner window into PNG files, to look at what a test executable shows:
//   runner-idle.png                    between sessions, the description shown
//   runner-choice.png                  a choice question, buttons 2 and 4 pressed
//   runner-text.png, runner-number.png, runner-date.png
//                                      a typed answer of each kind entered
//   runner-order.png                   an ordering question, labels set
//   runner-full-screen.png             the idle window scaled to 1280 x 1024
// It stores a sample test in a copy of itself and loads it from there as a
// test executable would. Usage: zolvaro_runner_gallery OUTPUT-FOLDER
#include "markup/initest.h"
#include "markup/windows1251.h"
#include "platform/process_environment.h"
#include "platform/toolkit.h"
#include "runner/runner_controls.h"
#include "runner/runner_state.h"
#include "runner/runner_window.h"
#include "runner/test_loading.h"
#include "shell/message_dialog.h"
#include "shell/process_state.h"
#include "storage/compressed_text.h"
#include "storage/file.h"
#include "storage/image_bundle.h"
#include "storage/resource_store.h"
#include "support/toolkit_testing.h"

#include <QImage>
#include <QPainter>
#include <cstdio>
#include <filesystem>
#include <string>

namespace zolvaro {
namespace {

bool failed = false;
const std::string window = runnerWindowName;

// The sample test with the window size setting `windowSize` (1 full screen).
std::string sampleText(int windowSize) {
    return settingsLine("1,3,2,1,2,1,1,1,1, 1," + std::to_string(windowSize) + ",1,0") +
           "HEADER Электрические цепи:6:20:0 HEADER\r\n"
           "DESCR <p class=MsoNormal><b>Тест по физике</b></p>"
           "<p class=MsoNormal>Шесть вопросов о законе Ома. Выберите вопрос в списке "
           "справа двойным щелчком.</p><img src=\"scheme.png\"> DESCR\r\n"
           "RESULT 90=Отлично:75=Хорошо:50=Удовлетворительно:1=Плохо RESULT\r\n"
           "QUN1 TEXT <p class=MsoNormal>Какие величины измеряются в омах?</p>"
           "<p>1. сопротивление<br>2. ток<br>3. реактанс<br>4. напряжение</p> TEXT "
           "ANSW 1010 ANSW QUN1\r\n"
           "QUN2 TEXT <p class=MsoNormal>Как называется единица силы тока?</p> TEXT "
           "ANSW S ампер ANSW QUN2\r\n"
           "QUN3 TEXT <p class=MsoNormal>Ток при 5 В и 2 Ом, в амперах?</p> TEXT "
           "ANSW N 2.50 ANSW QUN3\r\n"
           "QUN4 TEXT <p class=MsoNormal>Дата рождения Г. Ома?</p> TEXT "
           "ANSW D 16.03.1789 ANSW QUN4\r\n"
           "QUN5 TEXT <p class=MsoNormal>Расположите по возрастанию: 1 кОм, 1 Ом, 1 МОм.</p> "
           "TEXT ANSW R 213 ANSW QUN5\r\n"
           "QUN6 TEXT <p class=MsoNormal>Закон Ома связывает ток и напряжение?</p>"
           "<p>1. да<br>2. нет</p> TEXT ANSW 10 ANSW HINT <p>I = U / R</p> HINT QUN6\r\n"_cp1251;
}

// A small picture for the description: a resistor between two wires.
bool writePicture(const std::string& path) {
    QImage image(160, 50, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(QPen(Qt::black, 3));
    painter.drawLine(5, 25, 50, 25);
    painter.drawRect(50, 12, 60, 26);
    painter.drawLine(110, 25, 155, 25);
    painter.end();
    return image.save(QString::fromStdString(path), "PNG");
}

// A copy of this program carrying the sample test.
std::string makeSampleExecutable(const std::string& folder, int windowSize) {
    const std::string executable = folder + "/Gallery" + std::to_string(windowSize) + ".exe";
    const std::string picture = folder + "/scheme.png";
    const std::string bundle = folder + "/gallery.bundle";
    const bool made =
        copyFile(runningExecutablePath(), executable) && writePicture(picture) &&
        STRINGTORES(executable, "TEST", "TDATA", COMPRESSTEXT(sampleText(windowSize))) == 0 &&
        MERGEFILE(bundle, {picture}, MemberCoding::Stored) &&
        FILETORES(executable, "IMGTEST", "IMG", bundle) == 0;
    std::error_code error;
    std::filesystem::remove(picture, error);
    std::filesystem::remove(bundle, error);
    return made ? executable : std::string();
}

void save(const std::string& path) {
    DOEVENTS();
    if (!testing::saveWindowPicture(window, path)) {
        std::fprintf(stderr, "runner gallery: cannot write %s\n", path.c_str());
        failed = true;
    }
}

bool openWindow(const std::string& executable, int screenWidth, int screenHeight) {
    ProcessState& process = processState();
    process = ProcessState{};
    setExecutablePaths(process, executable);
    process.PATHTMP = createPrivateTemporaryDirectory();
    process.CTITAPP = mainWindowTitle(Role::Runner, process.FILESTART);
    runnerState().testModulePath = executable;
    return PREPARERUNNER(runnerState(), screenWidth, screenHeight) &&
           BUILDRUNNERWINDOW(runnerState()) && testing::showWindow(window);
}

// The window goes, and the session drawn in it with its record: a gallery
// leaves no session behind for the next run to find.
void closeWindow() {
    runnerState().sessionRecord.finish();
    runnerState().LTEMA = false;
    ALTX();
    testing::releaseAllWindows();
}

void open(int row) {
    testing::doubleClickRow(window, questionGrid, row);
}

void renderSession(const std::string& folder) {
    testing::type(window, nameBox, "Петрова А. С.");
    testing::type(window, groupBox, "фи-21");
    testing::click(window, startButton);
    open(1);
    testing::click(window, choiceLabel(2));
    testing::click(window, choiceLabel(4));
    save(folder + "/runner-choice.png");
    open(2);
    testing::type(window, answerBox, "Ампер");
    save(folder + "/runner-text.png");
    open(3);
    testing::type(window, answerBox, "2.5");
    save(folder + "/runner-number.png");
    open(4);
    testing::type(window, answerBox, "16031789");
    save(folder + "/runner-date.png");
    open(5);
    testing::click(window, orderLabel(1));
    testing::click(window, orderLabel(2));
    testing::click(window, orderLabel(2));
    save(folder + "/runner-order.png");
    // Four answers confirmed, one of them wrong: the grid's colours and the
    // statistics after judging.
    testing::click(window, confirmButton);
    open(2);
    testing::type(window, answerBox, "Ампер");
    testing::click(window, confirmButton);
    open(3);
    testing::type(window, answerBox, "2.5");
    testing::click(window, confirmButton);
    open(1);
    testing::click(window, choiceLabel(1));
    testing::click(window, confirmButton);
    save(folder + "/runner-answered.png");
}

} // namespace
} // namespace zolvaro

int main(int argumentCount, char** arguments) {
    using namespace zolvaro;
    if (argumentCount != 2) {
        std::fprintf(stderr, "usage: zolvaro_runner_gallery OUTPUT-FOLDER\n");
        return 2;
    }
    // Absolute: loading makes the test executable's folder the current one.
    const std::string folder = std::filesystem::absolute(arguments[1]).string();
    DOEVENTS(); // the application object, before the first picture is drawn
    // A message (a session that finds no place for its record, say) is
    // answered, never waited for.
    testing::onWindowShown([](const std::string& shown) {
        if (shown == messageDialogName)
            testing::click(messageDialogName, messageFirstButton);
    });
    const std::string executable = makeSampleExecutable(folder, 2);
    const std::string fullScreen = makeSampleExecutable(folder, 1);
    if (executable.empty() || fullScreen.empty() || !openWindow(executable, 800, 600)) {
        std::fprintf(stderr, "runner gallery: cannot load the sample test\n");
        return 1;
    }
    save(folder + "/runner-idle.png");
    renderSession(folder);
    closeWindow();
    if (openWindow(fullScreen, 1280, 1024))
        save(folder + "/runner-full-screen.png");
    else
        failed = true;
    closeWindow();
    std::error_code error;
    std::filesystem::remove(executable, error);
    std::filesystem::remove(fullScreen, error);
    return failed ? 1 : 0;
}
