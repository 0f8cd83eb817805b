// Path conversions; see file_system_path.h.
#include "markup/file_system_path.h"

#include "markup/windows1251.h"

#include <charconv>

namespace zolvaro {

namespace {

// The character of a numeric character reference "&#NNN;" at the start of
// `text`, with the reference's length; 0 when none stands there or it names
// no character that a Windows-1251 text could not hold itself.
char32_t numericReferenceAt(std::string_view text, std::size_t& length) {
    if (text.size() < 4 || text[0] != '&' || text[1] != '#')
        return 0;
    const std::size_t end = text.find(';', 2);
    if (end == std::string_view::npos || end == 2 || end > 9)
        return 0;
    std::uint32_t value = 0;
    const auto [stop, error] = std::from_chars(text.data() + 2, text.data() + end, value);
    if (error != std::errc() || stop != text.data() + end)
        return 0;
    if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF) ||
        codePointToWindows1251(value) >= 0)
        return 0;
    length = end + 1;
    return value;
}

} // namespace

std::filesystem::path toFileSystemPath(std::string_view windows1251Path) {
    std::string utf8;
    utf8.reserve(windows1251Path.size() * 2);
    for (std::size_t at = 0; at < windows1251Path.size();) {
        std::size_t length = 0;
        if (const char32_t referenced = numericReferenceAt(windows1251Path.substr(at), length)) {
            appendUtf8(utf8, referenced);
            at += length;
        } else {
            appendUtf8(utf8,
                       windows1251ToCodePoint(static_cast<unsigned char>(windows1251Path[at])));
            ++at;
        }
    }
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string fromFileSystemPath(const std::filesystem::path& path) {
    const std::u8string utf8 = path.u8string();
    return utf8ToWindows1251(
        std::string_view(reinterpret_cast<const char*>(utf8.data()), utf8.size()),
        Unmappable::NumericCharacterReference);
}

std::string directoryText(const std::filesystem::path& directory) {
    std::string text = fromFileSystemPath(directory);
    if (!text.empty() && text.back() != '/' && text.back() != pathSeparator)
        text += pathSeparator;
    return text;
}

} // namespace zolvaro
