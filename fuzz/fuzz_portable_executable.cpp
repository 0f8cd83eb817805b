// The PE resource reader and writer on arbitrary images. When the first input
// byte is odd, the rest becomes the resource section of a small valid image,
// so that the tree walk is reached at once; else the rest is the image.
// Beyond not crashing: what is read lies inside the image; an update of a
// readable image keeps every other resource exactly, adds or replaces the
// new one and gives a correct checksum; a damaged image is refused; through
// the store on a file, RESTOFILE gives a documented code and STRINGTORES
// refuses a damaged image at its first step.
#include "../tests/storage/portable_executable_builder.h"
#include "fuzz_support.h"
#include "storage/portable_executable.h"
#include "storage/resource_store.h"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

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
