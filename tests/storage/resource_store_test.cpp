// The resource store: a real executable carries resources and reads them back
// as its own process; resources are added and replaced without touching the
// rest; every step code; every file error leaves the executable as it was; a
// damaged index reads as "no such resource".
#include "markup/file_system_path.h"
#include "markup/windows1251.h"
#include "storage/compressed_text.h"
#include "storage/file.h"
#include "storage/image_bundle.h"
#include "storage/resource_index.h"
#include "storage/resource_store.h"
#include "storage_test_support.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <iterator>
#include <set>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace zolvaro {
namespace {

namespace fs = std::filesystem;
using testing::readWholeFile;
using testing::ScratchDirectory;
using testing::writeWholeFile;

using testing::binaryData;

// Permission bits of the file at `path`, the set-id and sticky bits included; the mask drops the
// file type, so the result compares directly with an octal mode such as 0755.
unsigned modeOf(const std::string& path) {
    struct stat status {};
    // A failing stat is recorded without ending the test, and since `status` starts zeroed the
    // function then returns 0.
    EXPECT_EQ(::stat(path.c_str(), &status), 0);
    return status.st_mode & 07777;
}

// How many files and links the scratch directory holds.
std::size_t entriesIn(const ScratchDirectory& scratch) {
    // The empty braces become a default-constructed directory iterator, which is the end. The
    // count takes in folders too, but does not descend into them.
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(scratch.path()), {}));
}

// A copy of the helper program, executable, in the scratch directory.
std::string copyOfReader(const ScratchDirectory& scratch, const std::string& name) {
    // copy_file throws when the target exists, so a name can be used once per scratch directory.
    fs::copy_file(STORAGE_RESOURCE_READER, scratch.file(name));
    // The mode is set outright, so that a later comparison with 0755 does not depend on how the
    // build left the helper.
    fs::permissions(scratch.file(name), fs::perms(0755));
    return scratch.file(name);
}

// Runs `program` with the output prefix `outputPrefix` and `arguments`; its
// exit code, its output in `output`.
int run(const std::string& program, const std::string& outputPrefix, const std::string& arguments,
        std::string& output, const ScratchDirectory& scratch) {
    // The paths stand in single quotes and so must hold none themselves. `arguments` stays
    // unquoted on purpose: the shell splits it into the NAME TYPE words.
    std::string command = "'";
    command.append(program).append("' '").append(outputPrefix).append("' ").append(arguments);
    command.append(" > '").append(scratch.file("stdout")).append("'");
    int status = std::system(command.c_str());
    // The redirection truncates the file on every run, so `output` holds the text of this run
    // alone. The file itself stays in the scratch directory and would count in entriesIn.
    output = readWholeFile(scratch.file("stdout"));
    return testing::exitCodeOfSystemCall(status);
}

