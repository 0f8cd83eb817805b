// The end of the program asked by a signal on POSIX (SIGTERM, SIGHUP,
// SIGINT); see onTerminationRequest in toolkit.h. The handler writes the
// signal's number into a non-blocking pipe (the self-pipe: write() is safe in
// a handler, and a full pipe just drops the byte, there being a request
// pending already); a socket notifier on the pipe's other end runs the action
// from the event loop.
#include "toolkit/internal.h"
#include "toolkit/toolkit.h"

#include <QApplication>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace zolvaro {

namespace {

int pipeEnds[2] = {-1, -1};

Action& terminationAction() {
    static Action action;
    return action;
}

void onSignal(int number) {
    const int savedError = errno;
    const auto byte = static_cast<char>(number);
    [[maybe_unused]] const ssize_t written = ::write(pipeEnds[1], &byte, 1);
    errno = savedError;
}

// Empties the pipe and runs the action once for what was read.
void runPendingRequests() {
    char bytes[64];
    bool requested = false;
    while (::read(pipeEnds[0], bytes, sizeof bytes) > 0)
        requested = true;
    if (requested && terminationAction())
        detail::runAction("", "", terminationAction());
}

// Makes the pipe, its notifier and the handlers, once; false when the system
// gave no pipe (the signals then keep their default).
bool watchSignals() {
    static const bool watching = [] {
        if (::pipe2(pipeEnds, O_NONBLOCK | O_CLOEXEC) != 0)
            return false;
        detail::ensureApplication();
        auto* notifier = new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, qApp);
        QObject::connect(notifier, &QSocketNotifier::activated, [] { runPendingRequests(); });
        struct sigaction handling {};
        handling.sa_handler = onSignal;
        sigemptyset(&handling.sa_mask);
        handling.sa_flags = SA_RESTART;
        for (const int number : {SIGTERM, SIGHUP, SIGINT})
            ::sigaction(number, &handling, nullptr);
        return true;
    }();
    return watching;
}

} // namespace

void onTerminationRequest(Action action) {
    if (watchSignals())
        terminationAction() = std::move(action);
}

} // namespace zolvaro
