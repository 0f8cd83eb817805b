// Hot keys on X11: grabbed on the root window, with the NumLock and CapsLock
// variants, so that they act while another program has the keyboard. Without
// an X11 display (Wayland, the offscreen platform) nothing is grabbed.
#include "platform/hot_keys_system.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QGuiApplication>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

namespace zolvaro::detail {

namespace {

xcb_connection_t* x11Connection() {
    // Asked first because other platform plugins have no X11 connection; callers take null as
    // "nothing to grab or give back".
    if (QGuiApplication::platformName() != "xcb")
        return nullptr;
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 == nullptr ? nullptr : x11->connection();
}

xcb_window_t rootWindow(xcb_connection_t* connection) {
    // The iterator starts at the display's first screen, so grabs and ungrabs both go to that
    // screen's root window.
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
    // Function keys are tested first, since their codes lie above the letters and digits: F3 is
    // two past F1 and gives 0xFFBE + 2 = 0xFFC0.
    if (code >= static_cast<int>(Key::F1))
        return 0xFFBE + (code - static_cast<int>(Key::F1)); // XK_F1 onwards
    // 'A' (65) becomes 97, the keysym of "a"; a digit falls through unchanged, its keysym being
    // its ASCII code.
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
    // Null means that no key of the current keyboard mapping yields this keysym. Otherwise the
    // list is allocated for the caller, and its first keycode is the one grabbed.
    if (codes == nullptr)
        return 0;
    const xcb_keycode_t keycode = codes[0];
    free(codes);
    bool refused = false;
    // X matches a grab's modifiers exactly, so without the extra variants the hot key would stop
    // acting while CapsLock or NumLock is on.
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
    // One refused variant undoes all four, so a key is held under every lock state or not at all;
    // ungrabbing a variant this client does not hold does nothing.
    for (const uint16_t variant : lockVariants)
        xcb_ungrab_key(connection, keycode, rootWindow(connection),
                       x11Modifiers(modifiers) | variant);
    xcb_flush(connection);
    return 0;
}

class X11HotKeyFilter : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<xcb_generic_event_t*>(message);
        // The top bit only marks events sent by another client through SendEvent, so it is masked
        // off before the type is compared.
        if ((event->response_type & 0x7F) != XCB_KEY_PRESS)
            return false;
        const auto* press = static_cast<const xcb_key_press_event_t*>(message);
        // With NumLock on, Ctrl+Alt arrives as 0x1C and is compared as 0x0C.
        const uint16_t state = press->state & ~(XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2);
        dropReleased();
        for (const HotKeyEntry& entry : hotKeys()) {
            // Keycodes start at 8, so an entry whose token is 0 never matches. Returning at once
            // matters: the actions may change the list being walked, and runMatching already runs
            // every entry with this key and modifiers.
            if (entry.systemGrab == press->detail && x11Modifiers(entry.modifiers) == state)
                return runMatching(entry.modifiers, qtKey(entry.key));
        }
        return false;
    }
};

} // namespace

unsigned grabSystemHotKey(QWidget&, unsigned modifiers, Key key) {
    return grabKey(modifiers, key);
}

void releaseSystemHotKey(const HotKeyEntry& entry) {
    // The window is not consulted, as the grab sits on the root window and outlives it.
    xcb_connection_t* connection = entry.systemGrab == 0 ? nullptr : x11Connection();
    if (connection == nullptr)
        return;
    const auto keycode = static_cast<xcb_keycode_t>(entry.systemGrab);
    for (const uint16_t variant : lockVariants)
        xcb_ungrab_key(connection, keycode, rootWindow(connection),
                       x11Modifiers(entry.modifiers) | variant);
    // Unchecked requests wait in xcb's buffer until flushed.
    xcb_flush(connection);
}

void installSystemHotKeyFilter() {
    if (x11Connection() != nullptr)
        qApp->installNativeEventFilter(new X11HotKeyFilter);
}

} // namespace zolvaro::detail
