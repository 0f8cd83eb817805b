// Taking an interrupted session up again when the test starts: the offer,
// above the session's actions, which it plays as the pupil would have.
//
// When a runner's window first shows, offerInterruptedSession looks for a
// record of the test that no running runner holds (record_file.h) and
// asks "Продолжить прерванный сеанс: <name>, <group>?"
// (askToContinueInterruptedSession). "Да" puts the session back into the
// window as its last entry left it (the asked questions in their order, every
// record, the grid, the statistics and both clocks; the question that was
// open is opened again, the focus in its entry, else in the grid) and the
// pupil goes on; "Нет", or the question closed any other way, ends it as
// "Stop" and "Да" would have at its last entry (its end time is that entry's
// time), so that its protocol and journal record are written. Either way the
// runner's downtime and the interruption are written down. A record found in
// its finishing has its results completed without a question: what of them
// was written stays, and only what is missing is written. Records with no
// sound start are set aside with a message and never stop the test.
#pragma once

#include "runner/core/record_format.h"
#include "runner/session/runner_state.h"

#include <string>

namespace zolvaro {

// What a record of this test is replayed against: its identity, its
// questions with their keys, the asked count and order, and its settings.
RecordExpectations recordExpectations(const RunnerState& state);

// The one-shot timer interruptedSessionTimer of the runner window
// (runner_controls.h) offers an interrupted session once the window shows.

// The timer's action: see the head of this file. Nothing when a session runs
// already.
void offerInterruptedSession();

// The message text of the offer for `session`: the question with the name and
// the group ("без группы" for none), then the date and time of its last
// entry (left out when the record holds none).
std::string interruptedSessionQuestion(const RestoredSession& session);

enum class InterruptedSessionAnswer {
    Continue,    // "Да"
    End,         // "Нет", Esc, or the question closed
    EndThenExit, // an exit was asked for while the question was open
};

// Asks the offer's question with MSG2, guarded by its quiet period
// (AnswerGuard::QuietPeriod), so that keys typed or held as it appears never
// answer it.
InterruptedSessionAnswer askToContinueInterruptedSession(const RestoredSession& session);

// An exit asked for (Alt+X, Alt+F4, a close or a termination request) while
// the offer shows a message: the message closes as by Esc, the offer ends the
// interrupted session as its record left it, without a result window, and
// the request waits until then. True when the request was taken so;
// false when no offer asks (the request is served as usual).
bool deferExitDuringInterruptedSessionOffer();

// Whether an exit was deferred during the offer; asking forgets it.
bool takeExitDeferredDuringInterruptedSessionOffer();

} // namespace zolvaro
