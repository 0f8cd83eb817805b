// Hot keys. Each is a shortcut of the program: a key press in any of the
// program's windows runs it (the hot keys of the main window thus also act
// while a modal window is open). Where the system lets a program take a key
// for itself (X11: hot_keys_x11.cpp; Windows: hot_keys_windows.cpp) the key
// is also taken system-wide, so that it acts while another program has the
// keyboard; a refusal (another program holds the key) leaves the shortcut
// alone.
#include "platform/hot_keys_system.h"

#include <QApplication>
#include <QKeyEvent>

namespace zolvaro::detail {

std::vector<HotKeyEntry>& hotKeys() {
    static std::vector<HotKeyEntry> entries;
    return entries;
}

int qtKey(Key key) {
    const int code = static_cast<int>(key);
    if (code >= static_cast<int>(Key::F1))
        return Qt::Key_F1 + (code - static_cast<int>(Key::F1));
    return code; // Qt::Key_A.. and Qt::Key_0.. are the ASCII capitals and digits
}

namespace {

unsigned keyModifiers(Qt::KeyboardModifiers modifiers) {
    return (modifiers & Qt::AltModifier ? AltModifier : 0u) |
           (modifiers & Qt::ControlModifier ? ControlModifier : 0u) |
           (modifiers & Qt::ShiftModifier ? ShiftModifier : 0u);
}

} // namespace

void dropReleased() {
    std::erase_if(hotKeys(), [](const HotKeyEntry& entry) {
        const bool gone = !entry.window || entry.window->record().released;
        if (gone)
            releaseSystemHotKey(entry);
        return gone;
    });
}

bool runMatching(unsigned modifiers, int key) {
    dropReleased();
    std::vector<std::pair<std::string, Action>> matching;
    for (const HotKeyEntry& entry : hotKeys()) {
        if (entry.modifiers == modifiers && qtKey(entry.key) == key)
            matching.emplace_back(entry.windowName, entry.action);
    }
    for (const auto& [window, action] : matching)
        runAction(window, "", action);
    return !matching.empty();
}

namespace {

class ShortcutFilter : public QObject {
protected:
    bool eventFilter(QObject* target, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || !target->isWidgetType())
            return false;
        const auto* window = dynamic_cast<WindowWidget*>(static_cast<QWidget*>(target)->window());
        if (window == nullptr)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        return runMatching(keyModifiers(key->modifiers()), key->key());
    }
};

void installFilters() {
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    qApp->installEventFilter(new ShortcutFilter);
    installSystemHotKeyFilter();
}

} // namespace

// A close request from outside (the window manager's Alt+F4) of a window that
// has Alt+F4 as a hot key runs that hot key instead.
bool runCloseHotKey(const WindowWidget& window) {
    dropReleased();
    for (const HotKeyEntry& entry : hotKeys()) {
        if (entry.window == &window && entry.modifiers == AltModifier && entry.key == Key::F4) {
            runAction(entry.windowName, "", entry.action);
            return true;
        }
    }
    return false;
}

void releaseHotKeys() {
    dropReleased();
}

} // namespace zolvaro::detail

namespace zolvaro {

using namespace detail;

bool DEFINEHOTKEY(const std::string& window, unsigned modifiers, Key key, Action action) {
    WindowRecord* record = findWindow(window);
    if (record == nullptr)
        return false;
    installFilters();
    const unsigned grab = grabSystemHotKey(*record->widget(), modifiers, key);
    hotKeys().push_back(
        HotKeyEntry{record->widget(), record->name(), modifiers, key, std::move(action), grab});
    return true;
}

} // namespace zolvaro
