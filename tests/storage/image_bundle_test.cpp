// Image bundles: the exact layout MERGEFILE writes, what EXTRFILE and
// READDESCR read from known bundles, round trips with and without compression,
// and unpacking hostile bundles without writing outside the output directory.
#include "markup/file_system_path.h"
#include "storage/image_bundle.h"
#include "storage_test_support.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace zolvaro {
namespace {

namespace fs = std::filesystem;
using testing::readWholeFile;
using testing::ScratchDirectory;
using testing::writeWholeFile;

// The names of the files and links directly inside `directory`, in
// Windows-1251.
std::set<std::string> namesIn(const fs::path& directory) {
    std::set<std::string> names;
    // Iteration order is unspecified, so the names go into a set and the tests compare whole sets.
    // The iterator does not descend into subdirectories, and it lists a symbolic link under the
    // link's own name, not its target's.
    for (const auto& entry : fs::directory_iterator(directory))
        names.insert(fromFileSystemPath(entry.path().filename()));
    return names;
}

// Runs the test body in `directory` as the current directory (MERGEFILE with
// compression works in "compr.tmp" there).
class CurrentDirectory {
public:
    // The old directory is saved in the initialiser list, before the body changes it.
    explicit CurrentDirectory(const fs::path& directory) : previous_(fs::current_path()) {
        fs::current_path(directory);
    }
    // The destructor restores the old directory also when an ASSERT leaves the test early.
    // Declared after the ScratchDirectory, the object is destroyed before it, so the process has
    // left the directory by then.
    ~CurrentDirectory() { fs::current_path(previous_); }

private:
    fs::path previous_;
};

TEST(MergeFile, WritesTheDocumentedLayout) {
    ScratchDirectory scratch;
    // The default comment is one space. The head is the index length right-aligned in eight
    // columns, here 7 for "CMNT#1^", and the comment's single byte follows the index.
    ASSERT_TRUE(MERGEFILE(scratch.file("empty"), {}, MemberCoding::Stored));
    EXPECT_EQ(readWholeFile(scratch.file("empty")), "       7CMNT#1^ ");

    const std::string first = testing::randomBytes(1234, 31);
    const std::string second = testing::randomBytes(56789, 32);
    fs::create_directory(scratch.path() / "pictures");
    writeWholeFile(scratch.file("pictures/image001.gif"), first);
    writeWholeFile(scratch.file("pictures/image002.jpg"), second);
    writeWholeFile(scratch.file("pictures/empty.png"), "");
    ASSERT_TRUE(
        MERGEFILE(scratch.file("two"),
                  {scratch.file("pictures/image001.gif"), scratch.file("pictures/image002.jpg")},
                  MemberCoding::Stored));
    // The index length counts the index alone, without the head and the data: 7 for "CMNT#1^", 18
    // for "image001.gif#1234^" and 19 for "image002.jpg#56789^" make 44. The names lose their
    // "pictures/" directory, and the data follows in index order behind the comment.
    EXPECT_EQ(readWholeFile(scratch.file("two")),
              "      44CMNT#1^image001.gif#1234^image002.jpg#56789^ " + first + second);

    // a given comment; an empty member; a member that cannot be opened
    ASSERT_TRUE(
        MERGEFILE(scratch.file("odd"),
                  {scratch.file("pictures/empty.png"), scratch.file("pictures/missing.gif")},
                  MemberCoding::Stored, "Physics"));
    // The missing file still gets an index entry, with size 0, and the merge succeeds. The length
    // is 7 + 12 + 14 = 33, and "CMNT#7" gives the seven bytes of "Physics".
    EXPECT_EQ(readWholeFile(scratch.file("odd")),
              "      33CMNT#7^empty.png#0^missing.gif#0^Physics");
}

TEST(MergeFile, FillsAMemberThatCannotBeReadWithSpaces) {
    ScratchDirectory scratch;
    // A directory opens but cannot be read; its size is what stat says.
    fs::create_directory(scratch.path() / "folder.gif");
    struct stat status {};
    ASSERT_EQ(::stat(scratch.file("folder.gif").c_str(), &status), 0);
    const auto size = static_cast<std::size_t>(status.st_size);
    ASSERT_TRUE(
        MERGEFILE(scratch.file("bundle"), {scratch.file("folder.gif")}, MemberCoding::Stored));
    // The directory's size depends on the file system, so the expected index is built from stat.
    // With 4096, for example, it is 7 + 11 + 5 = 23 characters long, and the head becomes six
    // spaces and "23".
    std::string index = "CMNT#1^folder.gif#" + std::to_string(size) + "^";
    EXPECT_EQ(readWholeFile(scratch.file("bundle")),
              std::string(8 - std::to_string(index.size()).size(), ' ') +
                  std::to_string(index.size()) + index + " " + std::string(size, ' '));
}

// Two kinds of failure are covered: a target directory that does not exist, and an injected fault
// at one file operation after another.
TEST(MergeFile, ReportsABundleThatCannotBeWritten) {
    ScratchDirectory scratch;
    writeWholeFile(scratch.file("a.gif"), "AAA");
    EXPECT_FALSE(
        MERGEFILE(scratch.file("none/bundle"), {scratch.file("a.gif")}, MemberCoding::Stored));
    // create, size and read the member, write the head, write the member, close
    for (long n = 1;; ++n) {
        // Run n makes the n-th file operation fail, so the loop walks through the operations of a
        // merge one at a time.
        FileFaults::failOperation(n);
        bool merged =
            MERGEFILE(scratch.file("bundle"), {scratch.file("a.gif")}, MemberCoding::Stored);
        // The fired state is read before disarming, and disarming comes before the bundle is read
        // back, so that the armed fault cannot reach later file operations.
        bool fired = FileFaults::hasFired();
        FileFaults::disarm();
        // No fault fired, so the merge finished in fewer than n operations. The run was
        // undisturbed and has to succeed, and the loop has covered each operation.
        if (!fired) {
            EXPECT_TRUE(merged);
            break;
        }
        // a failing member read is no error: its bytes become spaces
        if (merged) {
            // Both indexes are 7 + 8 = 15 characters long. If the size was known but the bytes
            // could not be read, the comment's space is followed by three more for "AAA". If not
            // even the size was obtained, the entry says 0 and just the comment follows.
            std::string bundle = readWholeFile(scratch.file("bundle"));
            EXPECT_TRUE(bundle == "      15CMNT#1^a.gif#3^    " ||
                        bundle == "      15CMNT#1^a.gif#0^ ")
                << n << ": " << bundle;
        }
    }
}

TEST(BundleMemberName, CutsAtTheLastSeparatorOrElseTheFirstColon) {
    const std::pair<std::string, std::string> cases[] = {
        {"image001.gif", "image001.gif"},         {"/tmp/exts/image001.gif", "image001.gif"},
        {"C:\\Doc\\pics\\a.png", "a.png"},        {"C:b.gif", "b.gif"},
        {"dir/with:colon.gif", "with:colon.gif"}, {"trailing/", ""},
    };
    // Both slashes count as separators. The colon matters just when there is no separator, so
    // "C:b.gif" is cut but "with:colon.gif" stays whole. A path ending in a separator gives an
    // empty name.
    for (const auto& [path, name] : cases)
        EXPECT_EQ(bundleMemberName(path), name) << path;
}

TEST(ReadDescr, ReadsEntriesAndHoldsThemToTheFile) {
    ScratchDirectory scratch;
    struct Case {
        std::string index;
        // The tail stands for the comment and member data. Its length sets the file's end, to
        // which the entries' sizes are cut.
        std::size_t tail; // bytes behind the index
        std::vector<BundleEntry> entries;
    };
    // An entry is name, offset and size, with offsets counted from the start of the file. In the
    // first case the data begins at 8 + 23 = 31: the comment takes one byte, so "a.gif" starts at
    // 32 and "b.png" at 32 + 3 = 35. The third case shows that empty pieces between carets are
    // skipped.
    const Case cases[] = {
        {"CMNT#1^a.gif#3^b.png#2^", 6, {{"CMNT", 31, 1}, {"a.gif", 32, 3}, {"b.png", 35, 2}}},
        {"", 0, {}},
        {"^^CMNT#1^^a#0^^", 1, {{"CMNT", 23, 1}, {"a", 24, 0}}},
        // a name with "#" reads back wrong, and so do the offsets behind it
        {"CMNT#1^x#y.gif#4^z#2^", 7, {{"CMNT", 29, 1}, {"x", 30, 0}, {"z", 30, 2}}},
        // hostile sizes: negative, not a number, fractional, beyond the file
        {"CMNT#-5^a#abc^b#2.9^c#99999999999^d#3^",
         10,
         {{"CMNT", 46, 0}, {"a", 46, 0}, {"b", 46, 2}, {"c", 48, 8}, {"d", 56, 0}}},
    };
    // In the last case the file has 8 + 38 + 10 = 56 bytes. "-5" and "abc" count as 0 and "2.9" as
    // 2, so "c" starts at 48 and is cut to the 8 bytes left, and "d" starts at the end with
    // nothing.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        // The index length reaches READDESCR as an argument, so eight blanks can stand where the
        // head's digits would be.
        writeWholeFile(scratch.file("bundle"), "        " + c.index + std::string(c.tail, 'x'));
        File bundle = File::openForReading(scratch.file("bundle"));
        EXPECT_EQ(READDESCR(bundle, c.index.size()), c.entries);
    }
    // An index length beyond the file is cut to the file: the rest of the
    // file is read as the index, and nothing is left for the entries.
    writeWholeFile(scratch.file("bundle"), "99999999CMNT#1^a#5^ AB");
    File bundle = File::openForReading(scratch.file("bundle"));
    // The file is 8 + 7 + 4 + 3 = 22 bytes long, so all offsets are 22 and all sizes 0, although
    // "a" claims 5. The data " AB" has no "#" and becomes a name of its own.
    std::vector<BundleEntry> expected = {{"CMNT", 22, 0}, {"a", 22, 0}, {" AB", 22, 0}};
    EXPECT_EQ(READDESCR(bundle, 99999999), expected);
}

