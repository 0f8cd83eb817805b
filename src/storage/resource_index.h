// The resource store's file layout: resources appended behind an executable's
// own bytes, with an index at the very end that is found by reading from the
// end. The program loader never looks behind the executable's own bytes, so
// the executable keeps working unchanged.
//
//   0 .. E        the executable's own bytes, untouched
//   E .. X        the resources' bytes, back to back
//   X .. T        the index: per resource, in order,
//                   u16 type name length, the type name,
//                   u16 resource name length, the resource name,
//                   u16 language, u64 offset, u64 size
//   T .. T + 40   the trailer:
//                   u64 E, u64 X, u32 number of entries, u32 version (1),
//                   u64 checksum (64-bit FNV-1a of the index followed by
//                   the trailer's first 24 bytes), 8 bytes "ZOLVARES"
// All numbers little-endian. A file without the magic at its end has no
// store (E is its whole size). A file with the magic whose trailer or index
// does not hold together (wrong version, checksum, extents outside E .. X,
// entries not filling the index exactly, an empty name) is damaged.
#pragma once

#include "storage/file.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zolvaro {

struct ResourceEntry {
    std::string type;
    std::string name;
    std::uint16_t language = 0;
    std::uint64_t offset = 0;
    std::uint64_t size = 0;

    friend bool operator==(const ResourceEntry&, const ResourceEntry&) = default;
};

inline constexpr std::size_t resourceTrailerSize = 40;
inline constexpr std::uint32_t resourceIndexVersion = 1;
inline constexpr std::size_t longestResourceName = 0xFFFF;

struct ResourceIndex {
    enum class State { NoStore, Damaged, Unreadable, Read };
    State state = State::NoStore;
    // E: where the executable's own bytes end (the file's size without a store).
    std::uint64_t executableSize = 0;
    std::vector<ResourceEntry> entries;

    // The entry of that type, name and language, or null.
    const ResourceEntry* find(std::string_view type, std::string_view name,
                              std::uint16_t language) const;
};

// The index of the open file. Unreadable when reading the file failed; never
// reserves memory beyond the file's size.
ResourceIndex readResourceIndex(File& file);

// The index and trailer bytes for `entries`, whose bytes lie between
// `executableSize` and `indexOffset`.
std::string encodeResourceIndex(const std::vector<ResourceEntry>& entries,
                                std::uint64_t executableSize, std::uint64_t indexOffset);

// The checksum the trailer carries: over the index bytes, then the trailer's
// first 24 bytes.
std::uint64_t resourceIndexChecksum(std::string_view index, std::string_view trailerHead);

} // namespace zolvaro
