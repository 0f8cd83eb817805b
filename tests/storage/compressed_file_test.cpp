// Compressed files: the same bytes as compressed texts, streamed in blocks;
// what a short or odd source gives; and every file error reported as false.
#include "storage/compressed_file.h"
#include "storage/compressed_text.h"
#include "storage/file.h"
#include "storage_test_support.h"

#include <gtest/gtest.h>
#include <string>

namespace zolvaro {
namespace {

using testing::readWholeFile;
using testing::writeWholeFile;

// Checks COMPRESSFILE and EXPANDFILE through real files in a scratch directory. Contents are
// packed, compared with what COMPRESSTEXT makes of the same bytes, and expanded again; then
// hand-made streams are expanded, and finally bad paths and injected faults must give false. The
// packed file is a header of four bytes followed by the stream, and damaged streams still count as
// success here, unlike in EXPANDTEXT.
TEST(CompressFile, WritesTheStreamOfCompressedTextsAndExpandsBack) {
    testing::ScratchDirectory scratch;
    const std::pair<std::string, std::string> cases[] = {
        {"empty", ""},
        {"NOTPROT", "NOTPROT"},
        {"several blocks of partial matches", testing::wordSalad(3 * 8192 + 77, 21)},
        {"zero and 0x1A bytes", std::string(20000, '\0') + "\x1A"},
        // no raw form for files: the stream is written however long it gets
        {"incompressible", testing::randomBytes(20000, 22)},
    };
    for (const auto& [name, content] : cases) {
        SCOPED_TRACE(name);
        writeWholeFile(scratch.file("source"), content);
        ASSERT_TRUE(COMPRESSFILE(scratch.file("source"), scratch.file("packed")));
        std::string packed = readWholeFile(scratch.file("packed"));
        std::string text = COMPRESSTEXT(content);
        // Four FF bytes mark the raw form, which a file never takes, so the two can then not be
        // equal. The file must instead exceed the allowance that made the text raw: 4 + 20000 +
        // 253 = 20257, where literals alone would take 4 + 20000 + 2500 = 22504.
        if (text.substr(0, 4) != std::string(4, '\xFF'))
            EXPECT_EQ(packed, text);
        else
            EXPECT_GT(packed.size(), 4 + content.size() + 253);
        ASSERT_TRUE(EXPANDFILE(scratch.file("packed"), scratch.file("unpacked")));
        EXPECT_EQ(readWholeFile(scratch.file("unpacked")), content);
    }
}

TEST(ExpandFile, DecodesWhateverFollowsTheHeader) {
    testing::ScratchDirectory scratch;
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"\x07\x00\x00", ""},
        {std::string("\x07\x00\x00\x00", 4), ""},
        // the header's value is not consulted
        {std::string("\x63\x00\x00\x00\x07xyz\xEE\x76", 10), "xyzxyzxyzxyz"},
        // a stream cut inside a match ends there
        {std::string("\x00\x00\x00\x00\x01"
                     "a"
                     "\xDC",
                     7),
         "a"},
    };
    for (const auto& [packed, expected] : cases) {
        writeWholeFile(scratch.file("packed"), packed);
        // The target already holds more than any case produces, so leftover bytes would show if it
        // were not cut to the new length.
        writeWholeFile(scratch.file("unpacked"), "older and longer content");
        ASSERT_TRUE(EXPANDFILE(scratch.file("packed"), scratch.file("unpacked")));
        EXPECT_EQ(readWholeFile(scratch.file("unpacked")), expected);
    }
}

TEST(CompressFile, ReportsEveryFileErrorAsFalse) {
    testing::ScratchDirectory scratch;
    // A valid source and packed file are made first, so that each call below has only its path to
    // fail on.
    writeWholeFile(scratch.file("source"), testing::wordSalad(20000, 23));
    COMPRESSFILE(scratch.file("source"), scratch.file("packed"));
    const std::string missing = scratch.file("missing");
    const std::string noDirectory = scratch.file("none/packed");

    EXPECT_FALSE(COMPRESSFILE("", scratch.file("out")));
    EXPECT_FALSE(COMPRESSFILE(scratch.file("source"), ""));
    EXPECT_FALSE(COMPRESSFILE(missing, scratch.file("out")));
    EXPECT_FALSE(COMPRESSFILE(scratch.file("source"), noDirectory));
    EXPECT_FALSE(EXPANDFILE("", scratch.file("out")));
    EXPECT_FALSE(EXPANDFILE(scratch.file("packed"), ""));
    EXPECT_FALSE(EXPANDFILE(missing, scratch.file("out")));
    EXPECT_FALSE(EXPANDFILE(scratch.file("packed"), noDirectory));

    // Each file operation in turn fails: open, create, size, every read and
    // write of the streams, close.
    for (auto* operation : {&COMPRESSFILE, &EXPANDFILE}) {
        const std::string input = operation == &COMPRESSFILE ? "source" : "packed";
        int failures = 0;
        // Fails the first operation, then the second, and so on. Once n is greater than the number
        // of operations in a run, the fault does not fire; that undisturbed run must succeed and
        // ends the loop.
        for (long n = 1;; ++n) {
            FileFaults::failOperation(n);
            bool written = (*operation)(scratch.file(input), scratch.file("out"));
            bool fired = FileFaults::hasFired();
            FileFaults::disarm();
            if (!fired) {
                EXPECT_TRUE(written);
                break;
            }
            EXPECT_FALSE(written) << "operation " << n;
            ++failures;
        }
        // Guards against a loop that ended early because hardly any operations passed through the
        // fault counter.
        EXPECT_GT(failures, 6);
    }
}

} // namespace
} // namespace zolvaro
