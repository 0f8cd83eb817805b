// The LibreOffice adapter on Windows against the probe standing in for
// soffice.exe: where the program is looked for, and a whole conversion with
// Cyrillic paths (the file URL of the profile with its drive, the paths
// handed over as the suite's UTF-16, TMP and TEMP inside the private folder,
// which is gone afterwards).
#include "markup/file_system_path.h"
#include "office/office_conversion.h"
#include "support/windows_test_support.h"

#include <gtest/gtest.h>

namespace zolvaro {
namespace {

namespace fs = std::filesystem;
using testing::probeProgram;
using testing::readWholeFile;
using testing::reportItems;
using testing::ScopedEnvironmentVariable;
using testing::utf8Path;
using testing::WindowsScratchFolder;

TEST(WindowsLibreOfficeAdapter, ConvertsAPrivateCopyWithAPrivateProfileAndTemporaryFolder) {
    WindowsScratchFolder scratch;
    // Used as TMP below, so the private folder is made under a name with Cyrillic letters, a space
    // and a percent sign, and the profile's URL has to encode all of them.
    const fs::path temporary = scratch.path() / L"врем 1%";
    const fs::path suite = scratch.path() / L"Офис" / L"soffice.exe";
    fs::create_directories(temporary);
    fs::create_directories(suite.parent_path());
    fs::copy_file(probeProgram(), suite);
    const fs::path record = scratch.path() / "record";
    // The variables last until the end of the test and are undone before `scratch` is, because
    // locals are destroyed in reverse order.
    const ScopedEnvironmentVariable recording(L"ZOLVARO_PROBE_SUITE_RECORD", record.wstring());
    const ScopedEnvironmentVariable temporaryFolder(L"TMP", temporary.wstring());
    // The conversion below is called without settings, so this variable is what leads it to the
    // copied probe.
    const ScopedEnvironmentVariable named(L"ZOLVARO_SOFFICE", suite.wstring());
    const fs::path document = scratch.path() / L"Мой «тест» № 1 Δ.docx";
    // The temporary stream is closed at the end of this statement, so the bytes are in the file
    // before the conversion reads it.
    std::ofstream(document, std::ios::binary) << "document bytes";
    const fs::path output = scratch.path() / L"вывод 1";
    fs::create_directory(output);

    const OfficeConversionResult result =
        convertWithLibreOffice(fromFileSystemPath(document), fromFileSystemPath(output));
    EXPECT_EQ(result.status, OfficeConversionStatus::Converted) << result.suiteOutput;
    EXPECT_EQ(result.htmlPath, fromFileSystemPath(output) + "\\tw.html");
    EXPECT_TRUE(fs::is_regular_file(output / "tw.html"));

    const std::vector<std::string> items = reportItems(readWholeFile(record));
    // Seven command line arguments, then TMP, TEMP, the document's bytes and the program's path: 7
    // + 2 + 1 + 1 = 11.
    ASSERT_EQ(items.size(), 11u);
    const std::u8string generic = scratch.path().generic_u8string();
    ASSERT_EQ(generic.substr(1, 2), u8":/");
    const std::string profilePrefix = "-env:UserInstallation=file:///" +
                                      std::string(generic.begin(), generic.end()) +
                                      "/%D0%B2%D1%80%D0%B5%D0%BC%201%25/zolvaro-";
    EXPECT_EQ(items[0].substr(0, profilePrefix.size()), profilePrefix) << items[0];
    EXPECT_EQ(items[1], "--headless");
    EXPECT_EQ(items[2], "--convert-to");
    EXPECT_EQ(items[3], "html:HTML (StarWriter):NoLineLimit");
    EXPECT_EQ(items[4], "--outdir");
    EXPECT_EQ(items[5], utf8Path(output));
    // The record holds UTF-8 in plain chars. Going through u8string makes the path decode it as
    // UTF-8; a plain string would be read in the system's code page and the Cyrillic would be
    // lost.
    const fs::path copy(std::u8string(items[6].begin(), items[6].end()));
    EXPECT_EQ(copy.filename(), "tw.docx");
    // One step up from the copy is the private folder, two steps up is the folder named by TMP.
    EXPECT_EQ(copy.parent_path().parent_path(), temporary) << "the copy is in the private folder";
    EXPECT_EQ(items[7], "TMP=" + utf8Path(copy.parent_path() / "tmp"));
    EXPECT_EQ(items[8], "TEMP=" + utf8Path(copy.parent_path() / "tmp"));
    EXPECT_EQ(items[9], "document bytes");
    EXPECT_EQ(items[10], "program=" + utf8Path(suite));
    EXPECT_TRUE(fs::is_empty(temporary)) << "the private folder is gone";
}

// The program that the last conversion started, as the probe recorded it.
fs::path startedProgram(const fs::path& record) {
    const std::vector<std::string> items = reportItems(readWholeFile(record));
    // Anything but a closing "program=" item gives an empty path, which equals neither expected
    // program, so the comparison fails instead of reading a wrong item. The prefix is 8 characters
    // long, hence substr(8).
    if (items.empty() || !items.back().starts_with("program="))
        return {};
    const std::string path = items.back().substr(8);
    return fs::path(std::u8string(path.begin(), path.end()));
}

TEST(WindowsLibreOfficeAdapter, WithoutANameTheSuiteIsLookedForInProgramFilesThenOnThePath) {
    const wchar_t* const appPaths =
        L"Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\soffice.exe";
    // The test cannot redirect the registry as it does the variables, so a registration for the
    // computer or for the user would decide the search before the folders below are tried.
    for (const HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
        HKEY key = nullptr;
        if (::RegOpenKeyExW(root, appPaths, 0, KEY_READ, &key) == ERROR_SUCCESS) {
            ::RegCloseKey(key);
            GTEST_SKIP() << "LibreOffice is installed here; the registry names it first";
        }
    }
    WindowsScratchFolder scratch;
    const fs::path installed =
        scratch.path() / "Program Files" / "LibreOffice" / "program" / "soffice.exe";
    const fs::path onPath = scratch.path() / "bin" / "soffice.exe";
    fs::create_directories(installed.parent_path());
    fs::create_directories(onPath.parent_path());
    fs::copy_file(probeProgram(), installed);
    // Both programs are the same probe, so only the recorded path can show which of them was
    // started.
    fs::copy_file(probeProgram(), onPath);
    const fs::path record = scratch.path() / "record";
    const ScopedEnvironmentVariable recording(L"ZOLVARO_PROBE_SUITE_RECORD", record.wstring());
    const ScopedEnvironmentVariable unnamed(L"ZOLVARO_SOFFICE", std::nullopt);
    const ScopedEnvironmentVariable programFiles(L"ProgramFiles",
                                                 (scratch.path() / "Program Files").wstring());
    // The computer's own 32-bit folder is taken out of the search, and PATH below is replaced, not
    // extended, so that a real suite cannot be found in the last step.
    const ScopedEnvironmentVariable programFiles32(L"ProgramFiles(x86)", std::nullopt);
    const ScopedEnvironmentVariable path(L"PATH", onPath.parent_path().wstring());
    std::ofstream(scratch.path() / "a.odt") << "x";
    const std::string document = fromFileSystemPath(scratch.path() / "a.odt");
    const std::string output = fromFileSystemPath(scratch.path());

    EXPECT_EQ(convertWithLibreOffice(document, output).status, OfficeConversionStatus::Converted);
    EXPECT_EQ(startedProgram(record), installed);
    // Each removal takes away the place that won, so the next conversion shows the second choice
    // and then the failure. Windows refuses to delete a running program, so this also needs the
    // conversion to have waited for the probe's end.
    fs::remove(installed);
    EXPECT_EQ(convertWithLibreOffice(document, output).status, OfficeConversionStatus::Converted);
    EXPECT_EQ(startedProgram(record), onPath);
    fs::remove(onPath);
    // The output folder still holds the earlier conversions' result, which must not turn a missing
    // program into success.
    EXPECT_EQ(convertWithLibreOffice(document, output).status,
              OfficeConversionStatus::SuiteUnavailable);
}

} // namespace
} // namespace zolvaro
