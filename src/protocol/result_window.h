// The result window "WinRez" and PROTOCOL, the results step at the end of a
// session.
//
// The window shows how the session went: a heading, the distribution of the
// answers (the two summary lines of result_texts.h) and the grade, with one
// button "Ok" that closes it. It is modal: the runner window below takes no
// input while it is open.
#pragma once

#include "protocol/session_records.h"
#include "protocol/session_results.h"

#include <string_view>

namespace zolvaro {

inline constexpr const char* resultWindowName = "WinRez";
// Its controls: the title, the distribution's heading and lines, the grade,
// "Ok", and the prefix of its border's four lines.
inline constexpr const char* resultTitleLabel = "lblTit";
inline constexpr const char* distributionHeadingLabel = "lbl1";
inline constexpr const char* distributionLabel = "lbl2";
inline constexpr const char* gradeLabel = "lblRez";
inline constexpr const char* resultOkButton = "ButOk";
inline constexpr const char* resultBorderPrefix = "lblWH";
inline constexpr int resultWindowWidth = 350;
inline constexpr int resultWindowHeight = 320;

// Builds "WinRez" for `summary` (its grade included): background colour 1 of
// the scheme, a band from colour 3 to colour 1 over rows 0 to 160, the labels
// "lblTit", "lbl1", "lbl2" and "lblRez", the owner-drawn button "ButOk" and
// the frame "lblWH" in colour 3; gives "lblTit" the focus, centres the window
// on the screen and shows it. Returns when the window has been closed. Does
// nothing when a result window is already open.
void showResultWindow(const SessionSummary& summary);

// The results step of a finished session: writeSessionResults; a message
// (MSG2) when the results did not all go beside the test (resultPlaceMessage);
// and then, when the session answered any question, the result window. Returns when
// the window has been closed (at once when nothing was answered).
SessionResultsOutcome PROTOCOL(const SessionResults& results);

// PROTOCOL's steps after writeSessionResults, for a caller that has something
// to do between the writing and the window: the message, then the window.
void presentSessionResults(const SessionResultsOutcome& outcome);

} // namespace zolvaro
