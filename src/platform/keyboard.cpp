// The keyboard beyond the text boxes: the keys of one window, which act when
// the control with the focus leaves a key alone, and the rule for focus
// marks. A mark shows only while the keyboard is in use, from a key press to
// the next press of a mouse button, so that the windows look to a mouse user
// exactly as they do without it. And what a window does with the input that
// reaches it before its controls see it: it tells of key activity
// (WindowOptions::onKeyActivity) and drops the input while it takes none
// ("TakesInput").
#include "platform/internal.h"
#include "platform/window_widget.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <optional>

namespace zolvaro::detail {

namespace {

bool& cuesShown() {
    static bool shown = false;
    return shown;
}

// Repaints the control with the focus, whose mark comes or goes.
void setCuesShown(bool shown) {
    if (cuesShown() == shown)
        return;
    cuesShown() = shown;
    if (QWidget* focused = QApplication::focusWidget())
        focused->update();
}

class CueFilter : public QObject {
protected:
    bool eventFilter(QObject* target, QEvent* event) override {
        if (!target->isWidgetType())
            return false;
        if (event->type() == QEvent::KeyPress)
            setCuesShown(true);
        else if (event->type() == QEvent::MouseButtonPress ||
                 event->type() == QEvent::MouseButtonDblClick)
            setCuesShown(false);
        return false;
    }
};

bool isKeyEvent(QEvent::Type type) {
    return type == QEvent::KeyPress || type == QEvent::KeyRelease;
}

bool isMouseButtonEvent(QEvent::Type type) {
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
           type == QEvent::MouseButtonDblClick || type == QEvent::Wheel;
}

// Installed with the application, before any hot key's filter, so that it
// sees what the hot keys left alone. An event that the control does not take
// reaches its window again through its parents; each delivery tells of key
// activity, which the actions are made to bear.
class WindowInputFilter : public QObject {
protected:
    bool eventFilter(QObject* target, QEvent* event) override {
        const QEvent::Type type = event->type();
        const bool key = isKeyEvent(type);
        if ((!key && !isMouseButtonEvent(type)) || !target->isWidgetType())
            return false;
        QPointer<WindowWidget> window =
            dynamic_cast<WindowWidget*>(static_cast<QWidget*>(target)->window());
        if (window == nullptr || window->record().released)
            return false;
        if (key)
            runAction(window->record().name(), "", window->record().options().onKeyActivity);
        return window != nullptr && !window->record().released && window->record().inputHeld;
    }
};

unsigned toolkitModifiers(Qt::KeyboardModifiers modifiers) {
    return (modifiers & Qt::AltModifier ? AltModifier : 0u) |
           (modifiers & Qt::ControlModifier ? ControlModifier : 0u) |
           (modifiers & Qt::ShiftModifier ? ShiftModifier : 0u);
}

// The toolkit's key of a Qt key code; none for a key the toolkit does not name.
std::optional<Key> toolkitKey(int code) {
    if ((code >= Qt::Key_0 && code <= Qt::Key_9) || (code >= Qt::Key_A && code <= Qt::Key_Z))
        return static_cast<Key>(code);
    if (code >= Qt::Key_F1 && code <= Qt::Key_F12)
        return static_cast<Key>(static_cast<int>(Key::F1) + (code - Qt::Key_F1));
    switch (code) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return Key::Enter;
    case Qt::Key_Escape:
        return Key::Escape;
    case Qt::Key_Backspace:
        return Key::Backspace;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        return Key::Plus;
    case Qt::Key_Minus:
        return Key::Minus;
    case Qt::Key_Up:
        return Key::Up;
    case Qt::Key_Down:
        return Key::Down;
    default:
        return std::nullopt;
    }
}

} // namespace

void installKeyboardSupport() {
    qApp->installEventFilter(new CueFilter);
    qApp->installEventFilter(new WindowInputFilter);
}

bool keyboardCuesShown() {
    return cuesShown();
}

bool runWindowKey(const WindowRecord& window, int qtKeyCode, Qt::KeyboardModifiers modifiers) {
    const std::optional<Key> key = toolkitKey(qtKeyCode);
    if (!key || window.released)
        return false;
    unsigned pressed = toolkitModifiers(modifiers);
    if (*key == Key::Plus || *key == Key::Minus)
        pressed &= ~static_cast<unsigned>(ShiftModifier);
    for (const WindowKeyEntry& entry : window.windowKeys) {
        if (entry.key == *key && entry.modifiers == pressed) {
            runAction(window.name(), "", entry.action);
            return true;
        }
    }
    return false;
}

void paintFocusMark(QPainter& painter, const QRect& area, const QColor& first,
                    const QColor& second) {
    if (area.width() < 2 || area.height() < 2)
        return;
    painter.save();
    painter.setPen(Qt::NoPen);
    const auto dot = [&](int column, int row, int step) {
        painter.fillRect(column, row, 1, 1, step % 2 == 0 ? first : second);
    };
    int step = 0;
    for (int column = area.left(); column <= area.right(); ++column, ++step)
        dot(column, area.top(), step);
    for (int row = area.top() + 1; row <= area.bottom(); ++row, ++step)
        dot(area.right(), row, step);
    for (int column = area.right() - 1; column >= area.left(); --column, ++step)
        dot(column, area.bottom(), step);
    for (int row = area.bottom() - 1; row > area.top(); --row, ++step)
        dot(area.left(), row, step);
    painter.restore();
}

} // namespace zolvaro::detail

namespace zolvaro {

using namespace detail;

bool DEFINEWINDOWKEY(const std::string& window, unsigned modifiers, Key key, Action action) {
    WindowRecord* record = findWindow(window);
    if (record == nullptr)
        return false;
    std::erase_if(record->windowKeys, [&](const WindowKeyEntry& entry) {
        return entry.key == key && entry.modifiers == modifiers;
    });
    record->windowKeys.push_back(WindowKeyEntry{modifiers, key, std::move(action)});
    return true;
}

} // namespace zolvaro
