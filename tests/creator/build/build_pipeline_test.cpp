// The build's stages and messages, with a stand-in for the office suite: the
// checks of the chosen files, the conversion's failure, validation, the
// protocol template, the confirmation and what a confirmed build writes.
#include "creator/build/build_pipeline.h"
#include "creator/build/recording_front_end.h"
#include "creator/core/create_settings.h"
#include "markup/windows1251.h"
#include "storage/compressed_text.h"
#include "storage/file.h"
#include "storage/resource_store.h"
#include "support/scratch_directory.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace zolvaro {
namespace {

namespace fs = std::filesystem;
using testing::readWholeFile;
using testing::RecordingFrontEnd;
using testing::ScratchDirectory;
using testing::writeWholeFile;

// The cleaned body of a small valid test, as a conversion gives it.
const std::string validBody =
    "<p>[HEADER]Механика:2:30:0[HEADER]</p>"
    "<p>[RESULT]90=5:1=2[RESULT]</p>"
    "<p>[QUE][TEXT]Сколько будет два плюс два? Ответ числом.[TEXT][ANSW]N4[ANSW][QUE]</p>"
    "<p>[QUE][TEXT]Назовите столицу России одним словом.[TEXT][ANSW]SМосква[ANSW][QUE]</p>"_cp1251;

// Gives each test a complete build request over a scratch directory, with a fake converter in
// place of the office suite. The fake notes the suite and document it was called with, writes a
// bundle and returns whatever body and conversionMessage hold at that moment. A test therefore
// changes the request or those two members first, runs the build, and then compares the returned
// stage with what the recording front end was shown and what lies on disk.
class BuildPipelineTest : public ::testing::Test {
protected:
    // Runs before each test, so changes a test makes to the request do not reach the next one.
    void SetUp() override {
        fs::create_directory(scratch.path() / "READYTEST");
        fs::create_directory(scratch.path() / "exts");
        writeWholeFile(scratch.file("Zolvaro.exe"), "master");
        writeWholeFile(scratch.file("Physics.doc"), "document");
        // The blanks on both sides are deliberate: the converter and the saved settings must both
        // receive the path without them.
        request.CFILETEST = "  " + scratch.file("Physics.doc") + "  ";
        request.AINI.Ole = 2;
        request.AINI.Mix = 3;
        request.masterExecutable = scratch.file("Zolvaro.exe");
        // The order is the working directory (PATHTMP), then the output directory (PATHRESULT).
        // File names are appended to both without adding a separator.
        request.directories = {scratch.folder("exts"), scratch.folder("READYTEST")};
        request.settingsFolder = scratch.path();
        request.bracketTagsCopy = BracketTagsCopy::NotWritten;
        // Capturing this, not copies, lets a test set body and conversionMessage after SetUp and
        // still have the next conversion return them.
        request.convert = [this](OfficeSuite suite, const std::string& document,
                                 const ConversionDirectories& directories,
                                 const ConversionProgress& progress) {
            convertedSuite = suite;
            convertedDocument = document;
            progress(std::chrono::milliseconds(0));
            // Packaging stores this file as the third resource, so a build whose converter left no
            // bundle could not end as Built.
            writeWholeFile(directories.PATHRESULT + "imgtest", "bundle");
            ConvertedDocument converted;
            converted.CTHEME = body;
            converted.message = conversionMessage;
            return converted;
        };
    }

    // Uses the shared front end. Tests that loop over cases call runBuild with a front end of
    // their own, so that messages do not pile up from one case to the next.
    BuildResult build() { return runBuild(request, frontEnd); }

