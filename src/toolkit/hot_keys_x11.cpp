// Hot keys on X11: grabbed on the root window, with the NumLock and CapsLock
// variants, so that they act while another program has the keyboard. Without
// an X11 display (Wayland, the offscreen platform) nothing is grabbed.
//
// The grab serves only while no window of ours has the keyboard. Only one
// client can grab a key on the root window, so with two of our processes
// running the first holds the grab for both, and the X server gives it the
// key even while the pupil types into the second. The key is therefore
// grabbed with the keyboard frozen on delivery: the holder looks at the
// window with the input focus (under the pointer when the focus follows it)
// and, when that window or one of its ancestors is of our X class (any of
// our processes, this one included), lets the server deliver the key anew to
// that window as if there were no grab, where the window's own shortcut runs;
// otherwise it runs the hot key itself.
#include "toolkit/hot_keys_system.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <memory>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

namespace zolvaro::detail {

namespace {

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
            XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_SYNC);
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

template <typename Reply>
using ReplyPointer = std::unique_ptr<Reply, decltype(&free)>;

template <typename Reply>
ReplyPointer<Reply> owned(Reply* reply) {
    return ReplyPointer<Reply>(reply, &free);
}

// Whether a window's X class (the second text of WM_CLASS) is ours: Qt names
// it after the application, the same in every one of our processes.
bool isOurWindow(xcb_connection_t* connection, xcb_window_t window) {
    const auto reply = owned(xcb_get_property_reply(
        connection,
        xcb_get_property(connection, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256),
        nullptr));
    if (!reply)
        return false;
    const auto* text = static_cast<const char*>(xcb_get_property_value(reply.get()));
    const QByteArray value(text, xcb_get_property_value_length(reply.get()));
    const QList<QByteArray> parts = value.split('\0');
    return parts.size() >= 2 && parts[1] == QCoreApplication::applicationName().toUtf8();
}

// Whether the window that takes typed keys now is one of ours (or lies in
// one of ours). Bounded walks: a window tree is never deeper than this.
constexpr int deepestWalk = 32;

bool focusIsOurs(xcb_connection_t* connection) {
    const auto focus =
        owned(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    if (!focus || focus->focus == XCB_NONE)
        return false;
    const xcb_window_t root = rootWindow(connection);
    if (focus->focus == XCB_INPUT_FOCUS_POINTER_ROOT) {
        // The keys go to the window under the pointer: walk down to it.
        xcb_window_t window = root;
        for (int depth = 0; depth < deepestWalk; ++depth) {
            const auto pointer = owned(xcb_query_pointer_reply(
                connection, xcb_query_pointer(connection, window), nullptr));
            if (!pointer || pointer->child == XCB_NONE)
                return false;
            window = pointer->child;
            if (isOurWindow(connection, window))
                return true;
        }
        return false;
    }
    xcb_window_t window = focus->focus;
    for (int depth = 0; depth < deepestWalk && window != root && window != XCB_NONE; ++depth) {
        if (isOurWindow(connection, window))
            return true;
        const auto tree =
            owned(xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr));
        if (!tree)
            return false;
        window = tree->parent;
    }
    return false;
}

// The hot key of a grabbed key press, or null.
const HotKeyEntry* grabbedEntry(const xcb_key_press_event_t& press) {
    const uint16_t state = press.state & ~(XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2);
    for (const HotKeyEntry& entry : hotKeys()) {
        if (entry.systemGrab == press.detail && x11Modifiers(entry.modifiers) == state)
            return &entry;
    }
    return nullptr;
}

class X11HotKeyFilter : public QAbstractNativeEventFilter {
public:
    // A press that reached us through the grab (reported on the root
    // window) always thaws the keyboard: replayed to a window of ours that
    // has the focus, or taken and run here.
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7F) != XCB_KEY_PRESS)
            return false;
        const auto* press = static_cast<const xcb_key_press_event_t*>(message);
        xcb_connection_t* connection = x11Connection();
        if (connection == nullptr || press->event != rootWindow(connection))
            return false;
        if (focusIsOurs(connection)) {
            xcb_allow_events(connection, XCB_ALLOW_REPLAY_KEYBOARD, press->time);
            xcb_flush(connection);
            return true;
        }
        xcb_allow_events(connection, XCB_ALLOW_ASYNC_KEYBOARD, press->time);
        xcb_flush(connection);
        dropReleased();
        const HotKeyEntry* entry = grabbedEntry(*press);
        return entry != nullptr && runMatching(entry->modifiers, qtKey(entry->key));
    }
};

} // namespace

unsigned grabSystemHotKey(QWidget&, unsigned modifiers, Key key) {
    return grabKey(modifiers, key);
}

void releaseSystemHotKey(const HotKeyEntry& entry) {
    xcb_connection_t* connection = entry.systemGrab == 0 ? nullptr : x11Connection();
    if (connection == nullptr)
        return;
    const auto keycode = static_cast<xcb_keycode_t>(entry.systemGrab);
    for (const uint16_t variant : lockVariants)
        xcb_ungrab_key(connection, keycode, rootWindow(connection),
                       x11Modifiers(entry.modifiers) | variant);
    xcb_flush(connection);
}

void installSystemHotKeyFilter() {
    if (x11Connection() != nullptr)
        qApp->installNativeEventFilter(new X11HotKeyFilter);
}

} // namespace zolvaro::detail
