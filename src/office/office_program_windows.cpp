// LibreOffice's place and temporary folder on Windows, and whether Microsoft
// Word is registered; see office_program.h and office_conversion.h.
#include "markup/file_system_path.h"
#include "office/child_process.h"
#include "office/office_program.h"
#include "system/windows_text.h"

#include <windows.h>

namespace zolvaro::detail {

namespace {

namespace fs = std::filesystem;

// The default value of the App Paths key of soffice.exe under `root`, in
// either registry view, quotes taken off; empty when there is none.
fs::path registeredProgram(HKEY root) {
    const wchar_t* const key =
        L"Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\soffice.exe";
    for (const DWORD view : {RRF_SUBKEY_WOW6464KEY, RRF_SUBKEY_WOW6432KEY}) {
        // RRF_RT_REG_SZ also takes a REG_EXPAND_SZ value, expanded.
        const DWORD flags = RRF_RT_REG_SZ | view;
        DWORD size = 0;
        if (::RegGetValueW(root, key, nullptr, flags, nullptr, nullptr, &size) != ERROR_SUCCESS)
            continue;
        std::wstring value(size / sizeof(wchar_t) + 1, L'\0');
        size = static_cast<DWORD>(value.size() * sizeof(wchar_t));
        if (::RegGetValueW(root, key, nullptr, flags, nullptr, value.data(), &size) !=
            ERROR_SUCCESS)
            continue;
        value.resize(std::wcslen(value.c_str()));
        std::erase(value, L'"');
        if (!value.empty())
            return value;
    }
    return {};
}

// "LibreOffice\program\soffice.exe" in the folder an environment variable
// names; empty when it is not set.
fs::path installedProgram(const wchar_t* folderVariable) {
    const std::wstring folder = environmentVariableValue(folderVariable);
    if (folder.empty())
        return {};
    return fs::path(folder) / L"LibreOffice" / L"program" / L"soffice.exe";
}

} // namespace

fs::path libreOfficeProgram(const LibreOfficeSettings& settings) {
    if (!settings.program.empty())
        return findExecutableProgram(fileSystemText(toFileSystemPath(settings.program)));
    const std::wstring fromEnvironment = environmentVariableValue(L"ZOLVARO_SOFFICE");
    if (!fromEnvironment.empty())
        return findExecutableProgram(utf8Text(fromEnvironment));
    const fs::path candidates[] = {
        registeredProgram(HKEY_LOCAL_MACHINE), registeredProgram(HKEY_CURRENT_USER),
        installedProgram(L"ProgramFiles"), installedProgram(L"ProgramFiles(x86)")};
    for (const fs::path& candidate : candidates) {
        if (!candidate.empty()) {
            if (fs::path found = findExecutableProgram(fileSystemText(candidate)); !found.empty())
                return found;
        }
    }
    return findExecutableProgram("soffice.exe");
}

// The suite takes its temporary folder from TMP, then TEMP (GetTempPathW).
std::vector<std::string> suiteTemporaryEnvironment(const fs::path& directory) {
    const std::string folder = fileSystemText(directory);
    return {"TMP=" + folder, "TEMP=" + folder};
}

} // namespace zolvaro::detail

namespace zolvaro {

bool isMicrosoftWordRegistered() {
    HKEY key = nullptr;
    if (::RegOpenKeyExW(HKEY_CLASSES_ROOT, L"Word.Application\\CLSID", 0, KEY_READ, &key) !=
        ERROR_SUCCESS)
        return false;
    ::RegCloseKey(key);
    return true;
}

} // namespace zolvaro
