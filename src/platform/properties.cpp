// GETPROPERTY, SETPROPERTY and DOMETHOD: the properties and methods common to
// every widget control and those of windows; the kinds add their own. Also
// the list of every property and method name, against which each name given
// is checked, and the persistent drawings of a window.
#include "platform/internal.h"
#include "platform/widgets.h"
#include "platform/window_widget.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QToolTip>
#include <algorithm>
#include <iterator>

namespace zolvaro::detail {

// Carries each property or method call from a pair of names to the window or control it addresses.
// The public functions differ mainly in whether a missing window or control is a fault; they meet
// in readProperty, writeProperty and runMethod, which normalise the name, check it against the
// known lists and resolve the target. An empty control name leads to the window functions, any
// other to the control's get, set or invoke, where WidgetControl answers the shared names and
// passes the rest to Control. The drawing calls add to a list kept in the window's record and ask
// for a repaint.
WidgetControl::WidgetControl(WindowRecord& window, std::string name, QWidget* widget)
    : Control(window, std::move(name), widget), widget_(widget) {}

PropertyValue WidgetControl::get(const std::string& property, int index) const {
    if (widget_ == nullptr)
        return {};
    // Qt counts a widget as disabled while a parent is, so this can be false although the control
    // itself was set to enabled.
    if (property == "ENABLED")
        return widget_->isEnabled();
    // isHidden looks at the control's own state: one that was shown inside a window not yet on
    // screen reads true here, where isVisible would give false.
    if (property == "VISIBLE")
        return !widget_->isHidden();
    if (property == "ROW")
        return widget_->y();
    if (property == "COL")
        return widget_->x();
    if (property == "WIDTH")
        return widget_->width();
    if (property == "HEIGHT")
        return widget_->height();
    if (property == "ACCESSIBLENAME")
        return fromQt(widget_->accessibleName());
    // A widget on which the property was never set gives an invalid QVariant, which reads as
    // false.
    if (property == "ACCESSIBLEHIDDEN")
        return widget_->property(hiddenFromReadersPropertyName).toBool();
    // Tests one bit of the policy, so StrongFocus, which includes Tab, counts as a tab stop and
    // ClickFocus does not.
    if (property == "TABSTOP")
        return (widget_->focusPolicy() & Qt::TabFocus) != 0;
    // Names not shared by all widgets end here; the index matters only from this point on.
    return Control::get(property, index);
}

bool WidgetControl::set(const std::string& property, int index, const PropertyValue& value) {
    if (widget_ == nullptr)
        return false;
    if (property == "ENABLED") {
        // Goes through the member function, not straight to the widget, so that a text box also
        // loses its selection.
        setEnabled(value.flag());
    } else if (property == "VISIBLE") {
        // A shown child of a window not yet shown appears with the window.
        widget_->setVisible(value.flag());
    } else if (property == "ROW") {
        // Qt moves in both directions at once, so the other coordinate is read back and kept: ROW
        // 40 on a control at x 10, y 20 gives x 10, y 40.
        widget_->move(widget_->x(), value.integer());
    } else if (property == "COL") {
        widget_->move(value.integer(), widget_->y());
    } else if (property == "WIDTH") {
        widget_->resize(value.integer(), widget_->height());
    } else if (property == "HEIGHT") {
        widget_->resize(widget_->width(), value.integer());
    } else if (property == "ACCESSIBLENAME") {
        widget_->setAccessibleName(toQt(value.text()));
    } else if (property == "ACCESSIBLEHIDDEN") {
        widget_->setProperty(hiddenFromReadersPropertyName, value.flag());
    } else if (property == "TABSTOP") {
        // Turning the tab stop on touches only a widget that takes no focus at all; one with
        // StrongFocus keeps its policy and so its focus by click.
        if (!value.flag())
            widget_->setFocusPolicy(Qt::NoFocus);
        else if (widget_->focusPolicy() == Qt::NoFocus)
            widget_->setFocusPolicy(Qt::TabFocus);
    } else {
        return Control::set(property, index, value);
    }
    return true;
}

bool WidgetControl::invoke(const std::string& method, const PropertyValue& argument) {
    if (widget_ == nullptr)
        return false;
    if (method == "SETFOCUS") {
        widget_->setFocus(Qt::OtherFocusReason);
    } else if (method == "SHOW") {
        widget_->show();
    } else if (method == "HIDE") {
        widget_->hide();
    } else if (method == "REFRESH") {
        // While a paint action runs the request is dropped but still counts as handled; asking for
        // a paint from within painting could repeat without end.
        if (!isPaintActionRunning())
            widget_->update();
    } else if (method == "TABAFTER") {
        // Tab goes from the named control of the same window to this one.
        const Control* before = window().find(argument.text());
        // Reports a name that the window does not have; if the call returns, the method still ends
        // with false and the tab order stays as it was.
        expectKnownName(before != nullptr, "control", window().name(), argument.text());
        if (before == nullptr || before->widget() == nullptr)
            return false;
        QWidget::setTabOrder(before->widget(), widget_);
    } else if (method == "REPAINT") {
        // repaint draws at once, where update waits for the event loop and merges requests, so
        // calling it during painting would recurse.
        if (!isPaintActionRunning())
            widget_->repaint();
    } else if (method == "DISABLEUPDATE") {
        widget_->setUpdatesEnabled(false);
    } else if (method == "ENABLEUPDATE") {
        widget_->setUpdatesEnabled(true);
    } else {
        return Control::invoke(method, argument);
    }
    return true;
}

// Needs a widget: set has ruled out null before it calls this. The cast gives null for anything
// but a line edit, and the selection is cleared only on disabling.
void WidgetControl::setEnabled(bool enabled) {
    if (auto* edit = qobject_cast<QLineEdit*>(widget_.data()); edit != nullptr && !enabled)
        edit->deselect();
    widget_->setEnabled(enabled);
}

// Hides the widget at once but leaves its deletion to the event loop, so a control can be retired
// from a handler of its own widget, which is still in use until that handler returns.
void WidgetControl::retire() {
    if (widget_ != nullptr) {
        widget_->hide();
        widget_->deleteLater();
    }
}

namespace {

// The control whose widget has the window's focus, or holds the widget that has it.
std::string activeControlName(const WindowRecord& window) {
    // This is the focus within the window, which Qt remembers while another window is active, so
    // the answer does not depend on the window being in front.
    const QWidget* focused = window.widget()->focusWidget();
    if (focused == nullptr)
        return {};
    // A control built of several widgets has the focus on an inner one, hence the ancestor test.
    // The first match in the window's order wins.
    for (const Control* control : window.controls()) {
        const QWidget* widget = control->widget();
        if (widget != nullptr && (widget == focused || widget->isAncestorOf(focused)))
            return control->name();
    }
    return {};
}

// Expects the name already upper-cased by readProperty, as the comparisons are exact.
PropertyValue windowProperty(const WindowRecord& window, const std::string& property) {
    const QWidget* widget = window.widget();
    if (property == "CAPTION")
        return fromQt(widget->windowTitle());
    // Comes from the options in the record, not from the widget's palette.
    if (property == "BACKCOLOR")
        return window.options().background;
    if (property == "VISIBLE")
        return widget->isVisible();
    // For a top-level window Qt's position includes the frame, while WIDTH and HEIGHT below
    // measure the area inside it.
    if (property == "ROW")
        return widget->y();
    if (property == "COL")
        return widget->x();
    if (property == "WIDTH")
        return widget->width();
    if (property == "HEIGHT")
        return widget->height();
    if (property == "NAME")
        return window.name();
    if (property == "ACTIVECONTROL")
        return activeControlName(window);
    if (property == "ACCESSIBLENAME")
        return fromQt(widget->accessibleName());
    // The record stores the opposite, inputHeld, which WindowInputFilter reads to drop key and
    // mouse events before the controls get them.
    if (property == "TAKESINPUT")
        return !window.inputHeld;
    // Reached by names that pass the known list but belong to controls, such as ITEMCOUNT; they
    // are reported and read as an empty value.
    expectHandled(false, window.name(), "", "property", property);
    return {};
}

// The tool-tip background is one for the whole program in Qt.
void setToolTipBackground(Colour colour) {
    // Starts from the current palette so that only the background role changes and the text colour
    // stays.
    QPalette palette = QToolTip::palette();
    palette.setColor(QPalette::ToolTipBase, toQColor(colour));
    QToolTip::setPalette(palette);
}

// Accepts fewer names than windowProperty reads: WIDTH, HEIGHT, VISIBLE and BACKCOLOR end in the
// last branch. TOOLTIPBACKCOLOR is the reverse, it can be set but not read.
bool setWindowProperty(WindowRecord& window, const std::string& property,
                       const PropertyValue& value) {
    QWidget* widget = window.widget();
    if (property == "TOOLTIPBACKCOLOR")
        setToolTipBackground(value.colour());
    else if (property == "CAPTION")
        widget->setWindowTitle(toQt(value.text()));
    else if (property == "ACCESSIBLENAME")
        widget->setAccessibleName(toQt(value.text()));
    else if (property == "ROW")
        widget->move(widget->x(), value.integer());
    else if (property == "COL")
        widget->move(value.integer(), widget->y());
    else if (property == "TAKESINPUT")
        window.inputHeld = !value.flag();
    else {
        expectHandled(false, window.name(), "", "property", property);
        return false;
    }
    return true;
}

void centreWindow(QWidget& widget) {
    // Uses the full primary screen, task bars included, and adds its origin because that need not
    // be 0,0. An 800 by 600 window on a 1920 by 1080 screen at the origin goes to 560,240; a
    // window wider than the screen gets a negative offset, so it overhangs equally on both sides.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    widget.move(screen.x() + (screen.width() - widget.width()) / 2,
                screen.y() + (screen.height() - widget.height()) / 2);
}

bool windowMethod(WindowRecord& window, const std::string& method) {
    QWidget* widget = window.widget();
    // No branch uses the record or the widget after its call, which matters for RELEASE; keep it
    // so when adding steps.
    if (method == "RELEASE")
        releaseWindow(window);
    else if (method == "CENTER")
        centreWindow(*widget);
    else if (method == "SETFOCUS")
        widget->activateWindow();
    else if (method == "SHOW")
        widget->show();
    else if (method == "HIDE")
        widget->hide();
    else if (method == "REFRESH")
        widget->update();
    else if (method == "DISABLEUPDATE")
        widget->setUpdatesEnabled(false);
    else if (method == "ENABLEUPDATE")
        widget->setUpdatesEnabled(true);
    else {
        expectHandled(false, window.name(), "", "method", method);
        return false;
    }
    return true;
}

void addDrawing(const std::string& window, Drawing drawing) {
    WindowRecord* record = findWindow(window);
    if (record == nullptr)
        return;
    // Drawings are appended, never replaced, so repeating a call adds another entry until
    // ERASEWINDOW empties the list.
    record->drawings().push_back(std::move(drawing));
    record->widget()->update();
}

} // namespace

