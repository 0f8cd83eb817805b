// The creator settings file: its exact text, reading it back, ignoring a
// damaged file, and replacing it on disk without ever leaving it half written.
#include "creator/core/create_settings.h"
#include "markup/creator_settings_file.h"
#include "markup/text_checksum.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>

namespace zolvaro {
namespace {

namespace fs = std::filesystem;

const std::string exampleFileText = "1,1,1,1,1,1,1,1,1, 1,1,1,C:\\Tests\\a.doc,-671714741";

SettingsFields changedFields() {
    SettingsFields fields;
    fields.Mix = 2;
    fields.Rep = 3;
    fields.Next = 0;
    fields.Clr = 8;
    fields.Ole = 2;
    return fields;
}

TEST(CreatorSettingsText, IsContentDashChecksum) {
    EXPECT_EQ(creatorSettingsFileText(SettingsFields{}, {"C:\\Tests\\a.doc", ""}), exampleFileText);
    EXPECT_EQ(creatorSettingsContent(changedFields(), {"a.doc", "p.rtf"}),
              "2,1,0,1,3,1,1,1,1, 8,1,2,a.doc,p.rtf");
}

TEST(CreatorSettingsText, ReadsBackOptionsAndPaths) {
    const CreatorSettings expected{SettingsFields{}, CreatorPaths{"C:\\Tests\\a.doc", ""}};
    EXPECT_EQ(readCreatorSettingsText(exampleFileText), expected);

    // "%", "," and "-" in paths survive; so do bytes above 0x7F (Cyrillic).
    const CreatorPaths pathCases[] = {
        {"/home/teacher/my-tests/физика, 9 класс.doc", "/home/teacher/шаблон-1.rtf"},
        {"C:\\100%\\a%2D.doc", "--,,%%"},
        {"%", "%4"},
        {"a.doc", ""},
    };
    for (const CreatorPaths& paths : pathCases) {
        const std::string text = creatorSettingsFileText(changedFields(), paths);
        EXPECT_EQ(readCreatorSettingsText(text), (CreatorSettings{changedFields(), paths})) << text;
    }
}

TEST(CreatorSettingsText, DamagedTextGivesDefaultsWithoutPaths) {
    std::string changedByte = exampleFileText;
    changedByte[0] = '2';
    const std::string longerContent =
        exampleFileText.substr(0, 20) + " " + exampleFileText.substr(20);
    const std::string cases[] = {
        "",
        "-",
        "-x",
        "--0",
        "1,1,1,1,1,1,1,1,1, 1,1,1,C:\\Tests\\a.doc,",
        "1,1,1,1,1,1,1,1,1, 1,1,1,C:\\Tests\\a.doc,-671714742",
        "1,1,1,1,1,1,1,1,1, 1,1,1,C:\\Tests\\a.doc,-",
        changedByte,
        longerContent,
        // Written by hand with an unescaped dash in the path: the content
        // ends at that dash and no longer matches its checksum.
        "1,1,1,1,1,1,1,1,1, 1,1,1,C:\\my-tests\\a.doc,-" +
            std::to_string(TEXTCHECKSUM("1,1,1,1,1,1,1,1,1, 1,1,1,C:\\my-tests\\a.doc,")),
    };
    for (const std::string& text : cases)
        EXPECT_EQ(readCreatorSettingsText(text), CreatorSettings{}) << text;
}

TEST(CreatorSettingsText, EditKeepingLengthFirstByteAndSumPasses) {
    // Next and Timer exchanged: same bytes in another order after the first.
    const std::string content = "1,0,1,1,1,1,1,1,1, 1,1,1,a.doc,";
    const std::string edited = "1,1,0,1,1,1,1,1,1, 1,1,1,a.doc,";
    ASSERT_EQ(TEXTCHECKSUM(content), TEXTCHECKSUM(edited));
    const CreatorSettings read =
        readCreatorSettingsText(edited + "-" + std::to_string(TEXTCHECKSUM(content)));
    ASSERT_TRUE(read.paths.has_value());
    EXPECT_EQ(read.AINI.Ind, 1);
    EXPECT_EQ(read.AINI.Next, 0);
}

TEST(CreatorSettingsText, ToleratesWhatFollowsTheChecksumDigits) {
    EXPECT_TRUE(readCreatorSettingsText(exampleFileText + "\r\n").paths.has_value());
    EXPECT_TRUE(readCreatorSettingsText(exampleFileText + "-junk").paths.has_value());
}

// A fresh, empty folder for one test, removed afterwards.
class SettingsFolder : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = fs::path(ZOLVARO_BINARY_DIR) / "test-folders" /
                 (std::string(test->test_suite_name()) + "." + test->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    fs::path file() const { return folder / "zolvaro.cfg"; }

    std::string fileText() const {
        std::ifstream stream(file(), std::ios::binary);
        return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
    }

    void writeFile(const std::string& text) const {
        std::ofstream(file(), std::ios::binary) << text;
    }

    // Everything in the folder but the settings file itself.
    std::vector<fs::path> strayFiles() const {
        std::vector<fs::path> stray;
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path() != file())
                stray.push_back(entry.path());
        return stray;
    }

