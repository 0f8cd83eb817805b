// Copying a file through the file layer: a new name, a file already under the
// name (which the creator meets when it packs a test over an earlier one), a
// Cyrillic name, and the failures.
#include "markup/file_system_path.h"
#include "markup/windows1251.h"
#include "storage/file.h"
#include "storage_test_support.h"

#include <gtest/gtest.h>
#include <string>

namespace zolvaro {
namespace {

using testing::readWholeFile;
using testing::writeWholeFile;

TEST(CopyFile, MakesOrReplacesTheTargetWithTheSourcesBytes) {
    testing::ScratchDirectory scratch;
    const std::string source = fromFileSystemPath(scratch.path() / u8"Физика.exe");
    const std::string target = fromFileSystemPath(scratch.path() / u8"Готовый тест.exe");
    const std::string bytes = testing::randomBytes(70000, 5);
    writeWholeFile(toFileSystemPath(source), bytes);
    ASSERT_TRUE(copyFile(source, target));
    EXPECT_EQ(readWholeFile(toFileSystemPath(target)), bytes);
    // A longer file under the name is replaced, not written over in part.
    writeWholeFile(toFileSystemPath(target), bytes + bytes);
    ASSERT_TRUE(copyFile(source, target));
    EXPECT_EQ(readWholeFile(toFileSystemPath(target)), bytes);
}

TEST(CopyFile, FailsForAMissingSourceAFolderTargetAndOnPurpose) {
    testing::ScratchDirectory scratch;
    const std::string source = fromFileSystemPath(scratch.path() / "source");
    const std::string target = fromFileSystemPath(scratch.path() / "target");
    EXPECT_FALSE(copyFile(source, target));
    writeWholeFile(scratch.path() / "source", "bytes");
    EXPECT_FALSE(copyFile(source, fromFileSystemPath(scratch.path())));
    EXPECT_FALSE(copyFile(source, ""));
    FileFaults::failOperation(1);
    EXPECT_FALSE(copyFile(source, target));
    EXPECT_TRUE(FileFaults::hasFired());
    FileFaults::disarm();
    EXPECT_TRUE(copyFile(source, target));
    EXPECT_EQ(readWholeFile(scratch.path() / "target"), "bytes");
}

} // namespace
} // namespace zolvaro