namespace {

// Every property and method name some window or control knows, upper-cased.
bool isKnownProperty(std::string_view key) {
    // A property that a new kind of control adds must be entered here too, or each use of it is
    // reported as unknown even though the control handles it. The search is exact, so the key must
    // have gone through nameKey.
    static constexpr std::string_view known[] = {"ACCESSIBLEHIDDEN", "ACCESSIBLENAME",
                                                 "ACTIVECONTROL",    "BACKCOLOR",
                                                 "CAPTION",          "COL",
                                                 "ENABLED",          "FONTCOLOR",
                                                 "HEIGHT",           "ITEM",
                                                 "ITEMCOUNT",        "NAME",
                                                 "PICTURE",          "PRESSED",
                                                 "RANGEMAX",         "ROW",
                                                 "TABSTOP",          "TAKESINPUT",
                                                 "TOOLTIPBACKCOLOR", "VALUE",
                                                 "VISIBLE",          "WIDTH"};
    return std::find(std::begin(known), std::end(known), key) != std::end(known);
}

// Passing this list does not mean that the target knows the method: CLICK on a window passes here
// and is reported by windowMethod.
bool isKnownMethod(std::string_view key) {
    static constexpr std::string_view known[] = {
        "ADDITEM", "CENTER",  "CLICK",   "DELETEALLITEMS", "DISABLEUPDATE", "ENABLEUPDATE", "HIDE",
        "REFRESH", "RELEASE", "REPAINT", "SETFOCUS",       "SHOW",          "TABAFTER"};
    return std::find(std::begin(known), std::end(known), key) != std::end(known);
}

// Whether a caller may name a window or control that is not there.
enum class Absence { Fault, Allowed };

// The window and control (null for the window itself) that a name pair
// addresses; false when either is missing, which is a fault unless allowed.
bool addressed(const std::string& window, const std::string& control, Absence absence,
               WindowRecord*& record, Control*& found) {
    record = findWindow(window);
    // Cleared before the first return, so a caller never sees a stale control.
    found = nullptr;
    if (record == nullptr) {
        // The first argument is the condition expected to hold: with Allowed it is true and only
        // the false result tells of the missing window.
        expectKnownName(absence == Absence::Allowed, "window", window, "");
        return false;
    }
    // True with a null control is the sign for the window itself; the callers choose their branch
    // by it.
    if (control.empty())
        return true;
    found = record->find(control);
    if (found == nullptr) {
        expectKnownName(absence == Absence::Allowed, "control", record->name(), control);
        return false;
    }
    return true;
}

PropertyValue readProperty(const std::string& window, const std::string& control,
                           const std::string& property, int index, Absence absence) {
    const std::string key = nameKey(property);
    // Checked before the window is looked up, so a misspelt property is reported even where a
    // missing window is allowed.
    expectKnownName(isKnownProperty(key), "property", window, property);
    WindowRecord* record = nullptr;
    Control* found = nullptr;
    if (!addressed(window, control, absence, record, found))
        return {};
    // The index goes to controls only, as window properties have single values.
    return found == nullptr ? windowProperty(*record, key) : found->get(key, index);
}

bool writeProperty(const std::string& window, const std::string& control,
                   const std::string& property, int index, const PropertyValue& value,
                   Absence absence) {
    const std::string key = nameKey(property);
    expectKnownName(isKnownProperty(key), "property", window, property);
    WindowRecord* record = nullptr;
    Control* found = nullptr;
    if (!addressed(window, control, absence, record, found))
        return false;
    // The result tells whether the name was handled, not whether the value changed anything.
    return found == nullptr ? setWindowProperty(*record, key, value)
                            : found->set(key, index, value);
}

bool runMethod(const std::string& window, const std::string& control, const std::string& method,
               const PropertyValue& argument, Absence absence) {
    const std::string key = nameKey(method);
    expectKnownName(isKnownMethod(key), "method", window, method);
    WindowRecord* record = nullptr;
    Control* found = nullptr;
    if (!addressed(window, control, absence, record, found))
        return false;
    // Window methods take no argument, so one given with an empty control name is ignored.
    return found == nullptr ? windowMethod(*record, key) : found->invoke(key, argument);
}

} // namespace

} // namespace zolvaro::detail

