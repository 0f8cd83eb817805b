// What the Windows tests of the system and office code share: a scratch folder of the
// test's own, an environment variable set for the length of a test, and the
// probe program (child_process_probe_windows.cpp) beside the test program.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>
#include <windows.h>

namespace zolvaro::testing {

// A new folder in the system's temporary folder, removed with its content at
// the end; `name` becomes part of its name (Cyrillic is welcome).
class WindowsScratchFolder {
public:
    explicit WindowsScratchFolder(const std::wstring& name = L"zolvaro-test") {
        std::random_device random;
        path_ = std::filesystem::temp_directory_path() /
                (name + L"-" + std::to_wstring(random()) + std::to_wstring(random()));
        std::filesystem::create_directories(path_);
    }
    WindowsScratchFolder(const WindowsScratchFolder&) = delete;
    WindowsScratchFolder& operator=(const WindowsScratchFolder&) = delete;
    ~WindowsScratchFolder() {
        std::error_code error;
        std::filesystem::remove_all(path_, error);
    }

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Sets (or, with no value, removes) an environment variable of this process
// and puts back what was there before at the end.
class ScopedEnvironmentVariable {
public:
    ScopedEnvironmentVariable(std::wstring name, const std::optional<std::wstring>& value)
        : name_(std::move(name)) {
        wchar_t previous[32768];
        const DWORD length = ::GetEnvironmentVariableW(name_.c_str(), previous, 32768);
        if (length > 0 && length < 32768)
            previous_ = std::wstring(previous, length);
        ::SetEnvironmentVariableW(name_.c_str(), value ? value->c_str() : nullptr);
    }
    ScopedEnvironmentVariable(const ScopedEnvironmentVariable&) = delete;
    ScopedEnvironmentVariable& operator=(const ScopedEnvironmentVariable&) = delete;
    ~ScopedEnvironmentVariable() {
        ::SetEnvironmentVariableW(name_.c_str(), previous_ ? previous_->c_str() : nullptr);
    }

private:
    std::wstring name_;
    std::optional<std::wstring> previous_;
};

inline std::string readWholeFile(const std::filesystem::path& file) {
    std::ifstream stream(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

// The items of a probe's report, each ended by a zero byte.
inline std::vector<std::string> reportItems(const std::string& report) {
    std::vector<std::string> items;
    std::size_t start = 0;
    for (std::size_t end; (end = report.find('\0', start)) != std::string::npos; start = end + 1)
        items.push_back(report.substr(start, end - start));
    return items;
}

// The probe program, beside the running test program.
inline std::filesystem::path probeProgram() {
    wchar_t self[32768];
    const DWORD length = ::GetModuleFileNameW(nullptr, self, 32768);
    return std::filesystem::path(std::wstring(self, length)).parent_path() /
           L"child_process_probe.exe";
}

// The UTF-8 text of a path, as child_process.h takes it.
inline std::string utf8Path(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

} // namespace zolvaro::testing
