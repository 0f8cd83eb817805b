// The runner's process-wide state: everything the runner window and its
// sessions share, in one record owned by the runner.
//
// The test's settings (AINITEST) and the colour scheme (ACLR) live in the
// shared settings of the process (markup/shared_settings.h), the paths and the
// product's names in the process state (shell/process_state.h), the page head
// CHEADHTM in runner/page.h, the caption and message tables in
// runner/runner_texts.h and the button colour sets in shell/button_colours.h.
// Everything else of the runner is here. Test loading fills it once; a
// session changes only AUSER, AGRID, ROWQUE, LTEMA, NTMR1, TIME1, TIME2,
// ABUTOT and the session's record.
#pragma once

#include "markup/grading_scale.h"
#include "markup/test_header.h"
#include "platform/html_view.h"
#include "protocol/protocol_filling.h"
#include "protocol/session_records.h"
#include "runner/answer_entry.h"
#include "runner/question_selection.h"
#include "runner/runner_colours.h"
#include "runner/runner_controls.h"
#include "runner/screen_scale.h"
#include "runner/session_record_file.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zolvaro {

// One row of the question grid: the verdict as one digit in the hidden first
// column, and what the grid shows for the question.
struct GridRow {
    std::string verdictDigit = "0";
    std::string label;

    std::vector<std::string> cells() const { return {verdictDigit, label}; }
    friend bool operator==(const GridRow&, const GridRow&) = default;
};

struct RunnerState {
    // The executable whose resources hold the test: the running one when
    // none is given (a test may name another file to read a test from).
    std::optional<std::string> testModulePath;

    std::string CTHEME;   // the expanded tagged test text
    TestHeader ATEMA;     // title, sizes and time limit
    GradingScale AREZULT; // the grading scale, possibly empty
    std::string CDESCR;   // the description, HTML, possibly empty
    std::string PATHSTD;  // folder of the filled protocols

    std::vector<QuestionRecord> AUSER; // the questions of the session, in grid order
    std::vector<GridRow> AGRID;        // the grid's rows, same order
    int ROWQUE = 1;                    // the current grid row; 0 is none
    bool LTEMA = false;                // a session is running
    int NTMR1 = 0;                     // minutes counted by the test clock
    std::string TIME1;                 // start of the session, "hh:mm:ss"
    std::string TIME2;                 // end of the session
    ChoiceButtonStates ABUTOT = releasedChoiceButtons();

    // The record that keeps the running session (session_recording.h), and
    // how the session came through (its identifier, the interruptions it was
    // taken up from, whether a record kept it): its results say so. A session
    // ended as its record left it ends at its last entry's time.
    SessionRecordFile sessionRecord;
    SessionContinuity continuity;
    std::optional<std::int64_t> endWallClockSeconds;
    // The seconds the session's clocks have run ("TmrSes" counts them; a
    // session taken up again goes on from its record's count).
    int workingSeconds = 0;

    int NSCRWIDTH = designWindowWidth; // the primary screen in pixels
    int NSCRHEIGHT = designWindowHeight;
    RunnerScale scale{0, designWindowWidth, designWindowHeight}; // KW and KH
    FontSizes fonts;                                             // FONT9 to FONT20
    ChoiceButtonPictures pictures;                               // CPICTBUT0 and CPICTBUT1
    int indicationSetting = noIndication; // the rule BFRCOLOR is applied with

    // The HTML view of the window (OWACTIVEX) and its browser (OACTIVEX).
    TActiveX OWACTIVEX;
    HtmlBrowser OACTIVEX;

    // The generator of the question picks; the process's own unless a test
    // sets another.
    RandomSource* random = &processRandomSource();
};

// The one instance of the process.
RunnerState& runnerState();

// Sets every name of the record to its value before a test is read (the
// generator and the test module stay).
void resetRunnerState(RunnerState& state);

} // namespace zolvaro
