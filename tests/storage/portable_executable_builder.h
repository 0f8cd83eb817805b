// Small synthetic PE images for the tests and the fuzz target of the PE
// resource reader and writer: a DOS header, a PE32 or PE32+ header, a few
// sections, optionally a hand-laid resource tree with one resource, a COFF
// symbol table and appended bytes. The builder reports where it put things,
// so that a test can damage exactly one field.
#pragma once

#include <cassert>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zolvaro::testing {

enum class OptionalHeaderKind { Pe32, Pe32Plus };

struct SyntheticSection {
    std::string name;
    std::string bytes;             // the raw data, padded to the file alignment
    std::uint32_t virtualSize = 0; // 0: the size of `bytes`
    std::uint32_t characteristics = 0x40000040;
};

struct SyntheticImage {
    OptionalHeaderKind kind = OptionalHeaderKind::Pe32Plus;
    std::uint32_t headersSize = 0x400;
    std::uint32_t sectionAlignment = 0x1000;
    std::uint32_t fileAlignment = 0x200;
    std::vector<SyntheticSection> sections;
    int resourceSection = -1;   // the section whose start the resource directory names
    int relocationSection = -1; // the section the base relocation directory names
    std::string symbolTable;    // behind the sections, named by the file header
    std::string overlay;        // behind everything
};

struct BuiltImage {
    std::string bytes;
    std::size_t optionalHeader = 0;
    std::size_t sectionTable = 0;
    std::vector<std::uint32_t> addresses;
    std::vector<std::uint32_t> rawPointers;
    std::uint32_t symbolTable = 0;
};

