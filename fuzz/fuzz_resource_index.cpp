// The resource index reader on arbitrary files. When the first input byte is
// odd, the rest gets the magic and a correct checksum over whatever its
// trailer claims, so that the structure checks behind the checksum are
// reached. Beyond not crashing: a read index describes only bytes between the
// executable's end and the index, RESTOFILE gives a documented code, and an
// update of a readable file keeps every resource and adds the new one.
#include "fuzz_support.h"
#include "storage/file.h"
#include "storage/resource_index.h"
#include "storage/resource_store.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

using zolvaro::fuzzing::require;

std::uint64_t numberAt(const std::string& bytes, std::size_t at, int size) {
    std::uint64_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return value;
}

// Gives `bytes` the magic and the checksum its trailer asks for.
void makeTrailerPlausible(std::string& bytes) {
    const std::size_t trailer = bytes.size() - zolvaro::resourceTrailerSize;
    bytes.replace(bytes.size() - 8, 8, "ZOLVARES");
    std::uint64_t indexOffset = numberAt(bytes, trailer + 8, 8);
    if (indexOffset > trailer)
        return;
    std::uint64_t checksum = zolvaro::resourceIndexChecksum(
        std::string_view(bytes).substr(indexOffset, trailer - indexOffset),
        std::string_view(bytes).substr(trailer, 24));
    for (int i = 0; i < 8; ++i)
        bytes[trailer + 24 + static_cast<std::size_t>(i)] =
            static_cast<char>((checksum >> (8 * i)) & 0xFF);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zolvaro;
    if (size == 0)
        return 0;
    std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    if ((data[0] & 1) != 0 && bytes.size() >= resourceTrailerSize)
        makeTrailerPlausible(bytes);
    const zolvaro::fuzzing::ScratchDirectory scratch("resources");
    const std::string path = (scratch.path() / "Physics").string();
    {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    File file = File::openForReading(path);
    ResourceIndex index = readResourceIndex(file);
    file.close();
    if (index.state == ResourceIndex::State::Read) {
        require(bytes.size() >= resourceTrailerSize);
        for (const ResourceEntry& entry : index.entries)
            require(entry.offset >= index.executableSize &&
                    entry.offset + entry.size <= bytes.size() - resourceTrailerSize);
    }
    const std::string out = (scratch.path() / "out").string();
    int code = RESTOFILE(path, "TEST", "TDATA", out);
    require(code == 0 || code == 2 || code == 4);
    if (index.state == ResourceIndex::State::Damaged) {
        require(code == 2 && STRINGTORES(path, "NEW", "TDATA", "x") == 1);
        return 0;
    }
    require(STRINGTORES(path, "NEW", "TDATA", "new bytes") == 0);
    File updated = File::openForReading(path);
    ResourceIndex after = readResourceIndex(updated);
    require(after.state == ResourceIndex::State::Read);
    require(after.find("TDATA", "NEW", 0) != nullptr);
    for (const ResourceEntry& entry : index.entries)
        if (entry.type != "TDATA" || entry.name != "NEW" || entry.language != 0)
            require(after.find(entry.type, entry.name, entry.language) != nullptr);
    return 0;
}