TEST(ExtrFile, UnpacksTheKnownBundle) {
    ScratchDirectory scratch;
    writeWholeFile(scratch.file("imgtest"), "      23CMNT#1^a.gif#3^b.png#2^ AAABB");
    fs::create_directory(scratch.path() / "out");
    const std::string out = scratch.prefix() + "out/";
    // The old file is longer than the new "AAA", so leftover bytes would show if it were
    // overwritten in place and not replaced.
    writeWholeFile(out + "a.gif", "an older and longer a.gif");
    writeWholeFile(out + "compr.tmp", "left from before");

    // Called with the bundle alone, EXTRFILE returns the comment, here one space. The full
    // unpacking on the next line returns an empty string.
    EXPECT_EQ(EXTRFILE(scratch.file("imgtest")), " ");
    EXPECT_EQ(EXTRFILE(scratch.file("imgtest"), std::nullopt, MemberCoding::Stored, out), "");
    EXPECT_EQ(readWholeFile(out + "a.gif"), "AAA");
    EXPECT_EQ(readWholeFile(out + "b.png"), "BB");
    // The comparison of whole sets also shows that the old "compr.tmp" is gone and that full
    // unpacking writes no file for the comment entry.
    EXPECT_EQ(namesIn(scratch.path() / "out"), (std::set<std::string>{"a.gif", "b.png"}));

    // Requested names match the first entry that begins with them, the
    // comment entry included; a name that none begins with is skipped.
    fs::create_directory(scratch.path() / "some");
    EXTRFILE(scratch.file("imgtest"), std::vector<std::string>{"b", "C", "zzz.gif"},
             MemberCoding::Stored, scratch.prefix() + "some/");
    // "b" finds "b.png", and "C" finds the comment entry, which is then written as a file named
    // "CMNT". "zzz.gif" leaves no trace.
    EXPECT_EQ(namesIn(scratch.path() / "some"), (std::set<std::string>{"b.png", "CMNT"}));
    EXPECT_EQ(readWholeFile(scratch.file("some/CMNT")), " ");

    // No output directory: the current one.
    fs::create_directory(scratch.path() / "here");
    {
        // The block ends the directory change before the result is checked.
        CurrentDirectory here(scratch.path() / "here");
        EXTRFILE(scratch.file("imgtest"), std::vector<std::string>{"a.gif"}, MemberCoding::Stored,
                 std::nullopt);
    }
    EXPECT_EQ(readWholeFile(scratch.file("here/a.gif")), "AAA");

    // A bundle that cannot be opened has no comment and no members.
    EXPECT_EQ(EXTRFILE(scratch.file("missing")), "");
    fs::create_directory(scratch.path() / "none");
    EXTRFILE(scratch.file("missing"), std::nullopt, MemberCoding::Stored,
             scratch.prefix() + "none/");
    EXPECT_TRUE(namesIn(scratch.path() / "none").empty());
}

