// The protocol file: its name, its number, and that nothing already in "STD"
// is ever lost.
#include "markup/file_system_path.h"
#include "markup/windows1251.h"
#include "protocol/protocol_file.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <set>
#include <string>

namespace zolvaro {
namespace {

namespace fs = std::filesystem;

// Blanks at both ends are cut before each forbidden character becomes "_": "  C:\Users/x  " with
// number 2 gives "C__Users_x" and then "_2.rtf". A tab vanishes in front but turns into "_" at the
// end. Names that are empty, blank, "." or ".." become "_", whereas "..." is kept.
TEST(ProtocolFileName, ReplacesWhatCannotStandInAFileName) {
    const struct {
        std::string userName;
        int number;
        std::string fileName;
    } cases[] = {
        {"Иванов И.И."_cp1251, 1, "Иванов И.И._1.rtf"_cp1251},
        {"  C:\\Users/x  ", 2, "C__Users_x_2.rtf"},
        {"a<b>c\"d|e?f*g\x01h", 3, "a_b_c_d_e_f_g_h_3.rtf"},
        {"\tname\t", 99, "name__99.rtf"},
        {"", 1, "__1.rtf"},
        {"   ", 1, "__1.rtf"},
        {".", 1, "__1.rtf"},
        {"..", 4, "__4.rtf"},
        {"...", 1, "..._1.rtf"},
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(protocolFileName(testCase.userName, testCase.number), testCase.fileName)
            << testCase.userName;
}

// The limit is 255 bytes, and room for the longest ending is kept whatever the number: 255 - 7
// leaves 248 bytes, which is 248 Latin or 124 Cyrillic letters. With "_1.rtf" the Cyrillic name
// therefore takes 254 bytes.
TEST(ProtocolFileName, IsCutToWhatTheFileSystemTakes) {
    // Each Cyrillic letter takes two bytes on the disk; "_99.rtf" seven.
    const std::string cyrillic = protocolFileName(std::string(255, '\xDF'), 1);
    EXPECT_EQ(cyrillic, std::string(124, '\xDF') + "_1.rtf");
    const std::string latin = protocolFileName(std::string(255, 'a'), 99);
    EXPECT_EQ(latin, std::string(248, 'a') + "_99.rtf");
}

// Gives each test a program directory of its own. "STD" is not made here, so a test can leave that
// to writeProtocolFile or prepare the folder in the state it needs.
class ProtocolFolder : public ::testing::Test {
protected:
    void SetUp() override {
        // Process number and test name keep tests that run side by side apart; what an earlier run
        // left under the same name is removed first.
        directory_ = fs::path(::testing::TempDir()) /
                     ("protocol-file-" + std::to_string(::getpid()) + "-" +
                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(directory_);
        fs::create_directories(directory_);
    }
    void TearDown() override {
        std::error_code error;
        // One test takes the write permission from "STD"; it is given back because files in such a
        // folder could not be deleted. Errors go into `error`, so cleaning up never fails a test.
        fs::permissions(folder(), fs::perms::owner_all, fs::perm_options::add, error);
        fs::remove_all(directory_, error);
    }

    std::string programDirectory() const { return fromFileSystemPath(directory_) + "/"; }
    fs::path folder() const { return directory_ / "STD"; }
    // The expected name comes from protocolFileName itself, so the tests using this check the
    // folder and the number chosen, not the spelling of the name.
    fs::path protocolPath(const std::string& userName, int number) const {
        return folder() / toFileSystemPath(protocolFileName(userName, number));
    }
    // Binary mode keeps line breaks as they are. A file that cannot be opened reads as an empty
    // string.
    static std::string contentOf(const fs::path& file) {
        std::ifstream stream(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
    }
    // The folder must exist already; otherwise nothing is written and no error is raised.
    static void create(const fs::path& file, const std::string& content) {
        std::ofstream(file, std::ios::binary) << content;
    }
    std::set<std::string> namesInFolder() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder()))
            names.insert(entry.path().filename().string());
        return names;
    }

    fs::path directory_;
};

TEST_F(ProtocolFolder, NumbersTheSessionsOfOneUser) {
    const std::string user = "Иванов"_cp1251;
    constexpr char bytes[] = "{\\rtf1 \xC0\r\n\0}";
    // The explicit length keeps the zero byte inside the text and drops only the literal's own
    // terminator.
    const std::string content(bytes, sizeof bytes - 1);
    for (int session = 1; session <= 3; ++session) {
        const ProtocolFileResult result = writeProtocolFile(programDirectory(), user, content);
        ASSERT_EQ(result.failure, protocolFileWritten);
        EXPECT_EQ(result.file, protocolPath(user, session));
        EXPECT_EQ(contentOf(result.file), content);
    }
    // Nothing but the three protocols is left in the folder.
    EXPECT_EQ(namesInFolder(),
              (std::set<std::string>{"Иванов_1.rtf", "Иванов_2.rtf", "Иванов_3.rtf"}));
}

TEST_F(ProtocolFolder, NeverReplacesAFileThatIsThere) {
    fs::create_directory(folder());
    create(protocolPath("Petrov", 1), "old first");
    create(protocolPath("Petrov", 3), "old third");
    // A dangling link looks free to a mere existence check; it must still
    // not be replaced.
    fs::create_symlink("nowhere", protocolPath("Petrov", 2));

    // Numbers 1 and 3 are taken by files and 2 by the link, so the first free one is 4.
    const ProtocolFileResult result = writeProtocolFile(programDirectory(), "Petrov", "new");
    ASSERT_EQ(result.failure, protocolFileWritten);
    EXPECT_EQ(result.file, protocolPath("Petrov", 4));
    EXPECT_EQ(contentOf(protocolPath("Petrov", 1)), "old first");
    EXPECT_EQ(contentOf(protocolPath("Petrov", 3)), "old third");
    EXPECT_TRUE(fs::is_symlink(protocolPath("Petrov", 2)));
    EXPECT_EQ(contentOf(result.file), "new");
}

// The one case in which a protocol is replaced: with 1 to 99 all taken, the last number is written
// over. The count of 99 shows that neither a number 100 nor a temporary file appears.
TEST_F(ProtocolFolder, WritesNumber99AgainWhenAllAreTaken) {
    fs::create_directory(folder());
    for (int number = 1; number <= lastProtocolNumber; ++number)
        create(protocolPath("Sidorov", number), "old " + std::to_string(number));
    const ProtocolFileResult result = writeProtocolFile(programDirectory(), "Sidorov", "newest");
    ASSERT_EQ(result.failure, protocolFileWritten);
    EXPECT_EQ(result.file, protocolPath("Sidorov", 99));
    EXPECT_EQ(contentOf(protocolPath("Sidorov", 99)), "newest");
    EXPECT_EQ(contentOf(protocolPath("Sidorov", 98)), "old 98");
    EXPECT_EQ(namesInFolder().size(), 99u);
}

// Every separator and the colon become "_", so the dots that remain are mere characters of a
// single file name and cannot lead out of "STD".
TEST_F(ProtocolFolder, KeepsANameWithSeparatorsInsideTheFolder) {
    const ProtocolFileResult result =
        writeProtocolFile(programDirectory(), "..\\..\\evil/../x:y", "text");
    ASSERT_EQ(result.failure, protocolFileWritten);
    EXPECT_EQ(result.file.parent_path(), folder());
    EXPECT_EQ(result.file.filename(), ".._.._evil_.._x_y_1.rtf");
}

TEST_F(ProtocolFolder, ReportsAFolderThatCannotBeMade) {
    // A plain file holds the name "STD", so the folder cannot be created; the file must survive,
    // and no path is returned.
    create(folder(), "a file where the folder should be");
    const ProtocolFileResult result = writeProtocolFile(programDirectory(), "Petrov", "text");
    EXPECT_EQ(result.failure, protocolFolderFailed);
    EXPECT_TRUE(result.file.empty());
    EXPECT_EQ(contentOf(folder()), "a file where the folder should be");
}

TEST_F(ProtocolFolder, ReportsAFolderThatTakesNoFile) {
    fs::create_directory(folder());
    // Without write permission the folder can still be entered and listed, which the last check
    // needs, but takes no new entry.
    fs::permissions(folder(), fs::perms::owner_read | fs::perms::owner_exec);
    // Trying a real file is what tells whether the permissions bind this user; where they do not,
    // the probe is removed with the directory in TearDown.
    if (std::ofstream(folder() / "probe"))
        GTEST_SKIP() << "permission bits do not bind this user (the superuser, or Windows)";
    const ProtocolFileResult result = writeProtocolFile(programDirectory(), "Petrov", "text");
    // The folder itself exists, so the failure reported is that of the content, not of the folder.
    EXPECT_EQ(result.failure, protocolContentFailed);
    EXPECT_TRUE(namesInFolder().empty());
}

} // namespace
} // namespace zolvaro
