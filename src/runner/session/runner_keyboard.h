// The runner window by keyboard alone and for screen readers: the keys of
// "WinTest", the actions of "OtR", the grid and the hint labels that place
// the focus and tell assistive technology what changed, and the page text
// size. (The action of "Start" is the window's: runner_window.cpp.)
//
// Keys of "WinTest" (acting when the control with the focus leaves them
// alone): Up and Down move the grid's current row and give it the focus;
// Enter confirms the open question as "OtR" does; the digits 1 to 9
// press the choice buttons or click the order labels; Backspace takes back
// the last order step; F1 opens the hint when it is offered; Esc asks the
// stop question as "Stop" does; Ctrl+Plus, Ctrl+Minus and Ctrl+0 enlarge,
// shrink and reset the page text. Enter in the name and group boxes presses
// "Start".
#pragma once

namespace zolvaro {

// Defines the keys of "WinTest" and the screen reader's names of its
// controls; called once the controls exist.
void defineRunnerKeys();

// The grid's double-click and Enter: CLICKBIL, then the opened question is
// announced and the focus goes to its entry (the answer box, or "OtR"). With
// no current row (Enter right after "Start") the first unanswered question's
// row is made current first, so that no arrow is needed to begin.
void openQuestion();
// "OtR" and Enter: OTREADY, then the verdict is announced (as far as the
// indication setting lets the grid show it) and the focus goes to the next
// opened question's entry, else to the grid.
void confirmAnswerAndAnnounce();
// The hint labels and F1: SHOWHINT while the hint is offered; on its return
// the page text takes the size that was set in the hint window.
void openHint();

// During a session: the focus to the open question's entry (the answer box,
// or "OtR"), else to the grid. Nothing between sessions.
void focusSessionEntry();

// Shows the pages at the current page text size (pageTextPercent()).
void applyPageTextSize();

} // namespace zolvaro
