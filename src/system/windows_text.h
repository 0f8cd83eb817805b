// Texts between the narrow forms of the system and office code and the wide
// Win32 API.
//
// The texts handed to a child process and looked up in its environment are
// UTF-8 (the file system's encoding on Linux), the Win32 API speaks UTF-16.
// Only the Windows forms of the system and office code include this header.
#pragma once

#include <string>
#include <string_view>
#include <windows.h>

namespace zolvaro::detail {

// The UTF-16 form of a UTF-8 text; a malformed byte becomes U+FFFD.
inline std::wstring wideText(std::string_view utf8) {
    if (utf8.empty())
        return {};
    const int length =
        ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(),
                          length);
    return wide;
}

// The UTF-8 form of a UTF-16 text; a lone surrogate becomes U+FFFD.
inline std::string utf8Text(std::wstring_view wide) {
    if (wide.empty())
        return {};
    const int length = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                             nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(length), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(),
                          length, nullptr, nullptr);
    return utf8;
}

// The value of an environment variable of this process, read through the wide
// API; empty when it is not set.
inline std::wstring environmentVariableValue(const wchar_t* name) {
    std::wstring value(256, L'\0');
    for (;;) {
        const DWORD length =
            ::GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size()));
        if (length < value.size()) {
            value.resize(length); // 0 when missing
            return value;
        }
        value.resize(length); // the size it needs, with the terminating null
    }
}

} // namespace zolvaro::detail
