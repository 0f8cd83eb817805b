// The runner window "WinTest" and the runner role as a whole.
//
// RUNTEST prepares the test (test_loading.h), builds the window with every
// control the sessions use, shows the description and runs the window until
// it closes; the window takes no input until the offer of an interrupted
// session (interrupted_session.h) has run. Between sessions the window shows the description,
// "Start" is labelled "Start", the name box takes input, the grid is empty, "OtR" and both hint
// labels are disabled and both timers are stopped. ALTX, the exit action of Alt+X and Alt+F4,
// closes it only between sessions; a close asked by the window manager or the task bar goes through
// ALTX as well, so that no session is lost that way; nor when the system ends the program
// (endOnRequest).
#pragma once

#include "runner/session/runner_state.h"

namespace zolvaro {

// The runner role: prepares the test for the primary screen and, when it
// cannot be read, shows "Error readres!" titled "Warning" in a plain message
// box and returns; otherwise builds, shows and runs "WinTest" and returns
// when it has closed.
void RUNTEST();

// Builds "WinTest" for a prepared state (prepareRunner) without showing or
// running it: the window, its hot keys, drawings, controls, timers (stopped)
// and HTML view showing "descr.htm", centred on the primary screen, the focus
// in the name box. False when the window exists already.
bool buildRunnerWindow(RunnerState& state);

// The exit action. During a session it only shows "Вы не закончили работу !".
// Between sessions it deletes the plain files of the scratch directory
// PATHTMP and the directory itself, then releases "WinTest". While the offer
// of an interrupted session asks, it closes the question and waits until the
// offer has ended that session (deferExitDuringInterruptedSessionOffer).
void ALTX();

// The end the system asks for (onTerminationRequest: a signal, the end of
// the user's session): a running session is first ended and its results
// written as after "Stop" and "Да" (endSessionOnRequest), then the window
// closes as by ALTX between sessions, whatever dialog is open over it; while
// the offer of an interrupted session asks, after the offer as ALTX does.
void endOnRequest();

} // namespace zolvaro
