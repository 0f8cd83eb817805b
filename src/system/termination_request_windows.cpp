// The requests to end a command-line program on Windows: the console's
// Ctrl+C, Ctrl+Break and close events, noted by a handler that runs on a
// thread of its own; see termination_request.h.
#include "system/termination_request.h"

#include <atomic>
#include <cassert>
#include <windows.h>

namespace zolvaro {

namespace {

std::atomic<bool> requested{false};

BOOL WINAPI noteTerminationRequest(DWORD event) {
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
        requested = true;
        return TRUE;
    case CTRL_CLOSE_EVENT:
        // The system ends the process soon after the handler returns: the
        // main thread is given a few seconds to clean up first.
        requested = true;
        ::Sleep(4000);
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

void catchTerminationRequests() {
    ::SetConsoleCtrlHandler(noteTerminationRequest, TRUE);
}

bool terminationRequested() {
    return requested;
}

void endAsTerminationRequested() {
    assert(terminationRequested());
    ::ExitProcess(STATUS_CONTROL_C_EXIT);
}

} // namespace zolvaro
