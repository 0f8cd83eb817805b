// Real conversions with LibreOffice (soffice on PATH) of the test documents in
// tests/creator/fixtures/documents: each format gives "tw.html" in UTF-8 with
// the tags' text and its picture beside it under a bare name; an awkward
// document path converts; a broken document fails and leaves nothing behind;
// a suite that overruns its time is stopped with every process it started.
// Each conversion takes about two seconds.
#include "markup/file_system_path.h"
#include "markup/windows1251.h"
#include "office/child_process.h"
#include "office/office_conversion.h"
#include "support/process_sockets_posix.h"
#include "support/scratch_directory.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace zolvaro {
namespace {

namespace fs = std::filesystem;
using testing::namesIn;
using testing::readFileIfPresent;
using testing::readWholeFile;
using testing::ScratchDirectory;
using testing::writeWholeFile;

// The source folder comes in as a macro from the build, so the tests find the documents whatever
// folder they are run from.
const fs::path fixtures = fs::path(ZOLVARO_SOURCE_DIR) / "tests/creator/fixtures/documents";

// A macro and not a function, because GTEST_SKIP returns from the function it stands in and has to
// leave the test itself. The caller's semicolon completes the statement.
#define REQUIRE_LIBREOFFICE()                                                                      \
    if (findExecutableProgram("soffice").empty())                                                  \
    GTEST_SKIP() << "soffice is not installed"

// The one picture of the fixture: a PNG beside "tw.html", named
// "tw_html_<hash>.png", referenced by that bare name.
void expectPictureBeside(const fs::path& output, const std::string& html) {
    std::vector<std::string> pictures;
    // Whatever is not the page counts as a picture, so a stray file left in the folder also breaks
    // the expected count of one.
    for (const auto& name : namesIn(output)) {
        if (name != "tw.html")
            pictures.push_back(name);
    }
    // Stops before pictures[0] is read from an empty list. It leaves only this helper; the calling
    // test goes on.
    ASSERT_EQ(pictures.size(), 1u);
    // 8 is the length of "tw_html_"; the hash after it is not checked.
    EXPECT_EQ(pictures[0].substr(0, 8), "tw_html_");
    EXPECT_EQ(fs::path(pictures[0]).extension(), ".png");
    // A PNG file starts with the byte 0x89 followed by the letters PNG, so the comparison begins
    // at offset 1. It shows that the content fits the extension.
    EXPECT_EQ(readWholeFile(output / pictures[0]).substr(1, 3), "PNG");
    // The quote directly before the name rules out a folder or a URL in front of it.
    EXPECT_NE(html.find("src=\"" + pictures[0] + "\""), std::string::npos) << html;
}

class FixtureConversion : public ::testing::TestWithParam<const char*> {};

TEST_P(FixtureConversion, GivesUtf8HtmlWithTheTagsAndThePictureBeside) {
    REQUIRE_LIBREOFFICE();
    ScratchDirectory scratch{testing::TemporaryFolder::Private};
    const fs::path output = scratch.path() / "exts";
    fs::create_directory(output);
    int progressCalls = 0;
    // The output folder is given with a slash at its end here and without one in the tests below,
    // so both spellings are covered.
    const auto result =
        convertWithLibreOffice(fromFileSystemPath(fixtures / (std::string("test.") + GetParam())),
                               fromFileSystemPath(output) + "/", {},
                               [&progressCalls](std::chrono::milliseconds) { ++progressCalls; });
    // Without a conversion there is no page to read, so the test stops and shows what the suite
    // printed.
    ASSERT_EQ(result.status, OfficeConversionStatus::Converted) << result.suiteOutput;
    EXPECT_GE(progressCalls, 1);
    const std::string html = readWholeFile(output / "tw.html");
    // The fragments keep the markup that falls inside a tag, such as "<b>AD</b>ER]", as well as
    // runs of blanks and a tab, so a conversion that tidied the text would be noticed.
    for (const char* text :
         {"charset=utf-8", "Механика:3:10:0[HEADER]", "<b>AD</b>ER]", "[DESCR]", "Δv = a·t",
          "Два  пробела, три   пробела, табуляция:\tпосле неё.", "<table", "Ньютон",
          "[RESULT]90=5:70=4:50=3:1=2[RESULT]", "[см. <b>рисунок</b> 1]", "[QUE]", "[TEXT]",
          "SW</b>]100[ANSW]", "[ANSW]N4[ANSW]", "[ANSW]SМосква==Moscow[ANSW]", "[HINT]",
          "lang=\"en-US\">chess board"})
        EXPECT_NE(html.find(text), std::string::npos) << text;
    expectPictureBeside(output, html);
    EXPECT_TRUE(fs::is_empty(scratch.temporary())) << "profile and copy are gone";
}

// Each value is the extension of a fixture named "test", so a new format needs a file of that name
// beside the others.
INSTANTIATE_TEST_SUITE_P(Formats, FixtureConversion, ::testing::Values("doc", "docx", "odt"));

TEST(LibreOfficeConversion, ADocumentPathWithBlanksQuotesAndCyrillicConverts) {
    REQUIRE_LIBREOFFICE();
    ScratchDirectory scratch{testing::TemporaryFolder::Private};
    const fs::path folder = scratch.path() / "Мои тесты 'новые'";
    fs::create_directory(folder);
    // Double quotes, a semicolon and a command substitution join the blanks and apostrophes of the
    // folder, so a path that was pasted into a command line or URL unescaped would not arrive.
    const fs::path document = folder / "Тест \"по\" физике; $(touch x) Δ.odt";
    fs::copy_file(fixtures / "test.odt", document);
    const fs::path output = scratch.path() / "вывод с пробелом";
    fs::create_directory(output);
    const auto result =
        convertWithLibreOffice(fromFileSystemPath(document), fromFileSystemPath(output));
    ASSERT_EQ(result.status, OfficeConversionStatus::Converted) << result.suiteOutput;
    // The folder was given without a slash at its end, so the separator has to be added for this
    // path to come out right.
    EXPECT_EQ(toFileSystemPath(result.htmlPath), output / "tw.html");
    expectPictureBeside(output, readWholeFile(output / "tw.html"));
    EXPECT_TRUE(fs::is_empty(scratch.temporary()));
}

TEST(LibreOfficeConversion, ABrokenDocumentFailsAndLeavesNothingBehind) {
    REQUIRE_LIBREOFFICE();
    ScratchDirectory scratch{testing::TemporaryFolder::Private};
    // Bytes that are no document at all load as plain text; a broken package
    // is what the suite cannot load.
    const fs::path document = scratch.path() / "broken.docx";
    // The four bytes are the signature of a ZIP entry, so the file is taken for a package, but no
    // readable archive follows.
    writeWholeFile(document, std::string("PK\x03\x04", 4) + "no zip follows");
    const fs::path output = scratch.path() / "exts";
    fs::create_directory(output);
    const auto result =
        convertWithLibreOffice(fromFileSystemPath(document), fromFileSystemPath(output));
    EXPECT_EQ(result.status, OfficeConversionStatus::DocumentNotConverted) << result.suiteOutput;
    // The message is in Windows-1251, hence the converted literal, and names the document on a
    // second line after "\r\n".
    EXPECT_EQ(officeConversionMessage(result), "OpenOffice.org не смог открыть файл теста"_cp1251 +
                                                   "\r\n" + fromFileSystemPath(document));
    EXPECT_TRUE(fs::is_empty(output));
    EXPECT_TRUE(fs::is_empty(scratch.temporary()));
}

TEST(LibreOfficeConversion, AnOverrunStopsTheSuiteAndEveryProcessItStarted) {
    REQUIRE_LIBREOFFICE();
    using namespace std::chrono_literals;
    ScratchDirectory scratch{testing::TemporaryFolder::Private};
    const fs::path output = scratch.path() / "exts";
    fs::create_directory(output);
    LibreOfficeSettings settings;
    // Well below the two seconds or so a conversion takes, so the suite is stopped in the middle
    // of its work.
    settings.timeout = 700ms;
    const auto result = convertWithLibreOffice(fromFileSystemPath(fixtures / "test.odt"),
                                               fromFileSystemPath(output), settings);
    EXPECT_EQ(result.status, OfficeConversionStatus::TimedOut);
    // The temporary folder belongs to this test alone, so another LibreOffice running on the
    // machine is not counted. A process left over could also write into the folders checked next.
    EXPECT_EQ(testing::processesLeftMentioning(scratch.temporary().string()), 0);
    EXPECT_TRUE(fs::is_empty(output));
    EXPECT_TRUE(fs::is_empty(scratch.temporary()));
}

} // namespace
} // namespace zolvaro
