// Conversions between Windows-1251 and UTF-8.
#include "markup/windows1251.h"

#include <cstdint>

namespace zolvaro {

namespace {

// The code page lacks this character, so utf8ToWindows1251 sends it through its unmappable
// branches like any other.
constexpr char32_t replacementCharacter = 0xFFFD;

// Decodes one UTF-8 character at `index` and moves `index` behind it. An
// ill-formed sequence yields U+FFFD and moves behind its maximal ill-formed
// subpart (at least one byte), as Unicode recommends.
char32_t decodeUtf8(std::string_view text, std::size_t& index) {
    // index must be inside the text. The lead byte is consumed before any check, so each call
    // moves on and the caller's loop ends even on broken input.
    const auto lead = static_cast<unsigned char>(text[index++]);
    if (lead < 0x80)
        return lead;
    int continuation = 0;
    char32_t codePoint = 0;
    unsigned char lowest = 0x80, highest = 0xBF; // bounds of the second byte
    // 0xC0 and 0xC1 could only start overlong forms and fall to the last branch, together with
    // stray continuation bytes and leads above 0xF4.
    if (lead >= 0xC2 && lead <= 0xDF) {
        continuation = 1;
        codePoint = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        continuation = 2;
        codePoint = lead & 0x0F;
        if (lead == 0xE0)
            lowest = 0xA0; // overlong
        if (lead == 0xED)
            highest = 0x9F; // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        continuation = 3;
        codePoint = lead & 0x07;
        if (lead == 0xF0)
            lowest = 0x90; // overlong
        if (lead == 0xF4)
            highest = 0x8F; // above U+10FFFF
    } else {
        return replacementCharacter;
    }
    for (int step = 0; step < continuation; ++step) {
        if (index >= text.size())
            return replacementCharacter;
        const auto next = static_cast<unsigned char>(text[index]);
        const unsigned char low = step == 0 ? lowest : 0x80;
        const unsigned char high = step == 0 ? highest : 0xBF;
        // The offending byte is not consumed, so the next call decodes it afresh: 0xE2 0x41 yields
        // U+FFFD and then A.
        if (next < low || next > high)
            return replacementCharacter;
        // For 0xD0 0x9F the lead leaves 0x10, and 0x10 shifted by 6 plus 0x1F gives 0x41F, which
        // the code page holds as 0xCF.
        codePoint = (codePoint << 6) | (next & 0x3F);
        ++index;
    }
    return codePoint;
}

} // namespace

void appendUtf8(std::string& out, char32_t codePoint) {
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        // U+20AC, for example, becomes 0xE2 0x82 0xAC.
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

std::string windows1251ToUtf8(std::string_view text) {
    std::string out;
    // Enough for Cyrillic letters at two bytes each; three-byte characters, such as the euro sign,
    // may make the string grow.
    out.reserve(text.size() * 2);
    for (const char byte : text)
        appendUtf8(out, windows1251ToCodePoint(static_cast<unsigned char>(byte)));
    return out;
}

std::string utf8ToWindows1251(std::string_view text, Unmappable unmappable) {
    std::string out;
    out.reserve(text.size());
    std::size_t index = 0;
    while (index < text.size()) {
        const char32_t codePoint = decodeUtf8(text, index);
        const int byte = codePointToWindows1251(codePoint);
        // 0 is a real result, the NUL byte, so only a negative value means unmappable.
        if (byte >= 0)
            out += static_cast<char>(byte);
        else if (unmappable == Unmappable::QuestionMark)
            out += '?';
        else
            out += "&#" + std::to_string(static_cast<std::uint32_t>(codePoint)) + ';';
    }
    return out;
}

} // namespace zolvaro
