// The PE resource reader and writer on arbitrary images. When the first input
// byte is odd, the rest becomes the resource section of a small valid image,
// so that the tree walk is reached at once; else the rest is the image.
// Beyond not crashing: what is read lies inside the image; an update of a
// readable image keeps every other resource exactly, adds or replaces the
// new one and gives a correct checksum (several at once give the bytes of
// one after another), and every byte the image maps outside the tree's
// section rebuilt in place stays at its address with its value, every other
// data directory with it; a damaged image is refused; through
// the store on a file, RESTOFILE gives a documented code and STRINGTORES
// refuses a damaged image at its first step.
#include "../tests/storage/portable_executable_builder.h"
#include "fuzz_support.h"
#include "storage/portable_executable.h"
#include "storage/resource_store.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace zolvaro;
using zolvaro::fuzzing::require;

// The rest of the input as the resource section of a small image.
std::string imageAroundTree(const std::string& tree) {
    testing::SyntheticImage image;
    image.sections.push_back({".text", std::string(0x10, '\xC3'), 0, 0x60000020});
    image.sections.push_back({".rsrc", tree, tree.empty() ? 1u : 0u, 0x40000040});
    image.resourceSection = 1;
    return testing::buildSyntheticImage(image).bytes;
}

bool sameResource(const PortableExecutableResource& left, const PortableExecutableResource& right) {
    return left.type == right.type && left.name == right.name && left.language == right.language &&
           left.codePage == right.codePage && left.bytes == right.bytes;
}

// Where the headers of an image the reader accepted keep their tables.
struct Layout {
    std::size_t directories = 0;
    std::size_t sectionTable = 0;
    std::uint32_t directoryCount = 0;
    std::uint32_t sectionCount = 0;
    std::uint32_t fileAlignment = 1;
    std::uint32_t headersSize = 0;
};

Layout layoutOf(const std::string& image) {
    Layout layout;
    const std::size_t fileHeader = testing::littleEndianAt(image, 0x3C, 4) + 4;
    layout.sectionCount = testing::littleEndianAt(image, fileHeader + 2, 2);
    const std::size_t optional = fileHeader + 20;
    const std::size_t countField = testing::littleEndianAt(image, optional, 2) == 0x10B ? 92 : 108;
    layout.directoryCount = std::min(testing::littleEndianAt(image, optional + countField, 4), 16u);
    layout.directories = optional + countField + 4;
    layout.sectionTable = optional + testing::littleEndianAt(image, fileHeader + 16, 2);
    layout.fileAlignment = testing::littleEndianAt(image, optional + 36, 4);
    layout.headersSize = testing::littleEndianAt(image, optional + 60, 4);
    return layout;
}

struct SectionView {
    std::uint32_t address, extent, rawPointer, mappedSize;
};

SectionView sectionOf(const std::string& image, const Layout& layout, std::size_t index) {
    const std::size_t at = layout.sectionTable + 40 * index;
    const std::uint32_t virtualSize = testing::littleEndianAt(image, at + 8, 4);
    const std::uint32_t rawSize = testing::littleEndianAt(image, at + 16, 4);
    const std::uint32_t extent = virtualSize != 0 ? virtualSize : rawSize;
    return {testing::littleEndianAt(image, at + 12, 4), extent,
            testing::littleEndianAt(image, at + 20, 4), std::min(rawSize, extent)};
}

std::pair<std::uint32_t, std::uint32_t> directoryOf(const std::string& image, const Layout& layout,
                                                    std::uint32_t index) {
    if (index >= layout.directoryCount)
        return {0, 0};
    const std::size_t at = layout.directories + 8 * index;
    return {testing::littleEndianAt(image, at, 4), testing::littleEndianAt(image, at + 4, 4)};
}

// What an update must keep: every byte the old image maps, at its address
// and its file alignment, but for the tree's own section where that was
// rebuilt in place (and the headers' own bytes and the debug directory,
// whose sizes and file pointers move with the file); every data
// directory but the resources' and the certificates', pointing at bytes
// outside what was rebuilt.
void checkPreserved(const std::string& image, const std::string& updated) {
    const Layout before = layoutOf(image);
    const Layout after = layoutOf(updated);
    require(after.sectionCount == before.sectionCount ||
            after.sectionCount == before.sectionCount + 1);
    require(after.directoryCount == before.directoryCount);
    const auto oldTree = directoryOf(image, before, 2);
    const bool inPlace = after.sectionCount == before.sectionCount;
    const std::size_t rebuilt = inPlace ? before.sectionCount - 1 : before.sectionCount;
    const auto debug = directoryOf(image, before, 6);
    for (std::size_t index = 0; index < before.sectionCount; ++index) {
        const SectionView old = sectionOf(image, before, index);
        const SectionView now = sectionOf(updated, after, index);
        require(now.address == old.address);
        if (index == rebuilt) {
            require(oldTree.first == old.address);
            continue;
        }
        require(now.extent == old.extent && now.mappedSize == old.mappedSize);
        // Moved, if at all, by a multiple of the file alignment.
        require(old.mappedSize == 0 ||
                (now.rawPointer - old.rawPointer) % before.fileAlignment == 0);
        for (std::uint32_t at = 0; at < old.mappedSize; ++at) {
            const std::uint64_t address = std::uint64_t{old.address} + at;
            if (debug.first != 0 && address >= debug.first && address < debug.first + debug.second)
                continue;
            // A section that maps the headers' own bytes sees them rewritten.
            if (old.rawPointer + at < before.headersSize)
                continue;
            require(updated[now.rawPointer + at] == image[old.rawPointer + at]);
        }
    }
    for (std::uint32_t index = 0; index < before.directoryCount; ++index) {
        if (index == 2 || index == 4)
            continue;
        const auto directory = directoryOf(image, before, index);
        require(directoryOf(updated, after, index) == directory);
        if (!inPlace || directory.first == 0)
            continue;
        const SectionView tree = sectionOf(image, before, rebuilt);
        const std::uint64_t end = std::uint64_t{directory.first} + std::max(directory.second, 1u);
        require(end <= tree.address ||
                directory.first >= std::uint64_t{tree.address} + tree.extent);
    }
}

