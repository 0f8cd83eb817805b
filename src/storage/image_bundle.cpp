// Making, reading and unpacking image bundles (layout in image_bundle.h).
#include "storage/image_bundle.h"

#include "markup/text.h"
#include "storage/compressed_file.h"
#include "storage/lzss.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>

namespace zolvaro {
namespace {

constexpr std::size_t lengthFieldSize = 8;
const std::string commentEntryName = "CMNT";
const std::string compressionScratch = "compr.tmp";

// `value` right-aligned in the 8-character field, or eight asterisks when it
// does not fit.
std::string lengthField(std::size_t value) {
    std::string digits = std::to_string(value);
    if (digits.size() > lengthFieldSize)
        return std::string(lengthFieldSize, '*');
    return std::string(lengthFieldSize - digits.size(), ' ') + digits;
}

// The size of the file at `path`, or 0 when it cannot be opened.
std::uint64_t sizeOfFile(const std::string& path) {
    File file = File::openForReading(path);
    return file.isOpen() ? file.size().value_or(0) : 0;
}

// `size` bytes of the file at `path`, as many as it yields, the rest spaces.
std::string bytesOfMember(const std::string& path, std::uint64_t size) {
    std::string bytes(static_cast<std::size_t>(size), ' ');
    File file = File::openForReading(path);
    std::size_t filled = 0;
    while (file.isOpen() && filled < bytes.size()) {
        long count = file.readSome(bytes.data() + filled, bytes.size() - filled);
        if (count <= 0)
            break;
        filled += static_cast<std::size_t>(count);
    }
    return bytes;
}

// The size stored for the member `path`, compressing it into the scratch file
// first when asked to; 0 when that fails.
std::uint64_t storedSizeOf(const std::string& path, MemberCoding coding) {
    if (coding == MemberCoding::Stored)
        return sizeOfFile(path);
    return COMPRESSFILE(path, compressionScratch) ? sizeOfFile(compressionScratch) : 0;
}

// The member bytes to append for `path`: the file itself, or its compressed
// form made again in the scratch file.
std::string storedBytesOf(const std::string& path, MemberCoding coding, std::uint64_t size) {
    if (coding == MemberCoding::Stored)
        return bytesOfMember(path, size);
    COMPRESSFILE(path, compressionScratch);
    return bytesOfMember(compressionScratch, size);
}

// A whole number of bytes from READNUMBER's reading of a size field, held to
// `limit`.
std::uint64_t sizeWithin(double value, std::uint64_t limit) {
    if (!(value > 0))
        return 0;
    if (value >= static_cast<double>(limit))
        return limit;
    return std::min(static_cast<std::uint64_t>(std::floor(value)), limit);
}

// The name under which an index entry may be written into the output
// directory, or the empty text when it may not be written at all.
std::string safeMemberName(std::string_view name) {
    std::size_t separator = name.find_last_of("/\\");
    if (separator != std::string_view::npos)
        name.remove_prefix(separator + 1);
    std::size_t colon = name.find(':');
    if (colon != std::string_view::npos)
        name.remove_prefix(colon + 1);
    if (name == "." || name == ".." || name.find('\0') != std::string_view::npos)
        return {};
    return std::string(name);
}

class FileSink final : public ByteSink {
public:
    explicit FileSink(File& file) : file_(file) {}
    bool write(const char* bytes, std::size_t size) override { return file_.writeAll(bytes, size); }

private:
    File& file_;
};

// Writes `bytes` (expanded first when the member is compressed) as the file
// `path`: whatever had that name, a symbolic link included, is removed first
// and the file is made anew, so no link is ever followed.
void writeMember(const std::string& path, std::string_view bytes, MemberCoding coding) {
    removeFile(path);
    File file = File::createNew(path);
    if (!file.isOpen())
        return;
    if (coding == MemberCoding::Stored) {
        file.writeAll(bytes.data(), bytes.size());
        return;
    }
    constexpr std::size_t headerSize = 4;
    FileSink sink(file);
    LzssStreamDecoder decoder;
    if (bytes.size() > headerSize &&
        decoder.decode(bytes.data() + headerSize, bytes.size() - headerSize, sink))
        decoder.finish(sink);
}

// The index length D of the open bundle: READNUMBER of its first 8 bytes.
std::uint64_t indexLengthOf(File& bundle) {
    std::array<char, lengthFieldSize> field{};
    std::size_t filled = 0;
    while (filled < field.size()) {
        long count = bundle.readSome(field.data() + filled, field.size() - filled);
        if (count <= 0)
            break;
        filled += static_cast<std::size_t>(count);
    }
    return sizeWithin(READNUMBER(std::string_view(field.data(), filled)), 99999999);
}

// The bytes of `entry`, or nothing when they cannot be read.
std::optional<std::string> bytesOfEntry(File& bundle, const BundleEntry& entry) {
    std::string bytes(static_cast<std::size_t>(entry.size), '\0');
    if (!bundle.readAt(entry.offset, bytes.data(), bytes.size()))
        return std::nullopt;
    return bytes;
}

// For a requested name, the first index entry whose name begins with it, in
// logarithmic time per name once the entries are prepared. Sorted by name,
// the entries that begin with a given text stand side by side; a tree of
// range minima over their places in the index picks the earliest of them.
class FirstEntryByPrefix {
public:
    explicit FirstEntryByPrefix(const std::vector<BundleEntry>& entries);
    // The entry's place in the index, or nothing when no name begins with
    // `prefix`.
    std::optional<std::size_t> find(std::string_view prefix) const;

private:
    // The smallest index place among sorted places [first, last).
    std::size_t earliestIn(std::size_t first, std::size_t last) const;

