// Process-wide names and the role decision; see process_state.h.
#include "shell/state/process_state.h"

#include "markup/text.h"

namespace zolvaro {

// Keeps the names shared by the whole process in one object, created on first use, and derives the
// role and window title from the executable's name. setExecutablePaths splits the full path; its
// FILESTART is the form of name that roleForFileName and mainWindowTitle expect, without a
// directory.
ProcessState& processState() {
    static ProcessState state;
    return state;
}

Role roleForFileName(std::string_view FILESTART) {
    return PREFIXEQUAL(FILESTART, "Zolvaro.exe") ? Role::Creator : Role::Runner;
}

std::string mainWindowTitle(Role role, std::string_view FILESTART) {
    const std::string name(productName);
    if (role == Role::Creator)
        return name;
    // Only the last point counts: "a.b.exe" gives "a.b".
    const auto lastPoint = FILESTART.rfind('.');
    const auto testName =
        lastPoint == std::string_view::npos ? std::string_view() : FILESTART.substr(0, lastPoint);
    return name + " (" + std::string(testName) + ")";
}

void setExecutablePaths(ProcessState& state, std::string_view fullPath) {
    const auto lastSeparator = fullPath.find_last_of("/\\");
    // Without a separator the name starts at 0, which leaves PATHAPP empty.
    const std::size_t nameStart = lastSeparator == std::string_view::npos ? 0 : lastSeparator + 1;
    state.FILESTARTFULL = std::string(fullPath);
    state.PATHAPP = std::string(fullPath.substr(0, nameStart));
    state.FILESTART = std::string(fullPath.substr(nameStart));
}

} // namespace zolvaro
