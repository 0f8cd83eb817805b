// Hot keys. Each is a shortcut of the program: a key press in any of the
// program's windows runs it (the hot keys of the main window thus also act
// while a modal window is open). Where the display is X11 the key is also
// grabbed on the root window, with the NumLock and CapsLock variants, so that
// it acts while another program has the keyboard; a refused grab (another
// client holds the key) leaves the shortcut alone.
#include "platform/internal.h"
#include "platform/window_widget.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

namespace zolvaro::detail {

namespace {

struct HotKeyEntry {
    QPointer<WindowWidget> window;
    std::string windowName;
    unsigned modifiers;
    Key key;
    Action action;
    xcb_keycode_t keycode = 0; // grabbed on X11 when not 0
};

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

unsigned keyModifiers(Qt::KeyboardModifiers modifiers) {
    return (modifiers & Qt::AltModifier ? AltModifier : 0u) |
           (modifiers & Qt::ControlModifier ? ControlModifier : 0u) |
           (modifiers & Qt::ShiftModifier ? ShiftModifier : 0u);
}

void ungrabKey(const HotKeyEntry& entry);

// Forgets the hot keys of released windows, giving their grabs back.
void dropReleased() {
    std::erase_if(hotKeys(), [](const HotKeyEntry& entry) {
        const bool gone = !entry.window || entry.window->record().released;
        if (gone)
            ungrabKey(entry);
        return gone;
    });
}

// Runs the hot keys matching a key; true when there was one.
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

// ---- X11

xcb_connection_t* x11Connection() {
    if (QGuiApplication::platformName() != "xcb")
        return nullptr;
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 == nullptr ? nullptr : x11->connection();
}

xcb_window_t rootWindow(xcb_connection_t* connection) {
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

uint16_t x11Modifiers(unsigned modifiers) {
    return (modifiers & AltModifier ? XCB_MOD_MASK_1 : 0) |
           (modifiers & ControlModifier ? XCB_MOD_MASK_CONTROL : 0) |
           (modifiers & ShiftModifier ? XCB_MOD_MASK_SHIFT : 0);
}

// The modifier variants that must be grabbed too: CapsLock and NumLock.
constexpr uint16_t lockVariants[] = {0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2,
                                     XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};

xcb_keysym_t keysymOf(Key key) {
    const int code = static_cast<int>(key);
    if (code >= static_cast<int>(Key::F1))
        return 0xFFBE + (code - static_cast<int>(Key::F1)); // XK_F1 onwards
    if (code >= 'A' && code <= 'Z')
        return code + ('a' - 'A'); // the lower-case keysym of a letter key
    return code;
}

// Grabs the key on the root window; the keycode, or 0 when refused.
xcb_keycode_t grabKey(unsigned modifiers, Key key) {
    xcb_connection_t* connection = x11Connection();
    if (connection == nullptr)
        return 0;
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(connection);
    xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, keysymOf(key));
    xcb_key_symbols_free(symbols);
    if (codes == nullptr)
        return 0;
    const xcb_keycode_t keycode = codes[0];
    free(codes);
    bool refused = false;
    for (const uint16_t variant : lockVariants) {
        const xcb_void_cookie_t cookie = xcb_grab_key_checked(
            connection, 0, rootWindow(connection), x11Modifiers(modifiers) | variant, keycode,
            XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        if (xcb_generic_error_t* error = xcb_request_check(connection, cookie)) {
            refused = true;
            free(error);
        }
    }
    if (!refused)
        return keycode;
    for (const uint16_t variant : lockVariants)
        xcb_ungrab_key(connection, keycode, rootWindow(connection),
                       x11Modifiers(modifiers) | variant);
    xcb_flush(connection);
    return 0;
}

void ungrabKey(const HotKeyEntry& entry) {
    xcb_connection_t* connection = entry.keycode == 0 ? nullptr : x11Connection();
    if (connection == nullptr)
        return;
    for (const uint16_t variant : lockVariants)
        xcb_ungrab_key(connection, entry.keycode, rootWindow(connection),
                       x11Modifiers(entry.modifiers) | variant);
    xcb_flush(connection);
}

class X11HotKeyFilter : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7F) != XCB_KEY_PRESS)
            return false;
        const auto* press = static_cast<const xcb_key_press_event_t*>(message);
        const uint16_t state = press->state & ~(XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2);
        dropReleased();
        for (const HotKeyEntry& entry : hotKeys()) {
            if (entry.keycode == press->detail && x11Modifiers(entry.modifiers) == state)
                return runMatching(entry.modifiers, qtKey(entry.key));
        }
        return false;
    }
};

void installFilters() {
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    qApp->installEventFilter(new ShortcutFilter);
    if (x11Connection() != nullptr)
        qApp->installNativeEventFilter(new X11HotKeyFilter);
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

bool pressHotKeyForTest(unsigned modifiers, Key key) {
    return runMatching(modifiers, qtKey(key));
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
    hotKeys().push_back(HotKeyEntry{record->widget(), record->name(), modifiers, key,
                                    std::move(action), grabKey(modifiers, key)});
    return true;
}

} // namespace zolvaro
