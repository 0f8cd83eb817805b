// Reading and rewriting the resource tree of a PE/COFF image (the layout
// decisions are described in portable_executable.h). All numbers of the
// format are little-endian; every offset read from the image is checked
// against the image's size before it is used.
#include "storage/portable_executable.h"

#include "markup/windows1251.h"

#include <algorithm>
#include <cassert>
#include <set>

namespace zolvaro {
namespace {

// Reads the resource tree of an executable image into a flat list, and builds a new image in which
// one resource is added or replaced. On the way in, the headers are checked first and the tree is
// then walked with bounds taken from them. On the way out, the list is sorted, grouped by type and
// name, laid out as a complete new section, and placed either over the old resource section or
// behind the last one. The input image stays unchanged; file pointers in the copy are shifted to
// match, and the checksum is computed last because it covers the other changes.
constexpr std::uint16_t pe32Magic = 0x10B;
constexpr std::uint16_t pe32PlusMagic = 0x20B;
constexpr std::size_t fileHeaderSize = 20;
constexpr std::size_t sectionHeaderSize = 40;
constexpr std::size_t tableHeaderSize = 16;
constexpr std::size_t tableEntrySize = 8;
constexpr std::size_t dataEntrySize = 16;
constexpr std::size_t debugEntrySize = 28;
// Applied both when an image is read and when a new section would be appended, so an appended
// section cannot produce an image that this reader refuses.
constexpr std::size_t largestSectionCount = 96;
constexpr std::uint32_t largestDirectoryCount = 16;
constexpr std::uint32_t resourceDirectory = 2;
constexpr std::uint32_t certificateDirectory = 4;
constexpr std::uint32_t debugDirectory = 6;
// Has two uses in a tree entry: in the identifier field it marks an offset to a text, in the
// target field an offset to another table. The remaining 31 bits are the offset.
constexpr std::uint32_t highBit = 0x80000000u;
constexpr std::uint32_t initializedReadableData = 0x40000040u;
constexpr std::uint64_t largest32 = 0xFFFFFFFFu;
constexpr std::uint64_t resourceDataAlignment = 8;
// The length 8 is stated because section names are zero-padded and compared over the whole header
// field; without it the view would end at the first zero byte.
constexpr std::string_view resourceSectionName{".rsrc\0\0\0", 8};
// Offsets inside the optional header, the same for PE32 and PE32+.
constexpr std::size_t initializedDataField = 8;
constexpr std::size_t sectionAlignmentField = 32;
constexpr std::size_t fileAlignmentField = 36;
constexpr std::size_t imageSizeField = 56;
constexpr std::size_t headersSizeField = 60;
constexpr std::size_t checksumField = 64;

// The unsigned little-endian number of `size` bytes at `at`; the bytes must
// be there.
std::uint32_t numberAt(std::string_view bytes, std::uint64_t at, int size) {
    // The second test subtracts only after the first has shown that `at` is not past the end, so
    // it cannot wrap. Release builds may drop the assert, so callers check with fits() or rely on
    // earlier header checks.
    assert(at <= bytes.size() && bytes.size() - at >= static_cast<std::size_t>(size));
    std::uint32_t value = 0;
    // Goes from the last byte to the first: the bytes 0B 01 give 0x01, then 0x01 << 8 | 0x0B =
    // 0x10B.
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return value;
}

// Overwrites `size` bytes in place and does not grow the string, so the target must already have
// its final length there. Higher bits of `value` that do not fit are dropped.
void putNumber(std::string& bytes, std::uint64_t at, std::uint64_t value, int size) {
    assert(at <= bytes.size() && bytes.size() - at >= static_cast<std::size_t>(size));
    for (int i = 0; i < size; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Whether `size` bytes from `at` lie inside `bytes`.
bool fits(std::string_view bytes, std::uint64_t at, std::uint64_t size) {
    // Compares with the bytes left instead of adding, since at + size could wrap for numbers taken
    // from a file. With 100 bytes, 20 bytes at 90 fail because only 10 are left.
    return at <= bytes.size() && size <= bytes.size() - at;
}

// Zero is refused explicitly, because the bit test alone would accept it and alignUp needs a
// nonzero alignment.
bool isPowerOfTwo(std::uint32_t value) {
    return value != 0 && (value & (value - 1)) == 0;
}

// Multiples stay as they are, other values go up: 0x201 with alignment 0x200 becomes 0x400 (0x201
// + 0x1FF), while 0x200 stays 0x200.
std::uint64_t alignUp(std::uint64_t value, std::uint64_t alignment) {
    assert(alignment != 0 && (alignment & (alignment - 1)) == 0);
    return (value + alignment - 1) & ~(alignment - 1);
}

// One entry of the section table. Addresses are relative to the loaded image, raw pointers are
// file offsets. The name is a view into the image, which must outlive it.
struct Section {
    std::string_view name; // the 8 bytes of the header
    std::size_t headerOffset = 0;
    std::uint32_t virtualSize = 0;
    std::uint32_t address = 0;
    std::uint32_t rawSize = 0;
    std::uint32_t rawPointer = 0;

    // How much address space the loader gives the section.
    std::uint64_t extent() const { return virtualSize != 0 ? virtualSize : rawSize; }
    // Added in 64 bits, because a pointer and a size near 4 GB would wrap in 32.
    std::uint64_t rawEnd() const { return std::uint64_t{rawPointer} + rawSize; }
};

// Start and length of one data directory entry; both zero when the image has no such entry.
struct DirectoryRange {
    std::uint32_t address = 0;
    std::uint32_t size = 0;
};

// Positions are offsets in the old file. Those in front of headersSize also hold in the rebuilt
// file, since new header space is inserted behind the old headers; this lets the writing code use
// them on the copy.
struct Headers {
    std::size_t fileHeader = 0;
    std::size_t optionalHeader = 0;
    std::size_t directories = 0;
    std::uint32_t directoryCount = 0;
    std::size_t sectionTable = 0;
    std::uint32_t sectionAlignment = 0;
    std::uint32_t fileAlignment = 0;
    std::uint32_t headersSize = 0;
    std::uint32_t symbolTable = 0;
    std::vector<Section> sections;

    // An index past the stated count yields a zero range, so callers treat a missing entry like an
    // empty one.
    DirectoryRange directory(std::string_view image, std::uint32_t index) const {
        if (index >= directoryCount)
            return {};
        std::size_t at = directories + 8 * std::size_t{index};
        return {numberAt(image, at, 4), numberAt(image, at + 4, 4)};
    }
};

// The sections of the table, or nothing when one lies outside the file, or
// they are not in ascending, non-overlapping address order.
std::optional<std::vector<Section>> readSections(std::string_view image, const Headers& headers,
                                                 std::size_t count) {
    std::vector<Section> sections;
    std::uint64_t previousEnd = 0;
    // The fields are read without bounds checks here because readHeaders has already made sure
    // that the whole table lies inside the headers and these inside the file.
    for (std::size_t i = 0; i < count; ++i) {
        Section section;
        section.headerOffset = headers.sectionTable + i * sectionHeaderSize;
        section.name = image.substr(section.headerOffset, 8);
        section.virtualSize = numberAt(image, section.headerOffset + 8, 4);
        section.address = numberAt(image, section.headerOffset + 12, 4);
        section.rawSize = numberAt(image, section.headerOffset + 16, 4);
        section.rawPointer = numberAt(image, section.headerOffset + 20, 4);
        // A section without file bytes may carry any raw pointer, so it is checked only when the
        // size is not zero.
        if (section.rawSize != 0 && !fits(image, section.rawPointer, section.rawSize))
            return std::nullopt;
        // The sum is taken in 64 bits. A section at 0x1000 with extent 0x1234 and alignment 0x1000
        // ends at 0x3000.
        const std::uint64_t end =
            section.address + alignUp(section.extent(), headers.sectionAlignment);
        // Gaps between sections are allowed, overlaps are not. An end of exactly 0x100000000 is
        // accepted, as the last byte then still has a 32-bit address.
        if (section.address < previousEnd || end > largest32 + 1)
            return std::nullopt;
        previousEnd = end;
        sections.push_back(section);
    }
    return sections;
}

// The headers of a PE image, or nothing when they do not hold together.
std::optional<Headers> readHeaders(std::string_view image) {
    std::optional<std::uint32_t> signature = portableExecutableSignatureOffset(image);
    // Asks for room for the signature and the file header together, so the fixed fields read next
    // need no checks of their own.
    if (!signature || !fits(image, *signature, 4 + fileHeaderSize) ||
        image.substr(*signature, 4) != portableExecutableSignature)
        return std::nullopt;
    Headers headers;
    headers.fileHeader = *signature + 4;
    const std::size_t sectionCount = numberAt(image, headers.fileHeader + 2, 2);
    headers.symbolTable = numberAt(image, headers.fileHeader + 8, 4);
    const std::size_t optionalSize = numberAt(image, headers.fileHeader + 16, 2);
    headers.optionalHeader = headers.fileHeader + fileHeaderSize;
    if (!fits(image, headers.optionalHeader, optionalSize) || optionalSize < 2)
        return std::nullopt;
    const std::uint32_t magic = numberAt(image, headers.optionalHeader, 2);
    // The directory count sits 16 bytes further on in PE32+ because several fields there are 8
    // bytes wide. 0 stands for an unknown magic number and is refused next.
    const std::size_t countField = magic == pe32Magic ? 92 : magic == pe32PlusMagic ? 108 : 0;
    // With at least 96 bytes present, the alignment and header size fields at 32, 36 and 60 can be
    // read without further checks.
    if (countField == 0 || optionalSize < countField + 4)
        return std::nullopt;
    const std::size_t at = headers.optionalHeader;
    // A larger stated count is cut to 16; a smaller one is kept and decides which directories
    // exist.
    headers.directoryCount = std::min(numberAt(image, at + countField, 4), largestDirectoryCount);
    headers.directories = at + countField + 4;
    headers.sectionAlignment = numberAt(image, at + sectionAlignmentField, 4);
    headers.fileAlignment = numberAt(image, at + fileAlignmentField, 4);
    headers.headersSize = numberAt(image, at + headersSizeField, 4);
    // The table follows the stated size of the optional header, not the space its known fields
    // take.
    headers.sectionTable = at + optionalSize;
    // The subtraction cannot wrap after the test above. A PE32 header with 16 directories needs 96
    // + 128 = 224 bytes. The last condition keeps the section table inside the headers and so
    // inside the file, which readSections and the writing code depend on.
    if (8 * std::size_t{headers.directoryCount} > optionalSize - countField - 4 ||
        !isPowerOfTwo(headers.fileAlignment) || headers.fileAlignment > 0x10000 ||
        !isPowerOfTwo(headers.sectionAlignment) ||
        headers.sectionAlignment < headers.fileAlignment || headers.headersSize > image.size() ||
        sectionCount > largestSectionCount ||
        headers.sectionTable + sectionCount * sectionHeaderSize > headers.headersSize)
        return std::nullopt;
    std::optional<std::vector<Section>> sections = readSections(image, headers, sectionCount);
    if (!sections)
        return std::nullopt;
    headers.sections = std::move(*sections);
    return headers;
}

// The file bytes the loader maps at `address` and behind it up to the end of
// its section (the smaller of its file size and its virtual size), when a
// section maps it.
std::optional<std::string_view> mappedBytes(std::string_view image, const Headers& headers,
                                            std::uint32_t address) {
    for (const Section& section : headers.sections) {
        // Address space behind the file bytes is zero-filled by the loader and has no file offset,
        // and file padding behind the virtual size is not mapped. With raw size 0x400 and virtual
        // size 0x3A0, 0x3A0 bytes count.
        const std::uint64_t mapped = std::min<std::uint64_t>(section.rawSize, section.extent());
        // The first test keeps the subtraction from wrapping. Sections do not overlap, so at most
        // one can match.
        if (address >= section.address && address - section.address < mapped)
            return image.substr(section.rawPointer + (address - section.address),
                                mapped - (address - section.address));
    }
    return std::nullopt;
}

// The file offset of `size` bytes at the address `address`, when they lie in
// the mapped file bytes of one section.
std::optional<std::uint64_t> fileOffsetOf(std::string_view image, const Headers& headers,
                                          std::uint32_t address, std::uint32_t size) {
    std::optional<std::string_view> bytes = mappedBytes(image, headers, address);
    // Even a size of 0 needs a mapped address; readData therefore treats empty resources apart.
    if (!bytes || bytes->size() < size)
        return std::nullopt;
    // The view points into the image itself, so the distance between the two pointers is the file
    // offset.
    return static_cast<std::uint64_t>(bytes->data() - image.data());
}

// Walks the resource tree: three levels of tables, each table at most once,
// the resources' sizes together at most the image's size.
class TreeReader {
public:
    // `headers` is kept by reference and must outlive the reader. Offsets of tables, texts and
    // data entries count from the start of `tree`, whereas the addresses inside data entries count
    // from the start of the loaded image.
    TreeReader(std::string_view image, const Headers& headers, std::string_view tree)
        : image_(image), headers_(headers), tree_(tree) {}

    // Reads the table at `offset` of level 1 (types) to 3 (languages) and
    // everything below it; false when anything is out of place.
    bool readTable(std::uint32_t offset, int level, const ResourceIdentifier& type,
                   const ResourceIdentifier& name) {
        // Inserting the offset fails on a second visit. That refuses loops and shared tables,
        // which could otherwise make a small file expand into a huge tree.
        if (!fits(tree_, offset, tableHeaderSize) || !visited_.insert(offset).second)
            return false;
        // The counts of named and numbered entries are stored apart but the entries form one run.
        // Their order is not checked, since writing sorts them anew.
        const std::size_t count =
            std::size_t{numberAt(tree_, offset + 12, 2)} + numberAt(tree_, offset + 14, 2);
        if (!fits(tree_, offset + tableHeaderSize, count * tableEntrySize))
            return false;
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint64_t entry = offset + tableHeaderSize + i * tableEntrySize;
            std::optional<ResourceIdentifier> identifier =
                readIdentifier(numberAt(tree_, entry, 4));
            const std::uint32_t target = numberAt(tree_, entry + 4, 4);
            // The two upper levels must lead to tables and the third to a data entry. This also
            // ends the recursion after three levels.
            const bool isTable = (target & highBit) != 0;
            if (!identifier || isTable != (level < 3))
                return false;
            // Identifiers are handed down, so that the data entry at the bottom knows its type,
            // name and language. At level 2 the type comes from the caller and the entry supplies
            // the name.
            bool read = level == 1   ? readTable(target & ~highBit, 2, *identifier, {})
                        : level == 2 ? readTable(target & ~highBit, 3, type, *identifier)
                                     : readData(target, type, name, *identifier);
            if (!read)
                return false;
        }
        return true;
    }

    // May hold part of the tree after readTable has failed; readTree then returns nothing instead
    // of this list.
    std::vector<PortableExecutableResource> resources;

private:
    // Without the high bit the low 16 bits are the number. With it, the rest is the offset of a
    // 2-byte length in code units followed by the text, so a length of 3 takes 8 bytes.
    std::optional<ResourceIdentifier> readIdentifier(std::uint32_t field) const {
        if ((field & highBit) == 0)
            return ResourceIdentifier{static_cast<std::uint16_t>(field & 0xFFFF), {}};
        const std::uint32_t at = field & ~highBit;
        if (!fits(tree_, at, 2))
            return std::nullopt;
        const std::uint32_t length = numberAt(tree_, at, 2);
        // Empty texts are refused. The byte count is formed in 64 bits before it is compared with
        // the space left.
        if (length == 0 || !fits(tree_, at + 2, 2 * std::uint64_t{length}))
            return std::nullopt;
        ResourceIdentifier identifier;
        for (std::uint32_t i = 0; i < length; ++i)
            identifier.text.push_back(static_cast<char16_t>(numberAt(tree_, at + 2 + 2 * i, 2)));
        return identifier;
    }

    bool readData(std::uint32_t offset, const ResourceIdentifier& type,
                  const ResourceIdentifier& name, const ResourceIdentifier& language) {
        if (!language.isNumber() || !fits(tree_, offset, dataEntrySize))
            return false;
        const std::uint32_t address = numberAt(tree_, offset, 4);
        const std::uint32_t size = numberAt(tree_, offset + 4, 4);
        // Data entries may point to the same bytes, so the sum counts them once per entry.
        // Limiting it to the image's size keeps the rebuilt tree, which stores them separately,
        // from growing out of proportion.
        totalSize_ += size;
        std::optional<std::uint64_t> at = fileOffsetOf(image_, headers_, address, size);
        // An empty resource may have an unmapped address and is then stored with an empty view;
        // one with bytes must lie completely inside the mapped part of a section.
        if (totalSize_ > image_.size() || (!at && size != 0))
            return false;
        resources.push_back({type, name, language.number, numberAt(tree_, offset + 8, 4),
                             at ? image_.substr(*at, size) : std::string_view()});
        return true;
    }

    std::string_view image_;
    const Headers& headers_;
    std::string_view tree_;
    std::set<std::uint32_t> visited_;
    std::uint64_t totalSize_ = 0;
};

// The resources of an image whose headers have been read; nothing when the
// tree is damaged.
std::optional<std::vector<PortableExecutableResource>> readTree(std::string_view image,
                                                                const Headers& headers) {
    const DirectoryRange range = headers.directory(image, resourceDirectory);
    // Having no resource directory is not damage: the result is an empty list, to which a first
    // resource can be added.
    if (range.address == 0)
        return std::vector<PortableExecutableResource>{};
    // The tree may use the rest of its section's mapped bytes.
    std::optional<std::string_view> tree = mappedBytes(image, headers, range.address);
    if (!tree)
        return std::nullopt;
    // The root table is at offset 0 and level 1; there is no type or name yet, hence the empty
    // identifiers.
    TreeReader reader(image, headers, *tree);
    if (!reader.readTable(0, 1, {}, {}))
        return std::nullopt;
    return std::move(reader.resources);
}

} // namespace

// Writing: the tree laid out as a new section, then the image around it.
namespace {

// The pointers refer to elements of the sorted resource list, which must not change while the
// group is in use. `first` stands for the group's shared type and name; the table offset is filled
// in during layout.
struct NameGroup {
    const PortableExecutableResource* first = nullptr;
    std::vector<const PortableExecutableResource*> languages;
    std::uint64_t tableOffset = 0;
};

struct TypeGroup {
    const PortableExecutableResource* first = nullptr;
    std::vector<NameGroup> names;
    std::uint64_t tableOffset = 0;
};

// The order of a table's entries: texts before numbers, texts by their code
// units, numbers ascending.
bool identifierBefore(const ResourceIdentifier& left, const ResourceIdentifier& right) {
    // In a mixed pair the text goes first, so this is true exactly when the left one is the text.
    if (left.isNumber() != right.isNumber())
        return !left.isNumber();
    return left.isNumber() ? left.number < right.number : left.text < right.text;
}

// Compares type, then name, then language, which puts members of one group next to each other as
// groupedTree requires.
bool resourceBefore(const PortableExecutableResource& left,
                    const PortableExecutableResource& right) {
    if (left.type != right.type)
        return identifierBefore(left.type, right.type);
    if (left.name != right.name)
        return identifierBefore(left.name, right.name);
    return left.language < right.language;
}

// The sorted resources grouped into the tree's types and names.
std::vector<TypeGroup> groupedTree(const std::vector<PortableExecutableResource>& sorted) {
    std::vector<TypeGroup> types;
    for (const PortableExecutableResource& resource : sorted) {
        // Looks at the last group only. In an unsorted list a type that came back later would get
        // a second group and thus a duplicate table entry.
        if (types.empty() || types.back().first->type != resource.type)
            types.push_back({&resource, {}, 0});
        std::vector<NameGroup>& names = types.back().names;
        if (names.empty() || names.back().first->name != resource.name)
            names.push_back({&resource, {}, 0});
        names.back().languages.push_back(&resource);
    }
    return types;
}

// Also used as the offset of an entry inside its table: the entry with index 2 starts at
// tableSize(2) = 16 + 2 * 8 = 32.
std::uint64_t tableSize(std::size_t entries) {
    return tableHeaderSize + tableEntrySize * entries;
}

// A number is stored in the entry itself and takes no extra space; a text of three code units
// takes 2 + 6 = 8 bytes. The layout sums and the writer's text cursor both use this, so they stay
// in step.
std::uint64_t identifierSize(const ResourceIdentifier& identifier) {
    return identifier.isNumber() ? 0 : 2 + 2 * std::uint64_t{identifier.text.size()};
}

// Fills the tree's bytes, whose tables, data entries, name texts and data
// follow one another from the offsets the cursors start at.
class TreeWriter {
public:
    // `bytes` must already have its full size, and the three cursors must start where
    // resourceSectionBytes has planned the areas, as no bounds are adjusted here.
    TreeWriter(std::string& bytes, std::uint32_t sectionAddress, std::uint64_t entries,
               std::uint64_t texts, std::uint64_t data)
        : bytes_(bytes), sectionAddress_(sectionAddress), nextEntry_(entries), nextText_(texts),
          nextData_(data) {}

