// A tiny program that the Windows tests of child processes start: it reports
// what it was given (its arguments as the C runtime parsed them, its
// environment, its standard input) and plays the endings a child can have.
// Everything it reports goes to standard output as UTF-8, one item after
// another, each ended by a zero byte.
//
//   probe arguments A B ...   each argument
//   probe environment         every entry of its environment block, as it is
//   probe input               the number of bytes it could read from its input
//   probe exit N              exits with N
//   probe crash               ends as an access violation would (0xC0000005)
//   probe sleep               sleeps for 30 s
//   probe grandchild          starts "probe sleep", reports its process id,
//                             then sleeps for 30 s
//
// With ZOLVARO_PROBE_SUITE_RECORD set it stands in for soffice instead: it
// writes its arguments, then "TMP=" and "TEMP=" with their values, the
// content of the document it was given (the last argument) and "program="
// with its own path into that file, and "tw.html" into the folder after
// "--outdir".
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include <windows.h>

namespace {

std::string utf8(std::wstring_view wide) {
    if (wide.empty())
        return {};
    const int length = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), nullptr, 0,
                                             nullptr, nullptr);
    std::string text(std::size_t(length), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), text.data(), length, nullptr,
                          nullptr);
    return text;
}

std::wstring variable(const wchar_t* name) {
    wchar_t value[4096];
    const DWORD length = ::GetEnvironmentVariableW(name, value, 4096);
    return length < 4096 ? std::wstring(value, length) : std::wstring();
}

void report(const std::string& item) {
    DWORD written = 0;
    const std::string ended = item + '\0';
    ::WriteFile(::GetStdHandle(STD_OUTPUT_HANDLE), ended.data(), DWORD(ended.size()), &written,
                nullptr);
}

int actAsSuite(int count, wchar_t** arguments, const std::wstring& record) {
    std::ofstream out(record.c_str(), std::ios::binary);
    std::wstring outputFolder;
    for (int at = 1; at < count; ++at) {
        out << utf8(arguments[at]) << '\0';
        if (std::wstring_view(arguments[at - 1]) == L"--outdir")
            outputFolder = arguments[at];
    }
    out << "TMP=" << utf8(variable(L"TMP")) << '\0' << "TEMP=" << utf8(variable(L"TEMP")) << '\0';
    std::ifstream document(arguments[count - 1], std::ios::binary);
    out << std::string(std::istreambuf_iterator<char>(document), {}) << '\0';
    wchar_t self[32768];
    const DWORD length = ::GetModuleFileNameW(nullptr, self, 32768);
    out << "program=" << utf8(std::wstring_view(self, length)) << '\0';
    std::ofstream((outputFolder + L"\\tw.html").c_str(), std::ios::binary) << "<html></html>";
    return 0;
}

int startGrandchild() {
    wchar_t self[32768];
    if (::GetModuleFileNameW(nullptr, self, 32768) == 0)
        return 2;
    std::wstring commandLine = L"\"" + std::wstring(self) + L"\" sleep";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (!::CreateProcessW(self, commandLine.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                          nullptr, nullptr, &startup, &started))
        return 2;
    report(std::to_string(started.dwProcessId));
    ::CloseHandle(started.hThread);
    ::CloseHandle(started.hProcess);
    ::Sleep(30000);
    return 0;
}

} // namespace

int wmain(int count, wchar_t** arguments) {
    if (const std::wstring record = variable(L"ZOLVARO_PROBE_SUITE_RECORD"); !record.empty())
        return actAsSuite(count, arguments, record);
    const std::wstring_view command = count > 1 ? arguments[1] : L"";
    if (command == L"arguments") {
        for (int at = 2; at < count; ++at)
            report(utf8(arguments[at]));
    } else if (command == L"environment") {
        wchar_t* block = ::GetEnvironmentStringsW();
        for (const wchar_t* entry = block; *entry != L'\0'; entry += wcslen(entry) + 1)
            report(utf8(entry));
        ::FreeEnvironmentStringsW(block);
    } else if (command == L"input") {
        char buffer[256];
        DWORD read = 0;
        DWORD total = 0;
        while (
            ::ReadFile(::GetStdHandle(STD_INPUT_HANDLE), buffer, sizeof buffer, &read, nullptr) &&
            read > 0)
            total += read;
        report(std::to_string(total));
    } else if (command == L"exit" && count > 2) {
        return _wtoi(arguments[2]);
    } else if (command == L"crash") {
        ::TerminateProcess(::GetCurrentProcess(), 0xC0000005u);
    } else if (command == L"sleep") {
        ::Sleep(30000);
    } else if (command == L"grandchild") {
        return startGrandchild();
    }
    return 0;
}
