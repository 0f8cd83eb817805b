// The Windows program as Windows sees it, read back through the Win32 calls
// that Explorer, the loader and the terminal server use: Zolvaro.exe and a
// test packed from it by the creator's packer are window programs (no
// console), aware of terminal servers, with the program's icon, the version
// block of the project's version and a manifest that declares per-monitor
// DPI awareness and the supported Windows versions. A test started with its
// standard error redirected writes the toolkit's messages there; started
// with no standard handles at all, it ends the same way.
#include "creator/build/executable_packaging.h"
#include "creator/build/recording_front_end.h"
#include "runner/test_executable.h"
#include "storage/resource_store.h"
#include "support/environment.h"
#include "support/scratch_directory.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <windows.h>
// These need windows.h before them.
#include <imagehlp.h>
#include <shellapi.h>

namespace zolvaro {
namespace {

namespace fs = std::filesystem;
using testing::ScratchDirectory;

std::wstring wide(const std::string& utf8) {
    return fs::path(std::u8string(utf8.begin(), utf8.end())).native();
}

// The master beside this test program and a test the packer made from it.
class WindowsProgram : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directory(scratch.path() / "READYTEST");
        fs::create_directory(scratch.path() / "tw");
        testing::writeWholeFile(scratch.folder("READYTEST") + "imgtest", "bundle bytes");
        const PackagingPlaces places{testing::builtProgramPath(), "C:\\Tests\\Physics.doc",
                                     scratch.folder("READYTEST"), scratch.folder("tw")};
        testing::RecordingFrontEnd frontEnd;
        const PackagingResult packed =
            CREATEEXE(places, testing::sampleTaggedText(), "{\\rtf1 [FIO]}", frontEnd);
        ASSERT_EQ(packed.outcome, PackagingOutcome::Packed);
        test = packed.executablePath;
    }

    // Both programs, named for the messages.
    std::vector<std::pair<const char*, std::string>> programs() const {
        return {{"Zolvaro.exe", testing::builtProgramPath()}, {"Physics.exe", test}};
    }

    ScratchDirectory scratch;
    std::string test;
};

TEST_F(WindowsProgram, IsAWindowProgramAwareOfTerminalServers) {
    for (const auto& [name, path] : programs()) {
        LOADED_IMAGE image{};
        std::string mutablePath = path;
        ASSERT_TRUE(::MapAndLoad(mutablePath.data(), nullptr, &image, FALSE, TRUE)) << name;
        EXPECT_EQ(image.FileHeader->OptionalHeader.Subsystem, IMAGE_SUBSYSTEM_WINDOWS_GUI) << name;
        EXPECT_TRUE(image.FileHeader->OptionalHeader.DllCharacteristics &
                    IMAGE_DLLCHARACTERISTICS_TERMINAL_SERVER_AWARE)
            << name;
        ::UnMapAndLoad(&image);
    }
}

// A text of the version block under the Russian translation, or "missing".
std::wstring versionText(const std::vector<char>& block, const wchar_t* field) {
    void* value = nullptr;
    UINT length = 0;
    const std::wstring query = std::wstring(L"\\StringFileInfo\\041904E3\\") + field;
    if (!::VerQueryValueW(block.data(), query.c_str(), &value, &length) || length == 0)
        return L"missing";
    return std::wstring(static_cast<const wchar_t*>(value)).substr(0, length - 1);
}

