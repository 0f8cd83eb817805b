// Real conversions of the fixture documents with LibreOffice through OOHTML:
// what reaches the stored text (tags, keys, pictures, blanks, characters
// outside the code page), what is bundled and what is left in the working
// directory. Each conversion takes about two seconds.
#include "creator/build/document_conversion.h"
#include "creator/core/bracket_tags.h"
#include "creator/core/question_numbering.h"
#include "markup/file_system_path.h"
#include "markup/test_validation.h"
#include "markup/text.h"
#include "markup/windows1251.h"
#include "office/child_process.h"
#include "storage/file.h"
#include "storage/image_bundle.h"
#include "support/scratch_directory.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace zolvaro {
namespace {

namespace fs = std::filesystem;
using testing::readWholeFile;
using testing::ScratchDirectory;
using testing::writeWholeFile;

const fs::path fixtures = fs::path(ZOLVARO_SOURCE_DIR) / "tests/creator/fixtures/documents";

#define REQUIRE_LIBREOFFICE()                                                                      \
    if (findExecutableProgram("soffice").empty())                                                  \
    GTEST_SKIP() << "soffice is not installed"

class ConversionTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directory(scratch.path() / "exts");
        fs::create_directory(scratch.path() / "READYTEST");
        directories = {scratch.folder("exts"), scratch.folder("READYTEST")};
    }
    std::string bundle() const { return directories.PATHRESULT + "imgtest"; }
    std::vector<BundleEntry> bundleEntries() const {
        File file = File::openForReading(bundle());
        const std::string head = readWholeFile(bundle()).substr(0, 8);
        return READDESCR(file, static_cast<std::uint64_t>(std::stoul(head)));
    }
    bool workDirectoryEmpty() const { return fs::is_empty(scratch.path() / "exts"); }

    ScratchDirectory scratch;
    ConversionDirectories directories;
};

class FixtureDocument : public ConversionTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(FixtureDocument, StoredTextHoldsTheTagsKeysAndPicture) {
    REQUIRE_LIBREOFFICE();
    const ConvertedDocument converted =
        OOHTML(fromFileSystemPath(fixtures / (std::string("test.") + GetParam())), directories);
    ASSERT_TRUE(converted.message.empty()) << converted.message;
    std::string text = normalisedBracketTags(converted.CTHEME);
    QUETAGCREATE(text);
    EXPECT_EQ(CONTRTEST(text), "");
    EXPECT_EQ(CTIT, "Механика:3:10:0"_cp1251);

    for (const std::string& expected : {
             "HEADERМеханика:3:10:0HEADER"_cp1251, // the bold part inside the brackets is gone
             "[см. рисунок 1]"_cp1251,             // a non-tag keeps its brackets, not its bold
             "ANSW100ANSW"_cp1251,
             "ANSWN4ANSW"_cp1251,
             "ANSWSМосква==MoscowANSW"_cp1251,
             "QUN1"_cp1251,
             "QUN3"_cp1251,
             "&#916;v = a"_cp1251, // outside Windows-1251
             "Два&nbsp;&nbsp;пробела"_cp1251,
             "три&nbsp;&nbsp; пробела"_cp1251,
             "табуляция: после"_cp1251,   // the TAB is a blank
             "как у chess board."_cp1251, // the English span is gone
             "<p class=MsoNormal "_cp1251,
         }) {
        EXPECT_NE(text.find(expected), std::string::npos) << windows1251ToUtf8(expected);
    }
    EXPECT_EQ(text.find("MsoNormal&nbsp;"), std::string::npos);
    EXPECT_EQ(text.find("<P"), std::string::npos);
    EXPECT_EQ(COUNTOCCUR("\n", text), COUNTOCCUR("\r\n", text)); // CR LF line breaks only

    // The one picture is bundled under the bare name the text refers to.
    ASSERT_EQ(converted.pictures.size(), 1u);
    const std::vector<BundleEntry> entries = bundleEntries();
    ASSERT_EQ(entries.size(), 2u); // the comment, then the picture
    EXPECT_NE(text.find("SRC=\"" + entries[1].name + "\""), std::string::npos) << entries[1].name;
    EXPECT_EQ(readWholeFile(bundle()).substr(entries[1].offset + 1, 3), "PNG");
    EXPECT_TRUE(workDirectoryEmpty());
}

INSTANTIATE_TEST_SUITE_P(Formats, FixtureDocument, ::testing::Values("doc", "docx", "odt"));

TEST_F(ConversionTest, EnglishParagraphKeepsItsClassAndTag) {
    REQUIRE_LIBREOFFICE();
    const ConvertedDocument converted =
        OOHTML(fromFileSystemPath(fixtures / "english.fodt"), directories);
    ASSERT_TRUE(converted.message.empty()) << converted.message;
    EXPECT_EQ(converted.CTHEME.find("&nbsp;"), std::string::npos) << converted.CTHEME;
    EXPECT_NE(converted.CTHEME.find("<p class=MsoNormal STYLE=\"line-height: 100%; margin-bottom: "
                                    "0in\">[TEXT]What is two and two?[TEXT]</P>"),
              std::string::npos)
        << converted.CTHEME;
    EXPECT_TRUE(converted.pictures.empty());
    EXPECT_EQ(bundleEntries().size(), 1u); // written all the same, with the comment only
}

TEST_F(ConversionTest, StrayFileInTheWorkingDirectoryIsBundledAndDeleted) {
    REQUIRE_LIBREOFFICE();
    writeWholeFile(scratch.file("exts/left-over.txt"), "stray");
    const ConvertedDocument converted =
        OOHTML(fromFileSystemPath(fixtures / "english.fodt"), directories);
    ASSERT_TRUE(converted.message.empty()) << converted.message;
    const std::vector<BundleEntry> entries = bundleEntries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].name, "left-over.txt");
    EXPECT_TRUE(workDirectoryEmpty());
}

TEST_F(ConversionTest, DocumentTheSuiteCannotLoadIsReportedWithItsPath) {
    REQUIRE_LIBREOFFICE();
    // A package without its zip: bytes that are no document at all would
    // load as plain text.
    const std::string broken = scratch.file("Сломанный.docx");
    writeWholeFile(broken, std::string("PK\x03\x04", 4) + "no zip follows");
    const std::string path = fromFileSystemPath(broken);
    const ConvertedDocument converted = OOHTML(path, directories);
    EXPECT_TRUE(converted.CTHEME.empty());
    EXPECT_EQ(converted.message, "OpenOffice.org не смог открыть файл теста\r\n"_cp1251 + path);
    EXPECT_FALSE(fs::exists(bundle()));
    EXPECT_TRUE(workDirectoryEmpty());
}

} // namespace
} // namespace zolvaro
