// What follows a conversion, on files laid out as each suite leaves them:
// Word's picture folder (only the pictures the text names are bundled, all
// are deleted), and Word's entry, which cannot connect here; and the build's
// own word for a document or template whose reading fails.
#include "creator/build/document_conversion.h"
#include "markup/windows1251.h"
#include "protocol/core/protocol_template.h"
#include "storage/file.h"
#include "storage/image_bundle.h"
#include "support/scratch_directory.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

namespace zolvaro {
namespace {

namespace fs = std::filesystem;
using testing::readWholeFile;
using testing::ScratchDirectory;
using testing::writeWholeFile;

// Lays out a page and its picture folder as Word saves them, then checks the cleaned text, the
// bundle and the clean-up. Of the three files in the folder, one reaches the bundle and all are
// deleted.
TEST(DocumentCollection, WordBundlesOnlyThePicturesItsTextNames) {
    ScratchDirectory scratch;
    fs::create_directories(scratch.path() / "exts" / "tw.files");
    fs::create_directory(scratch.path() / "READYTEST");
    const ConversionDirectories directories{scratch.folder("exts"), scratch.folder("READYTEST")};
    // The page names two pictures, but image001.png appears only inside a conditional comment.
    // Cleaning drops that comment, so image002.gif is the one name left in the text.
    writeWholeFile(scratch.file("exts/tw.html"),
                   "<html><head><title>t</title></head><body lang=RU>"
                   "<!--[if gte vml 1]><v:shape><v:imagedata src=\"tw.files/image001.png\"/>"
                   "</v:shape><![endif]--><![if !vml]><img src=\"tw.files/image002.gif\">"
                   "<![endif]><p class=MsoNormal>[QUE]<o:p></o:p></p></body></html>");
    writeWholeFile(scratch.file("exts/tw.files/image001.png"), "drawing copy");
    writeWholeFile(scratch.file("exts/tw.files/image002.gif"), "picture");
    writeWholeFile(scratch.file("exts/tw.files/filelist.xml"), "<xml/>");

    const ConvertedDocument converted = wordHtmlCollected(directories);
    // The head, the conditional parts and the empty o:p element are gone, and the picture's source
    // has lost its folder, matching the bare name in the bundle.
    EXPECT_EQ(converted.CTHEME,
              "<body lang=RU><img src=\"image002.gif\"><p class=MsoNormal>[QUE]</p></body></html>");
    ASSERT_EQ(converted.pictures.size(), 1u);
    File bundle = File::openForReading(directories.PATHRESULT + "imgtest");
    const std::string bytes = readWholeFile(directories.PATHRESULT + "imgtest");
    // The bundle's first eight characters are a decimal number, the length of the description that
    // READDESCR reads. Entry 0 is the comment, so pictures start at entry 1.
    const auto entries = READDESCR(bundle, std::stoul(bytes.substr(0, 8)));
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].name, "image002.gif");
    EXPECT_TRUE(fs::is_empty(scratch.path() / "exts" / "tw.files")); // emptied, removed later
    EXPECT_FALSE(fs::exists(scratch.path() / "exts" / "tw.html"));
}

// The scratch directory serves as both working and output directory, so finding it empty shows
// that nothing was left in either.
TEST(DocumentCollection, WordCannotBeConnected) {
    ScratchDirectory scratch;
    const ConvertedDocument converted =
        WORDHTML(scratch.file("Physics.doc"), {scratch.prefix(), scratch.prefix()});
    EXPECT_TRUE(converted.CTHEME.empty());
    EXPECT_EQ(converted.message, "Не могу подключить MS Office"_cp1251);
    EXPECT_TRUE(fs::is_empty(scratch.path()));
}

// Each reader runs twice, once with its opening failing and once with its first read failing, and
// both must give the same message.
TEST(DocumentCollection, AReadThatFailsGivesTheBuildsOwnWordForIt) {
    // The opening (the first file operation) or the first read fails.
    ScratchDirectory scratch;
    const std::string document = scratch.file("Physics.docx");
    const std::string protocol = scratch.file("protocol.rtf");
    writeWholeFile(document, std::string(10000, 'd'));
    fs::copy_file(fs::path(ZOLVARO_SOURCE_DIR) / "examples" / "protocol.rtf", protocol);
    const ConversionDirectories directories{scratch.prefix(), scratch.prefix()};
    // The calls are wrapped in functions so that they run after the fault has been armed, not
    // while this table is being built.
    const struct {
        const char* name;
        std::function<std::string()> failure;
        std::string message;
    } cases[] = {
        {"the document of the creator's own reader",
         [&] { return readWithOwnReader(document, directories).document.message; },
         "Не удалось прочитать документ\r\n"_cp1251 + document},
        {"the protocol template", [&] { return CREATEFORMPROT(protocol).error; },
         notATemplateError()},
    };
    for (const auto& test : cases) {
        for (const long failing : {1, 2}) {
            SCOPED_TRACE(std::string(test.name) + ", operation " + std::to_string(failing));
            FileFaults::failOperation(failing);
            // The message is kept first and compared after disarming, so the fault cannot reach
            // file operations outside the call under test.
            const std::string message = test.failure();
            EXPECT_TRUE(FileFaults::hasFired());
            FileFaults::disarm();
            EXPECT_EQ(message, test.message);
        }
    }
    // The same template is accepted without a fault, so the errors above came from the failed
    // operations and not from its content.
    EXPECT_TRUE(CREATEFORMPROT(protocol).succeeded()) << "read when nothing fails";
}

} // namespace
} // namespace zolvaro