    // A table header with its counts; the entries follow.
    template <typename Item, typename Identifier>
    void table(std::uint64_t at, const std::vector<Item>& items, Identifier identifierOf) {
        // The entries themselves must come with texts first, since the header tells the two kinds
        // apart only by these counts. The other header fields keep the zeros the buffer was
        // created with.
        const auto named = std::count_if(items.begin(), items.end(), [&](const Item& item) {
            return !identifierOf(item).isNumber();
        });
        putNumber(bytes_, at + 12, static_cast<std::uint64_t>(named), 2);
        putNumber(bytes_, at + 14, items.size() - static_cast<std::size_t>(named), 2);
    }

    // Writing the identifier may also write its text and move the text cursor. For a table the
    // caller sets the high bit in `target`; for a data entry it stays clear.
    void entry(std::uint64_t at, const ResourceIdentifier& identifier, std::uint64_t target) {
        putNumber(bytes_, at, identifierField(identifier), 4);
        putNumber(bytes_, at + 4, target, 4);
    }

    // A data entry and the resource's bytes; the entry's offset.
    std::uint64_t data(const PortableExecutableResource& resource) {
        const std::uint64_t at = nextEntry_;
        nextEntry_ += dataEntrySize;
        // Aligning before each resource repeats the sum made in resourceSectionBytes. The padding
        // agrees because the data area itself starts at a multiple of 8.
        nextData_ = alignUp(nextData_, resourceDataAlignment);
        // Unlike the offsets in the tables, this is an address in the loaded image, so the
        // section's address is added. Moving the finished section to another address would need it
        // written again.
        putNumber(bytes_, at, sectionAddress_ + nextData_, 4);
        putNumber(bytes_, at + 4, resource.bytes.size(), 4);
        putNumber(bytes_, at + 8, resource.codePage, 4);
        std::copy(resource.bytes.begin(), resource.bytes.end(), bytes_.begin() + nextData_);
        nextData_ += resource.bytes.size();
        return at;
    }

private:
    std::uint64_t identifierField(const ResourceIdentifier& identifier) {
        if (identifier.isNumber())
            return identifier.number;
        const std::uint64_t at = nextText_;
        putNumber(bytes_, at, identifier.text.size(), 2);
        for (std::size_t i = 0; i < identifier.text.size(); ++i)
            putNumber(bytes_, at + 2 + 2 * i, identifier.text[i], 2);
        nextText_ += identifierSize(identifier);
        return highBit | at;
    }

