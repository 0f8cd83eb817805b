// Packaging: the output names, the size limit, the three resources in their
// order with their error boxes, the packed bytes against a copy of the master
// with the resources stored into it, a master that cannot be copied, and the
// clean-up of the bundle file.
#include "creator/build/executable_packaging.h"
#include "creator/build/recording_front_end.h"
#include "markup/windows1251.h"
#include "storage/compressed_text.h"
#include "storage/file.h"
#include "storage/portable_executable_builder.h"
#include "storage/resource_index.h"
#include "storage/resource_store.h"
#include "storage/test_package.h"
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

// The literal is split because a hex escape takes in all hex digits that follow: unsplit, the E of
// ELF would become part of the escape.
const std::string masterBytes = "\x7F"
                                "ELF master executable bytes";

// Sets up a master executable, an output directory and a working directory for CREATEEXE. The
// bundle is left out on purpose: each test writes it when needed, since a successful packing
// deletes it. The document path is used just for its name, so no such file is created.
class PackagingTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directory(scratch.path() / "READYTEST");
        fs::create_directory(scratch.path() / "exts");
        writeWholeFile(scratch.file("Zolvaro.exe"), masterBytes);
        // The owner's execute bit is set here because the packed executable is expected to carry
        // it over.
        fs::permissions(scratch.file("Zolvaro.exe"), fs::perms::owner_all);
        places = {scratch.file("Zolvaro.exe"), "/home/teacher/Physics.doc", result(),
                  scratch.folder("exts")};
    }
    std::string result() const { return scratch.folder("READYTEST"); }
    std::string bundle() const { return result() + "imgtest"; }

    ScratchDirectory scratch;
    PackagingPlaces places;
    RecordingFrontEnd frontEnd;
};

// Fills the output directory step by step and asks for the name again each time. Empty files are
// enough, since what counts is that a name exists.
TEST_F(PackagingTest, OutputNameTakesTheFirstFreeNumberUpToNinetyNine) {
    EXPECT_EQ(outputExecutablePath("/home/teacher/Physics.doc", result()),
              result() + "Physics.exe");
    // Backslashes separate folders too, the blank before the name is trimmed, and just the last
    // extension is replaced, so a.b.doc becomes a.b.exe.
    EXPECT_EQ(outputExecutablePath("C:\\Tests\\ a.b.doc", result()), result() + "a.b.exe");
    EXPECT_EQ(outputExecutablePath("noextension", result()), result() + "noextension.exe");
    writeWholeFile(result() + "Physics.exe", "");
    EXPECT_EQ(outputExecutablePath("/x/Physics.doc", result()), result() + "Physics_1.exe");
    writeWholeFile(result() + "Physics_1.exe", "");
    EXPECT_EQ(outputExecutablePath("/x/Physics.doc", result()), result() + "Physics_2.exe");
    for (int n = 2; n <= 99; ++n)
        writeWholeFile(result() + "Physics_" + std::to_string(n) + ".exe", "");
    // With the plain name and numbers 1 to 99 all taken, the search ends and gives number 99
    // again.
    EXPECT_EQ(outputExecutablePath("/x/Physics.doc", result()), result() + "Physics_99.exe");
}

TEST_F(PackagingTest, SizeMeasureCountsTheTextsBeforeCompressionAndTheBundle) {
    // A missing bundle counts as -1, so 3 + 2 - 1 = 4. With ten bytes in the bundle the sum is 3 +
    // 2 + 10 = 15.
    EXPECT_EQ(testSizeMeasure("abc", "de", bundle()), 4); // no bundle file: minus one
    writeWholeFile(bundle(), std::string(10, 'x'));
    EXPECT_EQ(testSizeMeasure("abc", "de", bundle()), 15);

    // The limit: exactly 980000 is packed, one byte more is refused, however
    // well the text would compress.
    writeWholeFile(bundle(), std::string(90000, 'x'));
    const std::string template_ = "NOTPROT";
    // With the limit of 980000, this makes 980000 - 90000 - 7 = 889993 letters, so that text,
    // template and bundle together meet the limit exactly.
    const std::string fitting(largestTestSize - 90000 - template_.size(), 'a');
    EXPECT_EQ(CREATEEXE(places, fitting, template_, frontEnd).outcome, PackagingOutcome::Packed);
    // The successful packing just above deleted the bundle, so it has to be written again for the
    // refused one.
    writeWholeFile(bundle(), std::string(90000, 'x'));
    const PackagingResult refused = CREATEEXE(places, fitting + "a", template_, frontEnd);
    EXPECT_EQ(refused.outcome, PackagingOutcome::TooLarge);
    EXPECT_FALSE(fs::exists(refused.executablePath));
    EXPECT_TRUE(fs::exists(bundle())); // kept for the next build
    EXPECT_EQ(frontEnd.messageTexts().back(), "Размер теста слишком большой!"_cp1251);
}

