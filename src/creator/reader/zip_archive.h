// The zip archive a .docx or .odt document is: its directory read, its
// members inflated on demand through zlib, and every limit that keeps a
// hostile archive from costing more than a document may.
//
// Only what word processors write is read: members stored or deflated, no
// encryption, no zip64, no archive spread over several files. A member name
// that could leave the archive (an absolute path, a drive, "..", a backslash)
// makes the whole archive unusable, since nothing in it can then be trusted.
// Plain C++; the archive's bytes are held by the object.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace zolvaro {

// What an archive may cost. The ratio guards against a small member that
// inflates into a flood; the total against many members that each look sound.
struct ZipLimits {
    std::uint64_t memberSize = 64u << 20; // uncompressed bytes of one member
    std::uint64_t totalSize = 256u << 20; // uncompressed bytes of all members read
    std::uint64_t compressionRatio = 200; // uncompressed / compressed, above 64 KiB
    std::size_t members = 10000;          // members in the directory
};

// Why an archive or a member cannot be used.
enum class ZipFault {
    None,
    NotAnArchive, // no end of directory: not a zip file at all
    Broken,       // a directory or member that contradicts itself or its checksum
    Unsupported,  // encrypted, zip64, or a compression other than deflate
    UnsafeName,   // a member name leaving the archive
    TooLarge,     // a limit of ZipLimits exceeded
    Missing,      // no member of that name
};

struct ZipMember {
    std::string bytes; // the uncompressed content when fault is None
    ZipFault fault = ZipFault::None;
};

class ZipArchive {
public:
    // Reads the directory of `archive`. On a fault the archive has no members
    // and fault() tells why.
    explicit ZipArchive(std::string archive, ZipLimits limits = {});

    ZipFault fault() const { return fault_; }
    bool contains(std::string_view name) const;

    // The member `name` (as stored, "/"-separated) uncompressed. Each read
    // counts against the total limit, so reading a member twice costs twice.
    // The content is checked against its CRC-32.
    ZipMember read(std::string_view name);

private:
    struct Entry {
        std::uint16_t method = 0;
        std::uint32_t crc = 0;
        std::uint64_t compressedSize = 0;
        std::uint64_t size = 0;
        std::uint64_t localHeader = 0;
    };

    ZipFault readDirectory();

    std::string archive_;
    ZipLimits limits_;
    std::map<std::string, Entry, std::less<>> entries_;
    std::uint64_t totalRead_ = 0;
    ZipFault fault_ = ZipFault::None;
};

// Whether a member name stays inside the archive: relative, "/"-separated,
// without "." or ".." steps, backslashes, drive letters or control bytes.
bool isSafeMemberName(std::string_view name);

// `target` taken relative to the folder of the member `from` ("word/document.xml"
// and "media/a.png" give "word/media/a.png"; a target beginning with "/" is
// taken from the archive's root). None when it would leave the archive.
std::optional<std::string> resolvedMemberName(std::string_view from, std::string_view target);

} // namespace zolvaro