    std::string& bytes_;
    std::uint32_t sectionAddress_;
    std::uint64_t nextEntry_, nextText_, nextData_;
};

// The bytes of a resource section at `sectionAddress` holding the tree, or
// nothing when it would not fit the 32-bit address space. Tables come first
// (the types, then every type's names, then every name's languages), then the
// data entries, the name texts, and the data, each 8-byte aligned.
std::optional<std::string> resourceSectionBytes(std::vector<TypeGroup>& types,
                                                std::uint32_t sectionAddress) {
    // For one type, name and language, all numbered, the tables are at 0, 24 and 48, the data
    // entry at 72, and the data at 88.
    std::uint64_t cursor = tableSize(types.size()), leaves = 0, texts = 0, data = 0;
    for (TypeGroup& type : types) {
        type.tableOffset = cursor;
        cursor += tableSize(type.names.size());
        texts += identifierSize(type.first->type);
    }
    // A second pass is needed because the name tables start behind the last type table, whose end
    // is known only after the first pass.
    for (TypeGroup& type : types)
        for (NameGroup& name : type.names) {
            name.tableOffset = cursor;
            cursor += tableSize(name.languages.size());
            texts += identifierSize(name.first->name);
            leaves += name.languages.size();
            for (const PortableExecutableResource* resource : name.languages)
                data = alignUp(data, resourceDataAlignment) + resource->bytes.size();
        }
    const std::uint64_t textsAt = cursor + leaves * dataEntrySize;
    const std::uint64_t dataAt = alignUp(textsAt + texts, resourceDataAlignment);
    // The limit is reduced by the section's address, so that the addresses written into data
    // entries also stay within 32 bits.
    if (dataAt + data > largest32 - sectionAddress)
        return std::nullopt;
    // Filling with zeros provides the unused header fields and the padding, which the writer
    // skips.
    std::string bytes(static_cast<std::size_t>(dataAt + data), '\0');
    TreeWriter writer(bytes, sectionAddress, cursor, textsAt, dataAt);
    writer.table(0, types, [](const TypeGroup& type) { return type.first->type; });
    for (std::size_t t = 0; t < types.size(); ++t) {
        TypeGroup& type = types[t];
        writer.entry(tableSize(t), type.first->type, highBit | type.tableOffset);
        writer.table(type.tableOffset, type.names,
                     [](const NameGroup& name) { return name.first->name; });
        for (std::size_t n = 0; n < type.names.size(); ++n) {
            NameGroup& name = type.names[n];
            writer.entry(type.tableOffset + tableSize(n), name.first->name,
                         highBit | name.tableOffset);
            // The empty identifier makes the language entries count as numbers; languages are not
            // stored as texts.
            writer.table(name.tableOffset, name.languages,
                         [](const auto*) { return ResourceIdentifier{}; });
            // writer.data() stores the resource and returns the offset of its data entry, which
            // goes into the table without the high bit and so marks the end of the path.
            for (std::size_t l = 0; l < name.languages.size(); ++l)
                writer.entry(name.tableOffset + tableSize(l),
                             ResourceIdentifier{name.languages[l]->language, {}},
                             writer.data(*name.languages[l]));
        }
    }
    return bytes;
}

} // namespace

// Placing the new section and moving the rest of the file around it.
namespace {

enum class Placement { InPlace, Appended };

// The address is kept in 64 bits because a new section behind the last one may start past 4 GB;
// withPortableExecutableResource checks this before narrowing it.
struct Target {
    Placement placement = Placement::Appended;
    std::size_t section = 0; // the section rebuilt, or the new one's index
    std::uint64_t address = 0;
};

// Whether the last section may be rebuilt in place: nothing but the tree is
// in it that anything else uses. No other section's bytes reach into its
// bytes in the file, nor does the symbol table; no data directory but the
// resources' points into it (an import directory stored behind the tree
// would be lost).
bool holdsNothingButTheTree(std::string_view image, const Headers& headers, const Section& last) {
    for (const Section& section : headers.sections)
        if (&section != &last && section.rawSize != 0 && section.rawEnd() > last.rawPointer)
            return false;
    if (headers.symbolTable >= last.rawPointer && headers.symbolTable < last.rawEnd())
        return false;
    const std::uint64_t end = std::uint64_t{last.address} + last.extent();
    for (std::uint32_t index = 0; index < headers.directoryCount; ++index) {
        const DirectoryRange range = headers.directory(image, index);
        // The certificate table's "address" is a file offset, behind the
        // sections; a directory of no size names nothing.
        if (index == resourceDirectory || index == certificateDirectory || range.address == 0)
            continue;
        const std::uint64_t rangeEnd = std::uint64_t{range.address} + std::max(range.size, 1u);
        if (range.address < end && rangeEnd > last.address)
            return false;
    }
    return true;
}

// Where the new tree goes: into the last section when it is a ".rsrc" section
// that holds the tree from its start and nothing else anything uses, and its
// bytes end the file's sections; else into a new section behind the last
// one, the old one left as it is.
Target targetOf(std::string_view image, const Headers& headers) {
    const std::vector<Section>& sections = headers.sections;
    const DirectoryRange range = headers.directory(image, resourceDirectory);
    if (!sections.empty() && range.address != 0) {
        const Section& last = sections.back();
        const bool endsTheSections =
            std::all_of(sections.begin(), sections.end(), [&](const Section& section) {
                return section.rawSize == 0 || section.rawEnd() <= last.rawEnd();
            });
        if (last.name == resourceSectionName && range.address == last.address &&
            last.rawSize != 0 && endsTheSections && last.rawPointer >= headers.headersSize &&
            holdsNothingButTheTree(image, headers, last))
            return {Placement::InPlace, sections.size() - 1, last.address};
    }
    std::uint64_t end = headers.headersSize;
    for (const Section& section : sections)
        end = std::max(end, section.address + alignUp(section.extent(), headers.sectionAlignment));
    return {Placement::Appended, sections.size(), alignUp(end, headers.sectionAlignment)};
}

// How much the headers must grow to take one more section header: 0 when it
// fits in the zero bytes behind the table; nothing when the table is full,
// section bytes lie inside the headers, or the first section's address
// leaves no room.
std::optional<std::uint64_t> headerGrowth(std::string_view image, const Headers& headers) {
    const std::size_t count = headers.sections.size();
    if (count + 1 > largestSectionCount)
        return std::nullopt;
    const std::uint64_t slot = headers.sectionTable + count * sectionHeaderSize;
    const std::uint64_t needed = slot + sectionHeaderSize;
    std::uint64_t firstRaw = largest32 + 1, firstAddress = largest32 + 1;
    for (const Section& section : headers.sections) {
        if (section.rawSize != 0)
            firstRaw = std::min<std::uint64_t>(firstRaw, section.rawPointer);
        firstAddress = std::min<std::uint64_t>(firstAddress, section.address);
    }
    // A multiple of the file alignment, even where the headers' own size is
    // none: every section's bytes keep their alignment as they move.
    const std::uint64_t growth = needed > headers.headersSize
                                     ? alignUp(needed - headers.headersSize, headers.fileAlignment)
                                     : 0;
    if (firstRaw < headers.headersSize || headers.headersSize + growth > firstAddress)
        return std::nullopt;
    for (std::uint64_t at = slot; at < std::min<std::uint64_t>(needed, headers.headersSize); ++at)
        if (image[at] != 0)
            return std::nullopt;
    return growth;
}

// Where a byte of the old file is in the new one: the headers stay, the
// bytes up to the old tree's section move by the headers' growth, the tail
// behind it by that and the change of the section's size.
struct FileMove {
    std::uint64_t headersEnd = 0;
    std::uint64_t replacedStart = 0; // the old tree's section, rebuilt in place
    std::uint64_t tailStart = 0;
    std::uint64_t growth = 0;
    // Signed, because a rebuilt section can be smaller than the old one and pull the tail forward.
    std::int64_t tailShift = 0;

