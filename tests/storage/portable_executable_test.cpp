// The PE resource reader and writer on small synthetic images: the tree of
// PE32 and PE32+ images reads back; writing keeps the other resources and
// every byte outside the tree, in place when the tree's section is last,
// else in a new last section, growing full headers; identifiers compare the
// way FindResourceA compares them; damaged images read as "no resource" and
// refuse updates through the store's documented steps. The checks against
// the real Win32 calls are in win32_resources_test.cpp.
#include "portable_executable_builder.h"
#include "storage/file.h"
#include "storage/portable_executable.h"
#include "storage/resource_index.h"
#include "storage/resource_store.h"
#include "storage_test_support.h"

#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace zolvaro {
namespace {

using testing::BuiltImage;
using testing::littleEndianAt;
using testing::OptionalHeaderKind;
using testing::readWholeFile;
using testing::ScratchDirectory;
using testing::SyntheticImage;
using testing::writeWholeFile;
namespace sample = testing::sample_tree;

using testing::binaryData;

// A "#" followed by decimal digits gives a number, any other text a name, so id("#10") equals the
// sample tree's type 10 while id("TDATA") carries text.
ResourceIdentifier id(std::string_view text) {
    return resourceIdentifierFromText(text);
}

// Takes the type before the name, the reverse of RESTOFILE and STRINGTORES, which take the name
// first. Language and code page are both 0, so lookups of what was stored must pass language 0.
PortableExecutableResource resource(std::string_view type, std::string_view name,
                                    std::string_view bytes) {
    return {id(type), id(name), 0, 0, bytes};
}

// The image with the resource stored; fails the test when the update fails.
std::string stored(std::string_view image, std::string_view type, std::string_view name,
                   std::string_view bytes) {
    PortableExecutableUpdate update =
        withPortableExecutableResource(image, resource(type, name, bytes));
    // EXPECT and not ASSERT: the ASSERT macros return without a value and so cannot stand in a
    // function that returns a string. After a failure the caller goes on with whatever image the
    // update holds.
    EXPECT_EQ(update.outcome, PortableExecutableUpdate::Outcome::Updated);
    return update.image;
}

// The fields every rewritten image must get right, read from its headers.
struct ImageFacts {
    // factsOf fills these by position and all are of one type, so a changed order here compiles
    // but silently swaps the facts.
    std::uint32_t sectionCount, imageSize, headersSize, checksum;
    std::uint32_t resourceAddress, resourceSize, symbolTable;
};

// Relies on the builder's fixed layout: the signature at 0x40, 4 bytes of it and 20 of file
// header, hence the optional header at 0x58. It reads rewritten images too, as long as an update
// leaves the headers where they are.
ImageFacts factsOf(const std::string& image, OptionalHeaderKind kind) {
    const std::size_t optional = 0x58;
    // The PE32+ header is 16 bytes longer before its directories, but the image size, headers size
    // and checksum at 56, 60 and 64 lie at the same offsets in both kinds.
    const std::size_t directories = optional + (kind == OptionalHeaderKind::Pe32Plus ? 112 : 96);
    return {littleEndianAt(image, 0x46, 2),
            littleEndianAt(image, optional + 56, 4),
            littleEndianAt(image, optional + 60, 4),
            littleEndianAt(image, optional + 64, 4),
            littleEndianAt(image, directories + 16, 4),
            littleEndianAt(image, directories + 20, 4),
            littleEndianAt(image, 0x4C, 4)};
}

// Section `index`'s header fields: address, virtual size, raw pointer, raw size.
std::array<std::uint32_t, 4> sectionOf(const std::string& image, OptionalHeaderKind kind,
                                       std::size_t index) {
    // The section table follows the optional header, 0xE0 or 0xF0 bytes with all 16 directories,
    // at 40 bytes a section. Section 1 of a PE32+ image is at 0x58 + 0xF0 + 40 = 0x170.
    const std::size_t at = 0x58 + (kind == OptionalHeaderKind::Pe32Plus ? 0xF0 : 0xE0) + 40 * index;
    // The result's order is not the file's: a section header holds virtual size, address, raw size
    // and raw pointer at 8, 12, 16 and 20.
    return {littleEndianAt(image, at + 12, 4), littleEndianAt(image, at + 8, 4),
            littleEndianAt(image, at + 20, 4), littleEndianAt(image, at + 16, 4)};
}

// Looks the resource up in lower case and expects the stored "OLD" back, so it checks both the
// folding of the lookup and that reading leaves the name's case alone. A failed ASSERT leaves only
// this helper; the calling test goes on.
void expectSampleResource(const PortableExecutableResources& read) {
    const PortableExecutableResource* old =
        read.find({sample::type, {}}, id("old"), sample::language);
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(old->name.text, u"OLD");
    EXPECT_EQ(old->codePage, sample::codePage);
    EXPECT_EQ(old->bytes, "hello");
}

TEST(PortableExecutable, ReadsTheTreeOfPe32AndPe32PlusImages) {
    for (OptionalHeaderKind kind : {OptionalHeaderKind::Pe32, OptionalHeaderKind::Pe32Plus}) {
        // The tree's data entry holds an absolute address, so the tree is laid for 0x2000. That
        // fits because headers of 0x400 put .text at 0x1000, and its 0x300 bytes take one page of
        // 0x1000.
        const BuiltImage image = testing::buildSyntheticImage(testing::imageWithTreeLast(kind));
        ASSERT_TRUE(isPortableExecutable(image.bytes));
        const PortableExecutableResources read = readPortableExecutableResources(image.bytes);
        ASSERT_EQ(read.state, PortableExecutableResources::State::Read);
        ASSERT_EQ(read.resources.size(), 1u);
        expectSampleResource(read);
        // The language must match exactly: the only entry has language 0, and asking for 1033 does
        // not fall back to it.
        EXPECT_EQ(read.find({sample::type, {}}, id("OLD"), 1033), nullptr);
    }
}

TEST(PortableExecutable, NamesAreLookedUpTheWayFindResourceALooksThemUp) {
    EXPECT_EQ(id("#24"), (ResourceIdentifier{24, {}}));
    // 65535 is the largest number a 16-bit identifier holds. One more, or a character that is no
    // digit, or no digit at all, turns the whole text into a name, its "#" included.
    EXPECT_EQ(id("#65535"), (ResourceIdentifier{65535, {}}));
    EXPECT_EQ(id("#65536").text, u"#65536");
    EXPECT_EQ(id("#2x").text, u"#2x");
    EXPECT_EQ(id("#").text, u"#");
    // Windows-1251 keeps the Russian letters from 0xC0 in Unicode order from U+0410, so 0xD2, 0x12
    // further on, becomes U+0422.
    EXPECT_EQ(id("\xD2\xE5\xF1\xF2").text, u"\u0422\u0435\u0441\u0442"); // Windows-1251 "Тест"
    EXPECT_TRUE(sameResourceIdentifier(id("tdata"), id("TDATA")));
    EXPECT_FALSE(sameResourceIdentifier(id("\xF2"), id("\xD2"))); // only ASCII folds
    // A number never equals a name that spells the same digits.
    EXPECT_FALSE(sameResourceIdentifier(id("#10"), id("10")));
    EXPECT_FALSE(sameResourceIdentifier(id("TEST"), id("TEST2")));
}

TEST(PortableExecutable, RebuildsALastResourceSectionInPlace) {
    for (OptionalHeaderKind kind : {OptionalHeaderKind::Pe32, OptionalHeaderKind::Pe32Plus}) {
        SCOPED_TRACE(kind == OptionalHeaderKind::Pe32 ? "PE32" : "PE32+");
        const SyntheticImage synthetic = testing::imageWithTreeLast(kind);
        const BuiltImage original = testing::buildSyntheticImage(synthetic);
        // Each call works on the image the one before returned, so the later updates also show
        // that a tree written by the writer can be read and rebuilt again.
        std::string image = stored(original.bytes, "TDATA", "test", binaryData);
        image = stored(image, "TDATA", "PROT", "NOTPROT");
        // 9000 bytes need more than two pages of 0x1000, where the sample tree took one, so the
        // section's size and the image size both have to grow.
        image = stored(image, "IMG", "IMGTEST", testing::randomBytes(9000, 7));
        image = stored(image, "TDATA", "TEST", "shorter"); // replaces and shrinks

        const PortableExecutableResources read = readPortableExecutableResources(image);
        ASSERT_EQ(read.state, PortableExecutableResources::State::Read);
        // Four updates add only three resources to "OLD", because the last one names "TEST" and
        // finds the entry stored as "test".
        ASSERT_EQ(read.resources.size(), 4u);
        expectSampleResource(read);
        EXPECT_EQ(read.find(id("TDATA"), id("TEST"), 0)->bytes, "shorter");
        // The name reads back in capitals although it was first stored in lower case.
        EXPECT_EQ(read.find(id("TDATA"), id("TEST"), 0)->name.text, u"TEST");
        EXPECT_EQ(read.find(id("tdata"), id("prot"), 0)->bytes, "NOTPROT");
        EXPECT_EQ(read.find(id("IMG"), id("IMGTEST"), 0)->bytes, testing::randomBytes(9000, 7));

        const ImageFacts facts = factsOf(image, kind);
        const auto tree = sectionOf(image, kind, 1);
        EXPECT_EQ(facts.sectionCount, 2u);
        // In place means that address and raw pointer stay as they were; only the sizes and what
        // lies behind the section may change.
        EXPECT_EQ(tree[0], original.addresses[1]);
        EXPECT_EQ(tree[2], original.rawPointers[1]);
        EXPECT_EQ(facts.resourceAddress, tree[0]);
        EXPECT_EQ(facts.resourceSize, tree[1]);
        EXPECT_EQ(tree[3] % 0x200, 0u);
        // The tree is the last section, so the image ends at its end, rounded up to the section
        // alignment.
        EXPECT_EQ(facts.imageSize, testing::alignedUp(tree[0] + tree[1], 0x1000));
        // The image already contains its checksum when it is summed again, so the two agree only
        // because the four bytes at the given offset do not count.
        EXPECT_EQ(facts.checksum, portableExecutableChecksum(image, 0x58 + 64));
        // The comparison starts at 0x200 because the headers before it change. The two section
        // headers end at 0x198 at most, so the range covers the rest of the header area and all of
        // .text, up to 0x800.
        EXPECT_EQ(image.substr(0, original.rawPointers[1]).substr(0x200),
                  original.bytes.substr(0x200, original.rawPointers[1] - 0x200));
        // The symbol table and the appended bytes move when the section grows. Reading from the
        // pointer in the new file header checks that it moved with them.
        EXPECT_EQ(image.substr(facts.symbolTable), synthetic.symbolTable + synthetic.overlay);
    }
}

TEST(PortableExecutable, AppendsANewLastSectionWhenTheTreeIsNotLast) {
    SyntheticImage synthetic = testing::imageWithTreeLast(OptionalHeaderKind::Pe32Plus);
    // The tree at 0x2000 takes one page, so .reloc lands at 0x3000 and ends its page at 0x4000,
    // where the new section must go. The tree cannot grow in place without running into .reloc,
    // whose address the relocation directory names.
    synthetic.sections.push_back({".reloc", std::string(0x84, 'R'), 0, 0x42000040});
    synthetic.relocationSection = 2;
    const BuiltImage original = testing::buildSyntheticImage(synthetic);
    std::string image = stored(original.bytes, "TDATA", "TEST", binaryData);

    ImageFacts facts = factsOf(image, synthetic.kind);
    EXPECT_EQ(facts.sectionCount, 4u);
    const auto added = sectionOf(image, synthetic.kind, 3);
    EXPECT_EQ(added[0], 0x4000u);
    EXPECT_EQ(facts.resourceAddress, 0x4000u);
    EXPECT_EQ(image.substr(0x58 + 0xF0 + 3 * 40, 8), std::string(".rsrc\0\0\0", 8));
    // Every old section, the old tree included, keeps its header and bytes.
    EXPECT_EQ(image.substr(0x58 + 0xF0, 3 * 40), original.bytes.substr(0x58 + 0xF0, 3 * 40));
    // The two lengths come from different images, so equality also proves that the new section's
    // raw data starts where the symbol table used to, at 0xC00.
    EXPECT_EQ(image.substr(0x400, added[2] - 0x400),
              original.bytes.substr(0x400, original.symbolTable - 0x400));
    EXPECT_EQ(image.substr(facts.symbolTable), synthetic.symbolTable + synthetic.overlay);
    EXPECT_EQ(facts.checksum, portableExecutableChecksum(image, 0x58 + 64));

    // Now the tree's section is last: the next update rebuilds it in place.
    image = stored(image, "TDATA", "PROT", "NOTPROT");
    facts = factsOf(image, synthetic.kind);
    // Still four sections: a second update must not add another one. The old tree stays in section
    // 1 unused by the directory, which keeps naming 0x4000.
    EXPECT_EQ(facts.sectionCount, 4u);
    EXPECT_EQ(facts.resourceAddress, 0x4000u);
    const PortableExecutableResources read = readPortableExecutableResources(image);
    ASSERT_EQ(read.resources.size(), 3u);
    expectSampleResource(read);
    EXPECT_EQ(read.find(id("TDATA"), id("TEST"), 0)->bytes, binaryData);
}

TEST(PortableExecutable, SeveralResourcesRebuiltOnceGiveTheBytesOfOneAfterAnother) {
    // Every layout a rebuild takes: the tree last (in place), the tree not
    // last (a new section, then in place), no tree, full headers that grow;
    // a resource replaced among them, names in either case.
    SyntheticImage notLast = testing::imageWithTreeLast(OptionalHeaderKind::Pe32Plus);
    notLast.sections.push_back({".reloc", std::string(0x84, 'R'), 0, 0x42000040});
    notLast.relocationSection = 2;
    SyntheticImage withoutTree;
    withoutTree.sections.push_back({".text", std::string(0x10, '\xC3'), 0, 0x60000020});
    SyntheticImage fullHeaders;
    fullHeaders.headersSize = 0x200;
    for (int i = 0; i < 4; ++i)
        fullHeaders.sections.push_back(
            {".data" + std::to_string(i), std::string(0x30, char('a' + i)), 0, 0x40000040});
    fullHeaders.symbolTable = std::string(18, 'S');
    const struct {
        const char* name;
        SyntheticImage image;
    } layouts[] = {
        {"PE32, tree last", testing::imageWithTreeLast(OptionalHeaderKind::Pe32)},
        {"PE32+, tree last", testing::imageWithTreeLast(OptionalHeaderKind::Pe32Plus)},
        {"tree not last", notLast},
        {"no tree", withoutTree},
        {"full headers", fullHeaders},
    };
    const std::string large = testing::randomBytes(70000, 58);
    const std::vector<PortableExecutableResource> added{
        resource("TDATA", "TEST", large), resource("tdata", "prot", "NOTPROT"),
        resource("IMG", "IMGTEST", binaryData), resource("TDATA", "Test", "replaced")};
    for (const auto& layout : layouts) {
        SCOPED_TRACE(layout.name);
        const std::string original = testing::buildSyntheticImage(layout.image).bytes;
        std::string oneByOne = original;
        for (const PortableExecutableResource& each : added)
            oneByOne = withPortableExecutableResource(oneByOne, each).image;
        const PortableExecutableUpdate once = withPortableExecutableResources(original, added);
        ASSERT_EQ(once.outcome, PortableExecutableUpdate::Outcome::Updated);
        EXPECT_TRUE(once.image == oneByOne) << "the bytes differ";
        EXPECT_EQ(
            readPortableExecutableResources(once.image).find(id("TDATA"), id("TEST"), 0)->bytes,
            "replaced");
    }
}

TEST(PortableExecutable, GivesAnImageWithoutResourcesAResourceSection) {
    // With resourceSection left at -1 the builder writes no resource directory, so its address and
    // size stay zero. This reads as an image with no resources, and an update of it succeeds.
    SyntheticImage synthetic;
    synthetic.sections.push_back({".text", std::string(0x10, '\xC3'), 0, 0x60000020});
    const BuiltImage original = testing::buildSyntheticImage(synthetic);
    ASSERT_EQ(readPortableExecutableResources(original.bytes).resources.size(), 0u);
    const std::string image = stored(original.bytes, "#300", "#7", "numbered");
    const PortableExecutableResources read = readPortableExecutableResources(image);
    ASSERT_EQ(read.resources.size(), 1u);
    EXPECT_EQ(read.resources[0].type, (ResourceIdentifier{300, {}}));
    EXPECT_EQ(read.find({300, {}}, {7, {}}, 0)->bytes, "numbered");
    EXPECT_EQ(factsOf(image, synthetic.kind).sectionCount, 2u);
}

TEST(PortableExecutable, GrowsFullHeadersByTheFileAlignment) {
    SyntheticImage synthetic;
    // Four section headers end at 0x58 + 0xF0 + 4 * 40 = 0x1E8. A fifth would end at 0x210, past
    // the 0x200 bytes of headers.
    synthetic.headersSize = 0x200; // room for exactly four section headers
    for (int i = 0; i < 4; ++i)
        synthetic.sections.push_back(
            {".data" + std::to_string(i), std::string(0x30, char('a' + i)), 0, 0x40000040});
    // One symbol record is 18 bytes, and the builder derives the symbol count from the size.
    synthetic.symbolTable = std::string(18, 'S');
    synthetic.overlay = "appended";
    const BuiltImage original = testing::buildSyntheticImage(synthetic);
    const std::string image = stored(original.bytes, "TDATA", "TEST", binaryData);

    const ImageFacts facts = factsOf(image, synthetic.kind);
    EXPECT_EQ(facts.headersSize, 0x400u);
    EXPECT_EQ(facts.sectionCount, 5u);
    for (std::size_t i = 0; i < 4; ++i) {
        const auto section = sectionOf(image, synthetic.kind, i);
        // The headers grow by one file alignment, so every section's raw data moves 0x200 back in
        // the file and its raw pointer has to follow.
        EXPECT_EQ(section[2], original.rawPointers[i] + 0x200);
        EXPECT_EQ(image.substr(section[2], 0x30), std::string(0x30, char('a' + i)));
    }
    EXPECT_EQ(image.substr(facts.symbolTable), "SSSSSSSSSSSSSSSSSSappended");
    EXPECT_EQ(readPortableExecutableResources(image).find(id("TDATA"), id("TEST"), 0)->bytes,
              binaryData);

    // With the first section right behind the headers, nothing can grow.
    synthetic.sectionAlignment = 0x200;
    EXPECT_EQ(withPortableExecutableResource(testing::buildSyntheticImage(synthetic).bytes,
                                             resource("TDATA", "TEST", "x"))
                  .outcome,
              PortableExecutableUpdate::Outcome::NoRoomForSection);
}

// The file bytes the image maps at `address`, `size` of them, through its
// section table; empty when no section maps them all.
std::string mappedAt(const std::string& image, OptionalHeaderKind kind, std::uint32_t address,
                     std::uint32_t size) {
    for (std::size_t index = 0; index < littleEndianAt(image, 0x46, 2); ++index) {
        const auto section = sectionOf(image, kind, index);
        if (address >= section[0] && address + size <= section[0] + section[3])
            return image.substr(section[2] + (address - section[0]), size);
    }
    return {};
}

TEST(PortableExecutable, KeepsWhatAnUnusualMasterUsesBesideItsTree) {
    const OptionalHeaderKind kind = OptionalHeaderKind::Pe32Plus;
    const std::size_t directories = 0x58 + 112;
    {
        SCOPED_TRACE("another section's bytes reach into the tree's");
        SyntheticImage synthetic = testing::imageWithTreeLast(kind);
        BuiltImage original = testing::buildSyntheticImage(synthetic);
        // .text's bytes run on over the first 0x40 bytes of .rsrc's, in the
        // file and as the loader maps them.
        for (const std::size_t field : {8, 16})
            testing::putLittleEndian(original.bytes, 0x58 + 0xF0 + field, 0x440, 4);
        const std::string text = mappedAt(original.bytes, kind, original.addresses[0], 0x440);
        ASSERT_EQ(text.size(), 0x440u);
        const std::string image = stored(original.bytes, "TDATA", "TEST", binaryData);
        EXPECT_EQ(mappedAt(image, kind, original.addresses[0], 0x440), text);
        expectSampleResource(readPortableExecutableResources(image));
    }
    {
        SCOPED_TRACE("the import directory lies in .rsrc behind the tree");
        SyntheticImage synthetic = testing::imageWithTreeLast(kind);
        synthetic.sections[1].bytes.resize(0x100, '\0');
        synthetic.sections[1].bytes += "IMPORTS OF THE MASTER";
        BuiltImage original = testing::buildSyntheticImage(synthetic);
        testing::putLittleEndian(original.bytes, directories + 8, original.addresses[1] + 0x100, 4);
        testing::putLittleEndian(original.bytes, directories + 12, 21, 4);
        const std::string image = stored(original.bytes, "TDATA", "TEST", binaryData);
        EXPECT_EQ(littleEndianAt(image, directories + 8, 4), original.addresses[1] + 0x100);
        EXPECT_EQ(mappedAt(image, kind, original.addresses[1] + 0x100, 21),
                  "IMPORTS OF THE MASTER");
        expectSampleResource(readPortableExecutableResources(image));
    }
    {
        SCOPED_TRACE("the headers' size is no multiple of the file alignment");
        SyntheticImage synthetic;
        synthetic.headersSize = 0x200; // room for exactly four section headers
        for (int i = 0; i < 4; ++i)
            synthetic.sections.push_back(
                {".data" + std::to_string(i), std::string(0x30, char('a' + i)), 0, 0x40000040});
        BuiltImage original = testing::buildSyntheticImage(synthetic);
        testing::putLittleEndian(original.bytes, 0x58 + 60, 0x1F8, 4);
        const std::string image = stored(original.bytes, "TDATA", "TEST", binaryData);
        for (std::size_t i = 0; i < 5; ++i) {
            const auto section = sectionOf(image, kind, i);
            EXPECT_EQ(section[2] % 0x200, 0u) << i;
            if (i < 4) {
                EXPECT_EQ(image.substr(section[2], 0x30), std::string(0x30, char('a' + i))) << i;
            }
        }
        EXPECT_EQ(readPortableExecutableResources(image).find(id("TDATA"), id("TEST"), 0)->bytes,
                  binaryData);
    }
}

// The sample image (tree last) with `size` bytes at `at` set to `value`.
std::string damaged(std::size_t at, std::uint64_t value, int size) {
    std::string bytes =
        testing::buildSyntheticImage(testing::imageWithTreeLast(OptionalHeaderKind::Pe32Plus))
            .bytes;
    testing::putLittleEndian(bytes, at, value, size);
    return bytes;
}

TEST(PortableExecutable, ReadsDamagedImagesAsNoResourceAndRefusesToUpdateThem) {
    const BuiltImage good =
        testing::buildSyntheticImage(testing::imageWithTreeLast(OptionalHeaderKind::Pe32Plus));
    const std::size_t optional = good.optionalHeader, table = good.sectionTable;
    // The raw pointer turns offsets inside the sample tree into file offsets. The high bit of an
    // entry's second field marks a subtable: 0x80000018 written into the name table leads back to
    // that table at 0x18, and a reader that followed it would never end. Without the bit, 0x48 is
    // taken for a data entry where a table of names belongs.
    const std::size_t tree = good.rawPointers[1];
    // The damaged images are PE32+, hence 112. A header size of 112 + 3 * 8 leaves room for three
    // directories while the count still says 16.
    const std::size_t directories = optional + 112;
    // Some values are chosen to defeat careless arithmetic. The huge data size 0xFFFFFFF0 added to
    // the address 0x2060 wraps in 32 bits to 0x2050, which lies inside the section, so the sum has
    // to be checked without overflow. Thirty section headers would end at 0x5F8, past the headers'
    // 0x400 but inside the file, so a check against the file size alone would miss them.
    const std::pair<std::string, std::string> cases[] = {
        {"cut inside the file header", good.bytes.substr(0, 0x50)},
        {"cut inside the section table", good.bytes.substr(0, table + 50)},
        {"cut inside the tree's section", good.bytes.substr(0, tree + 0x40)},
        {"unknown optional header magic", damaged(optional, 0x30B, 2)},
        {"optional header beyond the file", damaged(0x54, 0xFFFF, 2)},
        {"optional header too short", damaged(0x54, 0x60, 2)},
        {"more directories than the header holds", damaged(0x54, 112 + 3 * 8, 2)},
        {"file alignment not a power of two", damaged(optional + 36, 0x300, 4)},
        {"section alignment below the file alignment", damaged(optional + 32, 0x100, 4)},
        {"section table beyond the headers", damaged(0x46, 30, 2)},
        {"a huge section count", damaged(0x46, 0xFFFF, 2)},
        {"section bytes beyond the file", damaged(table + 40 + 16, 0x10000, 4)},
        {"overlapping section addresses", damaged(table + 40 + 12, 0x1100, 4)},
        {"tree address in no section", damaged(directories + 16, 0x9000, 4)},
        {"a huge entry count", damaged(tree + sample::root + 14, 0xFFFF, 2)},
        {"table beyond the section", damaged(tree + sample::root + 20, 0x80007000, 4)},
        {"table pointing back at the root", damaged(tree + sample::root + 20, 0x80000000, 4)},
        {"names pointing back at themselves",
         damaged(tree + sample::nameTable + 20, 0x80000018, 4)},
        {"data entry in place of the names", damaged(tree + sample::root + 20, 0x48, 4)},
        {"table in place of a data entry",
         damaged(tree + sample::languageTable + 20, 0x80000030, 4)},
        {"name text beyond the section", damaged(tree + sample::nameTable + 16, 0x80001000, 4)},
        {"name text longer than the section", damaged(tree + sample::nameText, 0x7000, 2)},
        {"empty name text", damaged(tree + sample::nameText, 0, 2)},
        {"named language", damaged(tree + sample::languageTable + 16, 0x80000058, 4)},
        {"data beyond the section", damaged(tree + sample::dataEntry + 4, 0x1000, 4)},
        {"data in no section", damaged(tree + sample::dataEntry, 0x8000, 4)},
        {"huge data", damaged(tree + sample::dataEntry + 4, 0xFFFFFFF0, 4)},
    };
    ScratchDirectory scratch;
    const std::string executable = scratch.file("Physics.exe");
    writeWholeFile(executable, good.bytes);
    // The undamaged image must give up its resource through the same call first; otherwise the
    // failures below could have another cause than the damage.
    ASSERT_EQ(RESTOFILE(executable, "OLD", "#10", scratch.file("out")), 0);
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(readPortableExecutableResources(bytes).state,
                  PortableExecutableResources::State::Damaged);
        EXPECT_EQ(withPortableExecutableResource(bytes, resource("TDATA", "TEST", "x")).outcome,
                  PortableExecutableUpdate::Outcome::Damaged);
        writeWholeFile(executable, bytes);
        // The marker shows that a failed read does not even empty an existing output file.
        writeWholeFile(scratch.file("out"), "untouched");
        // Code 2 is also what a lookup of an absent name returns, so callers cannot tell a damaged
        // image from a missing resource here.
        EXPECT_EQ(RESTOFILE(executable, "OLD", "#10", scratch.file("out")), 2);
        EXPECT_EQ(readWholeFile(scratch.file("out")), "untouched");
        EXPECT_EQ(STRINGTORES(executable, "TEST", "TDATA", "x"), 1);
        // Compared inside EXPECT_TRUE so that a failure does not print two whole binary images.
        EXPECT_TRUE(readWholeFile(executable) == bytes);
    }
}

