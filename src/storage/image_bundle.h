// The image bundle: the pictures of a test in one file.
//
// Layout (numbers in decimal ASCII, no binary field, no checksum):
//   offset 0, 8 bytes:  the index length D, right-aligned, padded with spaces
//   offset 8, D bytes:  the index, entries of name "#" size "^"; the first
//                       entry is "CMNT" with the comment's length, then one
//                       entry per member in order, named without directory
//   then:               the comment, then each member's bytes, back to back
// Example index: CMNT#1^image001.gif#1234^image002.jpg#56789^
//
// Members are stored as they are or, when the bundle is made with
// compression, as compressed files (compressed_file.h); the bundle does not
// record which, so the unpacker must be told.
//
// The unpacker trusts nothing in the file: every member name is cut to a bare
// file name, every offset and size is held to the file's real size, and
// nothing is written outside the output directory or through a symbolic link.
#pragma once

#include "storage/file.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zolvaro {

enum class MemberCoding { Stored, Compressed };

// An index entry as read: the name as it stands in the index, the position of
// its first byte in the bundle file and its size, both held to the file: an
// entry never reaches beyond the file's end.
struct BundleEntry {
    std::string name;
    std::uint64_t offset = 0;
    std::uint64_t size = 0;

    friend bool operator==(const BundleEntry&, const BundleEntry&) = default;
};

// The name a file is bundled under: the part of `path` after its last "\" or
// "/", or when there is neither, after its first ":".
std::string bundleMemberName(std::string_view path);

// Makes the bundle `bundlePath` (created or emptied) from `files` in order;
// the comment is one space when none is given. With Compressed, each member is
// compressed into "compr.tmp" in the current directory (left there). A member
// file that cannot be read leaves its indexed bytes filled with spaces; one
// that cannot be opened is indexed with size 0. False only when the bundle
// file itself cannot be created or written.
bool MERGEFILE(const std::string& bundlePath, const std::vector<std::string>& files,
               MemberCoding coding, const std::optional<std::string>& comment = std::nullopt);

// The comment of the bundle; the empty text when it cannot be opened.
std::string EXTRFILE(const std::string& bundlePath);

// Unpacks the members named in `names` (every member when none) into
// `outputDirectory` (put in front of each name as it is, so it ends with a
// separator; the current directory when none), replacing files of the same
// names. Each requested name is unpacked from the first entry, the comment
// entry included, whose name begins with it; a name no entry begins with is
// skipped. With Compressed, members are expanded as compressed files. A name
// in the index is cut to its last path component and after a drive colon; an
// empty name, "." or ".." is skipped; an existing symbolic link in the output
// directory is replaced, not followed. Deletes outputDirectory + "compr.tmp"
// at the end. Returns the empty text.
std::string EXTRFILE(const std::string& bundlePath,
                     const std::optional<std::vector<std::string>>& names, MemberCoding coding,
                     const std::optional<std::string>& outputDirectory);

// The index of the open bundle `bundle`, whose index is `indexLength` bytes
// long. An index length beyond the file is cut to the file; a size that is
// negative or not a number counts as 0, a fraction is cut to a whole number,
// and an entry reaching beyond the file's end is cut there (so are all later
// entries). A bundle whose index cannot be read has no entries.
std::vector<BundleEntry> READDESCR(File& bundle, std::uint64_t indexLength);

} // namespace zolvaro
