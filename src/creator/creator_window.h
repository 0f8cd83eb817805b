// The creator role: CREATETEST and its window "WinGen".
//
// The author chooses the test document and an optional protocol template,
// sets the options the test executable will carry and presses "Создать",
// which runs RUNGENER (creator/rungener.h). The window stays open between
// builds; closing it ends the program. While a build runs the window takes
// no input but its close button, which abandons the build (creator/rungener.h). Options live in the
// window's controls (option groups, toggles, spinners) while it is open; nothing is saved when they
// change: a confirmed build writes "zolvaro.cfg" from what the window shows at that moment.
//
// The creator's own files ("READYTEST", "zolvaro.cfg", the bracket copy
// "ccccc.htm") live beside the program, or in ~/Zolvaro/ when the program's
// folder is not writable by the user (an installation for the whole system).
#pragma once

#include "creator/creator_controls.h"
#include "markup/settings_fields.h"

#include <string>
#include <vector>

namespace zolvaro {

// One entry of an option group: its caption and its mark, "1" for the
// selected entry and "0" for the others.
struct CreatorOption {
    std::string text;
    std::string flag;
};
using OptionList = std::vector<CreatorOption>;

// The creator's window state besides CreatorState (creator/rungener.h).
struct CreatorWindowState {
    std::string CTIT;     // the header of the last validated test
    std::string helpFile; // the manual found at start; empty: "Справка" does nothing
    OptionList AMIX;      // question order, settings field Mix
    OptionList AIND;      // answer indication, field Ind
    OptionList AREP;      // attempts, field Rep
    std::vector<std::string> ASCR; // texts of "spnScr" for 1 and 2
    std::vector<std::string> ALOG; // texts of "spnLog"
    std::vector<std::string> AOLE; // texts of "spnOle"
    int NCOLORTEST = 1;            // the scheme "spnCLR" shows
};

// The one instance of the process.
CreatorWindowState& creatorWindowState();

// The folder of the creator's own files for a program in `PATHAPP` (a
// Windows-1251 path ending with its separator): `PATHAPP` itself when the user
// may write there, otherwise the folder "Zolvaro" in the user's home folder
// (userHomeFolder of the file layer; created when missing), ending with the system's
// separator. Falls back to `PATHAPP` when there is no home folder or it cannot
// be created.
std::string creatorFilesFolder(const std::string& PATHAPP);

// The creator's state, in this order: the manual registered (a missing one
// shows "Help file ... is not found!" titled "Warning", one that cannot be
// opened "Error opening of help file. Error: N" titled "Alert"), CTIT empty,
// PATHRESULT = the creator's folder + "READYTEST/" (created silently when
// missing; the current directory becomes the creator's folder), both paths
// empty, AINI and the remembered paths from "zolvaro.cfg", the creator's
// colours and button colour sets, NCOLORTEST = AINI field Clr, the option
// and value lists with the entries AINI selects marked.
void PREPARECREATOR();

// Defines "WinGen" with every control and drawing, for a prepared state,
// without showing it. False when the window exists already.
bool BUILDCREATORWINDOW();

// The creator role: prepares the state, builds "WinGen", centres it on the
// screen and runs it; returns when it has been closed, by its close button or
// by the system's request to end (ONTERMINATIONREQUEST: SIGTERM, SIGHUP,
// SIGINT, the end of the session), which closes it the same way.
void CREATETEST();

// Adds one option group to `window` (whose definition may be open): for entry
// i of `list` the picture optionPicture(suffix, i) at (left, top) showing "O1"
// or "O0" and the label optionLabel(suffix, i) at (left + 20, top), each
// calling CHANGEOGR when clicked; top grows by `step` per entry. `list` must
// outlive the window.
void CRETEOGR(int top, int left, int step, OptionList& list, const std::string& window,
              const std::string& suffix);

// Selects the entry that `control` ("ImMix_2", "LbMix_2": optionPicture and
// optionLabel of creator_controls.h) stands for: its last character is the
// entry number, the text between the first two characters and the last "_"
// the group. Marks it and unmarks the
// others, in `list` and in the group's pictures; returns `list`.
OptionList& CHANGEOGR(const std::string& window, const std::string& control, OptionList& list);

// The twelve settings as the window's controls show them: the marked entries
// of the groups, the last character of the toggles' pictures, the spinners.
SettingsFields settingsShownInWindow();

// "Справка": opens the manual found at start in the system's browser, and
// says so with the manual's path when the browser cannot be started
// (tellManualNotOpened); does nothing when none was found (the start warned).
// The link "hlWWW" opens the same manual (CWWW).
void SHOWHELP();

// The message dialog: the manual at `address` could not be shown, the
// browser did not start.
void tellManualNotOpened(const std::string& address);

} // namespace zolvaro