TEST(PortableExecutable, ChoosesTheFormByTheExecutablesOwnFormat) {
    ScratchDirectory scratch;
    const std::string windows = scratch.file("Physics.exe");
    const std::string other = scratch.file("Physics");
    const BuiltImage image =
        testing::buildSyntheticImage(testing::imageWithTreeLast(OptionalHeaderKind::Pe32));
    writeWholeFile(windows, image.bytes);
    // "MZ" whose header points at no PE signature is no PE image.
    std::string dos = image.bytes.substr(0, 0x300);
    // The pointer at 0x3C still leads to 0x40, but the signature there now begins with "X", so the
    // file only looks like an executable by its first two bytes.
    dos[0x40] = 'X';
    writeWholeFile(other, dos);

    for (const std::string& path : {windows, other})
        ASSERT_EQ(STRINGTORES(path, "TEST", "TDATA", binaryData), 0);
    File windowsFile = File::openForReading(windows), otherFile = File::openForReading(other);
    // The PE image got its resource in the tree, not in an index, so it has no store, while the
    // other file has one. The two forms must not mix, or a reader would look in the wrong place.
    EXPECT_EQ(readResourceIndex(windowsFile).state, ResourceIndex::State::NoStore);
    EXPECT_EQ(readResourceIndex(otherFile).state, ResourceIndex::State::Read);
    EXPECT_EQ(readPortableExecutableResources(readWholeFile(windows)).resources.size(), 2u);
    // The other form leaves the original content as it was and puts its store behind it.
    EXPECT_EQ(readWholeFile(other).substr(0, dos.size()), dos);
    for (const std::string& path : {windows, other}) {
        EXPECT_EQ(RESTOFILE(path, "TEST", "TDATA", scratch.file("out")), 0) << path;
        EXPECT_EQ(readWholeFile(scratch.file("out")), binaryData) << path;
    }
    // FindResourceA's reading of names holds for the PE form only.
    EXPECT_EQ(RESTOFILE(windows, "test", "tdata", scratch.file("out")), 0);
    EXPECT_EQ(RESTOFILE(windows, "old", "#10", scratch.file("out")), 0);
    EXPECT_EQ(readWholeFile(scratch.file("out")), "hello");
    // In this form the names compare exactly, so "test" does not find "TEST".
    EXPECT_EQ(RESTOFILE(other, "test", "tdata", scratch.file("out")), 2);
}

