// The protocol file: its name, its number, and that nothing already in "STD"
// is ever lost.
#include "markup/file_system_path.h"
#include "markup/windows1251.h"
#include "protocol/core/protocol_folder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <set>
#include <string>

namespace zolvaro {
namespace {

namespace fs = std::filesystem;

// Blanks at both ends are dropped and each unusable character becomes one underscore, so the ":"
// and "\" after "C" give two. A leading tab disappears, but a trailing one turns into an
// underscore. A name that is empty, blank, "." or ".." is replaced by a single underscore, while
// "..." is kept.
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

TEST(ProtocolFileName, IsCutToWhatTheFileSystemTakes) {
    // A name takes 255 units of the file system's encoding, "_99.rtf" seven:
    // a Cyrillic letter is two bytes of UTF-8 on Linux, one UTF-16 unit on
    // Windows.
    const std::size_t unitsPerLetter = toFileSystemPath("\xDF").native().size();
    // The name is cut to 248 units even when the number has one digit and its ending takes only
    // six. On Linux that leaves 248 / 2 = 124 letters, 254 bytes with "_1.rtf".
    const std::string cyrillic = protocolFileName(std::string(255, '\xDF'), 1);
    EXPECT_EQ(cyrillic, std::string(248 / unitsPerLetter, '\xDF') + "_1.rtf");
    const std::string latin = protocolFileName(std::string(255, 'a'), 99);
    EXPECT_EQ(latin, std::string(248, 'a') + "_99.rtf");
}

TEST_F(ProtocolFolder, NumbersTheSessionsOfOneUser) {
    const std::string user = "Иванов"_cp1251;
    constexpr char bytes[] = "{\\rtf1 \xC0\r\n\0}";
    // The length is given because the text holds a zero byte, at which a string made from the
    // pointer alone would end; the 1 taken off is the literal's own terminator. The carriage
    // return and line feed would show a translation of line ends.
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
    create(protocolPath("Petrov", 2), "old second");
    // Number 4 is taken and 3 is free, so the result tells the first free number (3) from one past
    // the highest (5).
    create(protocolPath("Petrov", 4), "old fourth");

    const ProtocolFileResult result = writeProtocolFile(programDirectory(), "Petrov", "new");
    ASSERT_EQ(result.failure, protocolFileWritten);
    EXPECT_EQ(result.file, protocolPath("Petrov", 3));
    EXPECT_EQ(contentOf(protocolPath("Petrov", 1)), "old first");
    EXPECT_EQ(contentOf(protocolPath("Petrov", 2)), "old second");
    EXPECT_EQ(contentOf(protocolPath("Petrov", 4)), "old fourth");
    EXPECT_EQ(contentOf(result.file), "new");
}

// With 1 to 99 all taken, the last number is the one written over: file 98 keeps its text and the
// folder still holds 99 names.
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

// Once the separators and the colon are underscores, the ".." parts are ordinary characters of one
// file name and no longer lead out of the folder.
TEST_F(ProtocolFolder, KeepsANameWithSeparatorsInsideTheFolder) {
    const ProtocolFileResult result =
        writeProtocolFile(programDirectory(), "..\\..\\evil/../x:y", "text");
    ASSERT_EQ(result.failure, protocolFileWritten);
    EXPECT_EQ(result.file.parent_path(), folder());
    EXPECT_EQ(result.file.filename(), ".._.._evil_.._x_y_1.rtf");
}

TEST_F(ProtocolFolder, ReportsAFolderThatCannotBeMade) {
    // A plain file under the folder's own name keeps the directory from being made; it must
    // survive the failed attempt.
    create(folder(), "a file where the folder should be");
    const ProtocolFileResult result = writeProtocolFile(programDirectory(), "Petrov", "text");
    EXPECT_EQ(result.failure, protocolFolderFailed);
    EXPECT_TRUE(result.file.empty());
    EXPECT_EQ(contentOf(folder()), "a file where the folder should be");
}

TEST_F(ProtocolFolder, ReportsAFolderThatTakesNoFile) {
    fs::create_directory(folder());
    // Without the write permission no file can be made here, yet the read permission still lets
    // namesInFolder list the folder at the end.
    fs::permissions(folder(), fs::perms::owner_read | fs::perms::owner_exec);
    // The probe tries whether the permissions have any effect for this user. If it cannot be
    // opened it leaves no file, so the check for an empty folder below still holds.
    if (std::ofstream(folder() / "probe"))
        GTEST_SKIP() << "permission bits do not bind this user (the superuser, or Windows)";
    const ProtocolFileResult result = writeProtocolFile(programDirectory(), "Petrov", "text");
    // The folder exists, so the failure is reported for the content and not for the folder.
    EXPECT_EQ(result.failure, protocolContentFailed);
    EXPECT_TRUE(namesInFolder().empty());
}

} // namespace
} // namespace zolvaro
