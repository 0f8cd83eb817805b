// The session actions that the runner window calls but whose work lies
// beyond starting a session, opening questions and entering answers: judging
// the answer, the clocks, the hints and the end of a session. The window binds
// its controls and timers to these functions; each says what it does now.
#pragma once

namespace zolvaro {

// The action of the answer button "OtR". Not built yet: it does nothing, so
// an open question stays open.
void OTREADY();

// The action of the test clock "TmrTst" (every minute). Not built yet: it
// does nothing.
void TIMERTST();

// The action of the question clock "TmrQ" (every second). Not built yet: it
// does nothing.
void TIMERQ();

// Ends the session; mode 0 asks for confirmation first, 1 does not. Not built
// yet: it does nothing, so the session goes on.
void ENDTEMA(int mode);

// The action of the hint labels "ButHint" and "ButHint1". Not built yet: it
// does nothing.
void SHOWHINT();

// Brings the statistics area up to date from the verdicts of the session's
// question records (when statistics are shown at all) and tells whether any
// question is still unanswered.
bool STATIS();

} // namespace zolvaro
