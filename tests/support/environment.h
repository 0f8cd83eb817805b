// What tests change in their own process's surroundings, the same way on
// every system: environment variables and fresh directories.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace zolvaro::testing {

// Sets the variable `name` to `value` (UTF-8) for this process and the
// children it starts; `Overwrite::No` keeps a value that is already set.
enum class Overwrite { Yes, No };
void setEnvironmentVariable(const std::string& name, const std::string& value,
                            Overwrite overwrite = Overwrite::Yes);
// Removes the variable `name` from this process's environment.
void removeEnvironmentVariable(const std::string& name);

// Lets the offscreen platform draw with the system's fonts: on POSIX it asks
// fontconfig itself; on Windows it reads a folder of font files, which is
// pointed at the system's Fonts folder here (QT_QPA_FONTDIR, unless set).
void useTheSystemFontsOffscreen();

// The variable that names the user's own folder: HOME, USERPROFILE on
// Windows.
const char* homeFolderVariable();

// The exit code of a program run by std::system, from the status it returns;
// -1 when the program did not end by itself.
int exitCodeOfSystemCall(int status);

// A new, empty directory inside `parent`, named `prefix` and a random
// suffix; throws std::runtime_error when none can be made.
std::filesystem::path makeUniqueDirectory(const std::filesystem::path& parent,
                                          std::string_view prefix);

} // namespace zolvaro::testing