namespace zolvaro {

using namespace detail;

PropertyValue GETPROPERTY(const std::string& window, const std::string& control,
                          const std::string& property, int index) {
    return readProperty(window, control, property, index, Absence::Fault);
}

bool SETPROPERTY(const std::string& window, const std::string& control, const std::string& property,
                 int index, const PropertyValue& value) {
    return writeProperty(window, control, property, index, value, Absence::Fault);
}

bool SETPROPERTY(const std::string& window, const std::string& control, const std::string& property,
                 const PropertyValue& value) {
    // Index 0 stands in for properties that have no items.
    return SETPROPERTY(window, control, property, 0, value);
}

bool DOMETHOD(const std::string& window, const std::string& control, const std::string& method,
              const PropertyValue& argument) {
    return runMethod(window, control, method, argument, Absence::Fault);
}

PropertyValue propertyIfPresent(const std::string& window, const std::string& control,
                                const std::string& property, int index) {
    // An empty value is ambiguous: the window or control may be missing, or the control may have
    // lost its widget.
    return readProperty(window, control, property, index, Absence::Allowed);
}

bool setPropertyIfPresent(const std::string& window, const std::string& control,
                          const std::string& property, const PropertyValue& value) {
    // Gives no index choice: item 0 is the one addressed. False covers a missing target as well as
    // a property the target does not handle.
    return writeProperty(window, control, property, 0, value, Absence::Allowed);
}

bool doMethodIfPresent(const std::string& window, const std::string& control,
                       const std::string& method, const PropertyValue& argument) {
    // Only the absence of the window or control is forgiven; an unknown method name is still
    // reported.
    return runMethod(window, control, method, argument, Absence::Allowed);
}

void DRAWGRADIENT(const std::string& window, int top, int left, int bottom, int right, Colour from,
                  Colour to, GradientDirection direction) {
    // Wraps the values in the Drawing type that all three drawing calls share, so one list keeps
    // them in the order of the calls.
    addDrawing(window, Drawing{GradientDrawing{top, left, bottom, right, from, to, direction}});
}

void DRAWTEXTOUT(const std::string& window, int row, int column, const std::string& text,
                 Colour colour, const Font& font, std::optional<Colour> background) {
    addDrawing(window, Drawing{TextDrawing{row, column, text, colour, font, background}});
}

void DRAWLINE(const std::string& window, int row1, int column1, int row2, int column2,
              Colour colour, int width) {
    addDrawing(window, Drawing{LineDrawing{row1, column1, row2, column2, colour, width}});
}

void ERASEWINDOW(const std::string& window) {
    // A window that is not there is passed over silently, as in addDrawing.
    if (WindowRecord* record = findWindow(window)) {
        // The list is emptied before the update, so the paint that follows finds no drawings left.
        record->drawings().clear();
        record->widget()->update();
    }
}

} // namespace zolvaro
