// The test package: the three resources stored as the creator stores them
// and read back as the runner reads them, in memory, and what a module that
// cannot give its text gives.
#include "storage/compressed_text.h"
#include "storage/file.h"
#include "storage/portable_executable_builder.h"
#include "storage/resource_store.h"
#include "storage/test_package.h"
#include "storage_test_support.h"

#include <gtest/gtest.h>
#include <set>

namespace zolvaro {
namespace {

using testing::namesIn;
using testing::readWholeFile;
using testing::writeWholeFile;

class TestPackage : public ::testing::Test {
protected:
    // A module of the given own bytes with the package stored into it.
    std::string packed(const std::string& ownBytes) {
        const std::string module = scratch.file("Physics.exe");
        writeWholeFile(module, ownBytes);
        writeWholeFile(scratch.file("imgtest"), pictures);
        EXPECT_EQ(
            storeResources(module, testPackageResources(text, protocol, scratch.file("imgtest"))),
            (std::vector<int>{0, 0, 0}));
        std::filesystem::remove(scratch.file("imgtest"));
        return module;
    }

    testing::ScratchDirectory scratch;
    const std::string text = "INITEST 1,1,1 INITEST\r\n" + testing::wordSalad(20000, 5);
    const std::string protocol = "{\\rtf1 " + testing::binaryData + "}";
    const std::string pictures = "      23CMNT#1^a.gif#3^b.png#2^ AAABB";
};

TEST_F(TestPackage, TextsComeBackFromTheModuleInMemoryInEitherForm) {
    const std::string image =
        testing::buildSyntheticImage(testing::imageWithTreeLast(testing::OptionalHeaderKind::Pe32))
            .bytes;
    for (const std::string& ownBytes : {std::string("\x7F"
                                                    "ELF own bytes"),
                                        image}) {
        const std::string module = packed(ownBytes);
        EXPECT_EQ(readPackedText(module, PackagePart::TestText), text);
        EXPECT_EQ(readPackedText(module, PackagePart::ProtocolTemplate), protocol);
        // Reading writes nothing: no copy of a resource beside the module.
        EXPECT_EQ(namesIn(scratch.path()), (std::set<std::string>{"Physics.exe"}));
        ASSERT_EQ(writePackedImageBundle(module, scratch.file("bundle")), 0);
        EXPECT_EQ(readWholeFile(scratch.file("bundle")), pictures);
        std::filesystem::remove(scratch.file("bundle"));
    }
}

TEST_F(TestPackage, AModuleThatCannotGiveItsTextGivesNothing) {
    const std::string module = packed("own bytes");
    writeWholeFile(scratch.file("Plain.exe"), "own bytes, no store");
    writeWholeFile(scratch.file("Damaged.exe"), "own bytes");
    // A header that claims more bytes than its stream holds.
    ASSERT_EQ(STRINGTORES(scratch.file("Damaged.exe"), "TEST", "TDATA",
                          std::string("\x40\x00\x00\x00\xffHEAD", 9)),
              0);
    writeWholeFile(scratch.file("Empty.exe"), "own bytes");
    ASSERT_EQ(STRINGTORES(scratch.file("Empty.exe"), "PROT", "TDATA", ""), 0);
    const struct {
        const char* name;
        std::string module;
        PackagePart part;
    } cases[] = {
        {"no such module", scratch.file("Missing.exe"), PackagePart::TestText},
        {"a module without a store", scratch.file("Plain.exe"), PackagePart::TestText},
        {"a text that does not expand", scratch.file("Damaged.exe"), PackagePart::TestText},
        {"an empty resource", scratch.file("Empty.exe"), PackagePart::ProtocolTemplate},
        {"a folder in the module's place", scratch.prefix(), PackagePart::TestText},
    };
    for (const auto& test : cases)
        EXPECT_EQ(readPackedText(test.module, test.part), std::nullopt) << test.name;
    EXPECT_EQ(writePackedImageBundle(scratch.file("Plain.exe"), scratch.file("bundle")), 2);
    EXPECT_FALSE(std::filesystem::exists(scratch.file("bundle")));

    // Every file operation of the read fails once in turn: nothing, never a
    // part of the text.
    for (const PackagePart part : {PackagePart::TestText, PackagePart::ProtocolTemplate}) {
        for (long n = 1;; ++n) {
            FileFaults::failOperation(n);
            const std::optional<std::string> read = readPackedText(module, part);
            const bool fired = FileFaults::hasFired();
            FileFaults::disarm();
            if (!fired) {
                EXPECT_EQ(read, part == PackagePart::TestText ? text : protocol);
                EXPECT_GT(n, 2);
                break;
            }
            EXPECT_EQ(read, std::nullopt) << "operation " << n;
        }
    }
}

} // namespace
} // namespace zolvaro
