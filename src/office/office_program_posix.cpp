// LibreOffice's place and temporary directory on POSIX, and the absence of
// Microsoft Word there; see office_program.h and office_conversion.h.
#include "markup/file_system_path.h"
#include "office/child_process.h"
#include "office/office_program.h"

#include <cstdlib>

namespace zolvaro::detail {

std::filesystem::path libreOfficeProgram(const LibreOfficeSettings& settings) {
    if (!settings.program.empty())
        return findExecutableProgram(fileSystemText(toFileSystemPath(settings.program)));
    const char* fromEnvironment = std::getenv("ZOLVARO_SOFFICE");
    if (fromEnvironment != nullptr && *fromEnvironment != '\0')
        return findExecutableProgram(fromEnvironment);
    return findExecutableProgram("soffice");
}

std::vector<std::string> suiteTemporaryEnvironment(const std::filesystem::path& directory) {
    return {"TMPDIR=" + fileSystemText(directory)};
}

} // namespace zolvaro::detail

namespace zolvaro {

bool isMicrosoftWordRegistered() {
    return false;
}

} // namespace zolvaro
