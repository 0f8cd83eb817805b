// Environment variables of a test process on Windows: set through the wide
// C runtime call, which changes both what getenv reads and what children get;
// and the fonts of the offscreen platform, with a warning when the system has
// none to give.
#include "support/environment.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <windows.h>

namespace zolvaro::testing {
namespace {

std::wstring wide(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end())).native();
}

// Whether `folder` holds any TrueType file (a Wine prefix leaves its Fonts
// folder empty).
bool holdsFontFiles(const std::filesystem::path& folder) {
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::wstring extension = entry->path().extension().native();
        if (extension == L".ttf" || extension == L".TTF")
            return true;
    }
    return false;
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
    const std::filesystem::path fontFolder = std::filesystem::path(folder) / L"Fonts";
    const std::u8string fonts = fontFolder.u8string();
    setEnvironmentVariable("QT_QPA_FONTDIR", std::string(fonts.begin(), fonts.end()),
                           Overwrite::No);
    if (!holdsFontFiles(fontFolder))
        std::fprintf(stderr,
                     "No font files in %s: text is measured in a stand-in face, and "
                     "window tests that measure it fail (scripts/test links the "
                     "Liberation fonts there)\n",
                     reinterpret_cast<const char*>(fonts.c_str()));
}

int exitCodeOfSystemCall(int status) {
    return status;
}

const char* homeFolderVariable() {
    return "USERPROFILE";
}

} // namespace zolvaro::testing
