// Driving the toolkit from tests and developer tools: finding windows and
// controls by name, pressing, typing, firing timers, answering windows and
// dialogs as they open, and saving what a window shows as a picture.
//
// Every input goes through the platform's own event delivery to the real
// widgets, so a disabled or hidden control ignores it as it would ignore the
// user. Timers are fired by running their actions, never by waiting.
#pragma once

#include "platform/colour.h"
#include "platform/html_view.h"
#include "platform/toolkit.h"

#include <functional>
#include <string>
#include <vector>

class QTextBrowser;

namespace zolvaro::testing {

// A press and release of the left mouse button in the middle of a control
// (or at a point of it). False when there is no such control, it is hidden,
// or a modal window other than its own is open (the input is blocked then, as
// the user's would be).
bool click(const std::string& window, const std::string& control);
bool clickAt(const std::string& window, const std::string& control, int column, int row);
// Only the press, or only the release.
bool pressMouse(const std::string& window, const std::string& control, int column, int row);
bool releaseMouse(const std::string& window, const std::string& control, int column, int row);
// The mouse moved to a point of the control (enter and move events).
bool hover(const std::string& window, const std::string& control);
// The mouse left the control.
bool leave(const std::string& window, const std::string& control);
// A move of the pressed mouse to a point on the screen.
void dragMouseTo(int screenColumn, int screenRow);
// A double-click on a row of a grid (rows count from 1).
bool doubleClickRow(const std::string& window, const std::string& grid, int row);

// Types characters, given in UTF-8, into a control that has the focus after
// this call; returns false when the control does not exist.
bool type(const std::string& window, const std::string& control, const std::string& utf8);
enum class SpecialKey {
    Enter,
    Backspace,
    Home,
    End,
    Left,
    Right,
    Up,
    Down,
    Escape,
    Tab,
    Space,
    F1
};
bool pressKey(const std::string& window, const std::string& control, SpecialKey key);
// A key as the user presses it with the keyboard alone: sent to the control
// of the window that has the focus, else to the window, and passed on to the
// window when the control leaves it alone. A character is a digit, a letter,
// "+", "=" or "-". False when there is no such window or another modal window
// takes the input.
bool pressFocusedKey(const std::string& window, SpecialKey key, unsigned modifiers = NoModifier);
bool pressFocusedCharacter(const std::string& window, char character,
                           unsigned modifiers = NoModifier);
// The name of the window's control that has the focus; empty when none has.
std::string focusedControl(const std::string& window);
// A hot key as the user would press it in the window.
bool pressHotKey(const std::string& window, unsigned modifiers, Key key);

// Runs the action of a running timer as if its interval had passed; false
// when there is no such timer or it is stopped.
bool fireTimer(const std::string& window, const std::string& timer);
bool isTimerRunning(const std::string& window, const std::string& timer);

// Called with the window's name each time a window is shown by ACTIVATEWINDOW,
// from inside its event loop (a modal window's own loop). An empty handler
// switches it off. For a modal window, the handler usually presses one of its
// buttons.
void onWindowShown(std::function<void(const std::string& window)> handler);

// Stand-ins for the system dialogs while set: message boxes, the file dialog,
// and the system's browser (its answer: whether the browser started).
void answerMessageBoxes(std::function<void(const std::string& text, const std::string& title)>);
void answerFileDialogs(
    std::function<std::string(const std::vector<FileFilter>&, const std::string& startFolder)>);
void answerAddressOpening(std::function<bool(const std::string& address)>);

// Selects the whole text of a text box, as the user would with the mouse.
bool selectAll(const std::string& window, const std::string& control);
// Whether the control has the keyboard focus of its window (which it has
// while the window is the active one); its text cursor position; its
// selected text (Windows-1251).
bool hasFocus(const std::string& window, const std::string& control);
int cursorPosition(const std::string& window, const std::string& control);
std::string selectedText(const std::string& window, const std::string& control);
// What a text box shows, as typed (Windows-1251).
std::string shownText(const std::string& window, const std::string& control);
// The text colour a grid row's second column is drawn in, and its background.
Colour gridRowColour(const std::string& window, const std::string& grid, int row);

// What assistive technology learns of a control through the platform's
// accessibility interface: its name, its role ("window", "dialog", "button",
// "check box", "label", "text", "table", "status bar", "progress bar", "spin
// box", "link", "page", "group" or "other"), its value (a progress bar's or spinner's,
// as a reader says it), whether it is pressed (checked), disabled or hidden
// from the reader, and, for a grid, what each row's cells say. The control ""
// is the window itself.
struct AccessibleFacts {
    std::string name;
    std::string role;
    std::string value;
    bool pressed = false;
    bool disabled = false;
    bool hidden = false;
    std::vector<std::string> rows;
    // Where the object is: the control's name, or for an object inside a
    // control (a browse box's button) the control's name and its class.
    std::string control;
};
AccessibleFacts accessibleFacts(const std::string& window, const std::string& control);
// Every object a screen reader finds in the window, the window first, then
// its children depth first (not into the rows of a grid or the text of a page).
std::vector<AccessibleFacts> accessibleTree(const std::string& window);
// The text of the window's last announcement (ANNOUNCE); empty before one.
std::string lastAnnouncement(const std::string& window);

// The Qt widget behind an HTML view, for checks of what it shows; null when
// the view is gone.
QTextBrowser* htmlViewWidget(const HtmlBrowser& browser);

// The window's picture as it is shown (repainted first) into a PNG file; false
// when there is no such window or the file cannot be written.
bool saveWindowPicture(const std::string& window, const std::string& path);
// One pixel of that picture (window coordinates), black when outside.
Colour windowPixel(const std::string& window, int column, int row);
// The whole picture at once, for many samples.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<Colour> pixels; // row by row
    // Black outside the picture.
    Colour at(int column, int row) const {
        if (column < 0 || row < 0 || column >= width || row >= height)
            return black;
        return pixels[static_cast<std::size_t>(row) * width + column];
    }
};
Picture windowPicture(const std::string& window);
// The window's position on the screen.
std::pair<int, int> windowPosition(const std::string& window);
// Whether the window asks to stay above the windows of other programs.
bool staysOnTop(const std::string& window);

// Shows a defined window without running its loop (closing an open
// definition), so that a test can drive it step by step.
bool showWindow(const std::string& window);

// Releases every window (after a test), without running the program's end;
// the next test starts with the mouse in use (no focus marks until a key).
void releaseAllWindows();

} // namespace zolvaro::testing
