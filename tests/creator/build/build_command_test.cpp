// zolvaro-build end to end: the example test document (a LibreOffice .doc
// with three pictures) and its RTF template become a test executable whose
// three resources read back into the stored test text, the normalised
// template and a bundle of exactly the pictures the text refers to; so does
// each fixture document; a faulty test fails the command. Runs the
// installed-to-be command as a child process with LibreOffice.
#include "markup/file_system_path.h"
#include "markup/tagged_text.h"
#include "markup/text.h"
#include "markup/windows1251.h"
#include "office/child_process.h"
#include "protocol/core/protocol_template.h"
#include "storage/compressed_text.h"
#include "storage/file.h"
#include "storage/image_bundle.h"
#include "storage/resource_store.h"
#include "support/scratch_directory.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace zolvaro {
namespace {

namespace fs = std::filesystem;
using testing::readWholeFile;
using testing::ScratchDirectory;

// Both roots are macros set by the build, so the tests run the programs just built on the
// documents of the source tree, whatever the current directory is.
const fs::path binaries = fs::path(ZOLVARO_BINARY_DIR) / "bin";
const fs::path examples = fs::path(ZOLVARO_SOURCE_DIR) / "examples";
const std::string fixtures = ZOLVARO_SOURCE_DIR + std::string("/tests/creator/fixtures/documents/");

struct CommandRun {
    ChildOutcome outcome;
    std::string output; // standard output and error together
};

// Runs the command to its end and only then reads the file that collected its output. Callers
// check outcome.ending before the exit code, because the code means something only for a process
// that exited by itself.
CommandRun runBuildCommand(const ScratchDirectory& scratch, std::vector<std::string> arguments,
                           std::vector<std::string> environment = {}) {
    ChildRunOptions options;
    options.environment = std::move(environment);
    options.outputFile = scratch.path() / "command-output.txt";
    // Three minutes, which must cover the start of the office suite and the conversion of every
    // document in the run.
    options.timeout = std::chrono::milliseconds(180000);
    CommandRun run;
    run.outcome = runChildProcess(binaries / "zolvaro-build", arguments, options);
    run.output = readWholeFile(options.outputFile.string());
    return run;
}

// The resource's bytes as the test executable carries them.
std::string resource(const std::string& executable, const char* name, const char* type,
                     const ScratchDirectory& scratch) {
    // The resource's name is part of the file name, so TEST and PROT of one executable do not
    // overwrite each other. The same resource of another executable reuses the file, which does no
    // harm as the bytes are returned at once.
    const std::string out = scratch.file(std::string("resource-") + name);
    // EXPECT rather than ASSERT, since GoogleTest's ASSERT macros return without a value and
    // cannot be used in a function that returns a string.
    EXPECT_EQ(RESTOFILE(executable, name, type, out), 0) << name;
    return readWholeFile(out);
}

TEST(BuildCommand, ExampleDocumentBecomesATestExecutableWhoseResourcesReadBack) {
    if (findExecutableProgram("soffice").empty())
        GTEST_SKIP() << "soffice is not installed";
    ScratchDirectory scratch;
    const std::string output = scratch.file("READYTEST");
    const CommandRun run =
        runBuildCommand(scratch, {"--office", "2", "--mix", "2", "--attempts", "3", "--scheme", "4",
                                  "--template", (examples / "protocol.rtf").string(),
                                  (examples / "physics.doc").string(), output});
    ASSERT_EQ(run.outcome.ending, ChildEnding::Exited) << run.output;
    ASSERT_EQ(run.outcome.exitCode, 0) << run.output;
    // The executable takes its name from the document: physics.doc gives physics.exe in the output
    // directory.
    const std::string executable = output + "/physics.exe";
    EXPECT_NE(run.output.find("*** Идет обработка ***\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("\"Физика, 9 класс\"\nВопросов - 12  Выбрано - 10  Время - 20min\n"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("Исполняемый файл создан!\n" + executable + "\n"), std::string::npos)
        << run.output;

    // The master executable, byte for byte, in front of the resources.
    const std::string master = readWholeFile((binaries / "Zolvaro.exe").string());
    EXPECT_EQ(readWholeFile(executable).substr(0, master.size()), master);

    const std::string text = EXPANDTEXT(resource(executable, "TEST", "TDATA", scratch)).text;
    // The settings are stored at the front of the test text. The 3 from --attempts and the 4 from
    // --scheme can be seen among them.
    EXPECT_TRUE(text.starts_with("INITEST 2,1,1,1,3,1,1,1,1, 4,1,2,0 INITEST\r\n")) << text;
    // The order is title, questions, minutes, questions chosen: 12, 20 and 10 here, the same
    // figures the command printed above in another order.
    EXPECT_EQ(EXTRTAGHTML("HEADER", text, TagMode::Plain), "Физика, 9 класс:12:20:10"_cp1251);
    EXPECT_FALSE(EXTRTAGHTML("QUN12", text, TagMode::Markup).empty());
    // The text begins with INITEST, as checked above, so 0 cannot be a match at the very front. It
    // means that no [QUE] mark is left in the stored text.
    EXPECT_EQ(FINDFIRST("[QUE]", text), 0);

    const std::string stored = EXPANDTEXT(resource(executable, "PROT", "TDATA", scratch)).text;
    EXPECT_EQ(stored, CREATEFORMPROT(fromFileSystemPath(examples / "protocol.rtf")).text);
    // The comparison above would also hold if both sides were empty or had lost the table, so the
    // table's mark is looked for by itself.
    EXPECT_NE(stored.find("TABLEA"), std::string::npos);

    // Every bundled picture is referenced by its bare name, and there are the
    // document's three.
    const std::string bundlePath = scratch.file("bundle");
    {
        const std::string bundle = resource(executable, "IMGTEST", "IMG", scratch);
        testing::writeWholeFile(bundlePath, bundle);
    }
    File bundle = File::openForReading(bundlePath);
    // The bundle starts with a number written as text in its first eight characters, and READDESCR
    // needs it to find the entries. std::stoul throws if no digits are there, which fails the
    // test.
    const auto entries = READDESCR(bundle, std::stoul(readWholeFile(bundlePath).substr(0, 8)));
    ASSERT_EQ(entries.size(), 4u); // the comment and three pictures
    // Entry 0 is the comment, so pictures start at 1. The quotes on both sides of the name make
    // sure that the whole of it matches, with no folder in front.
    for (std::size_t i = 1; i < entries.size(); ++i)
        EXPECT_NE(text.find("SRC=\"" + entries[i].name + "\""), std::string::npos)
            << entries[i].name;
    EXPECT_FALSE(fs::exists(output + "/imgtest")); // packed and deleted
    // Counts the directory's entries: physics.exe must be the only one, with no intermediate file
    // beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(output), fs::directory_iterator()), 1);
}

// The fixture documents, one of each format: each becomes a test
// executable with its picture.
class FixtureBuild : public ::testing::TestWithParam<const char*> {};

// The parameter is the file extension, and all three documents must give the same header, answer
// and kind of picture. Each run has its own scratch directory, so the common name test.exe causes
// no clash.
TEST_P(FixtureBuild, BecomesATestExecutable) {
    if (findExecutableProgram("soffice").empty())
        GTEST_SKIP() << "soffice is not installed";
    ScratchDirectory scratch;
    const std::string output = scratch.file("READYTEST");
    const CommandRun run =
        runBuildCommand(scratch, {"--office", "2", fixtures + "test." + GetParam(), output});
    ASSERT_EQ(run.outcome.ending, ChildEnding::Exited) << run.output;
    ASSERT_EQ(run.outcome.exitCode, 0) << run.output;
    const std::string text =
        EXPANDTEXT(resource(output + "/test.exe", "TEST", "TDATA", scratch)).text;
    EXPECT_EQ(EXTRTAGHTML("HEADER", text, TagMode::Plain), "Механика:3:10:0"_cp1251);
    // The question is extracted with its markup, because the ANSW tags inside it must survive for
    // the outer call to find them.
    EXPECT_EQ(EXTRTAGHTML("ANSW", EXTRTAGHTML("QUN3", text, TagMode::Markup), TagMode::Plain),
              "SМосква==Moscow"_cp1251);
    // No --template was given, and the PROT resource then holds this word instead of a template.
    EXPECT_EQ(EXPANDTEXT(resource(output + "/test.exe", "PROT", "TDATA", scratch)).text, "NOTPROT");
    const std::string bundle = resource(output + "/test.exe", "IMGTEST", "IMG", scratch);
    // A PNG file carries these letters in its signature, so the picture can be noticed without
    // unpacking the bundle.
    EXPECT_NE(bundle.find("PNG"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Formats, FixtureBuild, ::testing::Values("doc", "docx", "odt"));

TEST(BuildCommand, FaultyTestIsReportedAndLeavesNothingInTheOutputDirectory) {
    if (findExecutableProgram("soffice").empty())
        GTEST_SKIP() << "soffice is not installed";
    ScratchDirectory scratch;
    // The question text of english.fodt is too short to pass. Without
    // --office the document goes to LibreOffice: Word is not registered here.
    const std::string document = fixtures + "english.fodt";
    const CommandRun run = runBuildCommand(scratch, {document, scratch.file("READYTEST")});
    ASSERT_EQ(run.outcome.ending, ChildEnding::Exited) << run.output;
    EXPECT_EQ(run.outcome.exitCode, 1);
    // The whole output is compared, so a message about a created executable would fail the test as
    // well.
    EXPECT_EQ(run.output, "*** Идет обработка ***\n" + document +
                              ": Вопрос № 1 Отсутствует содержание вопроса\n");
    // fs::is_empty throws for a path that does not exist, so the output directory itself must have
    // been made even though the build failed.
    EXPECT_TRUE(fs::is_empty(scratch.path() / "READYTEST"));
}

TEST(BuildCommand, SeveralDocumentsAreBuiltThroughOneSuiteStartAndAFaultyOneIsNamed) {
    if (findExecutableProgram("soffice").empty())
        GTEST_SKIP() << "soffice is not installed";
    ScratchDirectory scratch;
    // The suite through a wrapper that counts its starts.
    const fs::path wrapper = scratch.path() / "soffice";
    // Each start adds one line to the file "starts". Then exec replaces the shell with the real
    // suite, which gets the same arguments and keeps the process number that the command knows.
    testing::writeWholeFile(wrapper.string(), "#!/bin/sh\necho start >> '" +
                                                  scratch.file("starts") +
                                                  "'\nexec soffice \"$@\"\n");
    fs::permissions(wrapper, fs::perms::owner_all);
    const std::string broken = scratch.file("сломанный.docx");
    // The first four bytes are the signature of a zip archive, which a .docx is. The file
    // therefore passes as a document and fails only when the suite tries to open it, unlike random
    // bytes, which are refused earlier.
    testing::writeWholeFile(broken, std::string("PK\x03\x04", 4) + "no zip follows");
    const std::string output = scratch.file("READYTEST");
    const std::string physics = (examples / "physics.doc").string();
    // The faulty document stands in the middle, so the third one shows that the run goes on after
    // a failure. The cache is kept in the scratch directory, away from the user's own.
    const CommandRun run = runBuildCommand(
        scratch, {physics, broken, fixtures + "test.odt", output},
        {"ZOLVARO_SOFFICE=" + wrapper.string(), "XDG_CACHE_HOME=" + scratch.file("cache")});
    ASSERT_EQ(run.outcome.ending, ChildEnding::Exited) << run.output;
    EXPECT_EQ(run.outcome.exitCode, 1) << run.output;
    // The std::string around the fixed line gives all elements of the list one type, without which
    // the loop would not compile. Lines are searched for one by one, so their order is not
    // checked.
    for (const std::string& line :
         {"Документ 1 из 3: " + physics + "\n", "Документ 2 из 3: " + broken + "\n",
          "Документ 3 из 3: " + fixtures + "test.odt\n",
          broken + ": OpenOffice.org не смог открыть файл теста\n",
          std::string("Собрано тестов: 2 из 3\n"), "Не собран: " + broken + "\n"})
        EXPECT_NE(run.output.find(line), std::string::npos) << line << "\n" << run.output;
    EXPECT_EQ(EXPANDTEXT(resource(output + "/test.exe", "PROT", "TDATA", scratch)).text, "NOTPROT");
    EXPECT_NE(resource(output + "/physics.exe", "IMGTEST", "IMG", scratch).find("PNG"),
              std::string::npos);
    // Three documents but two executables: the broken one must leave nothing behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(output), fs::directory_iterator()), 2);
    // A single start for all three documents is demanded only where this Python can load the uno
    // module. Elsewhere the number of starts is left unchecked.
    if (std::system("/usr/bin/python3 -c 'import uno' 2>/dev/null") == 0) {
        EXPECT_EQ(readWholeFile(scratch.file("starts")), "start\n");
    }
}

// There is no skip here, as LibreOffice is not used. The same physics.doc is built with --office 2
// above, so the failure comes from the choice of suite and not from the document.
TEST(BuildCommand, MicrosoftOfficeCannotBeConnectedAndTheCommandFails) {
    ScratchDirectory scratch;
    const std::string physics = (examples / "physics.doc").string();
    const CommandRun run =
        runBuildCommand(scratch, {"--office", "1", physics, scratch.file("READYTEST")});
    ASSERT_EQ(run.outcome.ending, ChildEnding::Exited) << run.output;
    EXPECT_EQ(run.outcome.exitCode, 1);
    EXPECT_EQ(run.output,
              "*** Идет обработка ***\n" + physics + ": Не могу подключить MS Office\n");
}

// The creator's own reader with no office suite anywhere: a .docx written
// by a word processor becomes a test executable; a .doc, and a document
// holding an equation, fail with the reader's reason.
TEST(BuildCommand, OfficeZeroBuildsADocxWithNoOfficeSuite) {
    ScratchDirectory scratch;
    const std::string output = scratch.file("READYTEST");
    // The variable names a file that is never created, so no suite is found even on a machine
    // where LibreOffice is installed.
    const std::vector<std::string> noSuite{"ZOLVARO_SOFFICE=" + scratch.file("no-soffice")};
    const std::string reader = ZOLVARO_SOURCE_DIR + std::string("/tests/creator/fixtures/reader/");
    const CommandRun run =
        runBuildCommand(scratch, {"--office", "0", reader + "reader.docx", output}, noSuite);
    ASSERT_EQ(run.outcome.exitCode, 0) << run.output;
    const std::string text =
        EXPANDTEXT(resource(output + "/reader.exe", "TEST", "TDATA", scratch)).text;
    EXPECT_NE(text.find("QUN3"), std::string::npos);
    EXPECT_NE(text.find("<B>жирное</B>"_cp1251), std::string::npos);
    const std::string bundle = resource(output + "/reader.exe", "IMGTEST", "IMG", scratch);
    // JFIF and PNG are marks inside the picture files themselves, so the bundle must hold a
    // picture of each format.
    EXPECT_NE(bundle.find("JFIF"), std::string::npos);
    EXPECT_NE(bundle.find("PNG"), std::string::npos);

    const CommandRun doc = runBuildCommand(
        scratch, {"--office", "0", (examples / "physics.doc").string(), output}, noSuite);
    EXPECT_EQ(doc.outcome.exitCode, 1);
    EXPECT_NE(doc.output.find("Документы этого вида читает только LibreOffice"), std::string::npos)
        << doc.output;
    // This run has no --office, yet it expects the reader's message: with no suite to be found,
    // the reader is also what the command takes by default.
    const CommandRun equation =
        runBuildCommand(scratch, {reader + "variants/equation.docx", output}, noSuite);
    EXPECT_EQ(equation.outcome.exitCode, 1);
    EXPECT_NE(equation.output.find("Вопрос 2: формула; для неё нужен LibreOffice"),
              std::string::npos)
        << equation.output;
    // The output directory still holds reader.exe from the first run, so the test looks for this
    // one name instead of an empty directory.
    EXPECT_FALSE(fs::exists(output + "/equation.exe"));
}

} // namespace
} // namespace zolvaro
