// Path conversions; see file_system_path.h.
#include "markup/file_system_path.h"

#include "markup/windows1251.h"

#include <charconv>
#include <cstdint>

namespace zolvaro {

namespace {

// A byte of a file name that is no part of a well-formed UTF-8 character is
// kept as the reference to this plus the byte (U+DC80 to U+DCFF, lone
// surrogates that no well-formed name can hold).
constexpr std::uint32_t rawByteEscape = 0xDC00;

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
    const bool escapedByte = value >= rawByteEscape + 0x80 && value <= rawByteEscape + 0xFF;
    if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF && !escapedByte) ||
        codePointToWindows1251(value) >= 0)
        return 0;
    length = end + 1;
    return value;
}

// The length of the well-formed UTF-8 sequence at the start of `text`; 0
// when the first byte begins none.
std::size_t wellFormedUtf8Length(std::string_view text) {
    const auto byte = [&text](std::size_t at) { return static_cast<unsigned char>(text[at]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    unsigned char lowest = 0x80, highest = 0xBF; // bounds of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        lowest = lead == 0xE0 ? 0xA0 : 0x80;  // overlong
        highest = lead == 0xED ? 0x9F : 0xBF; // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        lowest = lead == 0xF0 ? 0x90 : 0x80;  // overlong
        highest = lead == 0xF4 ? 0x8F : 0xBF; // above U+10FFFF
    } else {
        return 0;
    }
    if (text.size() < length || byte(1) < lowest || byte(1) > highest)
        return 0;
    for (std::size_t at = 2; at < length; ++at)
        if (byte(at) < 0x80 || byte(at) > 0xBF)
            return 0;
    return length;
}

} // namespace

std::filesystem::path toFileSystemPath(std::string_view windows1251Path) {
    std::string utf8;
    utf8.reserve(windows1251Path.size() * 2);
    for (std::size_t at = 0; at < windows1251Path.size();) {
        std::size_t length = 0;
        if (const char32_t referenced = numericReferenceAt(windows1251Path.substr(at), length)) {
            if (referenced >= rawByteEscape + 0x80 && referenced <= rawByteEscape + 0xFF)
                utf8 += static_cast<char>(referenced - rawByteEscape);
            else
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
    const std::u8string name = path.u8string();
    const std::string_view utf8(reinterpret_cast<const char*>(name.data()), name.size());
    std::string text;
    text.reserve(utf8.size());
    // The well-formed runs are converted whole; each byte between them is
    // kept as its escape.
    std::size_t runStart = 0;
    std::size_t at = 0;
    while (at < utf8.size()) {
        const std::size_t length = wellFormedUtf8Length(utf8.substr(at));
        if (length > 0) {
            at += length;
            continue;
        }
        text += utf8ToWindows1251(utf8.substr(runStart, at - runStart),
                                  Unmappable::NumericCharacterReference);
        text += "&#" + std::to_string(rawByteEscape + static_cast<unsigned char>(utf8[at])) + ';';
        runStart = ++at;
    }
    text += utf8ToWindows1251(utf8.substr(runStart), Unmappable::NumericCharacterReference);
    return text;
}

std::string directoryText(const std::filesystem::path& directory) {
    std::string text = fromFileSystemPath(directory);
    if (!text.empty() && text.back() != '/' && text.back() != pathSeparator)
        text += pathSeparator;
    return text;
}

} // namespace zolvaro
