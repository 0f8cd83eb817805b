// Whole files through the file layer: a file read whole or not at all, a page
// written whole or reported, a replacement begun before it is filled, a new
// file written whole under a hidden name, and its publication under a name
// that is never taken from a file already there.
#include "storage/file.h"
#include "storage/file_replacement.h"
#include "storage_test_support.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <string>

namespace zolvaro {
namespace {

namespace fs = std::filesystem;
using testing::namesIn;
using testing::readWholeFile;
using testing::writeWholeFile;

// The result is an optional, so an empty file (an engaged optional holding "") stays distinct from
// a path that cannot be read (nullopt).
TEST(WholeFile, IsReadWholeOrNotAtAll) {
    testing::ScratchDirectory scratch;
    const fs::path file = scratch.path() / "data";
    const std::string bytes = testing::binaryData + testing::randomBytes(10000, 3);
    writeWholeFile(file, bytes);
    EXPECT_EQ(readFileContent(file), bytes);
    writeWholeFile(file, "");
    EXPECT_EQ(readFileContent(file), "");
    EXPECT_EQ(readFileContent(scratch.path() / "missing"), std::nullopt);
    EXPECT_EQ(readFileContent(scratch.path()), std::nullopt) << "a directory";

    // Every operation of the read fails once in turn: never a part of the file.
    writeWholeFile(file, bytes);
    // The loop needs no count of the read's file operations: round n makes the nth one fail, and
    // the first round in which the fault does not fire has run past the last. With four
    // operations, rounds 1 to 4 expect nullopt and round 5 expects the full bytes and ends the
    // loop.
    for (long n = 1;; ++n) {
        FileFaults::failOperation(n);
        const std::optional<std::string> content = readFileContent(file);
        const bool fired = FileFaults::hasFired();
        // Disarmed before the checks, because in the last round the fault has not fired and could
        // otherwise hit later file work.
        FileFaults::disarm();
        if (!fired) {
            EXPECT_EQ(content, bytes);
            break;
        }
        EXPECT_EQ(content, std::nullopt) << "operation " << n;
    }
}

TEST(WholeFile, AWrittenFileSaysWhetherAllOfItWasWritten) {
    testing::ScratchDirectory scratch;
    const fs::path file = scratch.path() / "page.htm";
    EXPECT_TRUE(writeFileContent(file, testing::binaryData));
    EXPECT_EQ(readWholeFile(file), testing::binaryData);
    // The file still holds the bytes of the previous write, so this passes only if writing also
    // truncates.
    EXPECT_TRUE(writeFileContent(file, "")) << "an older page is emptied";
    EXPECT_EQ(readWholeFile(file), "");
    // The content is empty, so the false result must come from the missing folder and not from a
    // short write.
    EXPECT_FALSE(writeFileContent(scratch.path() / "missing" / "page.htm", ""));
    EXPECT_FALSE(writeFileContent(scratch.path(), "x")) << "a directory";
    // Only the return value is checked in the failing rounds; what the file holds after a failed
    // write is left open, unlike with a replacement.
    for (long n = 1;; ++n) {
        FileFaults::failOperation(n);
        const bool written = writeFileContent(file, "content");
        const bool fired = FileFaults::hasFired();
        FileFaults::disarm();
        if (!fired) {
            EXPECT_TRUE(written);
            break;
        }
        EXPECT_FALSE(written) << "operation " << n;
    }
}

TEST(WholeFile, ABegunReplacementIsFinishedOnceOrLeavesNothing) {
    testing::ScratchDirectory scratch;
    const std::string target = scratch.file("test.exe");
    writeWholeFile(target, "old");
    {
        // Never finished, so the end of this block destroys it, which must remove the new file and
        // leave the target untouched.
        BegunReplacement abandoned(target);
        EXPECT_TRUE(abandoned.isBegun());
        EXPECT_EQ(namesIn(scratch.path()).size(), 2u) << "the new file is there at once";
    }
    EXPECT_EQ(namesIn(scratch.path()), (std::set<std::string>{"test.exe"}));
    EXPECT_EQ(readWholeFile(target), "old");

    BegunReplacement finished(target);
    // The callback fills the new file, and its result tells finish() whether the bytes were
    // written.
    const auto write = [](File& file) { return file.writeAll("new", 3); };
    EXPECT_EQ(finished.finish(0640, write), FileReplacement::Replaced);
    EXPECT_EQ(readWholeFile(target), "new");
    EXPECT_EQ(namesIn(scratch.path()), (std::set<std::string>{"test.exe"}));

    BegunReplacement nowhere(scratch.folder("missing") + "test.exe");
    // The constructor does not report the failure itself: isBegun() shows it, and finish() returns
    // it as a result of its own.
    EXPECT_FALSE(nowhere.isBegun());
    EXPECT_EQ(nowhere.finish(0640, write), FileReplacement::TemporaryFileNotCreated);
}

TEST(WholeFile, NewFileIsWrittenWholeUnderAHiddenName) {
    testing::ScratchDirectory scratch;
    const fs::path written = writeNewFileBeside(scratch.path(), ".result-", testing::binaryData);
    ASSERT_FALSE(written.empty());
    EXPECT_EQ(written.parent_path(), scratch.path());
    // rfind with position 0 can match only at the start, so 0 means the name begins with the
    // prefix; otherwise it gives npos.
    EXPECT_EQ(written.filename().string().rfind(".result-", 0), 0u) << written;
    EXPECT_EQ(written.extension(), ".tmp");
    EXPECT_EQ(readWholeFile(written), testing::binaryData);

    EXPECT_TRUE(writeNewFileBeside(scratch.path() / "missing", ".result-", "x").empty());
    // A failure at any step leaves nothing behind.
    fs::remove(written);
    for (long n = 1;; ++n) {
        FileFaults::failOperation(n);
        const fs::path path = writeNewFileBeside(scratch.path(), ".result-", "content");
        const bool fired = FileFaults::hasFired();
        FileFaults::disarm();
        if (!fired) {
            EXPECT_EQ(readWholeFile(path), "content");
            break;
        }
        EXPECT_TRUE(path.empty()) << "operation " << n;
        EXPECT_TRUE(namesIn(scratch.path()).empty()) << "operation " << n;
    }
}

TEST(WholeFile, PublicationNeverReplacesAFileOfTheName) {
    testing::ScratchDirectory scratch;
    const fs::path target = scratch.path() / "protocol_1.rtf";
    const fs::path first = writeNewFileBeside(scratch.path(), ".p-", "first");
    // Asserted, because the name must be occupied for the second publication to meet a conflict.
    ASSERT_EQ(publishWithoutReplacing(first, target), Publishing::Done);
    EXPECT_FALSE(fs::exists(first));
    EXPECT_EQ(readWholeFile(target), "first");

    const fs::path second = writeNewFileBeside(scratch.path(), ".p-", "second");
    // A refusal leaves both files as they were, so the caller still has the hidden file and can
    // publish it under another name.
    EXPECT_EQ(publishWithoutReplacing(second, target), Publishing::NameTaken);
    EXPECT_EQ(readWholeFile(target), "first");
    EXPECT_EQ(readWholeFile(second), "second");

    // A missing folder gives Failed, not NameTaken, so a caller can tell a taken name from one
    // that cannot be created; the source survives here too.
    EXPECT_EQ(publishWithoutReplacing(second, scratch.path() / "missing" / "protocol_1.rtf"),
              Publishing::Failed);
    EXPECT_EQ(readWholeFile(second), "second");
}

} // namespace
} // namespace zolvaro