// One update of three resources, in either form: every file operation that
// fails leaves the executable byte for byte as it was and nothing beside it,
// with the step of each resource as its own call reports it; run through, it
// holds all three.
TEST(PortableExecutable, SeveralResourcesGoInWithOneRewriteOrNotAtAll) {
    ScratchDirectory scratch;
    const std::string windows = scratch.file("Physics.exe");
    const std::string other = scratch.file("Physics");
    writeWholeFile(windows, testing::buildSyntheticImage(
                                testing::imageWithTreeLast(OptionalHeaderKind::Pe32Plus))
                                .bytes);
    // Random bytes are no PE image, so this file takes the index form.
    writeWholeFile(other, testing::randomBytes(100000, 55));
    writeWholeFile(scratch.file("imgtest"), testing::randomBytes(70000, 56));
    const std::vector<ResourceToStore> resources{
        {"TEST", "TDATA", ResourceSource::Bytes, binaryData},
        {"PROT", "TDATA", ResourceSource::Bytes, "new template"},
        {"IMGTEST", "IMG", ResourceSource::File, scratch.file("imgtest")}};
    for (const std::string& executable : {windows, other}) {
        SCOPED_TRACE(executable);
        // "PROT" exists beforehand, so the update replaces one resource and adds two.
        ASSERT_EQ(STRINGTORES(executable, "PROT", "TDATA", "NOTPROT"), 0);
        const std::string before = readWholeFile(executable);
        std::set<std::vector<int>> codes;
        // Lets the first file operation fail, then the second and so on, until a run has fewer
        // operations than n and no fault fires. Every failed run must leave the file unchanged,
        // which is also what gives the next run the same start.
        for (long n = 1;; ++n) {
            FileFaults::failOperation(n);
            const std::vector<int> stored = storeResources(executable, resources);
            // Asked before disarming, and the checks below run with the faults switched off.
            const bool fired = FileFaults::hasFired();
            FileFaults::disarm();
            if (!fired) {
                EXPECT_EQ(stored, (std::vector<int>{0, 0, 0}));
                break;
            }
            codes.insert(stored);
            EXPECT_TRUE(readWholeFile(executable) == before) << "operation " << n;
            // The three entries are the two executables and "imgtest"; a fourth would be a
            // temporary file left behind.
            EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch.path()), {}), 3);
        }
        // One code for each resource, in the order given. A failure with the file source shows as
        // 1, 2 or 3 in the last place alone, and the zeros beside it do not mean those resources
        // were stored. A failure of the shared update gives 1 or 3 to the resources from bytes and
        // 4 or 6, three more, to the one from a file.
        EXPECT_EQ(codes, (std::set<std::vector<int>>{
                             {0, 0, 1}, {0, 0, 2}, {0, 0, 3}, {1, 1, 4}, {3, 3, 6}}));
        const std::pair<const char*, std::string> expected[] = {
            {"TEST", binaryData},
            {"PROT", "new template"},
            {"IMGTEST", readWholeFile(scratch.file("imgtest"))}};
        for (const auto& [name, content] : expected) {
            // Comparing with a std::string compares the characters; two const char pointers would
            // compare addresses.
            const char* type = name == std::string("IMGTEST") ? "IMG" : "TDATA";
            ASSERT_EQ(RESTOFILE(executable, name, type, scratch.file("out")), 0) << name;
            EXPECT_TRUE(readWholeFile(scratch.file("out")) == content) << name;
            // Without this the output file would be a fourth entry in the directory when the
            // second executable is counted.
            std::filesystem::remove(scratch.file("out"));
        }
    }
}