    const std::vector<BundleEntry>& entries_;
    std::vector<std::size_t> sorted_; // index places, ordered by name
    // The tree: leaf i at minima_[size + i], node k the smaller of 2k, 2k + 1.
    std::vector<std::size_t> minima_;
};

FirstEntryByPrefix::FirstEntryByPrefix(const std::vector<BundleEntry>& entries)
    : entries_(entries), sorted_(entries.size()), minima_(2 * entries.size()) {
    for (std::size_t i = 0; i < sorted_.size(); ++i)
        sorted_[i] = i;
    std::stable_sort(sorted_.begin(), sorted_.end(), [&](std::size_t a, std::size_t b) {
        return entries_[a].name < entries_[b].name;
    });
    const std::size_t size = sorted_.size();
    std::copy(sorted_.begin(), sorted_.end(), minima_.begin() + static_cast<std::ptrdiff_t>(size));
    for (std::size_t node = size; node-- > 1;)
        minima_[node] = std::min(minima_[2 * node], minima_[2 * node + 1]);
}

std::size_t FirstEntryByPrefix::earliestIn(std::size_t first, std::size_t last) const {
    assert(first < last && last <= sorted_.size());
    std::size_t earliest = entries_.size();
    for (first += sorted_.size(), last += sorted_.size(); first < last; first /= 2, last /= 2) {
        if (first % 2 == 1)
            earliest = std::min(earliest, minima_[first++]);
        if (last % 2 == 1)
            earliest = std::min(earliest, minima_[--last]);
    }
    return earliest;
}

std::optional<std::size_t> FirstEntryByPrefix::find(std::string_view prefix) const {
    // Every name that begins with the prefix sorts at or after it, and a name
    // at or after it that does not begin with it has a greater head.
    const auto nameOf = [&](std::size_t place) { return std::string_view(entries_[place].name); };
    const auto first = std::partition_point(
        sorted_.begin(), sorted_.end(), [&](std::size_t place) { return nameOf(place) < prefix; });
    const auto last = std::partition_point(first, sorted_.end(), [&](std::size_t place) {
        return nameOf(place).substr(0, prefix.size()) <= prefix;
    });
    if (first == last)
        return std::nullopt;
    return earliestIn(static_cast<std::size_t>(first - sorted_.begin()),
                      static_cast<std::size_t>(last - sorted_.begin()));
}

} // namespace

std::string bundleMemberName(std::string_view path) {
    std::size_t separator = path.find_last_of("/\\");
    if (separator == std::string_view::npos)
        separator = path.find(':');
    return std::string(separator == std::string_view::npos ? path : path.substr(separator + 1));
}

bool MERGEFILE(const std::string& bundlePath, const std::vector<std::string>& files,
               MemberCoding coding, const std::optional<std::string>& comment) {
    File bundle = File::createOrTruncate(bundlePath);
    if (!bundle.isOpen())
        return false;
    const std::string commentText = comment.value_or(" ");
    std::string index = commentEntryName + "#" + std::to_string(commentText.size()) + "^";
    std::vector<std::uint64_t> sizes;
    for (const std::string& path : files) {
        sizes.push_back(storedSizeOf(path, coding));
        index += bundleMemberName(path) + "#" + std::to_string(sizes.back()) + "^";
    }
    std::string head = lengthField(index.size()) + index + commentText;
    bool written = bundle.writeAll(head.data(), head.size());
    for (std::size_t i = 0; i < files.size() && written; ++i) {
        std::string bytes = storedBytesOf(files[i], coding, sizes[i]);
        written = bundle.writeAll(bytes.data(), bytes.size());
    }
    return bundle.close() && written;
}

std::vector<BundleEntry> READDESCR(File& bundle, std::uint64_t indexLength) {
    std::uint64_t fileSize = bundle.size().value_or(0);
    std::uint64_t available = fileSize > lengthFieldSize ? fileSize - lengthFieldSize : 0;
    std::string index(static_cast<std::size_t>(std::min(indexLength, available)), '\0');
    if (!bundle.readAt(lengthFieldSize, index.data(), index.size()))
        return {};

    std::vector<BundleEntry> entries;
    std::uint64_t offset = lengthFieldSize + index.size();
    std::string_view rest = index;
    for (TextPosition count = TOKENCOUNT(index, "^"); count > 0; --count) {
        // The walk takes the first token of what is left each time, so the
        // index is read once however many entries it has.
        std::string entry = TOKENNTH(rest, "^", 1);
        rest.remove_prefix(rest.find(entry) + entry.size());
        std::uint64_t room = offset < fileSize ? fileSize - offset : 0;
        std::uint64_t size = sizeWithin(READNUMBER(TOKENNTH(entry, "#", 2)), room);
        entries.push_back({TOKENNTH(entry, "#", 1), offset, size});
        offset += size;
    }
    return entries;
}

std::string EXTRFILE(const std::string& bundlePath) {
    File bundle = File::openForReading(bundlePath);
    if (!bundle.isOpen())
        return {};
    std::vector<BundleEntry> entries = READDESCR(bundle, indexLengthOf(bundle));
    return entries.empty() ? std::string() : bytesOfEntry(bundle, entries.front()).value_or("");
}

std::string EXTRFILE(const std::string& bundlePath,
                     const std::optional<std::vector<std::string>>& names, MemberCoding coding,
                     const std::optional<std::string>& outputDirectory) {
    const std::string directory = outputDirectory.value_or("");
    File bundle = File::openForReading(bundlePath);
    std::vector<BundleEntry> entries;
    if (bundle.isOpen())
        entries = READDESCR(bundle, indexLengthOf(bundle));
    std::vector<std::string> requested;
    if (names)
        requested = *names;
    else
        for (std::size_t i = 1; i < entries.size(); ++i)
            requested.push_back(entries[i].name);

    const FirstEntryByPrefix lookup(entries);
    for (const std::string& name : requested) {
        const std::optional<std::size_t> place = lookup.find(name);
        if (!place)
            continue;
        const BundleEntry& entry = entries[*place];
        std::string target = safeMemberName(entry.name);
        std::optional<std::string> bytes = bytesOfEntry(bundle, entry);
        if (!target.empty() && bytes)
            writeMember(directory + target, *bytes, coding);
    }
    bundle.close();
    removeFile(directory + compressionScratch);
    return {};
}

} // namespace zolvaro
