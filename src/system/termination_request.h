// A command-line program's answer to being asked to end (zolvaro-build): the
// request is noted, the program's work in hand is cancelled at its next look
// (a conversion looks every few hundredths of a second), its scratch folders
// and office suite go, and then it ends as it was asked to.
//
// On POSIX the requests are SIGTERM, SIGHUP (the terminal closed) and SIGINT
// (Ctrl+C); on Windows the console's Ctrl+C, Ctrl+Break and close events.
// Plain C++ over POSIX or Win32; no Qt.
#pragma once

namespace zolvaro {

// From now on a request to end is noted instead of ending the process at
// once. Call once, early in main.
void catchTerminationRequests();

// Whether a request to end has come. Safe to call at any time, from any
// thread.
bool terminationRequested();

// Ends the process as the request would have ended it without the catch
// (POSIX: by the same signal, so that the caller sees it; Windows: with the
// exit code of a Ctrl+C). Precondition: terminationRequested().
[[noreturn]] void endAsTerminationRequested();

} // namespace zolvaro
