// Hot keys on Windows: each is registered with RegisterHotKey on its window,
// so that it acts while another program has the keyboard; the system then
// posts WM_HOTKEY to the window, which a native event filter turns into the
// hot key's action. A key another program has registered is refused.
//
// The registration serves only while no window of ours is in the
// foreground: a registered key never reaches the foreground window, so with
// two of our processes running the first would take Alt+X from the test the
// pupil sees. Each of our top-level windows carries the window property
// ourWindowProperty (readable from any process); a foreground hook
// (SetWinEventHook, run by our message loop) gives every key back when the
// new foreground window carries it, and registers them again when it does
// not. The key then reaches the foreground window of ours as a plain key
// press, where the window's own shortcut runs.
#include "toolkit/hot_keys_system.h"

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

constexpr const wchar_t* ourWindowProperty = L"Zolvaro.Window";

void markOurWindow(HWND window) {
    const HWND top = ::GetAncestor(window, GA_ROOT);
    if (top != nullptr && ::GetPropW(top, ourWindowProperty) == nullptr)
        ::SetPropW(top, ourWindowProperty, reinterpret_cast<HANDLE>(1));
}

bool isOurWindow(HWND window) {
    const HWND top = window == nullptr ? nullptr : ::GetAncestor(window, GA_ROOT);
    return top != nullptr && ::GetPropW(top, ourWindowProperty) != nullptr;
}

enum class Registration { Taken, GivenBack };

// Registers or gives back one hot key on its window (a gone window has
// taken its keys with it); a refusal leaves the key to its holder.
void registerEntry(const HotKeyEntry& entry, Registration registration) {
    if (entry.systemGrab == 0 || !entry.window)
        return;
    const HWND window = windowHandle(*entry.window);
    const int identifier = static_cast<int>(entry.systemGrab);
    if (registration == Registration::Taken)
        ::RegisterHotKey(window, identifier, windowsModifiers(entry.modifiers),
                         virtualKey(entry.key));
    else
        ::UnregisterHotKey(window, identifier);
}

void CALLBACK onForegroundChange(HWINEVENTHOOK, DWORD, HWND foreground, LONG, LONG, DWORD, DWORD) {
    const Registration registration =
        isOurWindow(foreground) ? Registration::GivenBack : Registration::Taken;
    for (const HotKeyEntry& entry : hotKeys())
        registerEntry(entry, registration);
}

class WindowsHotKeyFilter : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "windows_generic_MSG")
            return false;
        const auto* windowsMessage = static_cast<const MSG*>(message);
        if (windowsMessage->message == WM_SHOWWINDOW || windowsMessage->message == WM_ACTIVATE)
            markOurWindow(windowsMessage->hwnd);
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

// The id is the key's token whether or not the system lets us have the key
// now: it is registered only while no window of ours is in the foreground,
// and tried again at each change of the foreground window.
unsigned grabSystemHotKey(QWidget& window, unsigned modifiers, Key key) {
    // Ids of a program's own hot keys lie in 0x0001..0xBFFF; one per
    // definition, never reused while the program runs.
    static unsigned nextIdentifier = 1;
    if (nextIdentifier > 0xBFFF)
        return 0;
    const unsigned identifier = nextIdentifier++;
    markOurWindow(windowHandle(window));
    if (!isOurWindow(::GetForegroundWindow()))
        ::RegisterHotKey(windowHandle(window), static_cast<int>(identifier),
                         windowsModifiers(modifiers), virtualKey(key));
    return identifier;
}

void releaseSystemHotKey(const HotKeyEntry& entry) {
    // A window that is gone has taken its hot keys with it.
    if (entry.systemGrab != 0 && entry.window)
        ::UnregisterHotKey(windowHandle(*entry.window), static_cast<int>(entry.systemGrab));
}

void installSystemHotKeyFilter() {
    qApp->installNativeEventFilter(new WindowsHotKeyFilter);
    ::SetWinEventHook(EVENT_SYSTEM_FOREGROUND, EVENT_SYSTEM_FOREGROUND, nullptr, onForegroundChange,
                      0, 0, WINEVENT_OUTOFCONTEXT);
}

} // namespace zolvaro::detail
