// Where the Windows program's toolkit warnings go; see internal.h. Qt sends
// them to the debugger's output whenever the process has no console, even
// when its standard error is a file; a window program never has one, so the
// file or pipe its starter gave it is named to Qt explicitly.
#include "toolkit/internal.h"

#include <QtGlobal>
#include <windows.h>

namespace zolvaro::detail {

void chooseDiagnosticOutput() {
    const HANDLE error = ::GetStdHandle(STD_ERROR_HANDLE);
    if (error == nullptr || error == INVALID_HANDLE_VALUE || ::GetConsoleWindow() != nullptr)
        return;
    const DWORD type = ::GetFileType(error);
    if (type == FILE_TYPE_DISK || type == FILE_TYPE_PIPE)
        qputenv("QT_FORCE_STDERR_LOGGING", "1");
}

} // namespace zolvaro::detail
