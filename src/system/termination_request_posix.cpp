// The requests to end a command-line program on POSIX: SIGTERM, SIGHUP and
// SIGINT, noted by a handler that does nothing else; see
// termination_request.h.
#include "system/termination_request.h"

#include <cassert>
#include <csignal>
#include <unistd.h>

namespace zolvaro {

namespace {

// The signal that asked the program to end; 0 while none has.
volatile std::sig_atomic_t requestingSignal = 0;

constexpr int caughtSignals[] = {SIGTERM, SIGHUP, SIGINT};

extern "C" void noteTerminationRequest(int signal) {
    if (requestingSignal == 0)
        requestingSignal = signal;
}

} // namespace

void catchTerminationRequests() {
    struct sigaction action {};
    action.sa_handler = noteTerminationRequest;
    sigemptyset(&action.sa_mask);
    // A wait that the signal breaks is begun again: the program's loops look
    // at the request themselves.
    action.sa_flags = SA_RESTART;
    for (const int signal : caughtSignals)
        ::sigaction(signal, &action, nullptr);
}

bool terminationRequested() {
    return requestingSignal != 0;
}

void endAsTerminationRequested() {
    assert(terminationRequested());
    const int signal = requestingSignal;
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
    ::raise(signal);
    ::_exit(128 + signal);
}

} // namespace zolvaro
