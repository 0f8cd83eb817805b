// The process-wide names that both roles share, and the role decision.
//
// MAIN fills one ProcessState at start-up (processState()) and nothing else
// owns these names; the creator and the runner read them and set CTITAPP's
// companions of their own in their own state. Paths are Windows-1251 texts;
// PATHAPP and PATHTMP end with the separator.
#pragma once

#include "zolvaro_version.h"

#include <string>
#include <string_view>

namespace zolvaro {

// The product's display name: the title of every message window.
inline constexpr std::string_view productName = "Zolvaro-QX";

struct ProcessState {
    std::string FILESTARTFULL; // full path of the running executable
    std::string PATHAPP;       // its directory, with the separator at the end
    std::string PATHTMP;       // this process's private scratch directory, same form
    std::string FILESTART;     // the executable's file name: decides the role
    std::string CNAMEAPP{productName};
    std::string CVER = ZOLVARO_VERSION; // the project's version, "2.0"
    // The address of the creator window's link: the manual, as prepareCreator
    // finds it (or where an installation puts it).
    std::string CWWW;
    std::string CTITAPP; // title of the role's main window
};

// The one instance, filled in by MAIN.
ProcessState& processState();

enum class Role { Creator, Runner };

// The master executable is any file whose name begins with "Zolvaro.exe",
// letter case matching; every other name runs the test inside the file.
Role roleForFileName(std::string_view FILESTART);

// The main window's title for a role: "Zolvaro-QX" for the creator,
// "Zolvaro-QX (" + the file name up to its last "." + ")" for the runner (the
// whole name is dropped when it has no ".").
std::string mainWindowTitle(Role role, std::string_view FILESTART);

// FILESTARTFULL, PATHAPP and FILESTART from the executable's full path. The
// directory part ends at the last "/" (or "\").
void setExecutablePaths(ProcessState& state, std::string_view fullPath);

} // namespace zolvaro