// Needs a real process: the helper is copied, three resources are stored into the copy, and the
// copy then looks them up in its own executable, since it passes no module name.
TEST(ResourceStore, AnExecutableReadsItsOwnResourcesWhenItRuns) {
    ScratchDirectory scratch;
    const std::string executable = copyOfReader(scratch, "Physics");
    const std::string ownBytes = readWholeFile(executable);
    // Starts from a long text with zero bytes, 0x1A and line breaks, so that the compressed
    // resource is sizeable and comes from awkward input.
    const std::string test = COMPRESSTEXT(testing::wordSalad(50000, 51) + binaryData);
    const std::string protocol = COMPRESSTEXT("NOTPROT");
    const std::string bundle = "      23CMNT#1^a.gif#3^b.png#2^ AAABB";
    writeWholeFile(scratch.file("imgtest"), bundle);

    ASSERT_EQ(STRINGTORES(executable, "TEST", "TDATA", test), 0);
    ASSERT_EQ(STRINGTORES(executable, "PROT", "TDATA", protocol), 0);
    ASSERT_EQ(FILETORES(executable, "IMGTEST", "IMG", scratch.file("imgtest")), 0);
    EXPECT_EQ(modeOf(executable), 0755u);
    // The program's own bytes remain the beginning of the file; what the store adds lies behind
    // them, which is why the copy can still be run.
    EXPECT_EQ(readWholeFile(executable).substr(0, ownBytes.size()), ownBytes);

    // The helper joins prefix and name as plain text, so the prefix ends in a slash and the folder
    // has to exist before the run.
    fs::create_directory(scratch.path() / "out");
    std::string output;
    EXPECT_EQ(
        run(executable, scratch.file("out/"), "TEST TDATA PROT TDATA IMGTEST IMG", output, scratch),
        0);
    EXPECT_EQ(output, "0\n0\n0\n");
    EXPECT_EQ(readWholeFile(scratch.file("out/TEST")), test);
    EXPECT_EQ(readWholeFile(scratch.file("out/PROT")), protocol);
    EXPECT_EQ(readWholeFile(scratch.file("out/IMGTEST")), bundle);

    // The program without a test: "TEST" is not found (2).
    EXPECT_EQ(run(STORAGE_RESOURCE_READER, scratch.file("out/"), "TEST TDATA", output, scratch), 1);
    // The helper prints the code of the lookup, 2, while its exit code 1 says only that some
    // lookup failed.
    EXPECT_EQ(output, "2\n");
}

// A resource is identified by type and name together: "TEST" under "TDATA" and "TEST" under "IMG"
// live side by side, and storing one leaves the other alone.
TEST(ResourceStore, ReplacesOnlyTheSameTypeNameAndLanguage) {
    ScratchDirectory scratch;
    const std::string executable = scratch.file("Physics");
    // The executable begins with the same eight letters that end a store's trailer. They must not
    // be taken for a store when they stand at the start of the file.
    const std::string ownBytes = "ZOLVARES" + testing::randomBytes(20000, 52);
    writeWholeFile(executable, ownBytes);
    ::chmod(executable.c_str(), 0751);

    ASSERT_EQ(STRINGTORES(executable, "TEST", "TDATA", "first"), 0);
    ASSERT_EQ(STRINGTORES(executable, "TEST", "IMG", "other type"), 0);
    ASSERT_EQ(STRINGTORES(executable, "PROT", "TDATA", binaryData), 0);
    ASSERT_EQ(STRINGTORES(executable, "TEST", "TDATA", "replaced, and longer than before"), 0);
    EXPECT_EQ(modeOf(executable), 0751u);

    // Reads the index directly, because leftover or doubled entries would not show in what
    // RESTOFILE returns.
    File file = File::openForReading(executable);
    ResourceIndex index = readResourceIndex(file);
    ASSERT_EQ(index.state, ResourceIndex::State::Read);
    // The recorded size is still that of the program before the first store, 20008 bytes, although
    // four updates have been made. Were it to grow, earlier resources would count as part of the
    // program.
    EXPECT_EQ(index.executableSize, ownBytes.size());
    // Four stores leave three entries, as the last one replaced the first.
    ASSERT_EQ(index.entries.size(), 3u);
    EXPECT_EQ(readWholeFile(executable).substr(0, ownBytes.size()), ownBytes);

    const std::pair<std::string, std::string> expected[] = {
        {"TEST/TDATA", "replaced, and longer than before"},
        {"TEST/IMG", "other type"},
        {"PROT/TDATA", binaryData},
    };
    for (const auto& [key, content] : expected) {
        // The key is split at its slash: "TEST/IMG" gives the name "TEST" and the type "IMG".
        std::string name = key.substr(0, key.find('/'));
        std::string type = key.substr(key.find('/') + 1);
        // an existing, longer output file ends up exactly as long as the data
        writeWholeFile(scratch.file("out"), std::string(10000, 'x'));
        EXPECT_EQ(RESTOFILE(executable, name, type, scratch.file("out")), 0) << key;
        EXPECT_EQ(readWholeFile(scratch.file("out")), content) << key;
    }
    // Names are compared with case: "test" does not find "TEST".
    EXPECT_EQ(RESTOFILE(executable, "test", "TDATA", scratch.file("out")), 2);
    // The executable and "out" are the two entries; no update has left a temporary file.
    EXPECT_EQ(entriesIn(scratch), 2u);
}

