// Hot keys on Windows: each is registered with RegisterHotKey on its window,
// so that it acts while another program has the keyboard; the system then
// posts WM_HOTKEY to the window, which a native event filter turns into the
// hot key's action. A key another program has registered is refused.
#include "platform/hot_keys_system.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <windows.h>

namespace zolvaro::detail {

namespace {

UINT windowsModifiers(unsigned modifiers) {
    return (modifiers & AltModifier ? MOD_ALT : 0u) |
           (modifiers & ControlModifier ? MOD_CONTROL : 0u) |
           (modifiers & ShiftModifier ? MOD_SHIFT : 0u) | MOD_NOREPEAT;
}

// The virtual-key code: VK_F1 onwards for the function keys; a letter's or a
// digit's code is its ASCII capital or digit.
UINT virtualKey(Key key) {
    const int code = static_cast<int>(key);
    if (code >= static_cast<int>(Key::F1))
        return VK_F1 + static_cast<UINT>(code - static_cast<int>(Key::F1));
    return static_cast<UINT>(code);
}

HWND windowHandle(const QWidget& window) {
    return reinterpret_cast<HWND>(window.winId());
}

class WindowsHotKeyFilter : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "windows_generic_MSG")
            return false;
        const auto* windowsMessage = static_cast<const MSG*>(message);
        if (windowsMessage->message != WM_HOTKEY)
            return false;
        dropReleased();
        for (const HotKeyEntry& entry : hotKeys()) {
            if (entry.systemGrab != 0 && entry.systemGrab == windowsMessage->wParam)
                return runMatching(entry.modifiers, qtKey(entry.key));
        }
        return false;
    }
};

} // namespace

unsigned grabSystemHotKey(QWidget& window, unsigned modifiers, Key key) {
    // Ids of a program's own hot keys lie in 0x0001..0xBFFF; one per
    // definition, never reused while the program runs.
    static unsigned nextIdentifier = 1;
    if (nextIdentifier > 0xBFFF)
        return 0;
    const unsigned identifier = nextIdentifier;
    if (!::RegisterHotKey(windowHandle(window), static_cast<int>(identifier),
                          windowsModifiers(modifiers), virtualKey(key)))
        return 0;
    ++nextIdentifier;
    return identifier;
}

void releaseSystemHotKey(const HotKeyEntry& entry) {
    // A window that is gone has taken its hot keys with it.
    if (entry.systemGrab != 0 && entry.window)
        ::UnregisterHotKey(windowHandle(*entry.window), static_cast<int>(entry.systemGrab));
}

void installSystemHotKeyFilter() {
    qApp->installNativeEventFilter(new WindowsHotKeyFilter);
}

} // namespace zolvaro::detail
