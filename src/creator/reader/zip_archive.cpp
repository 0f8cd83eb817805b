// The zip directory and members; the limits are checked before any byte is
// inflated, and again while inflating, since a member may lie about its size.
#include "creator/reader/zip_archive.h"

#include <algorithm>
#include <vector>
#include <zlib.h>

namespace zolvaro {

namespace {

// Turns a zip file's bytes into a map of entries once, in the constructor, then hands out members
// on request. readDirectory() fills entries_ from the directory near the file's end; read() looks
// a name up there, weighs the announced sizes, follows the entry to its local header and copies or
// inflates the data. The directory's outcome stays in fault_, and totalRead_ carries the cost of
// earlier reads into the next one. The two name functions work on text alone and need no archive.
constexpr std::uint32_t endOfDirectorySignature = 0x06054b50;
constexpr std::uint32_t directoryEntrySignature = 0x02014b50;
constexpr std::uint32_t localHeaderSignature = 0x04034b50;
constexpr std::size_t endOfDirectorySize = 22;
constexpr std::size_t directoryEntrySize = 46;
constexpr std::size_t localHeaderSize = 30;
constexpr std::uint64_t ratioFreeSize = 64u << 10;

// Builds the number from its highest byte down: the bytes 34 12 (hexadecimal) at width 2 give
// 0x1234. Nothing is checked here, so callers must first make sure that `at` + `width` lies inside
// `bytes`.
std::uint32_t little(std::string_view bytes, std::size_t at, int width) {
    std::uint32_t value = 0;
    for (int index = width - 1; index >= 0; --index)
        value =
            value << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(index)]);
    return value;
}

} // namespace

bool isSafeMemberName(std::string_view name) {
    if (name.empty() || name.front() == '/')
        return false;
    for (const char byte : name) {
        // Without the cast, a byte of 0x80 or more, as in a Cyrillic name, would be negative where
        // char is signed and be refused as a control byte.
        if (byte == '\\' || byte == ':' || static_cast<unsigned char>(byte) < 0x20)
            return false;
    }
    std::size_t start = 0;
    // With <= the piece after a final slash is looked at too. Empty steps pass: "a//b" and "a/"
    // are accepted, "a/../b" is not.
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string_view::npos)
            end = name.size();
        const std::string_view step = name.substr(start, end - start);
        if (step == "." || step == "..")
            return false;
        start = end + 1;
    }
    return true;
}

// Keeps a stack of steps, the folder of `from` first; a named step of `target` is pushed, ".."
// pops one. From "word/document.xml", "../media/a.png" drops "word" and gives "media/a.png", while
// "../../a.png" finds the stack empty and gives none.
std::optional<std::string> resolvedMemberName(std::string_view from, std::string_view target) {
    std::vector<std::string_view> steps;
    if (!target.starts_with('/')) {
        std::string_view folder =
            from.substr(0, from.rfind('/') == std::string_view::npos ? 0 : from.rfind('/'));
        std::size_t start = 0;
        while (!folder.empty() && start <= folder.size()) {
            std::size_t end = folder.find('/', start);
            if (end == std::string_view::npos)
                end = folder.size();
            steps.push_back(folder.substr(start, end - start));
            start = end + 1;
        }
    }
    std::size_t start = 0;
    while (start <= target.size()) {
        std::size_t end = target.find('/', start);
        if (end == std::string_view::npos)
            end = target.size();
        const std::string_view step = target.substr(start, end - start);
        if (step == "..") {
            if (steps.empty())
                return std::nullopt;
            steps.pop_back();
        } else if (!step.empty() && step != ".") {
            steps.push_back(step);
        }
        start = end + 1;
    }
    std::string name;
    for (const std::string_view step : steps) {
        if (!name.empty())
            name += '/';
        name += step;
    }
    // Catches what the stack lets through: an empty result, a colon, a backslash or a control
    // byte, and a ".." from the folder of `from`, whose steps are pushed unchecked.
    if (!isSafeMemberName(name))
        return std::nullopt;
    return name;
}

ZipArchive::ZipArchive(std::string archive, ZipLimits limits)
    : archive_(std::move(archive)), limits_(limits) {
    fault_ = readDirectory();
    // The fault may come halfway through the directory, with entries already stored; without them
    // read() finds no name and answers with fault_.
    if (fault_ != ZipFault::None)
        entries_.clear();
}