// Tells the step codes apart. FILETORES has its source file to read first, so its codes for the
// executable and the name lie three higher: 1 and 2 of STRINGTORES become 4 and 5.
TEST(ResourceStore, ReportsTheStepThatFailed) {
    ScratchDirectory scratch;
    const std::string executable = scratch.file("Physics");
    writeWholeFile(executable, "own bytes");
    writeWholeFile(scratch.file("empty"), "");
    writeWholeFile(scratch.file("source"), "data");
    // Storing empty content succeeds; it is reading it back that is reported, with code 4.
    ASSERT_EQ(STRINGTORES(executable, "EMPTY", "TDATA", ""), 0);
    const std::string missing = scratch.file("missing");
    const std::string out = scratch.file("out");
    fs::create_directory(scratch.path() / "folder");
    const std::string folder = scratch.file("folder");

    struct Case {
        std::string name;
        int code;
        int expected;
    };
    // The calls run here, in the order of the list, while the array is being built; the loop below
    // only compares. No case stores "TEST" successfully, which the lookup of a missing resource
    // relies on. The name of 70000 bytes is refused because the index keeps a name's length in two
    // bytes, at most 65535.
    const Case cases[] = {
        {"store into a missing file", STRINGTORES(missing, "TEST", "TDATA", "x"), 1},
        {"store into a folder", STRINGTORES(folder, "TEST", "TDATA", "x"), 1},
        {"store into the running program", STRINGTORES("/proc/self/exe", "TEST", "TDATA", "x"), 1},
        {"store under an empty name", STRINGTORES(executable, "", "TDATA", "x"), 2},
        {"store under an empty type", STRINGTORES(executable, "TEST", "", "x"), 2},
        {"store under a too long name",
         STRINGTORES(executable, std::string(70000, 'N'), "TDATA", "x"), 2},
        {"store a missing file", FILETORES(executable, "TEST", "TDATA", missing), 1},
        {"store an empty file", FILETORES(executable, "TEST", "TDATA", scratch.file("empty")), 2},
        {"store a file into a missing file",
         FILETORES(missing, "TEST", "TDATA", scratch.file("source")), 4},
        {"store a file under an empty name",
         FILETORES(executable, "", "TDATA", scratch.file("source")), 5},
        {"read from a missing module", RESTOFILE(missing, "TEST", "TDATA", out), 1},
        {"read from a module without a store",
         RESTOFILE(scratch.file("source"), "TEST", "TDATA", out), 2},
        {"read a missing resource", RESTOFILE(executable, "TEST", "TDATA", out), 2},
        {"read an empty resource", RESTOFILE(executable, "EMPTY", "TDATA", out), 4},
        {"read into a missing folder", RESTOFILE(executable, "EMPTY", "TDATA", out), 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.code, c.expected) << c.name;
    // None of the failed reads has created the output file.
    EXPECT_FALSE(fs::exists(out));
    // Only now does "TEST" exist, so the two reads below get past the lookup and fail at the
    // output, with code 6.
    ASSERT_EQ(STRINGTORES(executable, "TEST", "TDATA", "x"), 0);
    EXPECT_EQ(RESTOFILE(executable, "TEST", "TDATA", scratch.file("none/out")), 6);
    EXPECT_EQ(RESTOFILE(executable, "TEST", "TDATA", folder), 6);
}

// storeResources gives one code per resource, in the order given, but writes all or nothing: a
// resource may report 0 and still not be stored because another one failed.
TEST(ResourceStore, SeveralResourcesInOneUpdateReportEachItsOwnStep) {
    ScratchDirectory scratch;
    const std::string executable = scratch.file("Physics");
    writeWholeFile(executable, "own bytes");
    ASSERT_EQ(STRINGTORES(executable, "PROT", "TDATA", "old template"), 0);
    writeWholeFile(scratch.file("empty"), "");
    writeWholeFile(scratch.file("imgtest"), "bundle");
    const std::string missing = scratch.file("missing");
    // Taken after "PROT" holds its old template, so the comparison in the loop also shows that no
    // failed update has replaced it.
    const std::string before = readWholeFile(executable);

    struct Case {
        const char* name;
        std::string executable;
        std::string protocolName;
        std::string bundle;
        std::vector<int> expected;
    };
    // Each list of codes follows the order TEST, PROT, IMGTEST. With a missing executable a
    // readable bundle gives 4, but a missing bundle gives 1, because the failure of the source is
    // the one reported.
    const Case cases[] = {
        {"missing bundle", executable, "PROT", missing, {0, 0, 1}},
        {"empty bundle", executable, "PROT", scratch.file("empty"), {0, 0, 2}},
        {"empty name", executable, "", scratch.file("imgtest"), {0, 2, 0}},
        {"empty name and missing bundle", executable, "", missing, {0, 2, 1}},
        {"missing executable", missing, "PROT", scratch.file("imgtest"), {1, 1, 4}},
        {"missing executable and bundle", missing, "PROT", missing, {1, 1, 1}},
        {"the running program", "/proc/self/exe", "PROT", scratch.file("imgtest"), {1, 1, 4}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(storeResources(c.executable,
                                 {{"TEST", "TDATA", ResourceSource::Bytes, "test"},
                                  {c.protocolName, "TDATA", ResourceSource::Bytes, "new template"},
                                  {"IMGTEST", "IMG", ResourceSource::File, c.bundle}}),
                  c.expected)
            << c.name;
        // `executable` is compared even where the case names another target. EXPECT_TRUE instead
        // of EXPECT_EQ keeps the file's bytes out of a failure message.
        EXPECT_TRUE(readWholeFile(executable) == before) << c.name;
    }
    // Executable, "empty" and "imgtest": the path `missing` has not been created, nor any
    // temporary file left.
    EXPECT_EQ(entriesIn(scratch), 3u);

    // All well: one store replaces "PROT", adds the others, and of two
    // resources of the same type and name the later one counts.
    EXPECT_EQ(storeResources(executable,
                             {{"TEST", "TDATA", ResourceSource::Bytes, "first"},
                              {"PROT", "TDATA", ResourceSource::Bytes, binaryData},
                              {"IMGTEST", "IMG", ResourceSource::File, scratch.file("imgtest")},
                              {"TEST", "TDATA", ResourceSource::Bytes, "second"}}),
              (std::vector<int>{0, 0, 0, 0}));
    File file = File::openForReading(executable);
    // Four resources over an existing "PROT" make three entries: the two named "TEST" fall
    // together, and "PROT" is replaced.
    ASSERT_EQ(readResourceIndex(file).entries.size(), 3u);
    const std::pair<const char*, std::string> expected[] = {
        {"TEST", "second"}, {"PROT", binaryData}, {"IMGTEST", "bundle"}};
    for (const auto& [name, content] : expected) {
        // `name` is a char pointer, so one side is made a std::string to compare the text and not
        // the addresses.
        ASSERT_EQ(RESTOFILE(executable, name, name == std::string("IMGTEST") ? "IMG" : "TDATA",
                            scratch.file("out")),
                  0)
            << name;
        EXPECT_EQ(readWholeFile(scratch.file("out")), content) << name;
    }
    EXPECT_EQ(readWholeFile(executable).substr(0, 9), "own bytes");
}

// Runs `operation` with each file operation in turn failing, until it runs
// through; returns the codes it gave. After each failure `check` runs.
template <typename Operation, typename Check>
std::set<int> codesUnderFaults(Operation operation, Check check) {
    // Works for any number of file operations: n rises until the operation finishes before its
    // n-th one, so no fault fires. Each failing round must leave the state as it was, or the next
    // round would start from something else. The last round truly succeeds, and its effect stays
    // behind for the caller.
    std::set<int> codes;
    for (long n = 1;; ++n) {
        FileFaults::failOperation(n);
        int code = operation();
        // Asked before the disarming, as it decides whether this round was a failure or the final,
        // undisturbed one.
        bool fired = FileFaults::hasFired();
        FileFaults::disarm();
        if (!fired) {
            EXPECT_EQ(code, 0);
            return codes;
        }
        // A file operation whose failure goes unreported, with the code still 0, fails the test
        // here with its number.
        EXPECT_NE(code, 0) << "operation " << n;
        codes.insert(code);
        check(code);
    }
}

// Goes through STRINGTORES, FILETORES and RESTOFILE with every single file operation failing once.
// The exact set of codes is compared, so a step that is no longer reached, or is reported under
// another code, shows up as well.
TEST(ResourceStore, LeavesEverythingAsItWasWhenAFileOperationFails) {
    ScratchDirectory scratch;
    const std::string executable = scratch.file("Physics");
    writeWholeFile(executable, testing::randomBytes(200000, 53));
    ::chmod(executable.c_str(), 0750);
    ASSERT_EQ(STRINGTORES(executable, "TEST", "TDATA", binaryData), 0);
    ASSERT_EQ(STRINGTORES(executable, "PROT", "TDATA", "NOTPROT"), 0);
    writeWholeFile(scratch.file("imgtest"), testing::randomBytes(100000, 54));
    writeWholeFile(scratch.file("out"), "an older output");

    std::string before = readWholeFile(executable);
    // Captures `before` by reference, so the same check serves both stores once `before` has been
    // read anew.
    auto unchanged = [&](int) {
        EXPECT_TRUE(readWholeFile(executable) == before);
        EXPECT_EQ(modeOf(executable), 0750u);
        EXPECT_EQ(entriesIn(scratch), 3u); // no temporary file left behind
    };
    // Code 2 is absent since it stands for a refused name, which no failing file operation brings
    // about.
    EXPECT_EQ(codesUnderFaults([&] { return STRINGTORES(executable, "TEST", "TDATA", "new"); },
                               unchanged),
              (std::set<int>{1, 3}));
    // The final round above has really stored "new", so the state to be kept is now a different
    // one.
    before = readWholeFile(executable);
    EXPECT_EQ(codesUnderFaults(
                  [&] { return FILETORES(executable, "IMGTEST", "IMG", scratch.file("imgtest")); },
                  unchanged),
              (std::set<int>{1, 2, 3, 4, 6}));

    // Code 4, for an empty resource, cannot occur here: the resource has 100000 bytes.
    EXPECT_EQ(codesUnderFaults(
                  [&] {
                      // Put back before every round, because a round that failed at the output,
                      // with 6 or 7, may have changed it.
                      writeWholeFile(scratch.file("out"), "an older output");
                      return RESTOFILE(executable, "IMGTEST", "IMG", scratch.file("out"));
                  },
                  [&](int code) {
                      // Codes below 6 come from steps before the output is touched, so the older
                      // output must be intact. From 6 on nothing is promised about it.
                      if (code < 6) {
                          EXPECT_EQ(readWholeFile(scratch.file("out")), "an older output");
                      }
                  }),
              (std::set<int>{1, 2, 3, 5, 6, 7}));
    // The last round ran without a fault and has written the whole resource over the shorter older
    // output.
    EXPECT_EQ(readWholeFile(scratch.file("out")), readWholeFile(scratch.file("imgtest")));
}

// Little-endian bytes of `value`.
std::string numberBytes(std::uint64_t value, int size) {
    // The lowest byte goes first: 14 in two bytes gives 0x0E 0x00. Bits beyond `size` bytes are
    // dropped, and `size` must not exceed 8, as the shift would then reach the width of the type.
    std::string bytes;
    for (int i = 0; i < size; ++i)
        bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    return bytes;
}

// A trailer over `index` with the given fields and a correct checksum, so that
// only the structure can be wrong.
std::string trailerFor(const std::string& index, std::uint64_t executableSize,
                       std::uint64_t indexOffset, std::uint64_t count) {
    // The trailer takes 40 bytes: executable size at 0, index offset at 8, count at 16, version at
    // 20, checksum at 24 and the closing letters at 32. The checksum covers the index and the
    // first 24 of these bytes. The damage cases below count on these positions.
    std::string head = numberBytes(executableSize, 8) + numberBytes(indexOffset, 8) +
                       numberBytes(count, 4) + numberBytes(resourceIndexVersion, 4);
    return head + numberBytes(resourceIndexChecksum(index, head), 8) + "ZOLVARES";
}

// One index entry: type and name, each behind its two-byte length, two zero bytes, then offset and
// size. For "TDATA" and "TEST" that makes 2 + 5 + 2 + 4 + 2 + 8 + 8 = 31 bytes, with the offset at
// 15 and the size at 23.
std::string entryBytes(const std::string& type, const std::string& name, std::uint64_t offset,
                       std::uint64_t size) {
    return numberBytes(type.size(), 2) + type + numberBytes(name.size(), 2) + name +
           numberBytes(0, 2) + numberBytes(offset, 8) + numberBytes(size, 8);
}

// Damages a small store in two ways: flipped or lost bytes, which the checksum must notice, and
// false structures under a correct checksum, which the checks of the fields themselves must
// notice.
TEST(ResourceStore, ReadsADamagedIndexAsNoSuchResource) {
    ScratchDirectory scratch;
    const std::string executable = scratch.file("Physics");
    const std::string own = "own bytes"; // 9 bytes, then "data!" at 9 .. 14
    writeWholeFile(executable, own);
    ASSERT_EQ(STRINGTORES(executable, "TEST", "TDATA", "data!"), 0);
    const std::string good = readWholeFile(executable);
    const std::size_t trailerAt = good.size() - resourceTrailerSize;
    const std::string entry = entryBytes("TDATA", "TEST", 9, 5);
    // Pins the format byte for byte: the program at 0, the data at 9, the index at 14, the trailer
    // at 45, 85 bytes in all. A change to the layout fails here first, before the damage cases
    // lose their meaning.
    ASSERT_EQ(good, own + "data!" + entry + trailerFor(entry, 9, 14, 1));

    // Turns one bit over, so the byte is certain to differ from the good one.
    auto flipped = [&](std::size_t at) {
        std::string bytes = good;
        bytes[at] = static_cast<char>(bytes[at] ^ 0x40);
        return bytes;
    };
    // The index really begins at 14 whatever the trailer claims, so each case can state a single
    // falsehood.
    auto structure = [&](const std::string& index, std::uint64_t executableSize,
                         std::uint64_t indexOffset, std::uint64_t count) {
        return own + "data!" + index + trailerFor(index, executableSize, indexOffset, count);
    };
    // Some cases sit right at a limit: offset 9 with size 6 ends at 15, one past the index start
    // at 14, and offset 8 reaches into the 9 program bytes. The huge size tests overflow: 9 +
    // (UINT64_MAX - 4) wraps round to 4, which a plain comparison of the sum with 14 would accept.
    const std::pair<std::string, std::string> damaged[] = {
        {"a byte of the index", flipped(14 + 3)},
        {"a byte of the offset", flipped(14 + 17)},
        {"the executable size", flipped(trailerAt)},
        {"the index offset", flipped(trailerAt + 8)},
        {"the count", flipped(trailerAt + 16)},
        {"the version", flipped(trailerAt + 20)},
        {"the checksum", flipped(trailerAt + 24)},
        {"a lost byte inside the index", good.substr(0, 20) + good.substr(21)},
        {"resource beyond the index", structure(entryBytes("TDATA", "TEST", 9, 6), 9, 14, 1)},
        {"resource inside the executable", structure(entryBytes("TDATA", "TEST", 8, 5), 9, 14, 1)},
        {"huge size", structure(entryBytes("TDATA", "TEST", 9, UINT64_MAX - 4), 9, 14, 1)},
        {"more entries than the index holds", structure(entry, 9, 14, 2)},
        {"a huge count", structure(entry, 9, 14, 0xFFFFFFFF)},
        {"fewer entries than the index holds", structure(entry + entry, 9, 14, 1)},
        {"index offset behind the trailer", structure(entry, 9, UINT64_MAX, 1)},
        {"executable behind the index", structure(entry, 15, 14, 1)},
        {"empty type name", structure(entryBytes("", "TEST", 9, 5), 9, 14, 1)},
        {"name longer than the index",
         structure(numberBytes(5, 2) + "TDATA" + numberBytes(60000, 2), 9, 14, 1)},
    };
    for (const auto& [name, bytes] : damaged) {
        SCOPED_TRACE(name);
        writeWholeFile(executable, bytes);
        writeWholeFile(scratch.file("out"), "untouched");
        EXPECT_EQ(RESTOFILE(executable, "TEST", "TDATA", scratch.file("out")), 2);
        // The lookup fails before the output is opened, so an existing file is not even emptied.
        EXPECT_EQ(readWholeFile(scratch.file("out")), "untouched");
        // an update would lose what the index no longer describes: refused
        EXPECT_EQ(STRINGTORES(executable, "PROT", "TDATA", "x"), 1);
        // The refused update keeps the damaged file exactly as it is.
        EXPECT_TRUE(readWholeFile(executable) == bytes);
    }
    // Cut anywhere, the file has no store any more.
    for (std::size_t cut : {std::size_t{1}, std::size_t{20}, good.size() - own.size()}) {
        // One byte less breaks the closing letters, 20 less cuts the trailer in half, and 76 less
        // leaves only the nine program bytes.
        writeWholeFile(executable, good.substr(0, good.size() - cut));
        EXPECT_EQ(RESTOFILE(executable, "TEST", "TDATA", scratch.file("out")), 2) << cut;
    }
}

} // namespace
} // namespace zolvaro