inline void putLittleEndian(std::string& bytes, std::size_t at, std::uint64_t value, int size) {
    assert(at + static_cast<std::size_t>(size) <= bytes.size());
    for (int i = 0; i < size; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

inline std::uint32_t littleEndianAt(std::string_view bytes, std::size_t at, int size) {
    assert(at + static_cast<std::size_t>(size) <= bytes.size());
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return value;
}

inline std::uint32_t alignedUp(std::uint64_t value, std::uint32_t alignment) {
    return static_cast<std::uint32_t>((value + alignment - 1) / alignment * alignment);
}

// Offsets inside the sample tree of sampleResourceTree.
namespace sample_tree {
inline constexpr std::size_t root = 0x00, nameTable = 0x18, languageTable = 0x30;
inline constexpr std::size_t dataEntry = 0x48, nameText = 0x58, data = 0x60;
inline constexpr std::uint16_t type = 10, language = 0;
inline constexpr std::uint32_t codePage = 1252;
} // namespace sample_tree

// A tree of one resource, type 10, name "OLD", language 0, code page
// 1252, bytes "hello", for a section at `sectionAddress`.
inline std::string sampleResourceTree(std::uint32_t sectionAddress) {
    using namespace sample_tree;
    std::string tree(0x68, '\0');
    putLittleEndian(tree, root + 14, 1, 2); // one numbered type
    putLittleEndian(tree, root + 16, type, 4);
    putLittleEndian(tree, root + 20, 0x80000000u | nameTable, 4);
    putLittleEndian(tree, nameTable + 12, 1, 2); // one named name
    putLittleEndian(tree, nameTable + 16, 0x80000000u | nameText, 4);
    putLittleEndian(tree, nameTable + 20, 0x80000000u | languageTable, 4);
    putLittleEndian(tree, languageTable + 14, 1, 2);
    putLittleEndian(tree, languageTable + 16, language, 4);
    putLittleEndian(tree, languageTable + 20, dataEntry, 4);
    putLittleEndian(tree, dataEntry, sectionAddress + data, 4);
    putLittleEndian(tree, dataEntry + 4, 5, 4);
    putLittleEndian(tree, dataEntry + 8, codePage, 4);
    putLittleEndian(tree, nameText, 3, 2);
    for (std::size_t i = 0; i < 3; ++i)
        putLittleEndian(tree, nameText + 2 + 2 * i, static_cast<unsigned char>("OLD"[i]), 2);
    tree.replace(data, 5, "hello");
    return tree;
}

// Puts the headers of `image` in front of its sections.
inline void writeSyntheticHeaders(const SyntheticImage& image, BuiltImage& built) {
    const bool plus = image.kind == OptionalHeaderKind::Pe32Plus;
    const std::size_t optionalSize = plus ? 0xF0 : 0xE0;
    std::string& bytes = built.bytes;
    bytes.replace(0, 2, "MZ");
    putLittleEndian(bytes, 0x3C, 0x40, 4);
    bytes.replace(0x40, 4, std::string("PE\0\0", 4));
    putLittleEndian(bytes, 0x44, plus ? 0x8664 : 0x14C, 2);
    putLittleEndian(bytes, 0x46, image.sections.size(), 2);
    putLittleEndian(bytes, 0x4C, built.symbolTable, 4);
    putLittleEndian(bytes, 0x50, image.symbolTable.size() / 18, 4);
    putLittleEndian(bytes, 0x54, optionalSize, 2);
    putLittleEndian(bytes, 0x56, 0x22, 2);
    const std::size_t at = built.optionalHeader = 0x58;
    putLittleEndian(bytes, at, plus ? 0x20B : 0x10B, 2);
    putLittleEndian(bytes, at + 32, image.sectionAlignment, 4);
    putLittleEndian(bytes, at + 36, image.fileAlignment, 4);
    std::uint32_t end = alignedUp(image.headersSize, image.sectionAlignment);
    for (std::size_t i = 0; i < image.sections.size(); ++i)
        end = built.addresses[i] +
              alignedUp(littleEndianAt(bytes, 0x58 + optionalSize + 40 * i + 8, 4),
                        image.sectionAlignment);
    putLittleEndian(bytes, at + 56, end, 4);
    putLittleEndian(bytes, at + 60, image.headersSize, 4);
    putLittleEndian(bytes, at + 68, 3, 2); // console subsystem
    const std::size_t directories = at + (plus ? 112 : 96);
    putLittleEndian(bytes, directories - 4, 16, 4);
    for (auto [index, section] :
         {std::pair{2, image.resourceSection}, std::pair{5, image.relocationSection}})
        if (section >= 0) {
            putLittleEndian(bytes, directories + 8 * index, built.addresses[section], 4);
            putLittleEndian(bytes, directories + 8 * index + 4,
                            image.sections[section].bytes.size(), 4);
        }
    built.sectionTable = at + optionalSize;
}

// The image's bytes: headers, sections at consecutive addresses from the
// first aligned one, the symbol table, the appended bytes.
inline BuiltImage buildSyntheticImage(const SyntheticImage& image) {
    BuiltImage built;
    const std::size_t optionalSize = image.kind == OptionalHeaderKind::Pe32Plus ? 0xF0 : 0xE0;
    assert(0x58 + optionalSize + 40 * image.sections.size() <= image.headersSize);
    built.bytes.assign(image.headersSize, '\0');
    std::uint32_t address = alignedUp(image.headersSize, image.sectionAlignment);
    for (const SyntheticSection& section : image.sections) {
        const std::uint32_t virtualSize =
            section.virtualSize != 0 ? section.virtualSize : std::uint32_t(section.bytes.size());
        const std::size_t header = 0x58 + optionalSize + 40 * built.addresses.size();
        built.bytes.replace(header, section.name.size(), section.name);
        built.rawPointers.push_back(static_cast<std::uint32_t>(built.bytes.size()));
        built.addresses.push_back(address);
        putLittleEndian(built.bytes, header + 8, virtualSize, 4);
        putLittleEndian(built.bytes, header + 12, address, 4);
        putLittleEndian(built.bytes, header + 16,
                        alignedUp(section.bytes.size(), image.fileAlignment), 4);
        putLittleEndian(built.bytes, header + 20, built.rawPointers.back(), 4);
        putLittleEndian(built.bytes, header + 36, section.characteristics, 4);
        built.bytes += section.bytes;
        built.bytes.resize(alignedUp(built.bytes.size(), image.fileAlignment), '\0');
        address += alignedUp(virtualSize, image.sectionAlignment);
    }
    if (!image.symbolTable.empty())
        built.symbolTable = static_cast<std::uint32_t>(built.bytes.size());
    built.bytes += image.symbolTable;
    built.bytes += image.overlay;
    writeSyntheticHeaders(image, built);
    return built;
}

// The usual test image: code, then the sample tree as the last section, a
// symbol table and appended bytes.
inline SyntheticImage imageWithTreeLast(OptionalHeaderKind kind) {
    SyntheticImage image;
    image.kind = kind;
    image.sections.push_back({".text", std::string(0x300, '\xC3'), 0, 0x60000020});
    image.sections.push_back({".rsrc", sampleResourceTree(0x2000), 0, 0x40000040});
    image.resourceSection = 1;
    image.symbolTable = std::string(36, 'S');
    image.overlay = "appended data";
    return image;
}

} // namespace zolvaro::testing