ZipFault ZipArchive::readDirectory() {
    const std::string_view bytes = archive_;
    if (bytes.size() < endOfDirectorySize)
        return ZipFault::NotAnArchive;
    // The end record is the last one; a comment of up to 64 KiB may follow it.
    std::size_t end = std::string_view::npos;
    // The record starts at most 22 + 65535 bytes before the end, so the search stops there, or at
    // 0 in a smaller file. Decrementing inside the loop's condition lets the unsigned index reach
    // `lowest` itself, even 0, without wrapping.
    const std::size_t lowest =
        bytes.size() > endOfDirectorySize + 0xffff ? bytes.size() - endOfDirectorySize - 0xffff : 0;
    for (std::size_t at = bytes.size() - endOfDirectorySize + 1; at-- > lowest;) {
        if (little(bytes, at, 4) == endOfDirectorySignature) {
            end = at;
            break;
        }
    }
    if (end == std::string_view::npos)
        return ZipFault::NotAnArchive;
    const std::uint32_t disk = little(bytes, end + 4, 2);
    const std::uint32_t directoryDisk = little(bytes, end + 6, 2);
    const std::uint32_t count = little(bytes, end + 10, 2);
    const std::uint32_t directorySize = little(bytes, end + 12, 4);
    const std::uint32_t directoryOffset = little(bytes, end + 16, 4);
    if (count == 0xffff || directorySize == 0xffffffff || directoryOffset == 0xffffffff)
        return ZipFault::Unsupported; // zip64
    if (disk != 0 || directoryDisk != 0)
        return ZipFault::Unsupported;
    if (count > limits_.members)
        return ZipFault::TooLarge;
    // Added in 64 bits, since the sum of two 32-bit numbers could wrap and pass. From here on
    // `end` is the bound for the directory walk.
    if (std::uint64_t(directoryOffset) + directorySize > end)
        return ZipFault::Broken;
    std::size_t at = directoryOffset;
    for (std::uint32_t index = 0; index < count; ++index) {
        if (at + directoryEntrySize > end || little(bytes, at, 4) != directoryEntrySignature)
            return ZipFault::Broken;
        const std::uint32_t flags = little(bytes, at + 8, 2);
        Entry entry;
        entry.method = static_cast<std::uint16_t>(little(bytes, at + 10, 2));
        entry.crc = little(bytes, at + 16, 4);
        entry.compressedSize = little(bytes, at + 20, 4);
        entry.size = little(bytes, at + 24, 4);
        const std::size_t nameLength = little(bytes, at + 28, 2);
        const std::size_t extraLength = little(bytes, at + 30, 2);
        const std::size_t commentLength = little(bytes, at + 32, 2);
        entry.localHeader = little(bytes, at + 42, 4);
        if (at + directoryEntrySize + nameLength + extraLength + commentLength > end)
            return ZipFault::Broken;
        const std::string name(bytes.substr(at + directoryEntrySize, nameLength));
        // Moved on before the checks below, so that the `continue` for a folder goes to the next
        // entry and not to the same one again.
        at += directoryEntrySize + nameLength + extraLength + commentLength;
        if (entry.compressedSize == 0xffffffff || entry.size == 0xffffffff ||
            entry.localHeader == 0xffffffff)
            return ZipFault::Unsupported;
        if (flags & 1)
            return ZipFault::Unsupported; // encrypted
        if (name.ends_with('/'))
            continue; // a folder
        if (!isSafeMemberName(name))
            return ZipFault::UnsafeName;
        if (!entries_.emplace(name, entry).second)
            return ZipFault::Broken; // one name twice: which would be read?
    }
    return ZipFault::None;
}

bool ZipArchive::contains(std::string_view name) const {
    return entries_.find(name) != entries_.end();
}

ZipMember ZipArchive::read(std::string_view name) {
    ZipMember member;
    const auto found = entries_.find(name);
    if (found == entries_.end()) {
        member.fault = fault_ == ZipFault::None ? ZipFault::Missing : fault_;
        return member;
    }
    const Entry& entry = found->second;
    if (entry.method != 0 && entry.method != 8) {
        member.fault = ZipFault::Unsupported;
        return member;
    }
    // Judges the announced size before memory is set aside. With the default limits, 1000000 bytes
    // from 4000 give a ratio of 250, above 200, and are refused; 60000 bytes from 10 pass, being
    // below ratioFreeSize. A compressed size of 0 counts as 1, which avoids a division by zero.
    if (entry.size > limits_.memberSize || totalRead_ + entry.size > limits_.totalSize ||
        (entry.size > ratioFreeSize &&
         entry.size / std::max<std::uint64_t>(entry.compressedSize, 1) >
             limits_.compressionRatio)) {
        member.fault = ZipFault::TooLarge;
        return member;
    }
    const std::string_view bytes = archive_;
    const std::uint64_t local = entry.localHeader;
    if (local + localHeaderSize > bytes.size() || little(bytes, local, 4) != localHeaderSignature) {
        member.fault = ZipFault::Broken;
        return member;
    }
    // The lengths come from the local header because its extra field may differ in length from the
    // directory's copy; using that one could misplace the start of the data.
    const std::uint64_t data =
        local + localHeaderSize + little(bytes, local + 26, 2) + little(bytes, local + 28, 2);
    if (data + entry.compressedSize > bytes.size()) {
        member.fault = ZipFault::Broken;
        return member;
    }
    const std::string_view compressed = bytes.substr(data, entry.compressedSize);
    if (entry.method == 0) {
        if (entry.compressedSize != entry.size) {
            member.fault = ZipFault::Broken;
            return member;
        }
        member.bytes.assign(compressed);
    } else {
        // One more byte than announced, so that a member longer than its
        // directory says is caught as such instead of being cut.
        member.bytes.resize(entry.size + 1);
        z_stream stream{};
        // Negative window bits make zlib expect bare deflate data, as zip stores it, without
        // zlib's own header and checksum; the CRC-32 below does the checking.
        if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) {
            member.fault = ZipFault::Broken;
            return member;
        }
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
        stream.avail_in = static_cast<uInt>(compressed.size());
        stream.next_out = reinterpret_cast<Bytef*>(member.bytes.data());
        stream.avail_out = static_cast<uInt>(member.bytes.size());
        // One call is enough, as input and output are both whole in memory. For an announced size
        // of 100 the buffer holds 101 bytes: a matching member ends at 100, a longer one fills
        // byte 101 and is TooLarge, one that ends short is Broken.
        const int status = inflate(&stream, Z_FINISH);
        const std::uint64_t produced = stream.total_out;
        inflateEnd(&stream);
        if (status != Z_STREAM_END || produced != entry.size) {
            member.bytes.clear();
            member.fault = produced > entry.size ? ZipFault::TooLarge : ZipFault::Broken;
            return member;
        }
        member.bytes.resize(entry.size);
    }
    const uLong crc =
        crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(member.bytes.data()),
              static_cast<uInt>(member.bytes.size()));
    if (crc != entry.crc) {
        member.bytes.clear();
        member.fault = ZipFault::Broken;
        return member;
    }
    totalRead_ += entry.size;
    return member;
}

} // namespace zolvaro
