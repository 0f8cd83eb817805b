// Windows-1251, the one text encoding inside Zolvaro.
//
// Every text the program holds, shows or writes is a byte string in the
// Windows-1251 code page. This file gives the byte <-> Unicode table, the two
// conversions every boundary needs (to UTF-8 exactly; from UTF-8 with a stated
// treatment of characters the code page lacks and of broken input), and the
// literal suffix _cp1251, which turns a UTF-8 string literal of the source into
// Windows-1251 bytes at compile time:
//
//     const std::string& title = "Программа уже запущена"_cp1251;
//
// A literal holding a character that Windows-1251 lacks does not compile.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace zolvaro {

// Unicode code points of the bytes 0x80 to 0xFF. The byte 0x98 has no
// character in the code page; it maps to U+0098 so that all 256 bytes survive
// a round trip through Unicode.
inline constexpr std::array<char32_t, 128> windows1251UpperHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F, // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, // B8
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, // C0
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F, // C8
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, // D0
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F, // D8
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, // E0
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F, // E8
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447, // F0
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F, // F8
};

// The character of a Windows-1251 byte.
constexpr char32_t windows1251ToCodePoint(unsigned char byte) {
    return byte < 0x80 ? char32_t{byte} : windows1251UpperHalf[byte - 0x80];
}

// The Windows-1251 byte of a character, or -1 when the code page lacks it.
constexpr int codePointToWindows1251(char32_t codePoint) {
    if (codePoint < 0x80)
        return static_cast<int>(codePoint);
    if (codePoint >= 0x0410 && codePoint <= 0x044F)
        return static_cast<int>(codePoint - 0x0410 + 0xC0);
    for (std::size_t index = 0; index < 64; ++index) {
        if (windows1251UpperHalf[index] == codePoint)
            return static_cast<int>(index + 0x80);
    }
    return -1;
}

// Appends the UTF-8 form of a code point (at most U+10FFFF) to `out`.
void appendUtf8(std::string& out, char32_t codePoint);

// Windows-1251 bytes as UTF-8. Exact for every byte value; never fails.
std::string windows1251ToUtf8(std::string_view text);

// What becomes of a character that Windows-1251 lacks.
enum class Unmappable {
    // "&#916;" for U+0394: nothing is lost where the result is HTML or is
    // compared with text that came from HTML.
    NumericCharacterReference,
    // "?": for file names and other plain texts.
    QuestionMark,
};

// UTF-8 as Windows-1251 bytes. Characters outside the code page are treated
// as `unmappable` says. Broken UTF-8 never fails the conversion: each maximal
// ill-formed subsequence (a stray continuation byte, a truncated or overlong
// sequence, a surrogate, a value above U+10FFFF) stands for U+FFFD and is
// written like any other unmappable character ("&#65533;" or "?").
std::string utf8ToWindows1251(std::string_view text, Unmappable unmappable);

namespace detail {

// A UTF-8 string literal as a template argument.
template <std::size_t Size>
struct Utf8Literal {
    char bytes[Size]{};
    consteval Utf8Literal(const char (&literal)[Size]) {
        for (std::size_t index = 0; index < Size; ++index)
            bytes[index] = literal[index];
    }
};

// Decodes the UTF-8 sequence at `index`, moving `index` behind it. Only
// well-formed sequences of characters Windows-1251 has are accepted: anything
// else is a compile error where this runs at compile time.
consteval char literalByteAt(const char* bytes, std::size_t& index) {
    const auto lead = static_cast<unsigned char>(bytes[index]);
    char32_t codePoint = 0;
    int continuation = 0;
    if (lead < 0x80) {
        codePoint = lead;
    } else if ((lead & 0xE0) == 0xC0) {
        codePoint = lead & 0x1F;
        continuation = 1;
    } else if ((lead & 0xF0) == 0xE0) {
        codePoint = lead & 0x0F;
        continuation = 2;
    } else {
        throw "a Windows-1251 literal holds a character outside the code page";
    }
    ++index;
    for (int step = 0; step < continuation; ++step, ++index) {
        const auto next = static_cast<unsigned char>(bytes[index]);
        if ((next & 0xC0) != 0x80)
            throw "a Windows-1251 literal holds broken UTF-8";
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    const int byte = codePointToWindows1251(codePoint);
    if (byte < 0)
        throw "a Windows-1251 literal holds a character outside the code page";
    return static_cast<char>(byte);
}

template <Utf8Literal Literal>
consteval std::size_t windows1251Length() {
    std::size_t length = 0;
    for (std::size_t index = 0; index + 1 < sizeof(Literal.bytes); ++length)
        literalByteAt(Literal.bytes, index);
    return length;
}

template <Utf8Literal Literal>
consteval auto windows1251Bytes() {
    std::array<char, windows1251Length<Literal>()> result{};
    std::size_t index = 0;
    for (auto& byte : result)
        byte = literalByteAt(Literal.bytes, index);
    return result;
}

} // namespace detail

// "…"_cp1251: the literal's text in Windows-1251, converted at compile time.
// The std::string is made once, on first use.
template <detail::Utf8Literal Literal>
const std::string& operator""_cp1251() {
    static constexpr auto bytes = detail::windows1251Bytes<Literal>();
    static const std::string text(bytes.data(), bytes.size());
    return text;
}

} // namespace zolvaro