// A bundle whose index is `members` (name and bytes each) behind the comment
// entry with the comment " ".
std::string bundleOf(const std::vector<std::pair<std::string, std::string>>& members) {
    // The comment entry comes first in the index, and its one byte comes first in the data. The
    // two strings grow in step, because offsets are not stored but follow from the sizes before
    // them.
    std::string index = "CMNT#1^";
    std::string bytes = " ";
    for (const auto& [name, content] : members) {
        index += name + "#" + std::to_string(content.size()) + "^";
        bytes += content;
    }
    const std::string length = std::to_string(index.size());
    // The padding assumes an index length of at most eight digits; a longer one would make the
    // unsigned subtraction wrap.
    return std::string(8 - length.size(), ' ') + length + index + bytes;
}

TEST(ExtrFile, EachNameTakesTheEarliestEntryBeginningWithIt) {
    // Names that sort in another order than they stand in the index, names
    // that begin with others, and bytes above 127 (Cyrillic letters).
    ScratchDirectory scratch;
    // Each member holds a different digit, so the unpacked byte tells which entry was taken. The
    // digits follow index order.
    writeWholeFile(scratch.file("bundle"), bundleOf({{"b.gif.old", "1"},
                                                     {"b.gif", "2"},
                                                     {"abc", "3"},
                                                     {"ab", "4"},
                                                     {"ab.png", "5"},
                                                     {"a", "6"},
                                                     {"\xE0.gif", "7"},
                                                     {"\xE0", "8"}}));
    struct Case {
        std::string requested;
        std::string written; // the file unpacked, or empty for none
        std::string bytes;
    };
    // Index order decides, not the closest match: "b.gif" gets "b.gif.old" and "ab" gets "abc",
    // though both have an exact entry further on. "ab." passes over "abc" and "ab" to reach
    // "ab.png". The empty name begins every entry, so it takes the first, the comment.
    const Case cases[] = {
        {"b.gif", "b.gif.old", "1"},
        {"b", "b.gif.old", "1"},
        {"ab", "abc", "3"},
        {"ab.", "ab.png", "5"},
        {"a", "abc", "3"},
        {"\xE0", "\xE0.gif", "7"},
        {"", "CMNT", " "},
        {"C", "CMNT", " "},
        {"abcd", "", ""},
        {"zz", "", ""},
        {"\xE1", "", ""},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE("requested \"" + test.requested + "\"");
        // A fresh directory for each case keeps a file from an earlier request from being counted.
        fs::remove_all(scratch.path() / "out");
        fs::create_directory(scratch.path() / "out");
        EXTRFILE(scratch.file("bundle"), std::vector<std::string>{test.requested},
                 MemberCoding::Stored, scratch.prefix() + "out/");
        if (test.written.empty()) {
            EXPECT_TRUE(namesIn(scratch.path() / "out").empty());
            continue;
        }
        EXPECT_EQ(namesIn(scratch.path() / "out"), std::set<std::string>{test.written});
        EXPECT_EQ(readWholeFile(toFileSystemPath(scratch.prefix() + "out/" + test.written)),
                  test.bytes);
    }

    // Unpacking everything asks for each entry's own name, so an entry
    // whose name an earlier one begins with is never written.
    fs::remove_all(scratch.path() / "out");
    fs::create_directory(scratch.path() / "out");
    EXTRFILE(scratch.file("bundle"), std::nullopt, MemberCoding::Stored, scratch.prefix() + "out/");
    // "b.gif" leads to "b.gif.old", "ab" and "a" lead to "abc", and "\xE0" leads to "\xE0.gif", so
    // eight members leave four files.
    EXPECT_EQ(namesIn(scratch.path() / "out"),
              (std::set<std::string>{"b.gif.old", "abc", "ab.png", "\xE0.gif"}));
    EXPECT_EQ(readWholeFile(scratch.file("out/abc")), "3");
}

