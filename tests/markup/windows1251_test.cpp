// The Windows-1251 table, the literal suffix and both conversions.
#include "markup/windows1251.h"

#include <gtest/gtest.h>
#include <string>

namespace zolvaro {
namespace {

// All 256 bytes are covered, zero included, so the table must give each byte a character of its
// own. Neither mode for unmappable characters may come into play, which is why both must return
// the same bytes.
TEST(Windows1251, EveryByteSurvivesARoundTripThroughUtf8) {
    std::string everyByte;
    for (int byte = 0; byte < 256; ++byte)
        everyByte += static_cast<char>(byte);
    const std::string utf8 = windows1251ToUtf8(everyByte);
    EXPECT_EQ(utf8ToWindows1251(utf8, Unmappable::QuestionMark), everyByte);
    EXPECT_EQ(utf8ToWindows1251(utf8, Unmappable::NumericCharacterReference), everyByte);
}

TEST(Windows1251, ConvertsKnownCharacters) {
    // Byte 0x98 has no character in Windows-1251; it becomes U+0098, the bytes C2 98, so that it
    // can be converted back.
    EXPECT_EQ(windows1251ToUtf8("\xC0\xFF\xA8\xB8\xB9\x88\x98"), "АяЁё№€\xC2\x98");
    EXPECT_EQ(windows1251ToUtf8("plain ASCII\r\n"), "plain ASCII\r\n");
}

TEST(Windows1251, LiteralSuffixConvertsAtCompileTime) {
    EXPECT_EQ("Привет"_cp1251, "\xCF\xF0\xE8\xE2\xE5\xF2");
    EXPECT_EQ("Ёё № «»"_cp1251, "\xA8\xB8 \xB9 \xAB\xBB");
    // One byte per character: the same text in UTF-8 takes 21 bytes, as its nine Cyrillic letters
    // need two each.
    EXPECT_EQ("Нет ответа !"_cp1251.size(), 12u);
    EXPECT_EQ(""_cp1251, "");
    EXPECT_EQ(&"same"_cp1251, &"same"_cp1251) << "one string per literal";
}

struct Utf8Case {
    const char* name;
    std::string utf8;
    std::string asHtml;
    std::string asPlain;
};

// A cut-off but so far valid sequence is replaced once: E2 82 gives one U+FFFD, which is 65533.
// Bytes that cannot begin or continue a valid sequence are replaced one by one, so C0 AF gives two
// and the surrogate three. Both modes replace the same units and differ only in what they write.
TEST(Windows1251, CharactersOutsideTheCodePageAndBrokenUtf8) {
    const Utf8Case cases[] = {
        {"greek delta", "Δx", "&#916;x", "?x"},
        {"four-byte emoji", "a\xF0\x9F\x98\x80z", "a&#128512;z", "a?z"},
        {"cyrillic outside the page", "Ӂ", "&#1217;", "?"},
        {"stray continuation byte", "a\x80z", "a&#65533;z", "a?z"},
        {"truncated at the end", "a\xD0", "a&#65533;", "a?"},
        {"truncated before ASCII", "\xE2\x82z", "&#65533;z", "?z"},
        {"overlong slash", "\xC0\xAF", "&#65533;&#65533;", "??"},
        {"surrogate", "\xED\xA0\x80", "&#65533;&#65533;&#65533;", "???"},
        {"above the last code point", "\xF4\x90\x80\x80", "&#65533;&#65533;&#65533;&#65533;",
         "????"},
        {"invalid lead byte", "\xFF", "&#65533;", "?"},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(utf8ToWindows1251(testCase.utf8, Unmappable::NumericCharacterReference),
                  testCase.asHtml)
            << testCase.name;
        EXPECT_EQ(utf8ToWindows1251(testCase.utf8, Unmappable::QuestionMark), testCase.asPlain)
            << testCase.name;
    }
}

} // namespace
} // namespace zolvaro