TEST(PortableExecutable, LeavesTheExecutableAsItWasWhenAFileOperationFails) {
    ScratchDirectory scratch;
    const std::string executable = scratch.file("Physics.exe");
    writeWholeFile(executable, testing::buildSyntheticImage(
                                   testing::imageWithTreeLast(OptionalHeaderKind::Pe32Plus))
                                   .bytes);
    ASSERT_EQ(STRINGTORES(executable, "PROT", "TDATA", "NOTPROT"), 0);
    const std::string before = readWholeFile(executable);
    std::set<int> updateCodes, readCodes;
    // The same stepping as for several resources, here through the single call. The loop ends with
    // the run that succeeds, so the executable holds "TEST" for the reads that follow.
    for (long n = 1;; ++n) {
        FileFaults::failOperation(n);
        const int code = STRINGTORES(executable, "TEST", "TDATA", binaryData);
        const bool fired = FileFaults::hasFired();
        FileFaults::disarm();
        if (!fired) {
            EXPECT_EQ(code, 0);
            break;
        }
        updateCodes.insert(code);
        EXPECT_TRUE(readWholeFile(executable) == before) << "operation " << n;
        // Only the executable itself; "out" is not written until the second loop.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch.path()), {}), 1);
    }
    EXPECT_EQ(updateCodes, (std::set<int>{1, 3}));
    for (long n = 1;; ++n) {
        FileFaults::failOperation(n);
        const int code = RESTOFILE(executable, "TEST", "TDATA", scratch.file("out"));
        const bool fired = FileFaults::hasFired();
        FileFaults::disarm();
        if (!fired) {
            EXPECT_EQ(code, 0);
            break;
        }
        readCodes.insert(code);
    }
    // Code 2 appears although the resource exists: a fault while the executable is being read can
    // also end as "not found".
    EXPECT_EQ(readCodes, (std::set<int>{1, 2, 6, 7}));
    // Earlier failed runs used the same output path, so this also shows that a successful read
    // replaces whatever they left there.
    EXPECT_EQ(readWholeFile(scratch.file("out")), binaryData);
}

} // namespace
} // namespace zolvaro
