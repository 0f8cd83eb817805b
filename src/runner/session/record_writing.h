// Keeping the running session in its record (record_file.h): the
// steps that write its entries.
//
// The session's actions write one entry each before the window shows what
// they did: "Start" the start, opening a question, every confirmation, the
// hint, the test clock's minute, and the clocks every five seconds the
// session runs ("TmrSes"), so that a runner cut off loses at most those five
// seconds of its clocks. The end writes a "finishing" entry before the
// protocol, the journal record and the table row; once they are written the
// record is removed. A session whose record cannot be made or written on is
// told so once and goes on; its results say that it had no record. Taking an
// interrupted session up again is interrupted_session.h.
#pragma once

#include "protocol/core/results_writing.h"
#include "runner/core/answer_checking.h"
#include "runner/core/record_format.h"
#include "runner/session/runner_state.h"

#include <cstdint>
#include <string>

namespace zolvaro {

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

// How the record of an interrupted session was found.
enum class FoundRecord {
    Whole,
    CutBack, // to its sound entries: it went on with damage
};

// The interruption that was just settled (taken up or ended), in the record
// and in the state's continuity, with the runner's `downtime` in seconds.
void recordResumption(RunnerState& state, ResumptionKind kind, std::int64_t downtime,
                      FoundRecord found);

// The session's results went where `outcome` says: the record is removed,
// unless nothing of what was to be written could be written anywhere; then
// it stays, and the next start of the test offers the session again.
void finishSessionRecord(RunnerState& state, const SessionResultsOutcome& outcome);

// The timer sessionSecondTimer (runner_controls.h) counts the session's
// working seconds and writes the clocks into the record every
// recordedClockSeconds of them.
inline constexpr int recordedClockSeconds = 5;

} // namespace zolvaro
