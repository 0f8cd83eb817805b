// Normalisation of the protocol template: the refusals, the font charsets,
// the recognition of split placeholders and the end of the loop on any
// arrangement of brackets.
#include "markup/file_system_path.h"
#include "markup/windows1251.h"
#include "protocol/core/protocol_template.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace zolvaro {
namespace {

TEST(TemplateRefusal, GivesTheTwoErrorTextsByteForByte) {
    const std::string notATemplate = "ERROR\r\nЭтот не формат документа";
    const std::string unbalanced = "ERROR\r\nНесоответствие количества [ ]";
    const struct {
        std::string templateText;
        std::string errorUtf8;
    } cases[] = {
        {"", notATemplate},
        {"{\\rtf1 plain text\\par}", notATemplate},
        {"only [ opening", notATemplate},
        {"only ] closing", notATemplate},
        {"[a] [b] [c", unbalanced},
        {"[a]] [b]", unbalanced},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.templateText);
        const PreparedTemplate prepared = CLEARMYTAG(testCase.templateText);
        EXPECT_FALSE(prepared.succeeded());
        EXPECT_EQ(windows1251ToUtf8(prepared.error), testCase.errorUtf8);
        EXPECT_EQ(prepared.text, "");
    }
}

TEST(TemplateNormalisation, ReducesEachBracketedStretch) {
    const struct {
        std::string templateText;
        std::string normalised;
    } cases[] = {
        // A placeholder split by formatting loses the markup between.
        {"{\\rtf1 [SUR}{\\b\\f1 NAME]\\par}", "{\\rtf1 SURNAME\\par}"},
        {"[{\\rtlch\\fcs1 TIME}{\\insrsid123 QUE}]", "TIMEQUE"},
        // Every occurrence of the same stretch goes at once.
        {"[HINT] and [HINT]", "HINT and HINT"},
        // Not a placeholder: only its capitals stay.
        {"[Note 1]", "N"},
        {"[surname]", ""},
        {"[TABLE]", "TABLE"},
        {std::string("[").append("Фамилия"_cp1251).append("]"), ""},
        // The stretch ends at the first "]"; a second "[" inside it spoils it.
        {"[[HINT]]", "HINT]"},
        // Spelling both GROUP and QUEALL: the earlier name in the list wins.
        {"[GROQUEALLP]", "GROUP"},
        // A "]" in front of every "[" stays, and so does a "[" with no "]"
        // behind it; the loop ends all the same.
        {"a] [HINT] [b", "a] HINT [b"},
        {"]x[", "]x["},
        {"]] [PERCENT] [[", "]] PERCENT [["},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.templateText);
        const PreparedTemplate prepared = CLEARMYTAG(testCase.templateText);
        ASSERT_TRUE(prepared.succeeded());
        EXPECT_EQ(prepared.text, testCase.normalised);
    }
}

TEST(TemplateNormalisation, RecognisesEveryNameOfTheList) {
    for (std::string_view name : protocolPlaceholderNames) {
        const std::string word(name);
        std::string split = "[";
        split.append(word, 0, 2).append("}{\\i0 ").append(word, 2).append("]");
        EXPECT_EQ(CLEARMYTAG(split).text, word);
    }
}

TEST(TemplateNormalisation, DeclaresEveryFontCyrillic) {
    const PreparedTemplate prepared =
        CLEARMYTAG("{\\f0\\fcharset0 Arial;}{\\f1\\fcharset128 MS Mincho;}"
                   "{\\f2\\fcharset204 Times;}[DATETEST]");
    ASSERT_TRUE(prepared.succeeded());
    EXPECT_EQ(prepared.text, "{\\f0\\fcharset204 Arial;}{\\f1\\fcharset204 MS Mincho;}"
                             "{\\f2\\fcharset204 Times;}DATETEST");
}

TEST(TemplateNormalisation, TriesTheNamesItIsGiven) {
    // A name spelled by a longer stretch still matches, so the order decides.
    constexpr std::string_view names[] = {"ABC", "AB"};
    EXPECT_EQ(CLEARMYTAG("[A{x}BC] [A-B]", names).text, "ABC AB");
}

TEST(TemplateFile, IsReadByteForByteFromAWindows1251Path) {
    const std::filesystem::path file = std::filesystem::path(::testing::TempDir()) /
                                       ("шаблон-" + std::to_string(::getpid()) + ".rtf");
    constexpr char raw[] = "{\\rtf1\r\n\0[SUR\xC0NAME]\r\n}";
    constexpr char normalised[] = "{\\rtf1\r\n\0SURNAME\r\n}";
    const std::string bytes(raw, sizeof raw - 1);
    std::ofstream(file, std::ios::binary) << bytes;
    const PreparedTemplate prepared = CREATEFORMPROT(fromFileSystemPath(file));
    std::filesystem::remove(file);
    ASSERT_TRUE(prepared.succeeded());
    EXPECT_EQ(prepared.text, std::string(normalised, sizeof normalised - 1));
}

TEST(TemplateFile, ThatCannotBeReadIsNotATemplate) {
    const PreparedTemplate prepared = CREATEFORMPROT("/nonexistent/folder/template.rtf");
    EXPECT_EQ(prepared.error, notATemplateError());
}

} // namespace
} // namespace zolvaro
