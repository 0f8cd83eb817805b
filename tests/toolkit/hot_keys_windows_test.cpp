// Hot keys on Windows: a hot key is registered with the system while no
// window of ours is in front, so another program cannot take its key, and a
// key press that the system turns into WM_HOTKEY (or that reaches our window
// in front) runs its action; a released window gives its key back.
#include "toolkit/fixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <windows.h>

namespace zolvaro {
namespace {

using WindowsHotKeys = WindowTest;

// Whether the system lets another registration have Ctrl+Alt+F9.
bool systemWouldGiveAway() {
    if (!::RegisterHotKey(nullptr, 0xBFFF, MOD_CONTROL | MOD_ALT, VK_F9))
        return false;
    ::UnregisterHotKey(nullptr, 0xBFFF);
    return true;
}

// Types Ctrl+Alt+F9 through the system's input queue.
void typeControlAltF9() {
    INPUT inputs[6] = {};
    const WORD keys[3] = {VK_CONTROL, VK_MENU, VK_F9};
    for (int at = 0; at < 3; ++at) {
        inputs[at].type = inputs[5 - at].type = INPUT_KEYBOARD;
        inputs[at].ki.wVk = inputs[5 - at].ki.wVk = keys[at];
        inputs[5 - at].ki.dwFlags = KEYEVENTF_KEYUP;
    }
    ::SendInput(6, inputs, sizeof(INPUT));
}

// The system registers a hot key on a real window (an HWND), which only the
// "windows" platform makes; offscreen windows have none. Under Wine the
// windows platform wants a display: run the program with QT_QPA_PLATFORM=windows
// under Xvfb.
TEST_F(WindowsHotKeys, TheKeyIsTakenFromTheSystemAndItsPressRunsTheAction) {
    defineMainWindow(); // makes the application, and with it the platform
    if (QGuiApplication::platformName() != "windows")
        GTEST_SKIP() << "needs the windows platform, not "
                     << QGuiApplication::platformName().toStdString();
    int runs = 0;
    ASSERT_TRUE(systemWouldGiveAway());
    defineHotKey("WinTest", ControlModifier | AltModifier, Key::F9, [&runs] { ++runs; });
    EXPECT_FALSE(systemWouldGiveAway()) << "registered while no window of ours is in front";
    showMainWindow();
    QApplication::processEvents(QEventLoop::AllEvents, 200);
    const HWND front = ::GetForegroundWindow();
    const bool oursInFront = front != nullptr && ::GetPropW(front, L"Zolvaro.Window") != nullptr;
    EXPECT_EQ(systemWouldGiveAway(), oursInFront)
        << "given back while a window of ours is in front, where the key reaches it";

    typeControlAltF9();
    QElapsedTimer waited;
    waited.start();
    while (runs == 0 && waited.elapsed() < 3000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(runs, 1) << "WM_HOTKEY or the window's shortcut ran the action once";

    testing::releaseAllWindows();
    EXPECT_TRUE(systemWouldGiveAway()) << "given back with the window";
}

} // namespace
} // namespace zolvaro