// Checks an update of a readable image against what was read before it.
void checkUpdate(const std::string& image, const PortableExecutableResources& before) {
    const PortableExecutableResource added{resourceIdentifierFromText("TDATA"),
                                           resourceIdentifierFromText("NEW"), 0, 0, "new bytes"};
    const PortableExecutableUpdate update = withPortableExecutableResource(image, added);
    require(update.outcome != PortableExecutableUpdate::Outcome::Damaged);
    if (update.outcome != PortableExecutableUpdate::Outcome::Updated)
        return;
    const PortableExecutableResources after = readPortableExecutableResources(update.image);
    require(after.state == PortableExecutableResources::State::Read);
    require(after.find(added.type, added.name, 0) != nullptr);
    bool replaced = false;
    for (const PortableExecutableResource& old : before.resources) {
        if (!replaced && sameResourceIdentifier(old.type, added.type) &&
            sameResourceIdentifier(old.name, added.name) && old.language == 0) {
            replaced = true;
            continue;
        }
        bool kept = false;
        for (const PortableExecutableResource& resource : after.resources)
            kept = kept || sameResource(old, resource);
        require(kept);
    }
    require(after.resources.size() == before.resources.size() + (replaced ? 0 : 1));
    checkPreserved(image, update.image);
    // Two more rebuilt with it at once are the bytes of one after another.
    const std::vector<PortableExecutableResource> several{
        added,
        {resourceIdentifierFromText("IMG"), resourceIdentifierFromText("IMGTEST"), 0, 0, "b"},
        {resourceIdentifierFromText("#10"), resourceIdentifierFromText("old"), 0, 0, "again"}};
    const PortableExecutableUpdate once = withPortableExecutableResources(image, several);
    PortableExecutableUpdate oneByOne = update;
    for (std::size_t at = 1;
         at < several.size() && oneByOne.outcome == PortableExecutableUpdate::Outcome::Updated;
         ++at)
        oneByOne = withPortableExecutableResource(oneByOne.image, several[at]);
    const bool updatedAtOnce = once.outcome == PortableExecutableUpdate::Outcome::Updated;
    require(updatedAtOnce == (oneByOne.outcome == PortableExecutableUpdate::Outcome::Updated));
    require(!updatedAtOnce || once.image == oneByOne.image);
    const std::size_t checksum = testing::littleEndianAt(update.image, 0x3C, 4) + 4 + 20 + 64;
    require(testing::littleEndianAt(update.image, checksum, 4) ==
            portableExecutableChecksum(update.image, checksum));
}

// The store's codes on the image as a file.
void checkStore(const std::string& image, PortableExecutableResources::State state) {
    const zolvaro::fuzzing::ScratchDirectory scratch("portable-executable");
    const std::string path = (scratch.path() / "Physics.exe").string();
    {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(image.data(), static_cast<std::streamsize>(image.size()));
    }
    const int code = RESTOFILE(path, "OLD", "#10", (scratch.path() / "out").string());
    require(code == 0 || code == 2 || code == 4);
    const int update = STRINGTORES(path, "NEW", "TDATA", "x");
    require(state == PortableExecutableResources::State::Read ? update != 3 : update == 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    std::string image(reinterpret_cast<const char*>(data) + 1, size - 1);
    if ((data[0] & 1) != 0)
        image = imageAroundTree(image);
    const PortableExecutableResources read = readPortableExecutableResources(image);
    if (read.state == PortableExecutableResources::State::Damaged) {
        require(read.resources.empty());
        require(withPortableExecutableResource(image, {{1, {}}, {1, {}}, 0, 0, "x"}).outcome ==
                PortableExecutableUpdate::Outcome::Damaged);
    } else {
        std::uint64_t total = 0;
        for (const PortableExecutableResource& resource : read.resources) {
            total += resource.bytes.size();
            require(resource.bytes.empty() ||
                    (resource.bytes.data() >= image.data() &&
                     resource.bytes.data() + resource.bytes.size() <= image.data() + image.size()));
        }
        require(total <= image.size());
        checkUpdate(image, read);
    }
    if (isPortableExecutable(image))
        checkStore(image, read.state);
    return 0;
}
