// The window toolkit of Zolvaro: named windows and controls over the platform's
// widgets.
//
// Windows and controls are addressed by text names compared without regard to
// letter case (Windows-1251 upper-casing); control names are unique within a
// window. Every text given to or taken from the toolkit is Windows-1251; a
// character the user types that the code page lacks arrives as its HTML
// numeric character reference ("&#916;"). Positions are column and row in
// pixels from the top-left corner of a window, sizes width and height.
//
// A window is defined (DEFINEWINDOW or DEFINEMODALWINDOW), receives its
// controls and drawings, is closed with ENDWINDOW and shown with
// ACTIVATEWINDOW. Controls can also be added to a shown window. Everywhere a
// window name is asked for, the empty name stands for the window whose
// definition is open.
//
// A window, control, property or method name that names nothing, given to
// GETPROPERTY, SETPROPERTY or DOMETHOD (or as the control of "TabAfter"), is
// the caller's fault (a misspelt name), and so is a property or method that
// the control's kind or the window does not have ("Picture" of a grid, the
// read-only "ActiveControl" set): where assertions are kept (debug builds and
// our CI trees) the names are told on standard error and the program stops
// at an assertion; elsewhere it reads as nothing and changes nothing. A
// caller that asks for a window or control that may be absent (one that
// exists only for some questions, a dialog that may be closed already) says
// so: it asks ISWINDOWDEFINED or ISCONTROLDEFINED first, or uses the forms
// "if present" below. Elsewhere nothing here raises an error, and the
// functions that can be refused say so by their result.
#pragma once

#include "platform/colour.h"
#include "platform/drawing.h"
#include "platform/property.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zolvaro {

using Action = std::function<void()>;

