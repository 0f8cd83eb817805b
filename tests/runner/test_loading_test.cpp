// Loading a test from a test executable: what lands in the runner's state and
// in its scratch directory, the scale of the window, and what a test
// executable that cannot be read does.
#include "markup/file_system_path.h"
#include "runner/assistive_texts.h"
#include "runner/page.h"
#include "runner/runner_controls.h"
#include "runner_fixture.h"
#include "storage/file.h"
#include "storage/resource_store.h"

#include <set>

namespace zolvaro {
namespace {

using testing::readWholeFile;

using TestLoading = RunnerTest;

TEST_F(TestLoading, ReadsTheTestAndWritesItsPagesAndPictures) {
    SettingsFields settings;
    settings.Mix = 3;
    settings.Ind = 2;
    settings.Clr = 3;
    settings.Scr = 2;
    startProcess(makeExecutable(settings));
    RunnerState& state = runnerState();
    ASSERT_TRUE(PREPARERUNNER(state, 1024, 768));

    EXPECT_EQ(sharedSettings().AINITEST.Mix, 3);
    EXPECT_EQ(sharedSettings().ACLR, colourSchemeNumbered(3));
    EXPECT_EQ(state.ATEMA, (TestHeader{"Физика"_cp1251, 6, 6, 30}));
    ASSERT_EQ(state.AREZULT.size(), 4u);
    EXPECT_EQ(state.AREZULT[0], (ScaleRow{90, "Отлично"_cp1251}));
    EXPECT_EQ(state.AREZULT[3], (ScaleRow{1, "Плохо"_cp1251}));
    const std::string description =
        "<p>Проверка знаний по физике.</p><img src=\"image001.gif\">"_cp1251;
    EXPECT_EQ(state.CDESCR, description);
    EXPECT_EQ(state.PATHSTD, processState().PATHAPP + "STD" + pathSeparator);
    EXPECT_EQ(std::filesystem::current_path(),
              std::filesystem::path(processState().PATHAPP).parent_path());

    // The pages byte for byte; the bundle and its picture; no packed text left.
    // The description, then the line that tells the keys.
    EXPECT_EQ(readWholeFile(scratchFile("descr.htm")),
              std::string(CHEADHTM) + description + keyboardHelpParagraph() + "</body></html>");
    EXPECT_EQ(readWholeFile(scratchFile("empty.htm")), std::string(CHEADHTM) + "</body></html>");
    EXPECT_EQ(readWholeFile(scratchFile("image001.gif")), "GIF89a-picture-bytes");
    EXPECT_TRUE(std::filesystem::exists(scratchFile("imgtest")));
    EXPECT_FALSE(std::filesystem::exists(scratchFile("terec.tmp")));

    // Window size setting 2: no scaling whatever the screen.
    EXPECT_EQ(state.scale.KW(), 1.0);
    EXPECT_EQ(state.fonts, FontSizes{});
    EXPECT_EQ(state.pictures.CPICTBUT0, "3OT_0");
    EXPECT_EQ(state.pictures.CPICTBUT1, "3OT_1");
    EXPECT_EQ(state.indicationSetting, 2);
}

// Three pictures: one the description shows, one a question shows (its name
// in other letter case), one no page shows. Each is written before the first
// page naming it, once, and the unnamed one never.
TEST_F(TestLoading, EachPictureIsWrittenBeforeTheFirstPageThatNamesIt) {
    const std::filesystem::path sources = folder / "pictures";
    std::filesystem::create_directories(sources);
    const std::vector<std::pair<std::string, std::string>> files = {
        {"image001.gif", "GIF89a-description"},
        {"Image002.PNG", "PNG-question"},
        {"image003.jpg", "JPEG-unused"}};
    std::vector<std::string> paths;
    for (const auto& [name, bytes] : files) {
        paths.push_back((sources / name).string());
        testing::writeWholeFile(paths.back(), bytes);
    }
    const std::string path = (folder / "Pictures.exe").string();
    ASSERT_TRUE(testing::makeTestExecutable(
        path, {testing::storedTestText({}, testing::sampleTaggedText()), "", paths}));
    startProcess(path);
    ASSERT_TRUE(PREPARERUNNER(runnerState(), 800, 600));
    EXPECT_EQ(readWholeFile(scratchFile("image001.gif")), "GIF89a-description");
    EXPECT_FALSE(std::filesystem::exists(scratchFile("Image002.PNG")));
    EXPECT_TRUE(std::filesystem::exists(scratchFile("imgtest")));

    WRITEPAGEPICTURES("<p>Без картинок.</p>"_cp1251);
    EXPECT_FALSE(std::filesystem::exists(scratchFile("Image002.PNG")));
    WRITEPAGEPICTURES("<img src=\"image002.png\">");
    EXPECT_EQ(readWholeFile(scratchFile("Image002.PNG")), "PNG-question");
    // Written once: a page shown again finds the file as it was left.
    testing::writeWholeFile(scratchFile("Image002.PNG"), "left");
    WRITEPAGEPICTURES("<img src=\"image002.png\">");
    EXPECT_EQ(readWholeFile(scratchFile("Image002.PNG")), "left");
    EXPECT_FALSE(std::filesystem::exists(scratchFile("image003.jpg")));
}

// Through the window: the picture of the first question is in the scratch
// directory when that question's page shows, and not before.
TEST_F(TestLoading, AQuestionPageFindsItsPictureWhenItShows) {
    const std::string questionPicture = (folder / "image002.gif").string();
    testing::writeWholeFile(questionPicture, "GIF89a-question");
    std::string tagged = testing::sampleTaggedText();
    const std::string question = "<p>Какие из чисел чётные?</p>"_cp1251;
    tagged.replace(tagged.find(question), question.size(), question + "<img src=\"image002.gif\">");
    const std::string path = (folder / "Physics.exe").string();
    ASSERT_TRUE(testing::makeTestExecutable(
        path, {testing::storedTestText({}, tagged), "{\\rtf1 [FIO]}", {picture, questionPicture}}));
    startProcess(path);
    ASSERT_TRUE(PREPARERUNNER(runnerState(), 800, 600));
    ASSERT_TRUE(BUILDRUNNERWINDOW(runnerState()) && testing::showWindow(runnerWindowName));
    startSession();
    EXPECT_FALSE(std::filesystem::exists(scratchFile("image002.gif")));
    const int rows = get(questionGrid, "ItemCount").integer();
    ASSERT_EQ(rows, 6);
    for (int row = 1; row <= rows; ++row) {
        ASSERT_TRUE(openRow(row));
        if (shownPage().find("чётные"_cp1251) != std::string::npos) {
            EXPECT_EQ(readWholeFile(scratchFile("image002.gif")), "GIF89a-question") << row;
            return;
        }
        EXPECT_FALSE(std::filesystem::exists(scratchFile("image002.gif"))) << row;
    }
    ADD_FAILURE() << "no row showed the first question";
}

TEST_F(TestLoading, FullScreenScalesByTheScreenAndFontsByItsHeightAlone) {
    startProcess(makeExecutable(SettingsFields{}));
    RunnerState& state = runnerState();
    ASSERT_TRUE(PREPARERUNNER(state, 1366, 768));
    EXPECT_DOUBLE_EQ(state.scale.KW(), 1.7075);
    EXPECT_DOUBLE_EQ(state.scale.KH(), 1.28);
    EXPECT_EQ(state.fonts, (FontSizes{12, 13, 14, 15, 18, 20, 26}));
}

TEST_F(TestLoading, HeaderCountsAreHeldToTheQuestionsAndATestWithoutPicturesLoads) {
    struct Case {
        const char* header;
        long long asked;
    };
    for (const Case& test : {Case{"T:6:0:0", 6}, Case{"T:6:0:9", 6}, Case{"T:6:0:4", 4},
                             Case{"T:6:0:-3", 6}, Case{"T:6:0:x", 6}}) {
        const std::string path = (folder / "NoPictures.exe").string();
        ASSERT_TRUE(testing::makeTestExecutable(
            path, {testing::storedTestText({}, testing::sampleTaggedText(test.header)), "", {}}));
        startProcess(path);
        ASSERT_TRUE(PREPARERUNNER(runnerState(), 800, 600)) << test.header;
        EXPECT_EQ(runnerState().ATEMA.askedCount, test.asked) << test.header;
        EXPECT_FALSE(std::filesystem::exists(scratchFile("image001.gif")));
        removePrivateTemporaryDirectory(processState().PATHTMP);
    }
}

TEST_F(TestLoading, AnUnreadableTestShowsErrorReadresAndOpensNoWindow) {
    const std::string plainCopy = (folder / "Plain.exe").string();
    ASSERT_TRUE(testing::makeTestExecutable(plainCopy, {}));
    // A "TEST" whose compressed text claims more bytes than its stream holds.
    const std::string damaged = (folder / "Damaged.exe").string();
    ASSERT_TRUE(testing::makeTestExecutable(damaged, {}));
    ASSERT_EQ(STRINGTORES(damaged, "TEST", "TDATA", std::string("\x40\x00\x00\x00\xffHEAD", 9)), 0);
    for (const std::string& executable : {plainCopy, damaged}) {
        boxes.clear();
        startProcess(executable);
        RUNTEST();
        ASSERT_EQ(boxes.size(), 1u) << executable;
        EXPECT_EQ(boxes[0], (std::pair<std::string, std::string>{"Error readres!", "Warning"}));
        EXPECT_FALSE(ISWINDOWDEFINED(runnerWindowName));
        EXPECT_FALSE(std::filesystem::exists(scratchFile("terec.tmp")));
        EXPECT_FALSE(std::filesystem::exists(scratchFile("descr.htm")));
        removePrivateTemporaryDirectory(processState().PATHTMP);
    }
}

TEST_F(TestLoading, AnEmptyDescriptionGivesAPageWithTheKeysOnly) {
    std::string tagged = testing::sampleTaggedText();
    const std::size_t start = tagged.find("DESCR");
    const std::size_t end = tagged.find("DESCR", start + 5) + 5;
    tagged.replace(start, end - start, "DESCR DESCR");
    startProcess(makeExecutable(SettingsFields{}, tagged));
    ASSERT_TRUE(PREPARERUNNER(runnerState(), 800, 600));
    EXPECT_EQ(runnerState().CDESCR, "");
    EXPECT_EQ(readWholeFile(scratchFile("descr.htm")),
              std::string(CHEADHTM) + keyboardHelpParagraph() + "</body></html>");
}

TEST_F(TestLoading, WithoutAUsableScratchDirectoryTheTestCannotBeRead) {
    startProcess(makeExecutable(SettingsFields{}));
    const std::string made = processState().PATHTMP;
    for (const std::string& scratchDirectory : {std::string(), made + "missing/"}) {
        processState().PATHTMP = scratchDirectory;
        EXPECT_FALSE(PREPARERUNNER(runnerState(), 800, 600)) << scratchDirectory;
    }
    // Nothing was written beside the executable instead.
    EXPECT_EQ(testing::namesIn(folder), (std::set<std::string>{"Physics.exe"}));
    processState().PATHTMP = made;
}

TEST_F(TestLoading, AFileStepThatFailsAnywhereLeavesNoPackedTextBehind) {
    startProcess(makeExecutable(SettingsFields{}));
    for (long step = 1; step < 200; ++step) {
        FileFaults::failOperation(step);
        const bool prepared = PREPARERUNNER(runnerState(), 800, 600);
        const bool fired = FileFaults::hasFired();
        FileFaults::disarm();
        EXPECT_FALSE(std::filesystem::exists(scratchFile("terec.tmp"))) << step;
        if (!fired) {
            EXPECT_TRUE(prepared);
            // Loading takes many file steps; every one of them was failed once.
            EXPECT_GT(step, 10);
            break;
        }
        // Once the test text is in, the test runs, with a page or a picture
        // missing at worst.
        if (prepared) {
            EXPECT_EQ(runnerState().ATEMA.questionCount, 6) << step;
        }
    }
}

} // namespace
} // namespace zolvaro
