// Test executables for the runner's tests; see test_executable.h.
#include "runner/test_executable.h"

#include "markup/file_system_path.h"
#include "markup/initest.h"
#include "markup/windows1251.h"
#include "storage/compressed_text.h"
#include "storage/file.h"
#include "storage/image_bundle.h"
#include "storage/resource_store.h"
#include "system/process_environment.h"

#include <filesystem>
#include <system_error>

namespace zolvaro::testing {

// A test's input passes through these functions in turn: sampleTaggedText gives the questions,
// storedTestText puts the settings line before them, and makeTestExecutable compresses the result
// into a fresh copy of the program. The copy comes first because the resources are stored in the
// file at the target path. No state is kept between calls.
std::string builtProgramPath() {
    // The test programs lie beside the program, in the build tree's bin/; a
    // path of the build tree itself would name another drive under Wine once
    // a test has changed the working directory.
    const std::filesystem::path folder = toFileSystemPath(runningExecutablePath()).parent_path();
    return fromFileSystemPath(folder / "Zolvaro.exe");
}

std::string storedTestText(const SettingsFields& settings, std::string_view taggedText) {
    TestSettings fields;
    // Assigns the SettingsFields part alone; whatever else TestSettings holds keeps its initial
    // value.
    static_cast<SettingsFields&>(fields) = settings;
    return settingsLine(initestString(fields)) + std::string(taggedText);
}

bool makeTestExecutable(const std::string& path, const TestExecutable& test) {
    if (!copyFile(builtProgramPath(), path))
        return false;
    // An empty text adds no resource, so a test can ask for a copy without one. STRINGTORES
    // reports success as 0; after a failure the copy stays on disk.
    if (!test.storedText.empty() &&
        STRINGTORES(path, "TEST", "TDATA", COMPRESSTEXT(test.storedText)) != 0)
        return false;
    if (!test.protocolTemplate.empty() &&
        STRINGTORES(path, "PROT", "TDATA", COMPRESSTEXT(test.protocolTemplate)) != 0)
        return false;
    if (!test.pictures.empty()) {
        const std::string bundle = path + ".bundle";
        const bool bundled = MERGEFILE(bundle, test.pictures, MemberCoding::Stored);
        // A failed bundle counts as -1, so both failures reach the one check that follows the
        // removal of the temporary file.
        const int stored = bundled ? FILETORES(path, "IMGTEST", "IMG", bundle) : -1;
        std::error_code error;
        std::filesystem::remove(bundle, error);
        if (stored != 0)
            return false;
    }
    return true;
}

std::string sampleTaggedText(std::string_view header) {
    const std::string headerContent = header.empty() ? "Физика:6:30:0"_cp1251 : std::string(header);
    // The suffix after the last literal converts the whole run of adjacent literals; the first
    // literal stands outside it and must stay ASCII.
    return "<html><body>\r\nHEADER " + headerContent +
           " HEADER\r\n"
           "DESCR <p>Проверка знаний по физике.</p><img src=\"image001.gif\"> DESCR\r\n"
           "RESULT 90=Отлично:75=Хорошо:50=Удовлетворительно:1=Плохо RESULT\r\n"
           "QUN1 TEXT <p>Какие из чисел чётные?</p> TEXT ANSW 0101 ANSW QUN1\r\n"
           "QUN2 TEXT <p>Столица России?</p> TEXT ANSW S Москва==Moscow ANSW QUN2\r\n"
           "QUN3 TEXT <p>Сколько будет 25 / 2?</p> TEXT ANSW N 12.50 ANSW QUN3\r\n"
           "QUN4 TEXT <p>Дата?</p> TEXT ANSW D 05.03.2010 ANSW QUN4\r\n"
           "QUN5 TEXT <p>Расставьте по порядку.</p> TEXT ANSW R 3142 ANSW QUN5\r\n"
           "QUN6 TEXT <p>Первый вариант?</p> TEXT ANSW 100 ANSW "
           "HINT <p>Подумайте о первом.</p> HINT QUN6\r\n"
           "</body></html>"_cp1251;
}

} // namespace zolvaro::testing
