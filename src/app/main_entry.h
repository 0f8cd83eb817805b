// MAIN: the start of the program. It claims the executable file for this
// process alone, fills the process state, makes the private scratch
// directory, makes the executable's directory the current one and runs the
// role that the file name chooses: the creator for "Zolvaro.exe" (letter case
// matching, as a prefix), the runner for any other name.
#pragma once

#include <string>

namespace zolvaro {

// The program for an executable at `executablePath` (a Windows-1251 path
// text, absolute); the runner reads its test from that file. A second start
// of the same file shows "Программа уже запущена" in the program's message
// dialog (above every window, the running copy's too) and returns at once. Returns the process's
// exit code, 0 in every case. The scratch directory is removed before it returns.
int MAIN(const std::string& executablePath);

// The program for the running executable.
int MAIN();

} // namespace zolvaro