// Packs one test and reads everything back: the index with its order and types, the master's bytes
// in front, each resource's content, the message and the clean-up.
TEST_F(PackagingTest, StoresTheThreeResourcesInOrderAndCleansUp) {
    writeWholeFile(bundle(), "bundle bytes");
    // Collecting a Word document empties this folder but leaves it standing; packaging is what
    // removes it.
    fs::create_directory(scratch.path() / "exts" / "tw.files");
    const std::string text = "INITEST 1,1,1,1,1,1,1,1,1, 1,1,1,0 INITEST\r\nHEADER...";
    const PackagingResult packed = CREATEEXE(places, text, "NOTPROT", frontEnd);
    ASSERT_EQ(packed.outcome, PackagingOutcome::Packed);
    EXPECT_EQ(packed.executablePath, result() + "Physics.exe");

    File executable = File::openForReading(packed.executablePath);
    const ResourceIndex index = readResourceIndex(executable);
    ASSERT_EQ(index.state, ResourceIndex::State::Read);
    // The recorded size is that of the master alone, not of the whole packed file.
    EXPECT_EQ(index.executableSize, masterBytes.size());
    ASSERT_EQ(index.entries.size(), 3u);
    EXPECT_EQ(index.entries[0].type + "/" + index.entries[0].name, "TDATA/TEST");
    EXPECT_EQ(index.entries[1].type + "/" + index.entries[1].name, "TDATA/PROT");
    EXPECT_EQ(index.entries[2].type + "/" + index.entries[2].name, "IMG/IMGTEST");
    EXPECT_EQ(readWholeFile(packed.executablePath).substr(0, masterBytes.size()), masterBytes);
    EXPECT_NE(fs::status(packed.executablePath).permissions() & fs::perms::owner_exec,
              fs::perms::none);

    const std::string out = scratch.file("out");
    ASSERT_EQ(RESTOFILE(packed.executablePath, "TEST", "TDATA", out), 0);
    EXPECT_EQ(EXPANDTEXT(readWholeFile(out)).text, text);
    ASSERT_EQ(RESTOFILE(packed.executablePath, "PROT", "TDATA", out), 0);
    EXPECT_EQ(readWholeFile(out).size(), 12u); // "NOTPROT" compressed
    EXPECT_EQ(EXPANDTEXT(readWholeFile(out)).text, "NOTPROT");
    ASSERT_EQ(RESTOFILE(packed.executablePath, "IMGTEST", "IMG", out), 0);
    // Unlike the two texts, the bundle is stored as it is, without compression.
    EXPECT_EQ(readWholeFile(out), "bundle bytes");

    EXPECT_TRUE(frontEnd.stops.empty());
    ASSERT_EQ(frontEnd.messages.size(), 1u);
    EXPECT_EQ(frontEnd.messages[0].text,
              "Исполняемый файл создан!\r\n"_cp1251 + packed.executablePath);
    EXPECT_EQ(frontEnd.messages[0].kind, MessageKind::Success);
    EXPECT_FALSE(fs::exists(bundle()));
    EXPECT_FALSE(fs::exists(scratch.path() / "exts" / "tw.files"));

    // A second build of the same document gets the next name.
    writeWholeFile(bundle(), "bundle bytes");
    EXPECT_EQ(CREATEEXE(places, text, "NOTPROT", frontEnd).executablePath,
              result() + "Physics_1.exe");
}