    fs::path folder;
};

using CreatorSettingsFile = SettingsFolder;

TEST_F(CreatorSettingsFile, MissingFileGivesDefaults) {
    EXPECT_EQ(READGENCFG(folder), CreatorSettings{});
    EXPECT_EQ(READGENCFG(folder / "no such folder"), CreatorSettings{});
    // The caller's defaults where no choice was saved, the saved ones else.
    SettingsFields defaults;
    defaults.Ole = 2;
    EXPECT_EQ(READGENCFG(folder, defaults), (CreatorSettings{defaults, std::nullopt}));
    writeFile("1,1,1,1,1,1,1,1,1, 1,1,1,a.doc,-1");
    EXPECT_EQ(READGENCFG(folder, defaults), (CreatorSettings{defaults, std::nullopt}))
        << "a damaged file";
    ASSERT_EQ(writeCreatorSettingsFile(folder, SettingsFields{}, {"a.doc", ""}),
              FileReplacement::Replaced);
    EXPECT_EQ(READGENCFG(folder, defaults).AINI.Ole, 1);
}

TEST_F(CreatorSettingsFile, FirstBuildWritesTheFileTheNextStartReads) {
    const CreatorPaths paths{"/home/teacher/tests/physics-1.doc", ""};
    EXPECT_EQ(CREATEINI(READGENCFG(folder).AINI, paths, folder), "1,1,1,1,1,1,1,1,1, 1,1,1,0");
    EXPECT_EQ(READGENCFG(folder), (CreatorSettings{SettingsFields{}, paths}));
    EXPECT_EQ(fileText().find('\n'), std::string::npos);

    EXPECT_EQ(CREATEINI(changedFields(), {"b.doc", "b.rtf"}, folder), "2,1,0,1,3,1,1,1,1, 8,1,2,0");
    EXPECT_EQ(READGENCFG(folder),
              (CreatorSettings{changedFields(), CreatorPaths{"b.doc", "b.rtf"}}));
    EXPECT_TRUE(strayFiles().empty());
}

TEST_F(CreatorSettingsFile, ReadsAFileWrittenByHand) {
    writeFile(exampleFileText);
    EXPECT_EQ(READGENCFG(folder).paths, (CreatorPaths{"C:\\Tests\\a.doc", ""}));
    writeFile("");
    EXPECT_EQ(READGENCFG(folder), CreatorSettings{});
}

TEST_F(CreatorSettingsFile, ReplacingKeepsThePermissions) {
    writeFile("old");
    fs::permissions(file(), fs::perms::owner_read | fs::perms::owner_write);
    // What the system made of them (Windows has no such bits for the owner).
    const fs::perms before = fs::status(file()).permissions();
    ASSERT_EQ(writeCreatorSettingsFile(folder, SettingsFields{}, {"a.doc", ""}),
              FileReplacement::Replaced);
    EXPECT_EQ(fs::status(file()).permissions(), before);
    EXPECT_EQ(fileText(), creatorSettingsFileText(SettingsFields{}, {"a.doc", ""}));
}

TEST_F(CreatorSettingsFile, FailedWriteLeavesWhatWasThere) {
    // A directory in the file's place cannot be renamed over: the write fails
    // at its last step, and neither the directory nor a new file is left.
    fs::create_directory(file());
    std::ofstream(file() / "keep") << "kept";
    EXPECT_EQ(writeCreatorSettingsFile(folder, SettingsFields{}, {"a.doc", ""}),
              FileReplacement::NotRenamed);
    EXPECT_TRUE(fs::exists(file() / "keep"));
    EXPECT_TRUE(strayFiles().empty());
    EXPECT_EQ(READGENCFG(folder), CreatorSettings{});

    EXPECT_EQ(writeCreatorSettingsFile(folder / "no such folder", SettingsFields{}, {"a.doc", ""}),
              FileReplacement::TemporaryFileNotCreated);
    // The build goes on all the same.
    EXPECT_EQ(CREATEINI(changedFields(), {"a.doc", ""}, folder / "no such folder"),
              "2,1,0,1,3,1,1,1,1, 8,1,2,0");
}

} // namespace
} // namespace zolvaro
