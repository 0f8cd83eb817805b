// RUNGENER: the build started by the creator window's button "Создать".
//
// It reads the document and template paths from the text boxes "txtFP" and
// "txtFP1" of "WinGen", builds with the creator's options into the output
// directory PATHRESULT, and talks to the author through the message dialog
// (MSG2, titled CNAMEAPP), the stop box and the progress label "lblPr"
// (WindowBuildFrontEnd). Needs Qt through the toolkit.
#pragma once

#include "creator/build/build_front_end.h"
#include "creator/build/build_pipeline.h"
#include "markup/settings_fields.h"

#include <string>

namespace zolvaro {

// Whether a build of the creator window runs. One runs at a time: RUNGENER
// refuses to start while one runs (the window's events are handled while the
// suite converts, so a second press could otherwise reach it).
enum class BuildActivity {
    Idle,
    Running,
    Abandoned, // the window was closed while it ran: it ends without a word
};

// The creator's state that a build reads and leaves behind.
struct CreatorState {
    // The options as the window shows them; the window keeps them in step with
    // its controls (field 12 follows "spnOle" at once).
    SettingsFields AINI;
    // The folder of the creator's own files ("zolvaro.cfg", "READYTEST"):
    // PATHAPP, or the user's own folder when PATHAPP is not writable
    // (creator/creator_window.h); empty: PATHAPP.
    std::string creatorFolder;
    std::string PATHRESULT; // creatorFolder + "READYTEST/"
    std::string CFILETEST;
    std::string CFILEPROT;
    std::string CTHEME;
    std::string CFORMPROT;
    std::string CINITEST;
    // How LibreOffice is started for the creator's conversions; its warm
    // suite is the one the creator window keeps while it is open
    // (startWarmOfficeSuite).
    LibreOfficeSettings office;
    // How .docx and .odt are read, from the settings file; saved with them.
    DocumentReading reading = DocumentReading::OwnReaderFirst;
    // The conversion; none: the own reader and the office suites with `office`.
    DocumentConverter convert;
    BuildActivity activity = BuildActivity::Idle;
};

// The creator's one instance.
CreatorState& creatorState();

// The front end of the creator window: messages and the confirmation in the
// message dialog, stop boxes, the progress label "lblPr" of "WinGen"; the
// window's events are handled while the suite converts.
class WindowBuildFrontEnd : public BuildFrontEnd {
public:
    void showMessage(const std::string& text, MessageKind kind) override;
    void showStop(const std::string& text, const std::string& title) override;
    bool confirm(const std::string& text) override;
    void showProgress(const std::string& text) override;
    void conversionRunning(std::chrono::milliseconds elapsed) override;
    void processEvents() override;
    bool cancelRequested() const override;
};

// The build of the creator: paths from the window's boxes, the options
// AINI, the running program (FILESTARTFULL) as the master executable, a
// folder of this build's own inside PATHTMP as the working directory (made
// for it and removed afterwards; PATHTMP itself only when none can be made),
// "zolvaro.cfg" in the creator's folder (creatorFolder, or PATHAPP when that is
// empty), the copy "ccccc.htm" in the current directory. Leaves the paths and
// texts it produced in creatorState(). Does nothing while a build runs.
// A build abandoned meanwhile (abandonBuild) stops the suite, shows nothing
// more and leaves neither the executable nor the bundle file behind.
void RUNGENER();

// The creator window is closing: a running build is abandoned (it ends at
// its next look, see RUNGENER), and the warm office suite is ended (after the
// abandoned build has let go of it).
void abandonBuild();

// The creator window has opened: unless a stand-in does the conversions
// (CreatorState::convert), the window gets a warm office suite
// (office/warm_office_suite.h) for its session, started at once in the
// background when the options choose OpenOffice.org (else on the first
// conversion through it).
void startWarmOfficeSuite();

} // namespace zolvaro
