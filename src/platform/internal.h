// The toolkit's inner parts shared by its source files: the one place where
// Windows-1251 texts become Qt's Unicode and back, and the records of windows
// and controls that the names point to.
#pragma once

#include "platform/toolkit.h"

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QEventLoop;
class QUrl;
class QPixmap;
class QPainter;

namespace zolvaro::detail {

// Windows-1251 bytes as Qt text; exact for every byte.
QString toQt(std::string_view text);
// Qt text as Windows-1251; a character the code page lacks becomes its HTML
// numeric character reference.
std::string fromQt(const QString& text);
// The form in which names are compared: Windows-1251 upper case.
std::string nameKey(std::string_view name);

QColor toQColor(Colour colour);
Colour fromQColor(const QColor& colour);
// A font of `points` at 96 pixels per inch (a 9-point font is 12 pixels), so
// that layouts made for that resolution fit on every screen.
QFont toQFont(const Font& font);
Qt::Alignment toQtAlignment(Alignment alignment);

// A name the caller gave that names nothing (`known` false) is the caller's
// fault: in builds that keep assertions it is told on standard error
// ("toolkit: unknown control "Grdi1" of window "WinTest"") and the program
// stops at an assertion; elsewhere nothing happens. `kind` is "window",
// "control", "property" or "method"; `name` is unused for a window.
void expectKnownName(bool known, std::string_view kind, std::string_view window,
                     std::string_view name);
// The same for a known property or method (`kind`) that the control of the
// window (`control` empty: the window itself) does not have ("Picture" of a
// grid, a read-only property set): "toolkit: the control "Grid1" of window
// "WinTest" has no property "PICTURE"".
void expectHandled(bool handled, std::string_view window, std::string_view control,
                   std::string_view kind, std::string_view name);

// Makes the application object on first use.
void ensureApplication();

// Where the toolkit's own warnings go, decided before the application object
// is made (diagnostic_output_*.cpp). On Windows the program has no console:
// they go to the standard error its starter gave it when that is a file or a
// pipe (a script's "2>log", a test), and otherwise to the debugger's output,
// never into a window. Elsewhere they go to standard error as always.
void chooseDiagnosticOutput();

class WindowRecord;

// Keyboard and assistive technology (keyboard.cpp, accessibility.cpp), set up
// with the application: focus marks show only while the keyboard is in use
// (from a key press to the next press of a mouse button).
void installKeyboardSupport();
void installAccessibility();
bool keyboardCuesShown();
// Runs the window key of `window` that matches a key press the focused
// control left alone; true when there was one.
bool runWindowKey(const WindowRecord& window, int qtKeyCode, Qt::KeyboardModifiers modifiers);
// The focus mark of a control: a dotted ring one pixel wide on `area`'s
// outermost pixels, its dots alternating between the two colours, so that it
// shows on a light and on a dark background alike.
void paintFocusMark(QPainter& painter, const QRect& area, const QColor& first,
                    const QColor& second);

// A named bitmap, made on first use; a null pixmap for an unknown name.
QPixmap bitmapByName(const std::string& name);

class WindowRecord;

// One named control. It lives as long as its widget (or timer) and is owned by
// it; the window's list only points to it while it is not released.
class Control {
public:
    Control(WindowRecord& window, std::string name, QObject* owner);
    virtual ~Control() = default;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    const std::string& name() const { return name_; }
    WindowRecord& window() const { return window_; }
    // The widget; null for controls without one (timers).
    virtual QWidget* widget() const { return nullptr; }

    // Property and method names arrive upper-cased. Each kind handles what it
    // knows and leaves the rest to these common ones.
    virtual PropertyValue get(const std::string& property, int index) const;
    virtual bool set(const std::string& property, int index, const PropertyValue& value);
    virtual bool invoke(const std::string& method, const PropertyValue& argument);
    // Called when the control is released, before its owner is deleted.
    virtual void retire();

    // Runs an action with this control as the raiser.
    void runAction(const Action& action) const;

private:
    WindowRecord& window_;
    std::string name_;
};

// A control with a widget.
class WidgetControl : public Control {
public:
    WidgetControl(WindowRecord& window, std::string name, QWidget* widget);
    QWidget* widget() const override { return widget_; }
    PropertyValue get(const std::string& property, int index) const override;
    bool set(const std::string& property, int index, const PropertyValue& value) override;
    bool invoke(const std::string& method, const PropertyValue& argument) override;
    void retire() override;

protected:
    // Soft enabling: the widget takes no input and looks disabled.
    virtual void setEnabled(bool enabled);

private:
    QPointer<QWidget> widget_;
};

struct Drawing;

class WindowWidget;

enum class WindowKind { Main, Modal };

// A key of one window (DEFINEWINDOWKEY).
struct WindowKeyEntry {
    unsigned modifiers = 0;
    Key key{};
    Action action{};
};

class WindowRecord {
public:
    WindowRecord(std::string name, WindowKind kind, const WindowOptions& options);
    ~WindowRecord();