struct Font {
    std::string name = "Arial";
    int points = 9;
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

// Column, row, width and height in pixels.
struct Placement {
    int column = 0;
    int row = 0;
    int width = 0;
    int height = 0;
};

enum class Alignment { Left, Centre, Right };

// ---------------------------------------------------------------- windows

struct WindowOptions {
    std::string caption{}; // the text the task bar shows
    Colour background = white;
    std::string icon{};  // a named bitmap, for example "MAIN"
    Font font{};         // the default font of the window's controls
    Action onRelease{};  // runs when the window is released
    Action onPaint{};    // runs after every repaint, behind the drawings
    Action onGotFocus{}; // runs when the window becomes the active one
    // Runs on every key event that reaches the window: a press, an
    // auto-repeated press and a release, before its controls and its keys
    // see it (a hot key that ran is none of them).
    Action onKeyActivity{};
};

// Opens the definition of the program's main window: a popup without system
// caption bar, of fixed size. Refused (false) when a window of that name
// exists or another definition is open.
bool DEFINEWINDOW(const std::string& name, Placement placement, const WindowOptions& options);
// The same for a modal window: while it is shown no other window takes
// input, while the timers of every window keep running.
bool DEFINEMODALWINDOW(const std::string& name, Placement placement, const WindowOptions& options);
// Closes the open definition.
void ENDWINDOW();
// Shows a defined window. For a modal window it returns after the window has
// been released; for the main window when the main window has closed, which
// releases every other window as well.
void ACTIVATEWINDOW(const std::string& name);
// Whether a window of that name exists (defined and not yet released).
bool ISWINDOWDEFINED(const std::string& name);
// Runs an event loop until the named window has been released; returns at once
// when there is no such window.
void WAITFORRELEASE(const std::string& name);
// Lets the window system handle the events that are waiting (repaints first).
void DOEVENTS();

// The names of the window and of the control whose action is running (the
// innermost one); empty outside actions and for window actions' control.
std::string ACTIONWINDOWNAME();
std::string ACTIONCONTROLNAME();

// ---------------------------------------------------------------- controls

enum class Border { None, Sunken };

struct LabelOptions {
    std::string text{};
    std::optional<Font> font{}; // none: the window's font
    Colour fontColour = black;
    std::optional<Colour> background{}; // none: transparent
    Alignment alignment = Alignment::Left;
    Border border = Border::None;
    bool fitText = false; // size from the text, placement's size ignored
    std::string toolTip{};
    // Runs when the mouse button goes down. A label with a click action is
    // also reached by Tab (never by a click) and clicked by Space.
    Action onClick{};
    // What a screen reader says for the caption (a clock's "015" as
    // "15 минут"); none: the caption without blanks around it. A label with
    // no text, no name and no click action is a decoration a reader skips.
    std::function<std::string(const std::string& caption)> spokenText{};
};
bool DEFINELABEL(const std::string& window, const std::string& name, Placement placement,
                 const LabelOptions& options);

// A push button painted by the owner-draw painter (SETOWNERDRAWPAINTER). It is
// clicked by the mouse, and by Space or Enter while it has the focus. Its
// draw requests say that it has the focus, and whether that focus is to be
// marked: only while the keyboard is in use (after a key press, until the
// next press of a mouse button), as on Windows, so that a mouse user sees no mark.
struct ButtonOptions {
    std::string caption{};
    std::optional<Font> font{};
    std::string toolTip{};
    Action onClick{};
    // What a screen reader says for a caption (the one given and every later
    // one); none: the caption.
    std::function<std::string(const std::string& caption)> spokenText{};
};
bool DEFINEBUTTON(const std::string& window, const std::string& name, Placement placement,
                  const ButtonOptions& options);

// A flat button showing a named bitmap.
struct BitmapButtonOptions {
    std::string picture{};
    std::string toolTip{};
    Action onClick{};
};
bool DEFINEBITMAPBUTTON(const std::string& window, const std::string& name, Placement placement,
                        const BitmapButtonOptions& options);

enum class Stretch { No, ToSize };

struct ImageOptions {
    std::string picture{}; // a named bitmap
    Stretch stretch = Stretch::No;
    Action onClick{}; // none: the picture takes no clicks
};
bool DEFINEIMAGE(const std::string& window, const std::string& name, Placement placement,
                 const ImageOptions& options);

enum class TextBoxKind {
    Plain,   // any text; "Value" is the text
    Numeric, // digits within `mask` ("99.99"); "Value" is the number as text
    Date,    // a date dd.mm.yyyy; "Value" is a Date, empty unless whole and valid
};

enum class LetterCase { AsTyped, Upper };

struct TextBoxOptions {
    TextBoxKind kind = TextBoxKind::Plain;
    std::string mask{};    // Numeric: "9" places with at most one "."
    PropertyValue value{}; // initial value
    std::optional<Font> font{};
    Colour fontColour = black;
    Colour background = white;
    int maxLength = 0; // Plain: characters; 0 is no limit
    LetterCase letterCase = LetterCase::AsTyped;
    std::string toolTip{};
    Action onChange{};
    Action onEnter{};
};
bool DEFINETEXTBOX(const std::string& window, const std::string& name, Placement placement,
                   const TextBoxOptions& options);

// A plain text box with a small button at its right end.
struct BrowseBoxOptions {
    std::string value{};
    std::optional<Font> font{};
    Action onBrowse{};
    Action onChange{};
};
bool DEFINEBROWSEBOX(const std::string& window, const std::string& name, Placement placement,
                     const BrowseBoxOptions& options);

// Whole numbers in a range, step 1, wrapping from the highest to the lowest.
struct SpinnerOptions {
    int minimum = 1;
    int maximum = 1;
    int value = 1;
    std::optional<Font> font{};
    Action onChange{};
    // What a screen reader says for a value (the text the label beside the
    // spinner shows for it); none: the number.
    std::function<std::string(int value)> spokenValue{};
};
bool DEFINESPINNER(const std::string& window, const std::string& name, Placement placement,
                   const SpinnerOptions& options);

// A smooth bar: "Value" within the range fills that share in `bar`.
struct ProgressBarOptions {
    int minimum = 0;
    int maximum = 100;
    int value = 0;
    Colour background = white;
    Colour bar = black;
};
bool DEFINEPROGRESSBAR(const std::string& window, const std::string& name, Placement placement,
                       const ProgressBarOptions& options);

// A text that opens `address` in the system's browser when clicked.
struct HyperlinkOptions {
    std::string text{};
    std::string address{};
    std::optional<Font> font{};
    Colour fontColour{0, 0, 255};
    // Runs, with the address, when a click could not start the browser.
    std::function<void(const std::string& address)> onNotOpened{};
};
bool DEFINEHYPERLINK(const std::string& window, const std::string& name, Placement placement,
                     const HyperlinkOptions& options);

// A list of rows of two columns without header and grid lines; one row is
// current (rows count from 1; "Value" 0 is no current row).
struct GridOptions {
    std::vector<int> columnWidths{0, 55};
    std::vector<Alignment> columnAlignments{Alignment::Left, Alignment::Centre};
    std::optional<Font> font{};
    Colour background = white;
    Colour fontColour = black;
    Colour currentBackground{0, 0, 128};
    Colour currentText = white;
    // The text colour of the second column of a row; none: fontColour.
    std::function<Colour(const std::vector<std::string>& row)> secondColumnColour{};
    Action onChange{};      // the current row changed
    Action onDoubleClick{}; // a double-click on a row
    Action onEnter{};       // Enter in the grid
    // What a screen reader says for a row; none: the texts of its cells.
    std::function<std::string(const std::vector<std::string>& row)> rowAccessibleText{};
};
bool DEFINEGRID(const std::string& window, const std::string& name, Placement placement,
                const GridOptions& options);

// A timer of `interval` milliseconds, running from its definition on.
// "Enabled" starts it (always with a full interval) and stops it; "Value" is
// the interval.
bool DEFINETIMER(const std::string& window, const std::string& name, int interval, Action action);

enum KeyModifier : unsigned {
    NoModifier = 0,
    AltModifier = 1,
    ControlModifier = 2,
    ShiftModifier = 4,
};

// A key by its letter or digit ('A' to 'Z', '0' to '9'), a function key or
// one of the editing keys.
enum class Key : int {
    F1 = 0x101,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Enter = 0x201, // either Enter key
    Escape,
    Backspace,
    Plus,  // either "+" key; also "=", which carries "+" on most layouts
    Minus, // either "-" key
    Up,
    Down,
};
constexpr Key letterKey(char letter) {
    return static_cast<Key>(letter);
}

// A hot key of a window (a letter, digit or function key): a shortcut of the window, and where the
// display allows it also a system-wide grab, so that it acts while another program has the
// keyboard. The window's shortcut stays when the grab is refused.
bool DEFINEHOTKEY(const std::string& window, unsigned modifiers, Key key, Action action);

// A key of one window, never taken system-wide: it runs when the key is
// pressed while the window is the active one and the control with the focus
// does not use the key itself (a text box keeps what is typed into it and its
// editing keys, a grid its arrows, a focused button Enter and Space). Shift
// is ignored for Plus and Minus. A later definition of the same key of the
// window replaces the earlier one. False when there is no such window.
bool DEFINEWINDOWKEY(const std::string& window, unsigned modifiers, Key key, Action action);

// Tells the user of a screen reader a change that they must know of (a new
// question, a verdict): the window's announcement object takes `text` as its
// accessible name and the change is signalled to assistive technology. What
// the window shows does not change. False when there is no such window.
bool ANNOUNCE(const std::string& window, const std::string& text);

// Destroys a control of a window; false when there is none.
bool RELEASECONTROL(const std::string& window, const std::string& control);
bool ISCONTROLDEFINED(const std::string& window, const std::string& control);

// ---------------------------------------------------------------- properties

// Properties: "Value", "Caption", "Enabled", "Visible", "Picture", "FontColor",
// "BackColor", "Height", "Width", "Row", "Col", "Item" (with an index),
// "ItemCount", "Name", and "RangeMax" for spinners and progress bars;
// "AccessibleName" (what a screen reader says for the control; by default its
// text or caption) for every control with a widget, and "Pressed" for labels
// (a label once given it is told to assistive technology as a toggle button
// in that state), "TabStop" (whether Tab reaches the control) for every
// control with a widget; a
// window also has "ToolTipBackColor" (the tool-tip background, which is one
// for the whole program), "ActiveControl" (the name of its control that has
// the keyboard focus, empty when none has; read only) and "TakesInput" (true
// at first; while false the window drops every key and mouse button event
// that reaches it, its hot keys aside, and looks as it did). Names are compared without regard to
// case. A grid's "Value" is its current row. Setting "Value" to the value it has runs no change
// action; any other change of it does. An empty control name addresses the window itself.
PropertyValue GETPROPERTY(const std::string& window, const std::string& control,
                          const std::string& property, int index = 0);
bool SETPROPERTY(const std::string& window, const std::string& control, const std::string& property,
                 const PropertyValue& value);
bool SETPROPERTY(const std::string& window, const std::string& control, const std::string& property,
                 int index, const PropertyValue& value);

// Methods: "Release", "Center", "SetFocus", "Click" (runs the click action of
// an enabled, shown label or button, as the mouse would), "Repaint" (paints
// the control at once, where "Refresh" asks for a paint), "TabAfter" (the
// name of the control of the same window after which Tab reaches this one),
// "AddItem" (a list of texts),
// "DeleteAllItems", "DisableUpdate", "EnableUpdate", "Refresh", "Show",
// "Hide". An empty control name addresses the window.
bool DOMETHOD(const std::string& window, const std::string& control, const std::string& method,
              const PropertyValue& argument = {});

// The same for a window or control that may be absent: nothing (false) when
// it is, without a fault. The property or method name must still be one the
// toolkit knows.
PropertyValue propertyIfPresent(const std::string& window, const std::string& control,
                                const std::string& property, int index = 0);
bool setPropertyIfPresent(const std::string& window, const std::string& control,
                          const std::string& property, const PropertyValue& value);
bool doMethodIfPresent(const std::string& window, const std::string& control,
                       const std::string& method, const PropertyValue& argument = {});

// Whether an unknown name stops the program (assertions are kept in this
// build); false where it reads as nothing.
bool toolkitChecksNames();

// ---------------------------------------------------------------- drawings

// Persistent drawings: repeated at every repaint of the window, in the order
// made, before its paint action. Rows and columns are inclusive.
void DRAWGRADIENT(const std::string& window, int top, int left, int bottom, int right, Colour from,
                  Colour to, GradientDirection direction);
// Text at (row, column), its top-left corner there; no background when none.
void DRAWTEXTOUT(const std::string& window, int row, int column, const std::string& text,
                 Colour colour, const Font& font, std::optional<Colour> background = {});
void DRAWLINE(const std::string& window, int row1, int column1, int row2, int column2,
              Colour colour, int width = 1);
// Drops every persistent drawing of a window.
void ERASEWINDOW(const std::string& window);

// ---------------------------------------------------------------- painter

// The painter of every owner-drawn button; returns 1 when it handled the
// request. Without one the toolkit draws a plain button.
using OwnerDrawPainter = std::function<int(const OwnerDrawRequest&)>;
void SETOWNERDRAWPAINTER(OwnerDrawPainter painter);

// ---------------------------------------------------------------- dialogs

// A message box with the stop icon, or with no icon, and an OK button; returns
// when the user has closed it.
void MSGSTOP(const std::string& text, const std::string& title);
void MSGBOX(const std::string& text, const std::string& title);

struct FileFilter {
    std::string description{}; // "Файл теста (doc)"
    std::string mask{};        // "*.doc"
};
// The open-file dialog for one existing file; the full path chosen, or ""
// when the user cancelled.
std::string GETFILE(const std::vector<FileFilter>& filters, const std::string& title,
                    const std::string& startFolder);

// Opens an address in the system's browser (a local file with the program the
// system has for its type). False when that program could not be started;
// where the system starts it through a helper (xdg-open), a file the helper
// then fails to show is not known here.
bool OPENADDRESS(const std::string& address);

// ---------------------------------------------------------------- movement

// Lets the user drag the window (the active one when the name is empty) with
// the mouse until the button is released, as by a caption bar.
void MOVEWINDOWBYMOUSE(const std::string& window);

// The size of the primary screen in pixels.
std::pair<int, int> SCREENSIZE();

// ---------------------------------------------------------------- ending

// Runs `action`, from the event loop (a nested one included), each time the
// system asks the program to end; a later call replaces the action. On POSIX
// the requests are the signals SIGTERM, SIGHUP and SIGINT: their handler only
// writes the signal's number into a pipe that the event loop watches, so the
// action never runs inside the handler. On Windows they are a console's
// Ctrl+C, Ctrl+Break and close (the action is run by the event loop while the
// system's handler thread waits up to four seconds for it) and the end of the
// user's session (WM_ENDSESSION: the action runs before the reply, after
// which the system may end the process at once); there the action runs once
// only, the session's end reaching every window. Where no request can be
// watched (no pipe) nothing happens and the signals keep their default.
void ONTERMINATIONREQUEST(Action action);

} // namespace zolvaro