    std::uint64_t operator()(std::uint64_t offset) const {
        if (offset < headersEnd)
            return offset;
        // With headers to 0x400, a tail from 0x2000, growth 0x200 and tail shift 0x800, offset
        // 0x800 becomes 0xA00 and offset 0x2010 becomes 0x2A10.
        if (offset < tailStart)
            return offset + growth;
        return static_cast<std::uint64_t>(static_cast<std::int64_t>(offset + growth) + tailShift);
    }
};

// Zero means that there is no such data and must stay zero, even when everything around it moves.
void moveField(std::string& bytes, std::uint64_t at, const FileMove& move) {
    const std::uint32_t offset = numberAt(bytes, at, 4);
    if (offset != 0)
        putNumber(bytes, at, move(offset), 4);
}

// Moves every file pointer of the headers and of the debug directory.
void movePointers(std::string& bytes, std::string_view image, const Headers& headers,
                  const FileMove& move) {
    // The fields point to the section's data, relocations and line numbers. The rebuilt section's
    // data pointer gets its final value later in writeSectionHeader.
    for (const Section& section : headers.sections)
        for (std::size_t field : {20, 24, 28})
            moveField(bytes, section.headerOffset + field, move);
    moveField(bytes, headers.fileHeader + 8, move);
    const DirectoryRange debug = headers.directory(image, debugDirectory);
    // Located through the old image and headers, since `bytes` is already rearranged; only the
    // writes go to the moved position.
    std::optional<std::uint64_t> at = fileOffsetOf(image, headers, debug.address, debug.size);
    // A debug directory inside the replaced tree is gone with it.
    if (debug.address == 0 || !at ||
        (*at + debug.size > move.replacedStart && *at < move.tailStart))
        return;
    const std::uint64_t movedAt = move(*at);
    // Field 24 of a debug entry is the file offset of its data. The address beside it stays valid
    // because sections keep their addresses. A remainder shorter than an entry is left alone.
    for (std::uint64_t entry = 0; entry + debugEntrySize <= debug.size; entry += debugEntrySize)
        if (fits(bytes, movedAt + entry, debugEntrySize))
            moveField(bytes, movedAt + entry + 24, move);
}

// Writes the section header of the new tree and counts a new section.
void writeSectionHeader(std::string& bytes, const Headers& headers, const Target& target,
                        std::uint64_t size, std::uint64_t rawPointer, std::uint64_t rawSize) {
    // For an appended section the index equals the old section count, which is the slot that
    // headerGrowth has found free or made room for.
    const std::uint64_t at = headers.sectionTable + target.section * sectionHeaderSize;
    if (target.placement == Placement::Appended) {
        // Clearing the header first leaves no relocations or line numbers. A section rebuilt in
        // place keeps its name, address and flags instead.
        std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), sectionHeaderSize, '\0');
        std::copy(resourceSectionName.begin(), resourceSectionName.end(),
                  bytes.begin() + static_cast<std::ptrdiff_t>(at));
        putNumber(bytes, at + 12, target.address, 4);
        putNumber(bytes, at + 36, initializedReadableData, 4);
        putNumber(bytes, headers.fileHeader + 2, headers.sections.size() + 1, 2);
    }
    // The virtual size is the unpadded length of the tree, while the size in the file is rounded
    // up to the file alignment.
    putNumber(bytes, at + 8, size, 4);
    putNumber(bytes, at + 16, rawSize, 4);
    putNumber(bytes, at + 20, rawPointer, 4);
}

// Sizes, directory entries and the checksum of the optional header.
void patchOptionalHeader(std::string& bytes, std::string_view image, const Headers& headers,
                         const Target& target, std::uint64_t size, std::uint64_t rawSize,
                         std::uint64_t growth) {
    const std::uint64_t at = headers.optionalHeader;
    const std::uint64_t oldRawSize =
        target.placement == Placement::InPlace ? headers.sections[target.section].rawSize : 0;
    const std::uint64_t initialized = numberAt(image, at + initializedDataField, 4);
    // Takes the old section's share out before counting the new one: 0x3000 with a section going
    // from 0x400 to 0x600 becomes 0x3200.
    putNumber(bytes, at + initializedDataField, initialized + rawSize - oldRawSize, 4);
    // The target has the highest address in both placements, so its aligned end is the end of the
    // loaded image.
    putNumber(bytes, at + imageSizeField, alignUp(target.address + size, headers.sectionAlignment),
              4);
    putNumber(bytes, at + headersSizeField, headers.headersSize + growth, 4);
    putNumber(bytes, headers.directories + 8 * resourceDirectory, target.address, 4);
    putNumber(bytes, headers.directories + 8 * resourceDirectory + 4, size, 4);
    // A signature made for the old bytes does not match the changed image, so the entry's offset
    // and size are cleared together. The certificate bytes themselves stay in the tail.
    if (headers.directoryCount > certificateDirectory)
        putNumber(bytes, headers.directories + 8 * certificateDirectory, 0, 8);
    // Must remain the last write to the image, since a later change would make the sum wrong.
    putNumber(bytes, at + checksumField, portableExecutableChecksum(bytes, at + checksumField), 4);
}

// The image with `section` as its tree's section at `target`; nothing when
// the image would pass 4 GB.
std::optional<std::string> rebuiltImage(std::string_view image, const Headers& headers,
                                        const Target& target, const std::string& section,
                                        std::uint64_t growth) {
    std::uint64_t rawEnd = headers.headersSize;
    for (const Section& each : headers.sections)
        if (each.rawSize != 0)
            rawEnd = std::max(rawEnd, each.rawEnd());
    const bool inPlace = target.placement == Placement::InPlace;
    const Section* old = inPlace ? &headers.sections[target.section] : nullptr;
    // In place, the bytes between keptEnd and tailStart are the old section and are left out of
    // the copy. When appending, both are the end of the last section's bytes and nothing is left
    // out.
    const std::uint64_t keptEnd = inPlace ? old->rawPointer : rawEnd;
    const std::uint64_t tailStart = inPlace ? old->rawEnd() : rawEnd;
    const std::uint64_t sectionAt = alignUp(keptEnd + growth, headers.fileAlignment);
    const std::uint64_t rawSize = alignUp(section.size(), headers.fileAlignment);
    const std::uint64_t newTail = sectionAt + rawSize;
    // Checked before anything is copied. File offsets and the image size are 32-bit fields, and
    // putNumber would cut off larger values silently.
    if (newTail + (image.size() - tailStart) > largest32 ||
        alignUp(target.address + section.size(), headers.sectionAlignment) > largest32)
        return std::nullopt;

    // Builds the file from front to back: old headers, added header space, kept sections, padding,
    // new section, padding, tail. The two resize calls only lengthen, as both positions are
    // aligned up from what is already there.
    std::string bytes(image.substr(0, headers.headersSize));
    bytes.append(growth, '\0');
    bytes.append(image.substr(headers.headersSize, keptEnd - headers.headersSize));
    bytes.resize(sectionAt, '\0');
    bytes += section;
    bytes.resize(newTail, '\0');
    bytes.append(image.substr(tailStart));
    // The tail already moves by `growth`, so the shift holds just the rest. A new tail at 0x2A00,
    // an old one at 0x2000 and growth 0x200 give 0x800.
    const FileMove move{headers.headersSize, keptEnd, tailStart, growth,
                        static_cast<std::int64_t>(newTail) -
                            static_cast<std::int64_t>(tailStart + growth)};
    // The order matters: moving the pointers first lets writeSectionHeader replace the target's
    // data pointer, and the optional header comes last for its checksum.
    movePointers(bytes, image, headers, move);
    writeSectionHeader(bytes, headers, target, section.size(), sectionAt, rawSize);
    patchOptionalHeader(bytes, image, headers, target, section.size(), rawSize, growth);
    return bytes;
}

// Whether every rebuild after one into `target` is a rebuild in place, so
// that rebuilding several resources at once gives the bytes of rebuilding
// them one after another: the new tree's section is last and its own after
// the first rebuild, and stays its own however it grows, when no data
// directory but the resources' and the certificates' names anything from
// its address on.
bool keepsEveryRebuildInPlace(std::string_view image, const Headers& headers,
                              const Target& target) {
    for (std::uint32_t index = 0; index < headers.directoryCount; ++index) {
        const DirectoryRange range = headers.directory(image, index);
        if (index == resourceDirectory || index == certificateDirectory || range.address == 0)
            continue;
        if (std::uint64_t{range.address} + std::max(range.size, 1u) > target.address)
            return false;
    }
    return true;
}

// Puts `added` into the list (names upper-cased), in place of the resource it
// names when there is one.
void storeInto(std::vector<PortableExecutableResource>& resources,
               PortableExecutableResource added) {
    // Upper-cases just the letters a to z, and only in the added resource; names already in the
    // image keep their spelling.
    for (ResourceIdentifier* identifier : {&added.type, &added.name})
        for (char16_t& c : identifier->text)
            if (c >= u'a' && c <= u'z')
                c = static_cast<char16_t>(c - 32);
    for (PortableExecutableResource& resource : resources)
        if (sameResourceIdentifier(resource.type, added.type) &&
            sameResourceIdentifier(resource.name, added.name) &&
            resource.language == added.language) {
            // The identifiers are replaced along with the bytes, so an entry once spelled in lower
            // case takes the upper-case name. The caller sorts afterwards because this can change
            // its position.
            resource = std::move(added);
            return;
        }
    resources.push_back(std::move(added));
}

} // namespace