    ScratchDirectory scratch;
    BuildRequest request;
    RecordingFrontEnd frontEnd;
    std::string body = validBody;
    std::string conversionMessage;
    // Starts as the suite the request does not ask for, so finding OpenOffice here later proves
    // that the converter was called with it.
    OfficeSuite convertedSuite = OfficeSuite::MicrosoftWord;
    // Stays empty until the converter runs, which is how a test sees that no conversion took
    // place.
    std::string convertedDocument;
};

// Refused files come first and accepted documents second. The order matters because
// convertedDocument is shared: once an accepted document has been converted it is no longer empty,
// and the check that nothing was converted would fail.
TEST_F(BuildPipelineTest, ChosenFilesAreCheckedBeforeAnythingIsConverted) {
    struct Case {
        const char* name;
        std::string test;
        std::string protocol;
        BuildStage stage;
        std::string message;
    };
    const std::string missing = scratch.file("missing.doc");
    // Bytes no office suite reads, and documents of every form it does.
    std::string noise;
    // A linear congruential generator gives the same 512 bytes on each run. Unsigned arithmetic
    // wraps, and the byte is taken from bits 16 to 23: the start value 1 gives 0x00, the next
    // value 1103527590 gives 0xC6.
    for (unsigned value = 1; noise.size() < 512; value = value * 1103515245u + 12345u)
        noise += static_cast<char>(value >> 16);
    const std::string random = scratch.file("random.doc");
    writeWholeFile(random, noise);
    const std::string rtf = scratch.file("saved.doc");
    // The control byte after the RTF opening must not get the file refused as noise.
    writeWholeFile(rtf, "{\\rtf1\\ansi\r\n\x01}");
    const std::string ole = scratch.file("word.doc");
    // The explicit length 11 is needed because the literal holds zero bytes: eight signature
    // bytes, two zeros and 0x01. Built from the bare literal, the string would end after the
    // eighth byte.
    writeWholeFile(ole, std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\0\0\x01", 11));
    // The paths carry stray blanks while the expected messages hold the trimmed path. Three blanks
    // trim to nothing and so count as no choice at all, not as a missing file.
    const std::vector<Case> cases = {
        {"random bytes", random, "", BuildStage::NotADocument,
         "Файл теста - не документ, который может прочитать офисный пакет\r\n"_cp1251 + random},
        {"no test file", "   ", "", BuildStage::NoTestFile, "Не был выбран файл теста."_cp1251},
        {"test file missing", " " + missing, "", BuildStage::TestFileMissing,
         "Отсутствует файл теста\r\n"_cp1251 + missing},
        {"protocol missing", scratch.file("Physics.doc"), missing + " ",
         BuildStage::ProtocolMissing, "Отсутствует файл протокола\r\n"_cp1251 + missing},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        RecordingFrontEnd shown;
        request.CFILETEST = test.test;
        request.CFILEPROT = test.protocol;
        const BuildResult result = runBuild(request, shown);
        EXPECT_EQ(result.stage, test.stage);
        EXPECT_EQ(shown.messageTexts(), std::vector<std::string>{test.message});
        // The refusal comes before the build announces any work.
        EXPECT_TRUE(shown.progress.empty());
        EXPECT_TRUE(convertedDocument.empty());
    }
    for (const std::string& document : {rtf, ole}) {
        SCOPED_TRACE(document);
        request.CFILETEST = document;
        // The last refused case left a missing protocol in the request. Unless it is cleared, both
        // documents would stop at ProtocolMissing.
        request.CFILEPROT.clear();
        EXPECT_EQ(runBuild(request, frontEnd).stage, BuildStage::Built);
        EXPECT_EQ(convertedDocument, document);
    }
}

// Follows one successful build from the converter's arguments through the confirmation to the
// settings file and the resources inside the executable.
TEST_F(BuildPipelineTest, ConfirmedBuildWritesSettingsAndTheExecutable) {
    const BuildResult result = build();
    ASSERT_EQ(result.stage, BuildStage::Built) << frontEnd.messageTexts().front();
    EXPECT_EQ(convertedSuite, OfficeSuite::OpenOffice);
    EXPECT_EQ(convertedDocument, scratch.file("Physics.doc")); // trimmed
    EXPECT_EQ(frontEnd.conversionCalls, 1);
    // The progress text is set and then emptied before the confirmation is asked, and the closing
    // message comes last.
    EXPECT_EQ(frontEnd.events,
              (std::vector<std::string>{"progress", "progress", "confirm", "message"}));
    EXPECT_EQ(frontEnd.progress, (std::vector<std::string>{"*** Идет обработка ***"_cp1251, ""}));
    // The numbers come from the header Механика:2:30:0, which gives 2 questions, 30 minutes and 0
    // chosen. With no protocol file the last line says that it is absent.
    EXPECT_EQ(frontEnd.confirmations[0], "\"Механика\"\r\nВопросов - 2  Выбрано - 0  "
                                         "Время - 30min\r\nПротокол - отсутствует"_cp1251);

    // The settings file remembers the options and the trimmed path.
    const CreatorSettings saved = READGENCFG(scratch.path());
    EXPECT_EQ(saved.AINI, request.AINI);
    ASSERT_TRUE(saved.paths);
    EXPECT_EQ(saved.paths->CFILETEST, scratch.file("Physics.doc"));

    // The stored text: the settings line, then the numbered bare tags.
    EXPECT_EQ(result.CINITEST, "3,1,1,1,1,1,1,1,1, 1,1,2,0");
    const std::string out = scratch.file("out");
    // RESTOFILE copies the resource out as stored, still compressed, and returns 0 on success.
    // EXPANDTEXT then gives the text back.
    ASSERT_EQ(RESTOFILE(result.executablePath, "TEST", "TDATA", out), 0);
    const std::string stored = EXPANDTEXT(readWholeFile(out)).text;
    EXPECT_EQ(stored, result.CTHEME);
    EXPECT_TRUE(stored.starts_with("INITEST 3,1,1,1,1,1,1,1,1, 1,1,2,0 INITEST\r\n<p>HEADER"));
    // The second question's QUE tags carry its number as QUN2, and the brackets are gone from all
    // its tags.
    EXPECT_NE(
        stored.find("QUN2TEXTНазовите столицу России одним словом.TEXTANSWSМоскваANSWQUN2"_cp1251),
        std::string::npos);
    ASSERT_EQ(RESTOFILE(result.executablePath, "PROT", "TDATA", out), 0);
    // Without a protocol template the PROT resource is still stored, holding this marker word.
    EXPECT_EQ(EXPANDTEXT(readWholeFile(out)).text, "NOTPROT");
}

// Each case breaks one stage, in the order the build reaches them, and expects that stage, its
// messages, and neither a settings file nor an executable. A refused confirmation is a stop
// without any message.
TEST_F(BuildPipelineTest, EveryFaultAfterTheConversionStopsWithItsMessage) {
    writeWholeFile(scratch.file("bad.rtf"), "{\\rtf1 no placeholders}");
    writeWholeFile(scratch.file("good.rtf"), "{\\rtf1 [SURNAME]}");
    const std::string document = scratch.file("Physics.doc");
    struct Case {
        const char* name;
        std::string body;
        std::string conversionMessage;
        std::string protocol;
        bool confirm;
        BuildStage stage;
        std::vector<std::string> messages;
    };
    // The bracket case appends a single opening bracket to a body that is otherwise valid, so the
    // count alone is at fault. It gives the same header error as a text with no tags.
    const std::vector<Case> cases = {
        {"suite not reachable",
         "",
         "Не могу подключить OpenOffice.org"_cp1251,
         "",
         true,
         BuildStage::ConversionFailed,
         {"Не могу подключить OpenOffice.org"_cp1251}},
        {"no bracketed tag at all",
         "<p>Просто текст</p>"_cp1251,
         "",
         "",
         true,
         BuildStage::TestFaulty,
         {document + "\r\nОшибка заголовка"_cp1251}},
        {"unequal brackets",
         validBody + "[",
         "",
         "",
         true,
         BuildStage::TestFaulty,
         {document + "\r\nОшибка заголовка"_cp1251}},
        {"template without placeholders",
         validBody,
         "",
         scratch.file("bad.rtf"),
         true,
         BuildStage::ProtocolFaulty,
         {"Протокол\r\nERROR\r\nЭтот не формат документа"_cp1251}},
        {"confirmation refused",
         validBody,
         "",
         scratch.file("good.rtf"),
         false,
         BuildStage::Cancelled,
         {}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // A settings folder of its own for each case means that a zolvaro.cfg found there could
        // only come from this run.
        ScratchDirectory settings;
        RecordingFrontEnd shown;
        shown.confirmAnswer = test.confirm;
        body = test.body;
        conversionMessage = test.conversionMessage;
        request.CFILEPROT = test.protocol;
        request.settingsFolder = settings.path();
        const BuildResult result = runBuild(request, shown);
        EXPECT_EQ(result.stage, test.stage);
        EXPECT_EQ(shown.messageTexts(), test.messages);
        // Settings are remembered once the user has confirmed, so even the refused confirmation,
        // the latest stop here, leaves none.
        EXPECT_FALSE(fs::exists(settings.path() / "zolvaro.cfg"));
        EXPECT_FALSE(fs::exists(scratch.path() / "READYTEST" / "Physics.exe"));
        // This is the one case that gets as far as the confirmation. The text after the last line
        // break is its protocol line, which names the chosen template.
        if (test.stage == BuildStage::Cancelled) {
            EXPECT_EQ(shown.confirmations[0].substr(shown.confirmations[0].rfind('\n') + 1),
                      "Протокол - "_cp1251 + test.protocol);
            EXPECT_EQ(result.CFORMPROT, "{\\rtf1 SURNAME}"); // the bare placeholder
        }
    }
}

// Runs the build again and again, failing the first file operation of the collection, then the
// second, and so on, and records the stage each run ends in. The final comparison ties each
// operation to its outcome.
TEST_F(BuildPipelineTest, PicturesThatCannotBeBundledStopTheBuild) {
    // The real collection of what the suite wrote, one picture and the page,
    // with one file operation of the bundling failing after another.
    const std::string bundle = request.directories.PATHRESULT + "imgtest";
    request.convert = [&](OfficeSuite, const std::string&, const ConversionDirectories& directories,
                          const ConversionProgress&) {
        writeWholeFile(directories.PATHTMP + "tw.html",
                       "<html><head></head><body>" + validBody + "</body></html>");
        writeWholeFile(directories.PATHTMP + "image001.gif", "GIF89a picture");
        return openOfficeHtmlCollected(directories);
    };
    std::vector<BuildStage> stages; // per failing operation
    // There is no upper bound: the loop ends with the first n beyond the number of operations,
    // when the armed fault never fires.
    for (long n = 1;; ++n) {
        SCOPED_TRACE("failing operation " + std::to_string(n));
        RecordingFrontEnd shown;
        ScratchDirectory settings;
        request.settingsFolder = settings.path();
        // Keeps the plain converter so that the wrapper can call it and the request can get it
        // back afterwards.
        const auto converter = request.convert;
        bool fired = false;
        request.convert = [&, converter](OfficeSuite suite, const std::string& document,
                                         const ConversionDirectories& directories,
                                         const ConversionProgress& progress) {
            // Armed only around the converter, so the count starts with the collection and leaves
            // out the build's own checks and the packaging.
            FileFaults::failOperation(n);
            ConvertedDocument converted = converter(suite, document, directories, progress);
            fired = FileFaults::hasFired();
            FileFaults::disarm();
            return converted;
        };
        const BuildResult result = runBuild(request, shown);
        // The wrapper refers to locals of this round and must not outlive it. Left in place, it
        // would also be wrapped again, and the inner one would arm its own, older number.
        request.convert = converter;
        if (!fired)
            break;
        stages.push_back(result.stage);
        // The executable has to go because later rounds expect an empty output directory.
        if (result.stage == BuildStage::Built) {
            // a member that cannot be read is bundled as spaces (MERGEFILE)
            fs::remove(result.executablePath);
            continue;
        }
        if (result.stage == BuildStage::ConversionFailed) {
            // the page's reading failed: no text
            EXPECT_EQ(shown.messageTexts(),
                      std::vector<std::string>{
                          "Не удалось прочитать преобразованный документ\r\n"_cp1251 +
                          request.directories.PATHTMP + "tw.html"});
            // The picture is deleted from the working directory even though its page could not be
            // read.
            EXPECT_FALSE(fs::exists(request.directories.PATHTMP + "image001.gif"));
            EXPECT_TRUE(fs::is_empty(scratch.path() / "READYTEST"));
            continue;
        }
        EXPECT_EQ(result.stage, BuildStage::PicturesLost);
        EXPECT_EQ(
            shown.messageTexts(),
            std::vector<std::string>{"Не удалось записать рисунки теста\r\n"_cp1251 + bundle});
        EXPECT_EQ(shown.messages.back().kind, MessageKind::Fault);
        // Lost pictures stop the build before the user is asked, and the partly written bundle is
        // removed.
        EXPECT_TRUE(shown.confirmations.empty());
        EXPECT_FALSE(fs::exists(bundle));
        EXPECT_TRUE(fs::is_empty(scratch.path() / "READYTEST"));
    }
    // In order: the page's opening, its reads (its bytes, its end) and
    // close; the bundle's creation, the picture's opening and size, the
    // head's write, the picture's opening and read, its write into the
    // bundle, the bundle's close.
    constexpr BuildStage unread = BuildStage::ConversionFailed;
    constexpr BuildStage lost = BuildStage::PicturesLost;
    constexpr BuildStage built = BuildStage::Built;
    // Twelve operations in all. Failures in reading the picture (the sixth, seventh, ninth and
    // tenth) still end in Built, while failures in creating, writing or closing the bundle end in
    // PicturesLost.
    EXPECT_EQ(stages, (std::vector<BuildStage>{unread, unread, unread, unread, lost, built, built,
                                               lost, built, built, lost, lost}));
}

// The header's order is title, questions, minutes, chosen, but the text shows the minutes last.
// Thus 12:20:10 reads as 12 questions, 10 chosen, 20 minutes.
TEST_F(BuildPipelineTest, ConfirmationReadsTheHeaderFieldsAsWritten) {
    EXPECT_EQ(buildConfirmationText("Title:15:30:0", ""),
              "\"Title\"\r\nВопросов - 15  Выбрано - 0  Время - 30min\r\n"
              "Протокол - отсутствует"_cp1251);
    EXPECT_EQ(buildConfirmationText("Опыт:12:20:10"_cp1251, "/t/p.rtf"),
              "\"Опыт\"\r\nВопросов - 12  Выбрано - 10  Время - 20min\r\n"
              "Протокол - /t/p.rtf"_cp1251);
}

} // namespace
} // namespace zolvaro