TEST_F(WindowsProgram, CarriesTheVersionOfTheProject) {
    // "2.0" is 2.0.0.0: the numbers the project's version leaves out are 0.
    unsigned major = 0, minor = 0, patch = 0;
    ASSERT_GE(std::sscanf(ZOLVARO_VERSION, "%u.%u.%u", &major, &minor, &patch), 2);
    const std::wstring version = wide(ZOLVARO_VERSION);
    for (const auto& [name, path] : programs()) {
        SCOPED_TRACE(name);
        DWORD ignored = 0;
        const DWORD size = ::GetFileVersionInfoSizeW(wide(path).c_str(), &ignored);
        ASSERT_GT(size, 0u);
        std::vector<char> block(size);
        ASSERT_TRUE(::GetFileVersionInfoW(wide(path).c_str(), 0, size, block.data()));
        VS_FIXEDFILEINFO* fixed = nullptr;
        UINT length = 0;
        ASSERT_TRUE(
            ::VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
        EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
        for (const DWORD high : {fixed->dwFileVersionMS, fixed->dwProductVersionMS})
            EXPECT_EQ(high, MAKELONG(minor, major));
        for (const DWORD low : {fixed->dwFileVersionLS, fixed->dwProductVersionLS})
            EXPECT_EQ(low, MAKELONG(0, patch));
        EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));

        WORD* translation = nullptr;
        ASSERT_TRUE(::VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation",
                                     reinterpret_cast<void**>(&translation), &length));
        ASSERT_GE(length, 4u);
        EXPECT_EQ(translation[0], 0x0419); // Russian
        EXPECT_EQ(translation[1], 1251);
        EXPECT_EQ(versionText(block, L"ProductVersion"), version);
        EXPECT_EQ(versionText(block, L"FileVersion"), version);
        EXPECT_EQ(versionText(block, L"ProductName"), L"Zolvaro");
        EXPECT_EQ(versionText(block, L"OriginalFilename"), L"Zolvaro.exe");
        EXPECT_NE(
            versionText(block, L"FileDescription").find(L"\u0442\u0435\u0441\u0442\u043e\u0432"),
            std::wstring::npos); // "тестов"
    }
}

