// The session actions that the runner window calls beyond starting a session,
// opening questions and entering answers: judging the answer, the clocks, the
// hints and the end of a session. The window binds its controls and timers to
// these functions.
#pragma once

#include "runner/core/record_format.h"

namespace zolvaro {

// The action of the answer button "OtR": reads the open question's entry from
// its controls and judges it (confirmAnswer, answer_checking.h). A missing
// answer is refused with "Нет ответа !" and the question stays open; a judged
// one marks its grid row, closes the question, updates the statistics and
// then ends the session when nothing is left, or opens the next question when
// the automatic advance is on. Nothing happens when no question is current.
void OTREADY();

// The action of the test clock "TmrTst" (every minute): counts the minute
// and, when the time limit is reached, shows "Время вышло !" and ends the
// session without asking once it has been closed (session_clocks.h).
void TIMERTST();

// The action of the question clock "TmrQ" (every second): adds a second to
// the current question and shows it; nothing when no question is current.
void TIMERQ();

// Ends the session; mode 0 (stopSessionMode) asks "Вы закончили работу ?"
// first and goes on only on "Да", mode 1 does not ask. Nothing happens when
// no session runs any more (the time ran out while the question was shown).
// Otherwise: TIME2, the clocks stopped, PROTOCOL (protocol, journal, result
// window) and the window returned to its values between sessions
// (session_end.h).
void ENDTEMA(int mode);

// The end of a session asked from outside the window (the system ends the
// program): ends the running session as ENDTEMA does after "Да" (TIME2, the
// clocks stopped, OTED with false, the protocol and the journal record
// written) but shows no result window, since nobody may be there to close
// it, and leaves the window as it is; LTEMA becomes false. Nothing happens
// between sessions, nor while ENDTEMA's result window is open (that session's
// results are written already).
void endSessionOnRequest();

// The action of "TmrSes" (every second of a running session): counts the
// session's working seconds and writes the clocks into the session's record
// every recordedClockSeconds (record_writing.h).
void countSessionSecond();

// Completes the results of a session whose record says they were being
// written when its runner stopped: the protocol, journal record and table row
// that exist already (found by their content, beside the executable named in
// the record when it still exists, or beside this one, and in the user's
// folder) stay as they are, and only the missing ones are written, exactly as
// they would have been; then the record is finished. No window is shown: the
// pupil of that session is gone.
void completeInterruptedResults(const RestoredSession& restored);

// The action of the hint labels "ButHint" and "ButHint1": the hint window of
// the current question, modal, while the clocks keep counting.
void SHOWHINT();

// Brings the statistics area up to date from the verdicts of the session's
// question records (when statistics are shown at all) and tells whether any
// question is still unanswered.
bool STATIS();

} // namespace zolvaro
