// Keeping the running session in its record (session_record_file.h), and
// taking an interrupted one up again when the test starts.
//
// The session's actions write one entry each before the window shows what
// they did: "Start" the start, opening a question, every confirmation, the
// hint, the test clock's minute, and the clocks every five seconds the
// session runs ("TmrSes"), so that a runner cut off loses at most those five
// seconds of its clocks. The end writes a "finishing" entry before the
// protocol, the journal record and the table row; once they are written the
// record is removed. A session whose record cannot be made or written on is
// told so once and goes on; its results say that it had no record.
//
// When a runner's window first shows, OFFERINTERRUPTEDSESSION looks for a
// record of the test that no running runner holds and asks
// "Продолжить прерванный сеанс: <name>, <group>?" (askToContinueInterruptedSession).
// "Да" puts the session back
// into the window as its last entry left it (the asked questions in their
// order, every record, the grid, the statistics and both clocks; the question
// that was open is opened again, the focus in its entry, else in the grid)
// and the pupil goes on; "Нет", or the question closed any other way, ends it
// as "Stop" and "Да" would have at its last entry (its end time is that
// entry's time), so that its protocol and journal record are written. Either
// way the runner's downtime and the interruption are written down. A record
// found in its finishing has its results completed without a question: what
// of them was written stays, and only what is missing is written. Records
// with no sound start are set aside with a message and never stop the test.
#pragma once

#include "protocol/session_results.h"
#include "runner/answer_checking.h"
#include "runner/runner_state.h"
#include "runner/session_record.h"

#include <cstdint>
#include <string>

namespace zolvaro {

// What a record of this test is replayed against: its identity, its
// questions with their keys, the asked count and order, and its settings.
RecordExpectations recordExpectations(const RunnerState& state);

// A new random session identifier (never 0).
std::uint64_t newSessionIdentifier();

// The start entry of the session just built in `state` (AUSER, TIME1, the
// continuity's identifier), with the name and group typed; claims a record
// file for it. When none can be made the pupil is told so before the session
// starts, the continuity says so, and false is returned.
bool recordSessionStart(RunnerState& state, const std::string& userName, const std::string& group);

// An entry of `kind` (Opening, Hint or Clock) about grid row `row` (0 for a
// clock entry), with the clocks as they stand.
void recordSessionEvent(RunnerState& state, EntryKind kind, int row = 0);

// The entry of a confirmation of the question at `row`, refused or judged,
// taken after confirmAnswer changed its record.
void recordConfirmation(RunnerState& state, int row, const AnswerConfirmation& confirmation);

// The "finishing" entry, before the results are written: TIME2, the clocks,
// the end's wall-clock time (the date of the results) and the executable the
// results are written beside.
void recordSessionFinishing(RunnerState& state, std::int64_t endWallClockSeconds,
                            const std::string& FILESTARTFULL);

// The session's results went where `outcome` says: the record is removed,
// unless nothing of what was to be written could be written anywhere; then
// it stays, and the next start of the test offers the session again.
void finishSessionRecord(RunnerState& state, const SessionResultsOutcome& outcome);

// The timer sessionSecondTimer (runner_controls.h) counts the session's
// working seconds and writes the clocks into the record every
// recordedClockSeconds of them; interruptedSessionTimer offers an
// interrupted session once the window shows.
inline constexpr int recordedClockSeconds = 5;

// The timer's action: see the head of this file. Nothing when a session runs
// already.
void OFFERINTERRUPTEDSESSION();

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
