// Loading the test that a test executable carries, and the rest of the
// runner's preparation before its window is built.
//
// The test travels as resources of the executable (storage/test_package.h):
// the compressed test text with its settings line, and the bundle of its
// pictures (absent when the test has none). Loading reads the text from the
// executable into memory and expands it, reads the settings, the header, the description and the
// grading scale, and writes into the process's scratch directory PATHTMP the
// description page "descr.htm", the blank page "empty.htm" and the bundle
// "imgtest". Each picture of the bundle is written there under its own name
// before the first page that refers to it is written (writePagePictures), so
// that the relative picture references of the test's HTML resolve there; a
// picture no page refers to is never written.
#pragma once

#include "runner/session/runner_state.h"

#include <optional>
#include <string>
#include <string_view>

namespace zolvaro {

// READTEST: loads the test of state.testModulePath (the running executable
// when none) into `state` and the shared settings, and writes the pages and
// pictures into processState().PATHTMP. Gives the description on success.
// Gives nothing when the test cannot be read: there is no scratch directory,
// the test text's resource is missing or cannot be read, or its content does
// not expand (a damaged executable). No file is written for the text itself.
// A number of asked questions that is
// negative counts as 0, that is every question.
std::optional<std::string> READTEST(RunnerState& state);

// Writes into the scratch directory every picture of the loaded test's bundle
// that the page fragment `fragment` names (its file name anywhere in the
// fragment, letters of either case) and that is not written yet; call it
// before the page is written. Nothing happens when the test has no bundle or
// no picture is named; a picture that cannot be written stays missing, as an
// empty picture in the view.
void writePagePictures(std::string_view fragment);

// The preparation of RUNTEST for a primary screen of the given size: resets
// the state, loads the test, and sets the scale factors, font sizes, button
// colour sets, choice-button pictures and the grid's colour rule. Makes
// PATHAPP the current directory. False when READTEST failed; the caller
// shows "Error readres!" then and opens no window.
bool prepareRunner(RunnerState& state, int screenWidth, int screenHeight);

} // namespace zolvaro
