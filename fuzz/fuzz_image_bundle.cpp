// READDESCR and EXTRFILE on arbitrary bundle files. Beyond not crashing: every
// entry lies within the file, unpacking (stored and expanded) writes only
// plain files directly into the output directory, and a stored member never
// holds more bytes than the bundle file.
#include "fuzz_support.h"
#include "storage/file.h"
#include "storage/image_bundle.h"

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zolvaro;
    const zolvaro::fuzzing::ScratchDirectory scratch("bundle");
    const fs::path bundlePath = scratch.path() / "bundle";
    const fs::path output = scratch.path() / "out";
    {
        std::ofstream file(bundlePath, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    fs::create_directory(output);

    File bundle = File::openForReading(bundlePath.string());
    for (const BundleEntry& entry : READDESCR(bundle, size))
        require(entry.offset <= size && entry.size <= size - entry.offset);
    require(EXTRFILE(bundlePath.string()).size() <= size);

    for (MemberCoding coding : {MemberCoding::Compressed, MemberCoding::Stored}) {
        EXTRFILE(bundlePath.string(), std::nullopt, coding, output.string() + "/");
        for (const auto& entry : fs::directory_iterator(output))
            require(entry.is_regular_file() && !entry.is_symlink());
    }
    for (const auto& entry : fs::directory_iterator(output))
        require(fs::file_size(entry.path()) <= size);
    for (const auto& entry : fs::directory_iterator(scratch.path()))
        require(entry.path() == bundlePath || entry.path() == output);
    return 0;
}
