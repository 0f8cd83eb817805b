// What follows a conversion, on files laid out as each suite leaves them:
// Word's picture folder (only the pictures the text names are bundled, all
// are deleted), and Word's entry, which cannot connect here.
#include "creator/build/document_conversion.h"
#include "markup/windows1251.h"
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

TEST(DocumentCollection, WordBundlesOnlyThePicturesItsTextNames) {
    ScratchDirectory scratch;
    fs::create_directories(scratch.path() / "exts" / "tw.files");
    fs::create_directory(scratch.path() / "READYTEST");
    const ConversionDirectories directories{scratch.folder("exts"), scratch.folder("READYTEST")};
    writeWholeFile(scratch.file("exts/tw.html"),
                   "<html><head><title>t</title></head><body lang=RU>"
                   "<!--[if gte vml 1]><v:shape><v:imagedata src=\"tw.files/image001.png\"/>"
                   "</v:shape><![endif]--><![if !vml]><img src=\"tw.files/image002.gif\">"
                   "<![endif]><p class=MsoNormal>[QUE]<o:p></o:p></p></body></html>");
    writeWholeFile(scratch.file("exts/tw.files/image001.png"), "drawing copy");
    writeWholeFile(scratch.file("exts/tw.files/image002.gif"), "picture");
    writeWholeFile(scratch.file("exts/tw.files/filelist.xml"), "<xml/>");

    const ConvertedDocument converted = wordHtmlCollected(directories);
    EXPECT_EQ(converted.CTHEME,
              "<body lang=RU><img src=\"image002.gif\"><p class=MsoNormal>[QUE]</p></body></html>");
    ASSERT_EQ(converted.pictures.size(), 1u);
    File bundle = File::openForReading(directories.PATHRESULT + "imgtest");
    const std::string bytes = readWholeFile(directories.PATHRESULT + "imgtest");
    const auto entries = READDESCR(bundle, std::stoul(bytes.substr(0, 8)));
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].name, "image002.gif");
    EXPECT_TRUE(fs::is_empty(scratch.path() / "exts" / "tw.files")); // emptied, removed later
    EXPECT_FALSE(fs::exists(scratch.path() / "exts" / "tw.html"));
}

TEST(DocumentCollection, WordCannotBeConnected) {
    ScratchDirectory scratch;
    const ConvertedDocument converted =
        WORDHTML(scratch.file("Physics.doc"), {scratch.prefix(), scratch.prefix()});
    EXPECT_TRUE(converted.CTHEME.empty());
    EXPECT_EQ(converted.message, "Не могу подключить MS Office"_cp1251);
    EXPECT_TRUE(fs::is_empty(scratch.path()));
}

} // namespace
} // namespace zolvaro
