// The end of the program asked by the system on Windows; see
// onTerminationRequest in toolkit.h. A console's control events arrive on a
// thread of the system's: the handler posts the action to the event loop and
// waits (at most four seconds, within the system's grace for a closing
// console) until it has run, since the process ends when the handler returns.
// The end of the user's session arrives as WM_ENDSESSION at our windows,
// where a native event filter runs the action before answering.
#include "toolkit/internal.h"
#include "toolkit/toolkit.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QMetaObject>
#include <windows.h>

namespace zolvaro {

namespace {

Action& terminationAction() {
    static Action action;
    return action;
}

// Runs the action once per ending: the session's end reaches every window.
void runRequest() {
    static bool ran = false;
    if (ran || !terminationAction())
        return;
    ran = true;
    detail::runAction("", "", terminationAction());
}

HANDLE requestDone = nullptr;

BOOL WINAPI onConsoleControl(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT)
        return FALSE;
    QMetaObject::invokeMethod(
        qApp,
        [] {
            runRequest();
            ::SetEvent(requestDone);
        },
        Qt::QueuedConnection);
    ::WaitForSingleObject(requestDone, 4000);
    return TRUE;
}

class SessionEndFilter : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "windows_generic_MSG")
            return false;
        const auto* windowsMessage = static_cast<const MSG*>(message);
        if (windowsMessage->message == WM_ENDSESSION && windowsMessage->wParam != FALSE)
            runRequest();
        return false;
    }
};

bool watchRequests() {
    static const bool watching = [] {
        requestDone = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
        if (requestDone == nullptr)
            return false;
        detail::ensureApplication();
        qApp->installNativeEventFilter(new SessionEndFilter);
        ::SetConsoleCtrlHandler(onConsoleControl, TRUE);
        return true;
    }();
    return watching;
}

} // namespace

void onTerminationRequest(Action action) {
    if (watchRequests())
        terminationAction() = std::move(action);
}

} // namespace zolvaro