TEST(ExtrFile, RoundTripsMergedBundlesWithAndWithoutCompression) {
    ScratchDirectory scratch;
    // The contents cover compressible text, an empty member, random bytes, and zero bytes ending
    // in 0x1A, so that bytes with a special meaning in text handling have to survive too.
    const std::vector<std::pair<std::string, std::string>> members = {
        {"image001.gif", testing::wordSalad(30000, 41)},
        {"empty.png", ""},
        {"image002.jpg", testing::randomBytes(9000, 42)},
        {"zeros.bmp", std::string(5000, '\0') + "\x1A"},
    };
    std::vector<std::string> paths;
    for (const auto& [name, content] : members) {
        writeWholeFile(scratch.file(name), content);
        paths.push_back(scratch.file(name));
    }
    CurrentDirectory here(scratch.path());
    // Stored comes first and Compressed last. The size check behind the loop depends on this
    // order, since both rounds write the same "bundle".
    for (MemberCoding coding : {MemberCoding::Stored, MemberCoding::Compressed}) {
        ASSERT_TRUE(MERGEFILE(scratch.file("bundle"), paths, coding, "comment\x1A\x00"));
        fs::remove_all(scratch.path() / "out");
        fs::create_directory(scratch.path() / "out");
        EXTRFILE(scratch.file("bundle"), std::nullopt, coding, scratch.prefix() + "out/");
        for (const auto& [name, content] : members)
            EXPECT_EQ(readWholeFile(scratch.file("out/" + name)), content) << name;
        // Equal counts show that neither the comment nor a working file was left among the
        // members.
        EXPECT_EQ(namesIn(scratch.path() / "out").size(), members.size());
    }
    std::size_t compressedSize = fs::file_size(scratch.file("bundle"));
    // The members hold 30000 + 0 + 9000 + 5001 = 44001 bytes, so a bundle with stored members
    // could not pass this limit.
    EXPECT_LT(compressedSize, 30000u);
    // The working file of the compressed round stays behind in the current directory.
    EXPECT_TRUE(fs::exists(scratch.file("compr.tmp")));
}