    const std::string& name() const { return name_; }
    WindowKind kind() const { return kind_; }
    const WindowOptions& options() const { return options_; }
    WindowWidget* widget() const;
    void setWidget(WindowWidget* widget);

    Control* find(std::string_view name) const;
    void add(Control* control);
    void remove(Control* control);
    const std::vector<Control*>& controls() const { return controls_; }

    std::vector<Drawing>& drawings() { return *drawings_; }

    QFont defaultFont() const { return toQFont(options_.font); }

    bool released = false;
    bool shown = false;
    bool inputHeld = false;           // "TakesInput" false
    QEventLoop* loop = nullptr;       // the window's loop while it is shown
    std::vector<QEventLoop*> waiters; // loops of WAITFORRELEASE
    std::vector<WindowKeyEntry> windowKeys;
    QPointer<QWidget> announcement; // made by the first ANNOUNCE

private:
    std::string name_;
    WindowKind kind_;
    WindowOptions options_;
    QPointer<QWidget> widget_;
    std::vector<Control*> controls_;
    std::unique_ptr<std::vector<Drawing>> drawings_;
};

// The window for a name ("" is the window whose definition is open); null
// when there is none.
WindowRecord* findWindow(std::string_view name);
Control* findControl(std::string_view window, std::string_view control);
// Registers a new control of a window; false (and the control is deleted with
// its owner) when the name is in use.
bool addControl(WindowRecord& window, Control* control, QObject* owner);
// Releases a window: its release action, then it disappears; the main window
// takes every other window and the event loop with it.
void releaseWindow(WindowRecord& window);

// Runs a window's paint action. While it runs, "Refresh" of a control does
// nothing: the controls are painted over the window in the same pass anyway,
// and a refresh from there would start the next pass, and so on for ever.
void runPaintAction(const std::string& window, const Action& action);
bool isPaintActionRunning();

// The URL that OPENADDRESS opens for an address (Windows-1251): a local file
// URL for an absolute path of the file system ("/home/u/help/index.html",
// "C:\Tests\help\index.html"), whatever characters it holds; anything else
// is read as a user would type it into a browser ("www.example.org" is an
// http address).
QUrl addressUrl(std::string_view address);

// Runs an action with the given raiser names; a copy of the action is run, so
// the action may release its own control or window.
void runAction(const std::string& window, const std::string& control, const Action& action);

// The owner-draw painter, when one is set.
const OwnerDrawPainter& ownerDrawPainter();

// Test hooks the toolkit consults.
struct TestHooks {
    std::function<void(const std::string&)> windowShown;
    std::function<void(const std::string&, const std::string&)> messageBox;
    std::function<std::string(const std::vector<FileFilter>&, const std::string&)> fileDialog;
    std::function<bool(const std::string&)> addressOpener;
};
TestHooks& testHooks();

// Hot keys: runs an Alt+F4 hot key of the window (a close request from
// outside); the hot keys matching a key, as if pressed; true when there was one.
bool runCloseHotKey(const WindowWidget& window);
// Forgets the hot keys of released windows and gives back their grabs.
void releaseHotKeys();

// Kind-specific control factories' shared step: a new widget on the window,
// placed, with the window's or the given font.
void placeWidget(WindowRecord& window, QWidget* widget, Placement placement,
                 const std::optional<Font>& font);

// The whole definition of a plain widget control: a new Widget on `window`,
// placed with `font`, served by a new ControlKind(window, name, widget,
// options). False when there is no such window or the name is in use.
template <typename Widget, typename ControlKind, typename Options>
bool defineWidgetControl(const std::string& window, const std::string& name, Placement placement,
                         const std::optional<Font>& font, const Options& options) {
    WindowRecord* record = findWindow(window);
    if (record == nullptr)
        return false;
    auto* widget = new Widget(record->widget());
    placeWidget(*record, widget, placement, font);
    return addControl(*record, new ControlKind(*record, name, widget, options), widget);
}

} // namespace zolvaro::detail
