// A pupil's scripted session in a real runner process, for the tests that
// kill a runner at a chosen point and start it again (session_kill_test.cpp).
// The runner window is the real one, offscreen; the pupil's steps go through
// its controls as in the window tests.
//
//   scripted_session EXECUTABLE KILL OFFER FROM UNTIL
//
// EXECUTABLE  the test executable to run
// KILL        where the process kills itself with SIGKILL: "none", "after:N"
//             (once answer N is confirmed), "hint:N" (with the hint window of
//             answer N open), "message:N" (with the message answer N brings
//             up open), "stop" (with the stop question open)
// OFFER       the answer to an interrupted session's offer: "yes" or "no"
// FROM UNTIL  the answers given, FROM to UNTIL - 1 (0 to 8); then "Stop" when
//             the session still runs
//
// Without an offered session a new one starts ("Петров П.П.", "ФИ-11").
//
//   scripted_session EXECUTABLE none yes FROM UNTIL NAME together
//
// is one pupil of a class that finishes at once (whole_class_test.cpp): the
// session of NAME (UTF-8) gives its answers, writes one byte to standard
// output, waits until standard input reaches its end (which the test gives
// every pupil at the same moment) and then presses "Stop".
// Exits 0 once the session has ended, 1 when a step failed.
#include "markup/windows1251.h"
#include "platform/process_environment.h"
#include "platform/toolkit.h"
#include "protocol/result_window.h"
#include "runner/hint_window.h"
#include "runner/question_selection.h"
#include "runner/runner_controls.h"
#include "runner/runner_state.h"
#include "runner/runner_window.h"
#include "runner/session_recording.h"
#include "runner/test_loading.h"
#include "shell/message_dialog.h"
#include "shell/process_state.h"
#include "shell/window_frames.h"
#include "support/toolkit_testing.h"

#include <csignal>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace zolvaro {
namespace {

const std::string window = runnerWindowName;

std::string killPoint;
int currentAnswer = -1;
bool failed = false;

void check(bool done, const char* step) {
    if (!done) {
        std::fprintf(stderr, "scripted_session: %s failed (answer %d)\n", step, currentAnswer);
        failed = true;
    }
}

void killHere(const std::string& point) {
    if (point == killPoint)
        std::raise(SIGKILL);
}

void open(int row) {
    check(testing::doubleClickRow(window, questionGrid, row), "opening a question");
}
void click(const std::string& control) {
    check(testing::click(window, control), control.c_str());
}
void type(const char* text) {
    check(testing::type(window, answerBox, text), "typing");
}
void clock(int seconds) {
    for (int second = 0; second < seconds; ++second)
        check(testing::fireTimer(window, questionTimer), "the question clock");
}

// The pupil's answers: a choice refused (no answer) and then right, a text
// right, a number wrong and then right, a date wrong, an order wrong, and a
// choice with its hint looked at first.
const std::vector<std::function<void()>>& answers() {
    static const std::vector<std::function<void()>> steps = {
        [] {
            open(1);
            click(confirmButton);
        },
        [] {
            open(1);
            clock(4);
            click(choiceLabel(2));
            click(choiceLabel(4));
            click(confirmButton);
        },
        [] {
            open(2);
            clock(12);
            type("  moscow ");
            click(confirmButton);
        },
        [] {
            open(3);
            type("12");
            click(confirmButton);
        },
        [] {
            open(3);
            clock(30);
            type("12.5");
            click(confirmButton);
        },
        [] {
            open(4);
            type("06032010");
            clock(7);
            click(confirmButton);
        },
        [] {
            open(5);
            click(orderLabel(1));
            click(orderLabel(1));
            click(confirmButton);
        },
        [] {
            open(6);
            click(hintButton);
            clock(3);
            click(choiceLabel(1));
            click(confirmButton);
        },
    };
    return steps;
}

void answerWindows(const std::string& offerAnswer) {
    testing::onWindowShown([offerAnswer](const std::string& shown) {
        if (shown == resultWindowName) {
            testing::click(resultWindowName, resultOkButton);
        } else if (shown == hintWindowName) {
            killHere("hint:" + std::to_string(currentAnswer));
            testing::click(hintWindowName, frameCloseButton);
        } else if (shown == messageDialogName) {
            const std::string text = GETPROPERTY(messageDialogName, messageText, "Value").text();
            if (text == "Вы закончили работу ?"_cp1251)
                killHere("stop");
            else
                killHere("message:" + std::to_string(currentAnswer));
            const bool offer = text.starts_with("Продолжить прерванный сеанс"_cp1251);
            testing::fireTimer(messageDialogName, messageQuietTimer); // the offer's quiet period
            testing::click(messageDialogName,
                           offer && offerAnswer == "no" ? messageSecondButton : messageFirstButton);
        }
    });
}

// Writes that the pupil is ready and waits for the class's signal to finish.
void waitForTheClass() {
    std::fputc('r', stdout);
    std::fflush(stdout);
    while (std::fgetc(stdin) != EOF) {
    }
}

int runSession(const std::string& executable, const std::string& offerAnswer, int from, int until,
               const std::string& name, bool together) {
    ProcessState& process = processState();
    setExecutablePaths(process, executable);
    process.PATHTMP = createPrivateTemporaryDirectory();
    process.CTITAPP = mainWindowTitle(Role::Runner, process.FILESTART);
    RunnerState& state = runnerState();
    state.testModulePath = executable;
    SeededRandomSource random{20261222};
    state.random = &random;
    answerWindows(offerAnswer);
    if (!PREPARERUNNER(state, 800, 600) || !BUILDRUNNERWINDOW(state) ||
        !testing::showWindow(window))
        return 1;
    SETPROPERTY(window, interruptedSessionTimer, "Enabled", true);
    testing::fireTimer(window, interruptedSessionTimer);
    if (offerAnswer == "no") {
        removePrivateTemporaryDirectory(process.PATHTMP);
        return state.LTEMA ? 1 : 0;
    }
    if (!state.LTEMA) {
        check(testing::type(window, groupBox, "ФИ-11"), "the group");
        check(testing::type(window, nameBox, name), "the name");
        click(startButton);
    }
    for (currentAnswer = from; currentAnswer < until; ++currentAnswer) {
        answers()[static_cast<std::size_t>(currentAnswer)]();
        killHere("after:" + std::to_string(currentAnswer));
    }
    if (together)
        waitForTheClass();
    if (state.LTEMA)
        click(startButton);
    removePrivateTemporaryDirectory(process.PATHTMP);
    return failed || state.LTEMA ? 1 : 0;
}

} // namespace
} // namespace zolvaro

int main(int argc, char** argv) {
    if (argc != 6 && argc != 8) {
        std::fprintf(stderr,
                     "usage: scripted_session EXECUTABLE KILL OFFER FROM UNTIL [NAME together]\n");
        return 2;
    }
    zolvaro::killPoint = argv[2];
    const std::string name = argc == 8 ? argv[6] : "Петров П.П.";
    const bool together = argc == 8 && std::string(argv[7]) == "together";
    return zolvaro::runSession(argv[1], argv[3], std::stoi(argv[4]), std::stoi(argv[5]), name,
                               together);
}