TEST(ExtrFile, WritesOnlyBareNamesIntoTheOutputDirectory) {
    ScratchDirectory scratch;
    fs::create_directory(scratch.path() / "out");
    writeWholeFile(scratch.file("victim"), "precious");
    const std::string out = scratch.prefix() + "out/";
    // links planted in the output directory, pointing outside it
    std::error_code linking;
    // The first link is made with an error code, so that a system refusing links skips the test.
    // The links after it use the throwing form.
    fs::create_symlink(scratch.file("victim"), out + "link.gif", linking);
    if (linking)
        GTEST_SKIP() << "this user may not make symbolic links here (Windows)";
    // Working data written through this link would change "victim", and a member written through
    // "dangling.gif" would create "nowhere".
    fs::create_symlink(scratch.file("victim"), out + "compr.tmp");
    fs::create_symlink(scratch.file("nowhere"), out + "dangling.gif");

    std::string index;
    std::string bytes;
    const std::pair<std::string, std::string> members[] = {
        {"../up.gif", "1"},
        {"/abs/root.gif", "2"},
        {"..\\back.gif", "3"},
        {"C:drive.gif", "4"},
        {"D:\\x\\deep.gif", "5"},
        {"..", "6"},
        {".", "7"},
        {"sub/", "8"},
        {"link.gif", "9"},
        {"dangling.gif", "10"},
        {"plain.gif", "11"},
    };
    for (const auto& [name, content] : members) {
        index += name + "#" + std::to_string(content.size()) + "^";
        bytes += content;
    }
    // The comment has size 0, so the first member's byte follows the index directly and the data
    // string needs nothing in front.
    index = "CMNT#0^" + index;
    writeWholeFile(scratch.file("hostile"),
                   std::string(8 - std::to_string(index.size()).size(), ' ') +
                       std::to_string(index.size()) + index + bytes);
    EXTRFILE(scratch.file("hostile"), std::nullopt, MemberCoding::Stored, out);

    EXPECT_EQ(readWholeFile(scratch.file("victim")), "precious");
    EXPECT_FALSE(fs::exists(scratch.file("nowhere")));
    // "../up.gif" would land in this directory if its path were followed, so the exact set matters
    // here.
    EXPECT_EQ(namesIn(scratch.path()), (std::set<std::string>{"out", "victim", "hostile"}));
    // Paths are reduced to their last part, with a drive letter cut off as well. "..", "." and
    // "sub/" leave no usable name and produce no file, and the planted "compr.tmp" is gone.
    const std::set<std::string> expected = {"up.gif",   "root.gif", "back.gif",     "drive.gif",
                                            "deep.gif", "link.gif", "dangling.gif", "plain.gif"};
    EXPECT_EQ(namesIn(scratch.path() / "out"), expected);
    // The link itself is replaced by a regular file holding the member's byte.
    EXPECT_FALSE(fs::is_symlink(out + "link.gif"));
    EXPECT_EQ(readWholeFile(out + "link.gif"), "9");
    EXPECT_EQ(readWholeFile(out + "dangling.gif"), "10");
    EXPECT_EQ(readWholeFile(out + "up.gif"), "1");
    EXPECT_EQ(readWholeFile(out + "deep.gif"), "5");
}

