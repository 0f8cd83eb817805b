// Driving the toolkit from tests: events sent to the real widgets, timers
// fired by their actions, stand-ins for the system dialogs. Built into the
// tests' own library, apart from the toolkit that the programs ship.
#include "support/toolkit_testing.h"

#include "platform/hot_keys_system.h"
#include "platform/html_view_qt.h"
#include "platform/internal.h"
#include "platform/timer_control.h"
#include "platform/window_widget.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QTableWidget>

namespace zolvaro::testing {

using namespace detail;

namespace {

// Declared ahead of its definition because focusTarget below already has to ask it.
bool isBlocked(QWidget* widget);

// Where a key pressed in the window goes: the focused control, else the window.
QWidget* focusTarget(const std::string& window) {
    WindowRecord* record = findWindow(window);
    // Three cases end in null: no such window, a window without a widget, and a window behind a
    // modal one. The callers turn null into false, so a test learns that a key could not have
    // arrived instead of typing behind a dialog.
    if (record == nullptr || record->widget() == nullptr || isBlocked(record->widget()))
        return nullptr;
    // focusWidget() is the child that holds the focus within this window, or would get it once the
    // window becomes active. Keys therefore find their control even when the window is not the
    // active one.
    QWidget* focused = record->widget()->focusWidget();
    return focused != nullptr ? focused : record->widget();
}

QWidget* widgetOf(const std::string& window, const std::string& control) {
    // Null stands both for an unknown control and for one whose widget() is null, so the callers
    // need a single check.
    Control* found = findControl(window, control);
    return found == nullptr ? nullptr : found->widget();
}

// The widget that takes keys for a control (the line edit of a browse box).
QWidget* keyTarget(QWidget* widget) {
    // A line edit is its own target. For anything else findChild searches all levels below the
    // widget, and a control without an inner line edit takes the keys itself.
    if (qobject_cast<QLineEdit*>(widget) == nullptr) {
        if (auto* edit = widget->findChild<QLineEdit*>())
            return edit;
    }
    return widget;
}

QLineEdit* lineEditOf(const std::string& window, const std::string& control) {
    QWidget* widget = widgetOf(window, control);
    // Null as well for a control that neither is nor holds a line edit; selectAll, cursorPosition,
    // selectedText and shownText rest on this.
    return widget == nullptr ? nullptr : qobject_cast<QLineEdit*>(keyTarget(widget));
}

// `position` is in the widget's own pixels; the screen position is derived from it. `buttons` is
// what is held after the event: the left button for a press, nothing for a release. sendEvent
// delivers at once, so the widget's handlers have run when this returns.
void sendMouse(QWidget* widget, QEvent::Type type, QPoint position, Qt::MouseButtons buttons) {
    QMouseEvent event(type, QPointF(position), QPointF(widget->mapToGlobal(position)),
                      Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// The child widget at a point of a control that takes the mouse.
QWidget* mouseTarget(QWidget* widget, QPoint& position) {
    // childAt gives null where no child lies under the point; the control itself then takes the
    // mouse and the position stays as it is.
    QWidget* child = widget->childAt(position);
    // Item views handle the mouse through their viewport, so it is the target whatever childAt
    // found at the point.
    if (auto* view = qobject_cast<QAbstractItemView*>(widget))
        child = view->viewport();
    if (child == nullptr)
        return widget;
    // The caller's position is rewritten into the child's pixels: with a child placed at (10, 5),
    // the point (15, 9) becomes (5, 4). The event must be sent with this new position, not with
    // the one passed in.
    position = child->mapFrom(widget, position);
    return child;
}

Qt::KeyboardModifiers qtModifiers(unsigned modifiers) {
    // Each bit is tested by itself, so combinations carry over: ControlModifier with ShiftModifier
    // gives both Qt flags.
    Qt::KeyboardModifiers result;
    if (modifiers & AltModifier)
        result |= Qt::AltModifier;
    if (modifiers & ControlModifier)
        result |= Qt::ControlModifier;
    if (modifiers & ShiftModifier)
        result |= Qt::ShiftModifier;
    return result;
}

// The code and the text matter separately: widgets act on the code for commands and shortcuts,
// while a line edit inserts the text. Both events go to the same target, even when the press moves
// the focus elsewhere.
void sendKeyCode(QWidget* target, int code, Qt::KeyboardModifiers modifiers, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, code, modifiers, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, code, modifiers, text);
    QApplication::sendEvent(target, &release);
}

void sendKey(QWidget* target, SpecialKey key, Qt::KeyboardModifiers modifiers) {
    // Indexed by the number of the SpecialKey, so the order here must be that of the enumeration;
    // a key added to or moved in one must be added or moved in the other.
    static const int keys[] = {Qt::Key_Return, Qt::Key_Backspace, Qt::Key_Home,  Qt::Key_End,
                               Qt::Key_Left,   Qt::Key_Right,     Qt::Key_Up,    Qt::Key_Down,
                               Qt::Key_Escape, Qt::Key_Tab,       Qt::Key_Space, Qt::Key_F1};
    const int code = keys[static_cast<int>(key)];
    // The text a real keyboard sends along with these four keys; the others, such as the arrows
    // and Home, carry none.
    QString text;
    if (key == SpecialKey::Enter)
        text = "\r";
    else if (key == SpecialKey::Space)
        text = " ";
    else if (key == SpecialKey::Tab)
        text = "\t";
    else if (key == SpecialKey::Escape)
        text = QString(QChar(27));
    sendKeyCode(target, code, modifiers, text);
}

// Whether a modal window other than the widget's own takes the input.
bool isBlocked(QWidget* widget) {
    // sendEvent hands an event straight to the widget, past the barrier Qt puts before the windows
    // behind a modal one, so the helpers ask here themselves. Comparing with widget->window()
    // leaves the controls of the modal window itself free.
    QWidget* modal = QApplication::activeModalWidget();
    return modal != nullptr && modal != widget->window();
}

// The common path of click, clickAt, pressMouse and releaseMouse, with the point in the control's
// pixels. True means that the events were sent, not that the control reacted: a disabled widget is
// sent them too, and ignores them.
bool mouse(const std::string& window, const std::string& control, int column, int row, bool press,
           bool release) {
    QWidget* widget = widgetOf(window, control);
    // isHidden() is not the opposite of isVisible(): a control that is out of sight merely because
    // its window is not shown does not count as hidden, and can be clicked.
    if (widget == nullptr || widget->isHidden() || isBlocked(widget))
        return false;
    QPoint position(column, row);
    // From here on `position` is in the pixels of `target`, which may be a child of the control.
    QWidget* target = mouseTarget(widget, position);
    if (press)
        sendMouse(target, QEvent::MouseButtonPress, position, Qt::LeftButton);
    if (release && target != nullptr)
        sendMouse(target, QEvent::MouseButtonRelease, position, Qt::NoButton);
    return true;
}

QImage windowImage(const std::string& window) {
    WindowRecord* record = findWindow(window);
    if (record == nullptr)
        return {};
    // grab() paints the widget and its children into a picture, so nothing needs to be on a
    // screen. An unknown window gives a null image, 0 by 0, which the callers recognise by
    // isNull() or by its empty rectangle.
    return record->widget()->grab().toImage();
}

} // namespace

bool click(const std::string& window, const std::string& control) {
    QWidget* widget = widgetOf(window, control);
    if (widget == nullptr)
        return false;
    // The middle in whole pixels: a control of 81 by 24 is clicked at (40, 12).
    return clickAt(window, control, widget->width() / 2, widget->height() / 2);
}

bool clickAt(const std::string& window, const std::string& control, int column, int row) {
    return mouse(window, control, column, row, true, true);
}

bool pressMouse(const std::string& window, const std::string& control, int column, int row) {
    // No release follows, so the control stays pressed until releaseMouse; in between, a test can
    // look at the pressed state or call dragMouseTo.
    return mouse(window, control, column, row, true, false);
}

bool releaseMouse(const std::string& window, const std::string& control, int column, int row) {
    return mouse(window, control, column, row, false, true);
}

bool hover(const std::string& window, const std::string& control) {
    QWidget* widget = widgetOf(window, control);
    if (widget == nullptr)
        return false;
    // Sent to the control's own widget, not to a child under the point, and without asking whether
    // the control is hidden or blocked. Only the event is sent; the system's mouse pointer does
    // not move.
    const QPointF centre(widget->width() / 2.0, widget->height() / 2.0);
    QEnterEvent enter(centre, centre, widget->mapToGlobal(centre));
    QApplication::sendEvent(widget, &enter);
    return true;
}

bool leave(const std::string& window, const std::string& control) {
    QWidget* widget = widgetOf(window, control);
    if (widget == nullptr)
        return false;
    // A plain event is enough, as leaving carries no position.
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(widget, &event);
    return true;
}

// Takes screen coordinates, since a window dragged by the mouse moves under the pointer and its
// own coordinates shift with it. The event goes to the active window, whichever that is; without
// one nothing happens.
void dragMouseTo(int screenColumn, int screenRow) {
    QWidget* target = QApplication::activeWindow();
    if (target == nullptr)
        return;
    const QPoint global(screenColumn, screenRow);
    // A move changes no button, hence NoButton, while the left one is reported as held: that is
    // what makes it a drag.
    QMouseEvent event(QEvent::MouseMove, QPointF(target->mapFromGlobal(global)), QPointF(global),
                      Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

bool doubleClickRow(const std::string& window, const std::string& grid, int row) {
    auto* table = qobject_cast<QTableWidget*>(widgetOf(window, grid));
    // Rows count from 1 here and from 0 in the model: in a table of 5 rows, 1 to 5 are accepted
    // and row 5 is the model's row 4.
    if (table == nullptr || row < 1 || row > table->rowCount() || !table->isEnabled())
        return false;
    const int column = table->columnCount() - 1;
    const QPoint position = table->visualRect(table->model()->index(row - 1, column)).center();
    QWidget* viewport = table->viewport();
    // The order in which Qt reports a real double click: press, release, double click, release.
    // The first press is needed, because an item view treats a double click on a cell that was not
    // pressed just before as a simple press.
    sendMouse(viewport, QEvent::MouseButtonPress, position, Qt::LeftButton);
    sendMouse(viewport, QEvent::MouseButtonRelease, position, Qt::NoButton);
    QMouseEvent event(QEvent::MouseButtonDblClick, QPointF(position),
                      QPointF(viewport->mapToGlobal(position)), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(viewport, &event);
    sendMouse(viewport, QEvent::MouseButtonRelease, position, Qt::NoButton);
    return true;
}

bool type(const std::string& window, const std::string& control, const std::string& utf8) {
    QWidget* widget = widgetOf(window, control);
    if (widget == nullptr || isBlocked(widget))
        return false;
    QWidget* target = keyTarget(widget);
    // With this reason a line edit does not select its content, as it would when reached by Tab,
    // so the text goes in at the cursor instead of replacing what is there.
    target->setFocus(Qt::OtherFocusReason);
    const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    for (const QChar character : text) {
        // Qt's codes for Latin letters and digits are their ASCII capitals and digits: "a" gives
        // 0x41, "7" gives 0x37. Other characters, Cyrillic ones and blanks among them, get code 0
        // and arrive by the event's text alone.
        const int key = character.isLetterOrNumber() && character.unicode() < 128
                            ? character.toUpper().unicode()
                            : 0;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(character));
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(character));
        QApplication::sendEvent(target, &release);
    }
    return true;
}

bool pressKey(const std::string& window, const std::string& control, SpecialKey key) {
    QWidget* widget = widgetOf(window, control);
    if (widget == nullptr)
        return false;
    // Unlike type, this neither moves the focus to the control nor asks isBlocked.
    sendKey(keyTarget(widget), key, Qt::NoModifier);
    return true;
}

bool pressFocusedKey(const std::string& window, SpecialKey key, unsigned modifiers) {
    // The key goes wherever the focus is now, so a series of calls with SpecialKey::Tab follows
    // the window's real tab order.
    QWidget* target = focusTarget(window);
    if (target == nullptr)
        return false;
    sendKey(target, key, qtModifiers(modifiers));
    return true;
}

bool pressFocusedCharacter(const std::string& window, char character, unsigned modifiers) {
    QWidget* target = focusTarget(window);
    if (target == nullptr)
        return false;
    // Qt's key codes know only capitals, so "c" is sent as the code of "C"; the text below keeps
    // the character as given.
    const char upper = character >= 'a' && character <= 'z' ? character - 'a' + 'A' : character;
    // With Ctrl or Alt the event carries no text, so that a shortcut does not also insert its
    // letter. Shift alone changes nothing in the text: for a capital, pass the capital.
    const QString text = (modifiers & (ControlModifier | AltModifier)) != 0
                             ? QString()
                             : QString(QChar::fromLatin1(character));
    sendKeyCode(target, upper, qtModifiers(modifiers), text);
    return true;
}

namespace {

// The words the tests compare with. Whatever is not listed becomes "other", which
// screenReaderStumbles reports as a fault of the window, so a new kind of control may need a case
// here.
std::string roleName(QAccessible::Role role) {
    switch (role) {
    case QAccessible::Window:
        return "window";
    case QAccessible::Dialog:
        return "dialog";
    case QAccessible::Button:
        return "button";
    case QAccessible::CheckBox:
        return "check box";
    case QAccessible::StaticText:
        return "label";
    case QAccessible::EditableText:
        return "text";
    case QAccessible::Table:
        return "table";
    case QAccessible::StatusBar:
        return "status bar";
    case QAccessible::ProgressBar:
        return "progress bar";
    case QAccessible::SpinBox:
        return "spin box";
    case QAccessible::Link:
        return "link";
    case QAccessible::Document:
        return "page";
    case QAccessible::Grouping:
        return "group";
    default:
        return "other";
    }
}

AccessibleFacts factsOf(QAccessibleInterface* face) {
    AccessibleFacts facts;
    facts.name = fromQt(face->text(QAccessible::Name));
    facts.role = roleName(face->role());
    facts.value = fromQt(face->text(QAccessible::Value));
    // Some objects give their value as a number only, through the value interface; a current value
    // of 40 then reads "40".
    if (facts.value.empty()) {
        if (QAccessibleValueInterface* value = face->valueInterface())
            facts.value = fromQt(value->currentValue().toString());
    }
    const QAccessible::State state = face->state();
    // One flag for both a ticked check box and a button held down.
    facts.pressed = state.checked || state.pressed;
    facts.disabled = state.disabled;
    facts.hidden = state.invisible;
    if (QAccessibleTableInterface* table = face->tableInterface()) {
        // Each row becomes one text: the cells "1" and "Yes" give "1 | Yes". The separator is
        // added only after some text, so an empty first cell leaves no trace: "" and "Yes" give
        // "Yes".
        for (int row = 0; row < table->rowCount(); ++row) {
            std::string cells;
            for (int column = 0; column < table->columnCount(); ++column) {
                if (QAccessibleInterface* cell = table->cellAt(row, column)) {
                    if (!cells.empty())
                        cells += " | ";
                    cells += fromQt(cell->text(QAccessible::Name));
                }
            }
            facts.rows.push_back(cells);
        }
    }
    return facts;
}

// The control's name for an object of `record`'s window: its own, or that of
// the control whose widget holds it, with the object's class.
std::string placeOf(const WindowRecord& record, QObject* object) {
    // The empty name stands for the window itself, as it does in accessibleFacts;
    // screenReaderStumbles puts the window's name in its place.
    if (object == record.widget())
        return "";
    // Climbs from the object through its parents, so the nearest control that holds it wins. A
    // QLineEdit inside a control named "path" is reported as "path QLineEdit", the control's own
    // widget as plain "path".
    for (QObject* holder = object; holder != nullptr; holder = holder->parent()) {
        for (const Control* control : record.controls()) {
            if (control->widget() == holder)
                return holder == object ? control->name()
                                        : control->name() + " " + object->metaObject()->className();
        }
    }
    // No control holds the object, so its class is all there is to tell.
    return object->metaObject()->className();
}

// Lists an object before its children, so the window is the first entry of the tree, which
// screenReaderStumbles relies on. Hidden objects are listed too, marked as such, and are left for
// the caller to skip.
void collect(const WindowRecord& record, QAccessibleInterface* face,
             std::vector<AccessibleFacts>& tree) {
    AccessibleFacts facts = factsOf(face);
    facts.control = placeOf(record, face->object());
    tree.push_back(facts);
    const QAccessible::Role role = face->role();
    // The walk stops at these roles: their inner parts get no entries of their own, and a table's
    // cells are already in the rows that factsOf filled.
    if (role == QAccessible::Table || role == QAccessible::Document ||
        role == QAccessible::EditableText || role == QAccessible::SpinBox ||
        role == QAccessible::StaticText)
        return;
    for (int index = 0; index < face->childCount(); ++index) {
        if (QAccessibleInterface* child = face->child(index))
            collect(record, child, tree);
    }
}

} // namespace

AccessibleFacts accessibleFacts(const std::string& window, const std::string& control) {
    WindowRecord* record = findWindow(window);
    // An empty control name asks for the window itself. An unknown window or control yields facts
    // with every field at its default, not an error.
    QWidget* widget = control.empty() ? (record == nullptr ? nullptr : record->widget())
                                      : widgetOf(window, control);
    if (widget == nullptr)
        return {};
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    if (face == nullptr)
        return {};
    AccessibleFacts facts = factsOf(face);
    facts.control = control;
    return facts;
}

std::vector<AccessibleFacts> accessibleTree(const std::string& window) {
    std::vector<AccessibleFacts> tree;
    WindowRecord* record = findWindow(window);
    if (record == nullptr || record->widget() == nullptr)
        return tree;
    if (QAccessibleInterface* face = QAccessible::queryAccessibleInterface(record->widget()))
        collect(*record, face, tree);
    return tree;
}

std::string lastAnnouncement(const std::string& window) {
    WindowRecord* record = findWindow(window);
    if (record == nullptr || record->announcement == nullptr)
        return {};
    // The announcement is read from the accessible name of its widget, which is what a screen
    // reader is given.
    return fromQt(record->announcement->accessibleName());
}

std::string focusedControl(const std::string& window) {
    // Asks through the toolkit's own property call, so a test gets the same answer as the program
    // would.
    return GETPROPERTY(window, "", "ActiveControl").text();
}

bool pressHotKey(const std::string& window, unsigned modifiers, Key key) {
    // The window only has to exist: runMatching is given the key combination without it, and is
    // not called for an unknown window.
    return findWindow(window) != nullptr && runMatching(modifiers, qtKey(key));
}

bool fireTimer(const std::string& window, const std::string& timer) {
    // dynamic_cast passes null on, so an unknown name and a control that is no timer both end in
    // false.
    auto* found = dynamic_cast<TimerControl*>(findControl(window, timer));
    if (found == nullptr || !found->isRunning())
        return false;
    // Called directly, so the test does not wait for the interval. A stopped timer was refused
    // above, as it would not fire by itself either.
    found->fire();
    return true;
}

bool isTimerRunning(const std::string& window, const std::string& timer) {
    const auto* found = dynamic_cast<TimerControl*>(findControl(window, timer));
    return found != nullptr && found->isRunning();
}

void onWindowShown(std::function<void(const std::string&)> handler) {
    // One handler at a time: a later call replaces the earlier one. The same holds for the three
    // functions below.
    testHooks().windowShown = std::move(handler);
}

void answerMessageBoxes(std::function<void(const std::string&, const std::string&)> handler) {
    testHooks().messageBox = std::move(handler);
}

void answerFileDialogs(
    std::function<std::string(const std::vector<FileFilter>&, const std::string&)> handler) {
    testHooks().fileDialog = std::move(handler);
}

void answerAddressOpening(std::function<bool(const std::string&)> handler) {
    testHooks().addressOpener = std::move(handler);
}

bool selectAll(const std::string& window, const std::string& control) {
    QLineEdit* edit = lineEditOf(window, control);
    // A disabled line edit is refused, as a user could not put the focus there either.
    if (edit == nullptr || !edit->isEnabled())
        return false;
    edit->setFocus(Qt::MouseFocusReason);
    edit->selectAll();
    return true;
}

bool hasFocus(const std::string& window, const std::string& control) {
    QWidget* widget = widgetOf(window, control);
    // Compares with the widget that takes the keys, so a browse box has the focus when its inner
    // line edit does. The focus is the one within the window, which need not be active.
    return widget != nullptr && widget->window()->focusWidget() == keyTarget(widget);
}

int cursorPosition(const std::string& window, const std::string& control) {
    QLineEdit* edit = lineEditOf(window, control);
    // -1 marks a missing line edit, since 0 is a real position: before the first character.
    return edit == nullptr ? -1 : edit->cursorPosition();
}

std::string selectedText(const std::string& window, const std::string& control) {
    QLineEdit* edit = lineEditOf(window, control);
    // Empty both when nothing is selected and when there is no line edit.
    return edit == nullptr ? "" : fromQt(edit->selectedText());
}

std::string shownText(const std::string& window, const std::string& control) {
    QLineEdit* edit = lineEditOf(window, control);
    // displayText() is what the user sees: in a field that masks its input, the masking characters
    // and not the text typed.
    return edit == nullptr ? "" : fromQt(edit->displayText());
}

Colour gridRowColour(const std::string& window, const std::string& grid, int row) {
    const auto* table = qobject_cast<QTableWidget*>(widgetOf(window, grid));
    // The row counts from 1, but the column is the model's 1, the second one; its text colour
    // stands for the whole row. A missing table, row or item gives a default Colour.
    const QTableWidgetItem* item = table == nullptr ? nullptr : table->item(row - 1, 1);
    return item == nullptr ? Colour{} : fromQColor(item->foreground().color());
}

QTextBrowser* htmlViewWidget(const HtmlBrowser& browser) {
    // isAlive() has to come first: the handle is followed only for a browser that still lives.
    return browser.isAlive() ? browser.handle_->view.data() : nullptr;
}

bool saveWindowPicture(const std::string& window, const std::string& path) {
    const QImage image = windowImage(window);
    // False for an unknown window as well as for a file that cannot be written.
    return !image.isNull() && image.save(toQt(path), "PNG");
}

Colour windowPixel(const std::string& window, int column, int row) {
    const QImage image = windowImage(window);
    // The rectangle of a null image contains no point, so an unknown window is answered here too,
    // with black like any point outside.
    if (!image.rect().contains(column, row))
        return black;
    return fromQColor(image.pixelColor(column, row));
}

Picture windowPicture(const std::string& window) {
    const QImage image = windowImage(window);
    // Pixels follow row by row, so (column, row) is at row * width + column: in a picture 100
    // wide, (5, 2) is number 205. An unknown window gives 0 by 0 and no pixels.
    Picture picture{image.width(), image.height(), {}};
    // The cast comes before the multiplication, so the product is computed in std::size_t and not
    // in int.
    picture.pixels.reserve(static_cast<std::size_t>(image.width()) * image.height());
    for (int row = 0; row < image.height(); ++row) {
        for (int column = 0; column < image.width(); ++column)
            picture.pixels.push_back(fromQColor(image.pixelColor(column, row)));
    }
    return picture;
}

std::pair<int, int> windowPosition(const std::string& window) {
    WindowRecord* record = findWindow(window);
    if (record == nullptr)
        return {0, 0};
    // The position of the window's frame, not of its content; {0, 0} is also the answer for an
    // unknown window.
    return {record->widget()->x(), record->widget()->y()};
}

bool staysOnTop(const std::string& window) {
    WindowRecord* record = findWindow(window);
    return record != nullptr && record->widget()->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

bool showWindow(const std::string& window) {
    WindowRecord* record = findWindow(window);
    if (record == nullptr)
        return false;
    ENDWINDOW();
    // The widget is shown directly here, so the record has to be marked by hand to agree with it.
    record->shown = true;
    record->widget()->show();
    // Lets the events that showing has queued arrive before the test goes on.
    QApplication::processEvents();
    return true;
}

namespace {

// A window not yet released, a modal one before the main window (which would
// release the others itself); null when there is none.
WindowRecord* windowToRelease() {
    WindowRecord* main = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* window = dynamic_cast<WindowWidget*>(widget);
        // A released window may stay among the top-level widgets until its deferred deletion runs.
        // Without this check releaseEveryWindow would be handed the same window again and never
        // end.
        if (window == nullptr || window->record().released)
            continue;
        if (window->record().kind() == WindowKind::Modal)
            return &window->record();
        // Only remembered, not returned: a modal window may still follow in the list.
        main = &window->record();
    }
    return main;
}

// Releases every window, also one that a release action defines.
void releaseEveryWindow() {
    ENDWINDOW();
    // Looks afresh each time instead of walking a list made beforehand, as releasing one window
    // may release others or define new ones.
    while (WindowRecord* window = windowToRelease())
        releaseWindow(*window);
}

} // namespace

void releaseAllWindows() {
    releaseEveryWindow();
    QApplication::processEvents();
    // processEvents does not carry out deleteLater() requests made outside a running event loop,
    // so they are sent explicitly, for all objects. Otherwise widgets of one test would live on
    // into the next.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // As after a press of a mouse button: no focus marks until the next key.
    if (QApplication::instance() != nullptr) {
        // A widget that belongs to no window takes the press, so no control of the program reacts
        // to it. Qt allows no widget without an application object, hence the check above.
        QWidget bystander;
        sendMouse(&bystander, QEvent::MouseButtonPress, QPoint(), Qt::LeftButton);
    }
}

} // namespace zolvaro::testing