TEST_F(WindowsProgram, ShowsTheProgramIconAtEverySize) {
    for (const auto& [name, path] : programs()) {
        SCOPED_TRACE(name);
        EXPECT_EQ(::ExtractIconExW(wide(path).c_str(), -1, nullptr, nullptr, 0), 1u);
        HMODULE module = ::LoadLibraryExW(wide(path).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(module, nullptr);
        // The shell asks for the size it draws; each comes from its own image,
        // the blue of the drawing in its upper left part.
        for (const int size : {16, 32, 48, 256}) {
            HICON icon = static_cast<HICON>(
                ::LoadImageW(module, MAKEINTRESOURCEW(1), IMAGE_ICON, size, size, 0));
            ASSERT_NE(icon, nullptr) << size;
            ICONINFO info{};
            ASSERT_TRUE(::GetIconInfo(icon, &info)) << size;
            BITMAP colour{};
            ASSERT_NE(::GetObjectW(info.hbmColor, sizeof colour, &colour), 0) << size;
            EXPECT_EQ(colour.bmWidth, size);
            EXPECT_EQ(colour.bmHeight, size);
            HDC drawing = ::CreateCompatibleDC(nullptr);
            HGDIOBJ previous = ::SelectObject(drawing, info.hbmColor);
            EXPECT_EQ(::GetPixel(drawing, size / 8, size / 4), RGB(54, 102, 187)) << size;
            ::SelectObject(drawing, previous);
            ::DeleteDC(drawing);
            ::DeleteObject(info.hbmColor);
            ::DeleteObject(info.hbmMask);
            ::DestroyIcon(icon);
        }
        ::FreeLibrary(module);
    }
}

TEST_F(WindowsProgram, ItsManifestDeclaresDpiAwarenessAndTheWindowsVersions) {
    // Windows 10 and 11, 8.1, 8 and 7.
    const GUID supported[] = {
        {0x8e0f7a12, 0xbfb3, 0x4fe8, {0xb9, 0xa5, 0x48, 0xfd, 0x50, 0xa1, 0x5a, 0x9a}},
        {0x1f676c76, 0x80e1, 0x4239, {0x95, 0xbb, 0x83, 0xd0, 0xf6, 0xd0, 0xda, 0x78}},
        {0x4a2f28e3, 0x53b9, 0x4441, {0xba, 0x9c, 0xd6, 0x9d, 0x4a, 0x4a, 0x6e, 0x38}},
        {0x35138b9a, 0x5d96, 0x4fbd, {0x8e, 0x2d, 0xa2, 0x44, 0x02, 0x25, 0xf9, 0x3a}},
    };
    for (const auto& [name, path] : programs()) {
        SCOPED_TRACE(name);
        const std::wstring source = wide(path);
        ACTCTXW request{};
        request.cbSize = sizeof request;
        request.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
        request.lpSource = source.c_str();
        request.lpResourceName = MAKEINTRESOURCEW(1);
        HANDLE context = ::CreateActCtxW(&request);
        ASSERT_NE(context, INVALID_HANDLE_VALUE) << ::GetLastError();

        wchar_t value[64] = {};
        SIZE_T written = 0;
        ASSERT_TRUE(::QueryActCtxSettingsW(0, context,
                                           L"http://schemas.microsoft.com/SMI/2016/WindowsSettings",
                                           L"dpiAwareness", value, 64, &written));
        EXPECT_EQ(std::wstring(value), L"PerMonitorV2, PerMonitor");
        ASSERT_TRUE(::QueryActCtxSettingsW(0, context,
                                           L"http://schemas.microsoft.com/SMI/2005/WindowsSettings",
                                           L"dpiAware", value, 64, &written));
        EXPECT_EQ(std::wstring(value), L"true/pm");

        std::vector<char> buffer(1024);
        SIZE_T needed = 0;
        ASSERT_TRUE(::QueryActCtxW(0, context, nullptr, CompatibilityInformationInActivationContext,
                                   buffer.data(), buffer.size(), &needed));
        // The elements as Windows 10 lays them out (with the highest version
        // tested), not as the older header here declares them.
        struct Element {
            GUID id;
            ACTCTX_COMPATIBILITY_ELEMENT_TYPE type;
            ULONGLONG maxVersionTested;
        };
        DWORD count = 0;
        std::memcpy(&count, buffer.data(), sizeof count);
        // The count, padded to the elements' alignment, and the elements.
        const std::size_t first = std::max(sizeof count, alignof(Element));
        ASSERT_EQ(needed, first + count * sizeof(Element));
        std::vector<GUID> declared;
        for (DWORD i = 0; i < count; ++i) {
            Element element;
            std::memcpy(&element, buffer.data() + first + i * sizeof element, sizeof element);
            if (element.type == ACTCTX_COMPATIBILITY_ELEMENT_TYPE_OS)
                declared.push_back(element.id);
        }
        ASSERT_EQ(declared.size(), std::size(supported));
        for (const GUID& system : supported)
            EXPECT_NE(std::find(declared.begin(), declared.end(), system), declared.end());
        ::ReleaseActCtx(context);
    }
}

// Starts `program` with the toolkit's platform set to one that does not
// exist, so that it stops before any window with a fatal message, and waits
// for its end; its exit code. `error` is its standard error, or null for a
// start with no standard handles, as Explorer starts a window program.
DWORD startWithoutAPlatform(const std::string& program, HANDLE error) {
    testing::setEnvironmentVariable("QT_QPA_PLATFORM", "none-such");
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdError = error;
    PROCESS_INFORMATION process{};
    std::wstring commandLine = L"\"" + wide(program) + L"\"";
    const BOOL started =
        ::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, error != nullptr, 0,
                         nullptr, nullptr, &startup, &process);
    testing::setEnvironmentVariable("QT_QPA_PLATFORM", "offscreen");
    if (!started)
        return 0xFFFFFFFF;
    DWORD code = 0xFFFFFFFF;
    if (::WaitForSingleObject(process.hProcess, 120000) == WAIT_OBJECT_0)
        ::GetExitCodeProcess(process.hProcess, &code);
    else
        ::TerminateProcess(process.hProcess, 1);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return code;
}

TEST_F(WindowsProgram, TheToolkitsMessagesGoToTheStandardErrorItWasGivenOrNowhere) {
    const std::string log = scratch.file("error.log");
    SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
    HANDLE file = ::CreateFileW(wide(log).c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inheritable,
                                CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    const DWORD redirected = startWithoutAPlatform(test, file);
    ::CloseHandle(file);
    const DWORD nowhere = startWithoutAPlatform(test, nullptr);
    EXPECT_NE(redirected, 0u);
    EXPECT_NE(redirected, 0xFFFFFFFFu);
    EXPECT_EQ(nowhere, redirected);
    EXPECT_NE(testing::readWholeFile(log).find("none-such"), std::string::npos)
        << testing::readWholeFile(log);
}

} // namespace
} // namespace zolvaro