// "#123" becomes the number 123. "#70000" is above 65535 and stays a text, as do "#" alone and
// "#12a". The text must not be empty.
ResourceIdentifier resourceIdentifierFromText(std::string_view text) {
    assert(!text.empty());
    // At most five digits are accepted, so the value is at most 99999 and cannot overflow before
    // the range test.
    if (text.size() >= 2 && text.size() <= 6 && text[0] == '#' &&
        std::all_of(text.begin() + 1, text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        std::uint32_t value = 0;
        for (char c : text.substr(1))
            value = value * 10 + static_cast<std::uint32_t>(c - '0');
        if (value <= 0xFFFF)
            return {static_cast<std::uint16_t>(value), {}};
    }
    ResourceIdentifier identifier;
    // The cast to unsigned char comes first because plain char may be signed, which would turn
    // bytes from 0x80 on into negative values.
    for (char c : text)
        identifier.text.push_back(
            static_cast<char16_t>(windows1251ToCodePoint(static_cast<unsigned char>(c))));
    return identifier;
}

bool sameResourceIdentifier(const ResourceIdentifier& left, const ResourceIdentifier& right) {
    // A number and a text do not match even if the text spells the number.
    if (left.isNumber() || right.isNumber())
        return left.isNumber() && right.isNumber() && left.number == right.number;
    // Folds a to z only; letters outside ASCII must match exactly. Texts of different length are
    // unequal.
    auto folded = [](char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c; };
    return std::equal(left.text.begin(), left.text.end(), right.text.begin(), right.text.end(),
                      [&](char16_t a, char16_t b) { return folded(a) == folded(b); });
}

// Needs just the start of a file. The offset is returned as stored and may point past the end, so
// callers check it before reading there.
std::optional<std::uint32_t> portableExecutableSignatureOffset(std::string_view dosHeader) {
    if (dosHeader.size() < dosHeaderSize || dosHeader.substr(0, 2) != "MZ")
        return std::nullopt;
    return numberAt(dosHeader, 0x3C, 4);
}

// A quick test of the two signatures. An image that passes can still be refused by readHeaders.
bool isPortableExecutable(std::string_view image) {
    std::optional<std::uint32_t> offset = portableExecutableSignatureOffset(image);
    return offset && fits(image, *offset, 4) &&
           image.substr(*offset, 4) == portableExecutableSignature;
}

// Returns the first match, or null when there is none. The pointer refers into `resources` and
// becomes invalid when that list changes. Names match regardless of ASCII case, the language must
// be equal.
const PortableExecutableResource* PortableExecutableResources::find(const ResourceIdentifier& type,
                                                                    const ResourceIdentifier& name,
                                                                    std::uint16_t language) const {
    for (const PortableExecutableResource& resource : resources)
        if (sameResourceIdentifier(resource.type, type) &&
            sameResourceIdentifier(resource.name, name) && resource.language == language)
            return &resource;
    return nullptr;
}

PortableExecutableResources readPortableExecutableResources(std::string_view image) {
    PortableExecutableResources result;
    std::optional<Headers> headers = readHeaders(image);
    // Failed headers and a damaged tree look the same to the caller: the state is not set to Read
    // and the list stays empty.
    if (!headers)
        return result;
    std::optional<std::vector<PortableExecutableResource>> resources = readTree(image, *headers);
    if (!resources)
        return result;
    result.state = PortableExecutableResources::State::Read;
    result.resources = std::move(*resources);
    return result;
}

std::uint32_t portableExecutableChecksum(std::string_view image, std::size_t checksumOffset) {
    // The checksum field counts as zero, so its old content has no influence. So does the byte
    // behind the end, which completes the last word of a file with an odd length.
    auto byteAt = [&](std::size_t at) -> std::uint32_t {
        if (at >= image.size() || (at >= checksumOffset && at - checksumOffset < 4))
            return 0;
        return static_cast<unsigned char>(image[at]);
    };
    std::uint64_t sum = 0;
    for (std::size_t at = 0; at < image.size(); at += 2) {
        sum += byteAt(at) | (byteAt(at + 1) << 8);
        // Adds the carry back in at the low end: 0xFFFF + 2 = 0x10001 becomes 0x0001 + 1 = 2. This
        // keeps the sum within 16 bits from word to word.
        sum = (sum & 0xFFFF) + (sum >> 16);
    }
    sum = (sum & 0xFFFF) + (sum >> 16);
    // The file length is added to the folded sum without folding again, so the result can use more
    // than 16 bits.
    return static_cast<std::uint32_t>(sum + image.size());
}

PortableExecutableUpdate
withPortableExecutableResource(std::string_view image, const PortableExecutableResource& resource) {
    return withPortableExecutableResources(image, {resource});
}

PortableExecutableUpdate
withPortableExecutableResources(std::string_view image,
                                const std::vector<PortableExecutableResource>& added) {
    using Outcome = PortableExecutableUpdate::Outcome;
    assert(!added.empty());
    std::optional<Headers> headers = readHeaders(image);
    std::optional<std::vector<PortableExecutableResource>> resources =
        headers ? readTree(image, *headers) : std::nullopt;
    if (!resources)
        return {Outcome::Damaged, {}};
    const Target target = targetOf(image, *headers);
    if (added.size() > 1 && !keepsEveryRebuildInPlace(image, *headers, target)) {
        // One after another, as the rebuilds of a master that does not keep
        // its tree's section last go.
        PortableExecutableUpdate update{Outcome::Updated, std::string(image)};
        for (const PortableExecutableResource& resource : added) {
            update = withPortableExecutableResources(update.image, {resource});
            if (update.outcome != Outcome::Updated)
                break;
        }
        return update;
    }
    std::optional<std::uint64_t> growth =
        target.placement == Placement::Appended ? headerGrowth(image, *headers) : 0;
    if (!growth || headers->directoryCount <= resourceDirectory)
        return {Outcome::NoRoomForSection, {}};
    if (target.address > largest32)
        return {Outcome::TooLarge, {}};
    for (const PortableExecutableResource& resource : added)
        storeInto(*resources, resource);
    std::stable_sort(resources->begin(), resources->end(), resourceBefore);
    std::vector<TypeGroup> types = groupedTree(*resources);
    std::optional<std::string> section =
        resourceSectionBytes(types, static_cast<std::uint32_t>(target.address));
    std::optional<std::string> updated =
        section ? rebuiltImage(image, *headers, target, *section, *growth) : std::nullopt;
    if (!updated)
        return {Outcome::TooLarge, {}};
    return {Outcome::Updated, std::move(*updated)};
}

} // namespace zolvaro
