// Paths between Windows-1251 texts and the file system.
#include "markup/file_system_path.h"
#include "markup/windows1251.h"

#include <gtest/gtest.h>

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
