// Environment variables of a test process on Windows: set through the wide
// C runtime call, which changes both what getenv reads and what children get;
// and the fonts of the offscreen platform.
#include "support/environment.h"

#include <cstdlib>
#include <filesystem>
#include <windows.h>

namespace zolvaro::testing {
namespace {

std::wstring wide(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end())).native();
}

} // namespace

void setEnvironmentVariable(const std::string& name, const std::string& value,
                            Overwrite overwrite) {
    if (overwrite == Overwrite::No && std::getenv(name.c_str()) != nullptr)
        return;
    ::_wputenv_s(wide(name).c_str(), wide(value).c_str());
}

void removeEnvironmentVariable(const std::string& name) {
    ::_wputenv_s(wide(name).c_str(), L"");
}

void useTheSystemFontsOffscreen() {
    wchar_t folder[MAX_PATH];
    const UINT length = ::GetWindowsDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return;
    const std::u8string fonts = (std::filesystem::path(folder) / L"Fonts").u8string();
    setEnvironmentVariable("QT_QPA_FONTDIR", std::string(fonts.begin(), fonts.end()),
                           Overwrite::No);
}

int exitCodeOfSystemCall(int status) {
    return status;
}

const char* homeFolderVariable() {
    return "USERPROFILE";
}

} // namespace zolvaro::testing