// Builds a reference by copying the master and storing the resources into the copy, then compares
// the packed file with it byte for byte and in its permissions.
TEST_F(PackagingTest, PacksTheBytesThatStoringIntoACopyOfTheMasterMakes) {
    // The executable is written once; it must be the very file that copying
    // the master and storing the three resources into the copy makes, in
    // either form of the store, the permission bits included.
    std::string text = "INITEST 1,1,1,1,1,1,1,1,1, 1,1,1,0 INITEST\r\nHEADER...";
    // The factor gives varied but repeatable numbers, 919 for the first question and 838 for the
    // second, so the text is not one plain repetition.
    for (int question = 1; question <= 200; ++question)
        text += "QUE " + std::to_string(question * 7919 % 1000) + " QUE";
    // The first eight characters give the description's length: CMNT#1^a.gif#3^b.png#2^ is 23
    // characters. The sizes 1, 3 and 2 then divide the rest into a blank, AAA and BB.
    const std::string pictures = "      23CMNT#1^a.gif#3^b.png#2^ AAABB";
    struct Case {
        const char* name;
        std::string master;
        fs::perms permissions;
    };
    // This master already holds one resource under a name the packaging also uses and one under a
    // name it does not, so the comparison covers both.
    const std::string withStore = [&] {
        writeWholeFile(scratch.file("stored.exe"), masterBytes);
        EXPECT_EQ(STRINGTORES(scratch.file("stored.exe"), "TEST", "TDATA", "an older test"), 0);
        EXPECT_EQ(STRINGTORES(scratch.file("stored.exe"), "OTHER", "KEPT", "kept bytes"), 0);
        return readWholeFile(scratch.file("stored.exe"));
    }();
    // The permissions differ between the cases so that a fixed set of bits could not pass. All of
    // them keep the owner's write bit, which lets the next round rewrite the master.
    const std::vector<Case> cases = {
        {"plain master", masterBytes, fs::perms::owner_all},
        {"master with a store of its own", withStore,
         fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec},
        {"PE master",
         testing::buildSyntheticImage(
             testing::imageWithTreeLast(testing::OptionalHeaderKind::Pe32Plus))
             .bytes,
         fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        writeWholeFile(scratch.file("Zolvaro.exe"), test.master);
        fs::permissions(scratch.file("Zolvaro.exe"), test.permissions);
        writeWholeFile(bundle(), pictures);
        const std::string copy = scratch.file("copy.exe");
        ASSERT_TRUE(copyFile(scratch.file("Zolvaro.exe"), copy));
        fs::permissions(copy, test.permissions);
        // The reference has to be made before CREATEEXE runs, because it reads the bundle file
        // that a successful packing deletes. The three zeros are one success code for each
        // resource.
        ASSERT_EQ(storeResources(copy, testPackageResources(text, "NOTPROT", bundle())),
                  (std::vector<int>{0, 0, 0}));

        const PackagingResult packed = CREATEEXE(places, text, "NOTPROT", frontEnd);
        ASSERT_EQ(packed.outcome, PackagingOutcome::Packed);
        EXPECT_EQ(readWholeFile(packed.executablePath), readWholeFile(copy));
        EXPECT_EQ(fs::status(packed.executablePath).permissions(), fs::status(copy).permissions());
        EXPECT_EQ(readWholeFile(scratch.file("Zolvaro.exe")), test.master)
            << "the master is read only";
        // Removing the result frees the plain name Physics.exe for the next master.
        fs::remove(packed.executablePath);
    }
}

// No bundle is written here, so the third resource fails. Its stop box, with the resource's name
// and error code, comes before the closing message, and the executable does not remain with two
// resources out of three.
TEST_F(PackagingTest, MissingBundleShowsItsStopBoxAndLeavesNoExecutable) {
    const PackagingResult packed = CREATEEXE(places, "text", "NOTPROT", frontEnd);
    EXPECT_EQ(packed.outcome, PackagingOutcome::ResourceFailed);
    EXPECT_EQ(frontEnd.stops, std::vector<std::string>{"IMGTEST:         1"});
    EXPECT_EQ(frontEnd.events, (std::vector<std::string>{"stop", "message"}));
    ASSERT_EQ(frontEnd.messages.size(), 1u);
    EXPECT_EQ(frontEnd.messages[0].text,
              "Исполняемый файл не создан!\r\n"_cp1251 + packed.executablePath);
    EXPECT_EQ(frontEnd.messages[0].kind, MessageKind::Fault);
    EXPECT_FALSE(fs::exists(packed.executablePath));
}

// A fired fault may still end in Packed, and then the content is read back to show that the file
// is whole. Otherwise the outcome decides which messages are expected.
TEST_F(PackagingTest, EveryFailedFileOperationOfTheStoresLeavesNoExecutable) {
    // One failure after another through every file operation of the copy and
    // the three stores: the executable is either whole or gone, never without
    // a part.
    const std::string text = "INITEST 1,1,1,1,1,1,1,1,1, 1,1,1,0 INITEST\r\nHEADER...";
    int failedBuilds = 0;
    // Ends at the first n larger than the number of file operations, when the fault no longer
    // fires.
    for (long n = 1;; ++n) {
        SCOPED_TRACE("failing operation " + std::to_string(n));
        // Written anew in each round, since a round that ends in Packed deletes it.
        writeWholeFile(bundle(), "bundle bytes");
        RecordingFrontEnd shown;
        FileFaults::failOperation(n);
        const PackagingResult packed = CREATEEXE(places, text, "NOTPROT", shown);
        const bool fired = FileFaults::hasFired();
        // Disarmed before the checks below, which read files themselves and must not be hit by the
        // fault.
        FileFaults::disarm();
        if (!fired)
            break;
        if (packed.outcome == PackagingOutcome::Packed) {
            EXPECT_TRUE(shown.stops.empty());
            const std::string out = scratch.file("out");
            ASSERT_EQ(RESTOFILE(packed.executablePath, "TEST", "TDATA", out), 0);
            EXPECT_EQ(EXPANDTEXT(readWholeFile(out)).text, text);
            ASSERT_EQ(RESTOFILE(packed.executablePath, "IMGTEST", "IMG", out), 0);
            EXPECT_EQ(readWholeFile(out), "bundle bytes");
            // The next round then starts again without an executable in the output directory.
            fs::remove(packed.executablePath);
            continue;
        }
        ++failedBuilds;
        EXPECT_FALSE(fs::exists(packed.executablePath));
        if (packed.outcome == PackagingOutcome::CopyFailed) {
            // The copy of the master fails before any store: no stop boxes.
            EXPECT_TRUE(shown.stops.empty());
            ASSERT_FALSE(shown.messages.empty());
            EXPECT_TRUE(shown.messages.back().text.starts_with(
                "Не удалось создать исполняемый файл"_cp1251));
            continue;
        }
        // Past the copy, the one failure left is that of a resource, which shows at least one stop
        // box before the closing fault message.
        EXPECT_EQ(packed.outcome, PackagingOutcome::ResourceFailed);
        EXPECT_FALSE(shown.stops.empty());
        ASSERT_FALSE(shown.messages.empty());
        EXPECT_EQ(shown.messages.back().text,
                  "Исполняемый файл не создан!\r\n"_cp1251 + packed.executablePath);
        EXPECT_EQ(shown.messages.back().kind, MessageKind::Fault);
    }
    // Guards against a loop that passes without having checked a single failed build.
    EXPECT_GT(failedBuilds, 0);
}

// The copy can fail on either side, through a master that does not exist or an output directory
// that does not. Both give the same outcome and one message naming the path that was to be
// written.
TEST_F(PackagingTest, MasterThatCannotBeCopiedStoresNothingAndSaysSo) {
    writeWholeFile(bundle(), "bundle bytes");
    struct Case {
        const char* name;
        std::string master;
        std::string resultDirectory;
    };
    const std::vector<Case> cases = {
        {"no master under that name", scratch.file("Missing.exe"), result()},
        {"no output directory", scratch.file("Zolvaro.exe"), scratch.folder("missing")},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        RecordingFrontEnd shown;
        // Works on a copy of the places, so one case's change does not carry over into the next.
        PackagingPlaces failing = places;
        failing.masterExecutable = test.master;
        failing.PATHRESULT = test.resultDirectory;
        const PackagingResult result = CREATEEXE(failing, "text", "NOTPROT", shown);
        EXPECT_EQ(result.outcome, PackagingOutcome::CopyFailed);
        EXPECT_FALSE(fs::exists(result.executablePath));
        EXPECT_TRUE(shown.stops.empty());
        ASSERT_EQ(shown.messages.size(), 1u);
        EXPECT_EQ(shown.messages[0].text,
                  "Не удалось создать исполняемый файл\r\n"_cp1251 + result.executablePath);
    }
    // Neither failure deletes the bundle; the clean-up belongs to a successful packing.
    EXPECT_TRUE(fs::exists(bundle()));
}

} // namespace
} // namespace zolvaro
