// Resources of Windows executables: the reader and writer of the resource tree
// in the .rsrc section of a PE/COFF image (PE32 and PE32+), in plain C++ that
// works on any system.
//
// The tree has three levels: type, name, language. An identifier is a number
// or a UTF-16 text; texts are looked up like FindResourceA looks them up: a
// program text "#123" means the number 123, any other text is converted from
// Windows-1251 and compared without regard to the case of ASCII letters. The
// names this writer stores are upper-cased (ASCII), as the resource compiler
// stores them, because the loader's search upper-cases the name it looks for.
//
// Writing rebuilds the whole tree: every other resource keeps its bytes, its
// identifiers, its language and its code page. The new resource section is
// always the image's last section:
//   - when the section holding the tree is a ".rsrc" section, begins with
//     the tree, holds nothing else that is used (no other section's bytes
//     reach into it, no other data directory points into it) and is already
//     the last one (by address and in the file), it is rebuilt in place and
//     may grow or shrink;
//   - otherwise a new section ".rsrc" is appended behind the last one and the
//     old tree is left where it was, no longer referenced. The section table
//     only gains an entry at its end, so the COFF symbol table's section
//     numbers stay right. A trailing .reloc section stays where it is, as
//     do the debug sections of an unstripped file. When the headers have no
//     room for another section header, they grow by the file alignment (if
//     the first section's address leaves room) and every byte behind them
//     moves down by that multiple of the alignment, so that every section
//     keeps its alignment even where the headers' size is no multiple of it;
//     bytes behind the section table that are in use are never overwritten:
//     such an image is refused.
// So every byte the loader maps outside the old tree's section rebuilt in
// place keeps its address and its value (the headers' own bytes and the
// debug directory's file pointers aside, which change with the file), and
// every data directory but the resources' and the certificates' keeps
// pointing at the same bytes.
// Whatever follows the sections in the file (the COFF symbol table and its
// strings of an unstripped file, appended data) is kept byte for byte behind
// the new section; the file pointers to it (symbol table, debug directory
// entries) are moved with it. Appended data that finds itself from the file's
// end keeps working; data that records its own absolute file offset does not.
// A certificate table cannot match the changed image: its directory entry is
// cleared (its bytes stay). The header checksum is recomputed.
//
// Nothing in a damaged or hostile image makes the reader or writer read out
// of range, recurse, or reserve more memory than the image's own size: the
// tree is walked to its fixed depth, every table is visited at most once, and
// the resources' sizes together may not exceed the image.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zolvaro {

// A resource type, name or language: a number when `text` is empty.
struct ResourceIdentifier {
    std::uint16_t number = 0;
    std::u16string text;

    bool isNumber() const { return text.empty(); }
    friend bool operator==(const ResourceIdentifier&, const ResourceIdentifier&) = default;
};

// The identifier a program text names, as FindResourceA reads it: "#" and
// decimal digits (up to 65535) are the number, anything else the text
// converted from Windows-1251, as it is.
ResourceIdentifier resourceIdentifierFromText(std::string_view text);

// Whether two identifiers name the same resource: equal numbers, or texts
// equal but for the case of ASCII letters.
bool sameResourceIdentifier(const ResourceIdentifier& left, const ResourceIdentifier& right);

// One resource of an image; `bytes` views the image (or the caller's data).
struct PortableExecutableResource {
    ResourceIdentifier type;
    ResourceIdentifier name;
    std::uint16_t language = 0;
    std::uint32_t codePage = 0;
    std::string_view bytes;
};

inline constexpr std::size_t dosHeaderSize = 64;
inline constexpr std::string_view portableExecutableSignature{"PE\0\0", 4};

// Where a PE signature would be, when `dosHeader` (the file's first 64 bytes
// or fewer) begins with "MZ"; nothing otherwise.
std::optional<std::uint32_t> portableExecutableSignatureOffset(std::string_view dosHeader);

// Whether `image` carries a PE signature where its DOS header points: the
// test of the format. Whatever follows may still be damaged.
bool isPortableExecutable(std::string_view image);

struct PortableExecutableResources {
    enum class State { Read, Damaged };
    State state = State::Damaged;
    std::vector<PortableExecutableResource> resources; // in tree order

    // The resource of that type, name and language, or null.
    const PortableExecutableResource* find(const ResourceIdentifier& type,
                                           const ResourceIdentifier& name,
                                           std::uint16_t language) const;
};

// The resources of the PE image `image` (an image without a resource
// directory has none). Damaged when a header or the tree does not hold
// together; the views point into `image`.
PortableExecutableResources readPortableExecutableResources(std::string_view image);

struct PortableExecutableUpdate {
    enum class Outcome {
        Updated,
        // The image or its tree does not hold together.
        Damaged,
        // The headers cannot take another section header.
        NoRoomForSection,
        // The image would pass what 32-bit sizes describe.
        TooLarge,
    };
    Outcome outcome = Outcome::Damaged;
    std::string image; // the updated image when Updated
};

// `image` with `resource` stored into its tree, replacing the one of the same
// type, name and language (text names are stored upper-cased).
PortableExecutableUpdate withPortableExecutableResource(std::string_view image,
                                                        const PortableExecutableResource& resource);

// `image` with every resource of `resources` stored into its tree in turn,
// rebuilt once: when Updated, the very bytes that storing them one by one
// gives. When the outcome is not Updated, it does not tell which resource
// failed; storing them one by one does.
PortableExecutableUpdate
withPortableExecutableResources(std::string_view image,
                                const std::vector<PortableExecutableResource>& resources);

// The PE header checksum of `image`: its 16-bit little-endian words summed
// with end-around carry, the four bytes at `checksumOffset` counted as zero,
// plus the image's length.
std::uint32_t portableExecutableChecksum(std::string_view image, std::size_t checksumOffset);

} // namespace zolvaro
