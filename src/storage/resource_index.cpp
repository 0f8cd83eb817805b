// Reading and writing the resource index and its trailer (layout in
// resource_index.h).
#include "storage/resource_index.h"

#include <array>
#include <cstring>
#include <optional>

namespace zolvaro {
namespace {

// Encodes the index and trailer as one string and reads them back from the end of a file. Reading
// goes backwards: the fixed-size trailer is loaded first, its offsets locate the index in front of
// it, and the index's length is whatever lies between the two. Each step is checked before the
// next relies on it: magic, then version and offsets, then checksum, then the single entries.
// Encoding runs the other way, because the trailer's checksum needs the finished index.
constexpr std::string_view magic = "ZOLVARES";
constexpr std::size_t trailerHeadSize = 24;
// The smallest entry: one-byte names, language, offset and size.
constexpr std::size_t smallestEntrySize = 2 + 1 + 2 + 1 + 2 + 8 + 8;

// Low byte first: 258 in two bytes becomes 02 01. Higher bits that do not fit are dropped
// silently, so a name length must fit 16 bits and the entry count 32.
void appendNumber(std::string& output, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        output.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Reads little-endian numbers and names from a byte range, failing (for good)
// when one would run past its end.
class FieldReader {
public:
    // Only a view is kept, so the bytes must outlive the reader.
    explicit FieldReader(std::string_view bytes) : rest_(bytes) {}

    std::optional<std::uint64_t> number(std::size_t bytes) {
        if (rest_.size() < bytes)
            return std::nullopt;
        std::uint64_t value = 0;
        // Starts at the highest byte: 02 01 gives 1 first, then 1 * 256 + 2 = 258.
        for (std::size_t i = bytes; i-- > 0;)
            value = (value << 8) | static_cast<unsigned char>(rest_[i]);
        rest_.remove_prefix(bytes);
        return value;
    }
    // A name of at least one byte, behind its 16-bit length.
    std::optional<std::string> name() {
        std::optional<std::uint64_t> length = number(2);
        if (!length || *length == 0 || rest_.size() < *length)
            return std::nullopt;
        // Copied, so that entries outlive the index buffer they were decoded from.
        std::string text(rest_.substr(0, static_cast<std::size_t>(*length)));
        rest_.remove_prefix(static_cast<std::size_t>(*length));
        return text;
    }
    bool atEnd() const { return rest_.empty(); }

private:
    std::string_view rest_;
};

struct Trailer {
    std::uint64_t executableSize;
    std::uint64_t indexOffset;
    std::uint32_t count;
    std::uint32_t version;
    std::uint64_t checksum;
};

// Dereferences without checking, so `bytes` must hold at least 32 bytes; the magic behind them is
// not read.
Trailer decodeTrailer(std::string_view bytes) {
    FieldReader reader(bytes);
    Trailer trailer{};
    trailer.executableSize = *reader.number(8);
    trailer.indexOffset = *reader.number(8);
    trailer.count = static_cast<std::uint32_t>(*reader.number(4));
    trailer.version = static_cast<std::uint32_t>(*reader.number(4));
    trailer.checksum = *reader.number(8);
    return trailer;
}

// The entries of `index`, or nothing when it does not hold exactly `count`
// well-formed entries whose bytes lie between `begin` and `end`.
std::optional<std::vector<ResourceEntry>> decodeEntries(std::string_view index, std::uint32_t count,
                                                        std::uint64_t begin, std::uint64_t end) {
    // Bounds the reservation below: an entry takes at least 24 bytes, so a 100-byte index claiming
    // 5 entries is refused before memory is set aside.
    if (count > index.size() / smallestEntrySize)
        return std::nullopt;
    std::vector<ResourceEntry> entries;
    entries.reserve(count);
    FieldReader reader(index);
    for (std::uint32_t i = 0; i < count; ++i) {
        std::optional<std::string> type = reader.name();
        // Each field is read only when the one before it was, so a present `size` proves all five
        // present.
        std::optional<std::string> name = type ? reader.name() : std::nullopt;
        std::optional<std::uint64_t> language = name ? reader.number(2) : std::nullopt;
        std::optional<std::uint64_t> offset = language ? reader.number(8) : std::nullopt;
        std::optional<std::uint64_t> size = offset ? reader.number(8) : std::nullopt;
        // Comparing with `end - *offset` avoids a sum that could wrap around. With end 1500 and
        // offset 1400, size 100 passes and 101 fails.
        if (!size || *offset < begin || *offset > end || *size > end - *offset)
            return std::nullopt;
        entries.push_back({std::move(*type), std::move(*name),
                           static_cast<std::uint16_t>(*language), *offset, *size});
    }
    if (!reader.atEnd())
        return std::nullopt;
    return entries;
}

} // namespace

const ResourceEntry* ResourceIndex::find(std::string_view type, std::string_view name,
                                         std::uint16_t language) const {
    // Names match byte for byte, including case; among duplicates the first entry wins. The
    // pointer holds until `entries` changes.
    for (const ResourceEntry& entry : entries)
        if (entry.type == type && entry.name == name && entry.language == language)
            return &entry;
    return nullptr;
}

std::uint64_t resourceIndexChecksum(std::string_view index, std::string_view trailerHead) {
    std::uint64_t hash = 0xCBF29CE484222325u;
    for (std::string_view part : {index, trailerHead})
        for (char byte : part) {
            // Without the cast, a negative char would be sign-extended and flip the upper bits of
            // the hash too.
            hash ^= static_cast<unsigned char>(byte);
            hash *= 0x100000001B3u;
        }
    return hash;
}

ResourceIndex readResourceIndex(File& file) {
    ResourceIndex result;
    std::optional<std::uint64_t> fileSize = file.size();
    if (!fileSize) {
        result.state = ResourceIndex::State::Unreadable;
        return result;
    }
    // Stays the whole file size on every return below except the successful one.
    result.executableSize = *fileSize;
    if (*fileSize < resourceTrailerSize)
        return result;
    const std::uint64_t trailerOffset = *fileSize - resourceTrailerSize;
    std::array<char, resourceTrailerSize> trailerBytes;
    if (!file.readAt(trailerOffset, trailerBytes.data(), trailerBytes.size())) {
        result.state = ResourceIndex::State::Unreadable;
        return result;
    }
    const std::string_view trailerView(trailerBytes.data(), trailerBytes.size());
    if (trailerView.substr(resourceTrailerSize - magic.size()) != magic)
        return result;

    // From here the magic has been seen, so a plain return means Damaged.
    result.state = ResourceIndex::State::Damaged;
    const Trailer trailer = decodeTrailer(trailerView);
    // Establishes E <= X <= T, so the subtraction below cannot wrap and the index buffer stays
    // smaller than the file.
    if (trailer.version != resourceIndexVersion || trailer.indexOffset > trailerOffset ||
        trailer.executableSize > trailer.indexOffset)
        return result;
    std::string index(static_cast<std::size_t>(trailerOffset - trailer.indexOffset), '\0');
    if (!file.readAt(trailer.indexOffset, index.data(), index.size())) {
        result.state = ResourceIndex::State::Unreadable;
        return result;
    }
    if (resourceIndexChecksum(index, trailerView.substr(0, trailerHeadSize)) != trailer.checksum)
        return result;
    std::optional<std::vector<ResourceEntry>> entries =
        decodeEntries(index, trailer.count, trailer.executableSize, trailer.indexOffset);
    if (!entries)
        return result;
    result.state = ResourceIndex::State::Read;
    result.executableSize = trailer.executableSize;
    result.entries = std::move(*entries);
    return result;
}

std::string encodeResourceIndex(const std::vector<ResourceEntry>& entries,
                                std::uint64_t executableSize, std::uint64_t indexOffset) {
    std::string index;
    for (const ResourceEntry& entry : entries) {
        appendNumber(index, entry.type.size(), 2);
        index += entry.type;
        appendNumber(index, entry.name.size(), 2);
        index += entry.name;
        appendNumber(index, entry.language, 2);
        appendNumber(index, entry.offset, 8);
        appendNumber(index, entry.size, 8);
    }
    std::string trailer;
    appendNumber(trailer, executableSize, 8);
    appendNumber(trailer, indexOffset, 8);
    appendNumber(trailer, entries.size(), 4);
    appendNumber(trailer, resourceIndexVersion, 4);
    // The trailer holds exactly its first 24 bytes here (8 + 8 + 4 + 4), the same range the reader
    // hashes; appending anything earlier would break the match.
    appendNumber(trailer, resourceIndexChecksum(index, trailer), 8);
    trailer += magic;
    return index + trailer;
}

} // namespace zolvaro
