// Paths between Windows-1251 texts and the file system.
#include "markup/file_system_path.h"
#include "markup/windows1251.h"

#include <gtest/gtest.h>
#include <type_traits>

namespace zolvaro {
namespace {

TEST(FileSystemPath, CyrillicNamesBecomeUtf8AndComeBack) {
    const std::string name = "/tmp/Физика Ёж.exe"_cp1251;
    const auto path = toFileSystemPath(name);
    EXPECT_EQ(path.string(), "/tmp/Физика Ёж.exe");
    EXPECT_EQ(fromFileSystemPath(path), name);
}

TEST(FileSystemPath, CharactersOutsideTheCodePageSurviveAsReferences) {
    const std::filesystem::path onDisk(u8"/tmp/Δ-test/\U0001F600.rtf");
    const std::string text = fromFileSystemPath(onDisk);
    EXPECT_EQ(text, "/tmp/&#916;-test/&#128512;.rtf");
    EXPECT_EQ(toFileSystemPath(text), onDisk);
    // A reference to a character the code page has, or a malformed one, is
    // an ordinary part of the name.
    EXPECT_EQ(toFileSystemPath("a&#65;b&#;c&#x41;d&#9999999999;").string(),
              "a&#65;b&#;c&#x41;d&#9999999999;");
}

TEST(FileSystemPath, BytesOfANameInAnotherEncodingComeBackAsTheyWere) {
    // Linux names are bytes; Windows names are always whole characters.
    if constexpr (std::is_same_v<std::filesystem::path::value_type, char>) {
        // "Физика" in Windows-1251, a stray continuation byte, a sequence cut
        // short and a well-formed "Δ" between them.
        const std::string bytes = "/media/\xD4\xE8\xE7\xE8\xEA\xE0/a\x80"
                                  "b\xCE\x94"
                                  "c\xE2\x82"
                                  ".doc";
        const std::filesystem::path onDisk(bytes);
        const std::string text = fromFileSystemPath(onDisk);
        EXPECT_EQ(text, "/media/&#56532;&#56552;&#56551;&#56552;&#56554;&#56544;/a&#56448;b&#916;c"
                        "&#56546;&#56450;.doc");
        EXPECT_EQ(toFileSystemPath(text).native(), bytes);
        // A reference to a lone surrogate other than these stays text.
        EXPECT_EQ(toFileSystemPath("&#56447;&#56576;").native(), "&#56447;&#56576;");
    }
}

TEST(FileSystemPath, DirectoryTextsEndWithTheSystemsSeparator) {
    const std::filesystem::path folder = std::filesystem::path(u8"Тесты") / "READYTEST";
    const std::string separator(1, pathSeparator);
    const std::string expected = "Тесты"_cp1251 + separator + "READYTEST" + separator;
    EXPECT_EQ(directoryText(folder), expected);
    EXPECT_EQ(directoryText(folder / ""), expected);
    EXPECT_EQ(directoryText(std::filesystem::path("a/")), "a/");
    EXPECT_EQ(directoryText(std::filesystem::path()), "");
}

} // namespace
} // namespace zolvaro
