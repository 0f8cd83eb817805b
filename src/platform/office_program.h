// Where each system keeps LibreOffice and how the suite is told where its
// temporary files go. Used by office_conversion.cpp only; the forms are in
// office_program_posix.cpp and office_program_windows.cpp, which also give
// each system's isMicrosoftWordRegistered (office_conversion.h).
#pragma once

#include "platform/office_conversion.h"

#include <filesystem>
#include <string>
#include <vector>

namespace zolvaro::detail {

// The program to start, found as findExecutableProgram finds it; empty when
// there is none. The setting comes first and then ZOLVARO_SOFFICE (either,
// when given, is the only place looked at). Without them: on POSIX "soffice"
// on $PATH; on Windows the registry's App Paths entry for soffice.exe (the
// machine's, then the user's), then "LibreOffice\program\soffice.exe" in
// %ProgramFiles% and %ProgramFiles(x86)%, then "soffice.exe" on %PATH%.
std::filesystem::path libreOfficeProgram(const LibreOfficeSettings& settings);

// The environment changes ("NAME=value", file-system encoding) that send the
// suite's own temporary files into `directory`.
std::vector<std::string> suiteTemporaryEnvironment(const std::filesystem::path& directory);

// The text of a path in the file system's encoding, as child_process.h takes it.
inline std::string fileSystemText(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

} // namespace zolvaro::detail
