// What the two document reader fuzz targets share: the input as a whole
// archive (first byte 0) or as the main XML part of a small archive made
// around it, stored, with a picture and the relationships a part may name
// (any other first byte), and the properties every reading must have.
#pragma once

#include "creator/reader/document_reader.h"
#include "fuzz_support.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>
#include <zlib.h>

namespace zolvaro::fuzzing {

// A zip archive of `members`, stored without compression.
inline std::string storedArchive(const std::vector<std::pair<std::string, std::string>>& members) {
    std::string archive;
    std::string directory;
    const auto little = [](std::string& out, std::uint32_t value, int width) {
        for (int index = 0; index < width; ++index)
            out += static_cast<char>(value >> (8 * index) & 0xff);
    };
    for (const auto& [name, content] : members) {
        const auto crc = static_cast<std::uint32_t>(crc32(
            0, reinterpret_cast<const Bytef*>(content.data()), static_cast<uInt>(content.size())));
        const auto offset = static_cast<std::uint32_t>(archive.size());
        const auto size = static_cast<std::uint32_t>(content.size());
        little(archive, 0x04034b50, 4);
        little(archive, 20, 2);
        little(archive, 0, 2);
        little(archive, 0, 2);
        little(archive, 0, 4);
        little(archive, crc, 4);
        little(archive, size, 4);
        little(archive, size, 4);
        little(archive, static_cast<std::uint32_t>(name.size()), 2);
        little(archive, 0, 2);
        archive += name;
        archive += content;
        little(directory, 0x02014b50, 4);
        little(directory, 20, 2);
        little(directory, 20, 2);
        little(directory, 0, 2);
        little(directory, 0, 2);
        little(directory, 0, 4);
        little(directory, crc, 4);
        little(directory, size, 4);
        little(directory, size, 4);
        little(directory, static_cast<std::uint32_t>(name.size()), 2);
        little(directory, 0, 2);
        little(directory, 0, 2);
        little(directory, 0, 2);
        little(directory, 0, 2);
        little(directory, 0, 4);
        little(directory, offset, 4);
        directory += name;
    }
    const auto directoryOffset = static_cast<std::uint32_t>(archive.size());
    archive += directory;
    little(archive, 0x06054b50, 4);
    little(archive, 0, 2);
    little(archive, 0, 2);
    little(archive, static_cast<std::uint32_t>(members.size()), 2);
    little(archive, static_cast<std::uint32_t>(members.size()), 2);
    little(archive, static_cast<std::uint32_t>(directory.size()), 4);
    little(archive, directoryOffset, 4);
    little(archive, 0, 2);
    return archive;
}

// A 1 × 1 PNG for the parts to show.
inline const std::string& smallPicture() {
    static const std::string picture(
        "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x01\0\0\0\x01\x08\x02\0\0\0\x90wS\xde\0\0\0\x0cIDATx"
        "\x9c"
        "c\xf8\xcf\xc0\0\0\x03\x01\x01\0\xc9\xfe\x92\xef\0\0\0\0IEND\xae"
        "B`\x82",
        69);
    return picture;
}

// Reads the input and checks what every reading must give.
inline void readAndCheck(const std::uint8_t* data, std::size_t size, DocumentFormat format,
                         std::vector<std::pair<std::string, std::string>> around,
                         const std::string& mainPart) {
    if (size == 0)
        return;
    std::string bytes;
    const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] == 0) {
        bytes.assign(input);
    } else {
        around.emplace_back(mainPart, std::string(input));
        bytes = storedArchive(around);
    }
    const ReadDocument read = readDocument(std::move(bytes), format);
    switch (read.outcome) {
    case ReadingOutcome::Read:
        require(read.html.find("</body>") != std::string::npos);
        for (const DocumentPicture& picture : read.pictures)
            require(read.html.find("src=\"" + picture.fileName + "\"") != std::string::npos);
        break;
    case ReadingOutcome::Declined:
    case ReadingOutcome::Refused:
        require(!read.reason.empty() && read.html.empty() && read.pictures.empty());
        break;
    }
}

} // namespace zolvaro::fuzzing