namespace zolvaro {
namespace {

// Paths are Windows-1251 texts inside the program; on disk the names are the
// file system's (UTF-8 here), for the store and the bundle alike.
TEST(StoragePaths, CyrillicPathsNameTheSameFilesOnDisk) {
    testing::ScratchDirectory scratch;
    // The scratch path is turned into the program's own encoding once; names are then joined to it
    // as text, hence the slash at the end.
    const std::string folder = fromFileSystemPath(scratch.path()) + "/";
    // This path keeps the UTF-8 name and goes to the file system directly, so it checks the
    // conversion independently of the code that does it.
    const fs::path onDisk = scratch.path() / "Физика.exe";
    writeWholeFile(onDisk.string(), "program bytes");

    ASSERT_EQ(STRINGTORES(folder + "Физика.exe"_cp1251, "TEST", "TDATA", "test text"), 0);
    ASSERT_EQ(RESTOFILE(folder + "Физика.exe"_cp1251, "TEST", "TDATA", folder + "вывод"_cp1251), 0);
    // Reading through the UTF-8 name shows that the output path was converted too, not just that
    // of the executable.
    EXPECT_EQ(readWholeFile((scratch.path() / "вывод").string()), "test text");

    writeWholeFile((scratch.path() / "рисунок.png").string(), "picture");
    ASSERT_TRUE(
        MERGEFILE(folder + "набор"_cp1251, {folder + "рисунок.png"_cp1251}, MemberCoding::Stored));
    // Created under its UTF-8 name; the extraction below must arrive in this same folder from the
    // Windows-1251 spelling.
    fs::create_directory(scratch.path() / "распаковка");
    EXTRFILE(folder + "набор"_cp1251, std::nullopt, MemberCoding::Stored,
             folder + "распаковка/"_cp1251);
    // The member's name has travelled through the bundle and become the UTF-8 name again on
    // extraction.
    EXPECT_EQ(readWholeFile((scratch.path() / "распаковка" / "рисунок.png").string()), "picture");
}

} // namespace
} // namespace zolvaro