TEST(ExtrFile, WritesNoMoreThanTheFileHolds) {
    ScratchDirectory scratch;
    fs::create_directory(scratch.path() / "out");
    const std::string out = scratch.prefix() + "out/";
    // In the first bundle the size of "a.gif" exceeds 64 bits and is cut to the four bytes behind
    // the comment. In the second the index swallows the whole file, so " AAA" becomes a name. A
    // negative, non-numeric, truncated or absent head yields no files.
    const std::pair<std::string, std::set<std::string>> bundles[] = {
        {"      42CMNT#1^a.gif#99999999999999999999^b.gif#5^ AAAA", {"a.gif", "b.gif"}},
        {"99999999CMNT#1^a.gif#3^ AAA", {"a.gif", " AAA"}},
        {"      -5CMNT#1^a.gif#3^ AAA", {}},
        {"     abcCMNT#1^a.gif#3^ AAA", {}},
        {"      2", {}},
        {"", {}},
    };
    for (const auto& [content, names] : bundles) {
        SCOPED_TRACE(content);
        fs::remove_all(scratch.path() / "out");
        fs::create_directory(scratch.path() / "out");
        writeWholeFile(scratch.file("bundle"), content);
        EXTRFILE(scratch.file("bundle"), std::nullopt, MemberCoding::Stored, out);
        // The same stored bytes are also unpacked as if compressed. The set of names has to be the
        // same after this second run.
        EXTRFILE(scratch.file("bundle"), std::nullopt, MemberCoding::Compressed, out);
        EXPECT_EQ(namesIn(scratch.path() / "out"), names);
        std::uintmax_t written = 0;
        for (const auto& name : names)
            written += fs::file_size(out + name);
        // The sum is taken over the files as they stand after both runs, and has to stay within
        // the size of the bundle, whatever its index claims.
        EXPECT_LE(written, content.size());
    }
    // The loop ended with an empty bundle, so the first one is written again and unpacked as
    // stored to check its contents.
    writeWholeFile(scratch.file("bundle"), bundles[0].first);
    EXTRFILE(scratch.file("bundle"), std::nullopt, MemberCoding::Stored, out);
    EXPECT_EQ(readWholeFile(out + "a.gif"), "AAAA");
    // "b.gif" claims 5 bytes but starts at the end of the file, so it is created empty.
    EXPECT_EQ(readWholeFile(out + "b.gif"), "");
}

} // namespace
} // namespace zolvaro
