// The reader's entry, its format choice, and the parts both formats share:
// where a thing stands in the test, the pictures and their checks.
#include "creator/reader/document_reader.h"

#include "creator/reader/document_reader_parts.h"
#include "markup/windows1251.h"

#include <cstdint>
#include <cstdlib>

namespace zolvaro {

namespace {

// Takes the bytes of a document to a finished result: the zip is opened, its faults are turned
// into an outcome with a reason, and the reader for the format does the rest. The helpers in
// between serve those readers, fetching archive members as XML, checking and naming pictures,
// converting lengths and telling the place in the test. Trouble travels as two exceptions:
// Declined leads to the office suite, Refused ends the reading. Pictures are judged from their
// leading bytes alone and never decoded.
std::string lowered(std::string_view text) {
    std::string result(text);
    for (char& byte : result) {
        if (byte >= 'A' && byte <= 'Z')
            byte = static_cast<char>(byte + 32);
    }
    return result;
}

// The caller must make sure that `width` bytes, at most 4, exist from `at`. The bytes 01 2c give
// 300.
std::uint32_t bigEndian(std::string_view bytes, std::size_t at, int width) {
    std::uint32_t value = 0;
    for (int index = 0; index < width; ++index)
        value =
            value << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(index)]);
    return value;
}

// Walks from the last byte down, so the bytes 2c 01 give 300. The caller checks the bounds here
// too.
std::uint32_t littleEndian(std::string_view bytes, std::size_t at, int width) {
    std::uint32_t value = 0;
    for (int index = width - 1; index >= 0; --index)
        value =
            value << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(index)]);
    return value;
}

// Sides left at 0 mean that no size was found, which Pictures::add refuses.
struct PictureKind {
    std::string extension; // empty: not a kind the page shows
    std::uint64_t width = 0;
    std::uint64_t height = 0;
};

// The dimensions of a JPEG from its first frame header; 0 when none is found.
void jpegDimensions(std::string_view bytes, PictureKind& kind) {
    // Starts behind the two bytes of the start-of-image marker.
    std::size_t at = 2;
    // The bound covers the furthest read below, the width at `at` + 7 and `at` + 8.
    while (at + 9 < bytes.size()) {
        if (static_cast<unsigned char>(bytes[at]) != 0xff) {
            ++at;
            continue;
        }
        const auto marker = static_cast<unsigned char>(bytes[at + 1]);
        if (marker == 0xff || marker == 0x01 || (marker >= 0xd0 && marker <= 0xd9)) {
            at += 2;
            continue;
        }
        // The codes c4, c8 and cc lie in the range of the frame headers but mark other segments,
        // so no size may be read from them.
        const bool frame =
            marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
        if (frame) {
            // A frame header holds the height before the width, behind the marker, the segment
            // length and one byte of sample precision.
            kind.height = bigEndian(bytes, at + 5, 2);
            kind.width = bigEndian(bytes, at + 7, 2);
            return;
        }
        // The length counts its own two bytes but not the marker's: a segment at 2 with length 16
        // is followed by one at 20. Even a length of 0 moves on by 2, so the loop ends.
        at += 2 + bigEndian(bytes, at + 2, 2);
    }
}

PictureKind pictureKindOf(std::string_view bytes) {
    PictureKind kind;
    if (bytes.size() >= 24 && bytes.starts_with("\x89PNG\r\n\x1a\n")) {
        kind.extension = "png";
        // The first PNG chunk holds the size: 8 bytes of signature and 8 of chunk length and type
        // come before the width.
        kind.width = bigEndian(bytes, 16, 4);
        kind.height = bigEndian(bytes, 20, 4);
    } else if (bytes.size() >= 4 && bytes.starts_with("\xff\xd8\xff")) {
        kind.extension = "jpg";
        jpegDimensions(bytes, kind);
    } else if (bytes.size() >= 10 && (bytes.starts_with("GIF87a") || bytes.starts_with("GIF89a"))) {
        kind.extension = "gif";
        kind.width = littleEndian(bytes, 6, 2);
        kind.height = littleEndian(bytes, 8, 2);
    } else if (bytes.size() >= 26 && bytes.starts_with("BM")) {
        kind.extension = "bmp";
        kind.width = littleEndian(bytes, 18, 4);
        // The height is signed, as a BMP stored from the top row down has a negative one. llabs
        // works on a wider type, so even the smallest 32-bit value has a valid absolute value.
        const auto height = static_cast<std::int32_t>(littleEndian(bytes, 22, 4));
        kind.height = static_cast<std::uint64_t>(std::llabs(height));
    }
    return kind;
}

bool isMetafile(std::string_view bytes) {
    // The signatures with zero bytes need their length given, because a plain literal would end at
    // its first zero.
    return bytes.starts_with("\xd7\xcd\xc6\x9a") ||
           (bytes.size() >= 44 && bytes.starts_with(std::string_view("\x01\0\0\0", 4)) &&
            bytes.substr(40, 4) == " EMF") ||
           bytes.starts_with(std::string_view("\x01\0\x09\0", 4)) ||
           bytes.starts_with(std::string_view("\x02\0\x09\0", 4));
}

std::string hexOf(std::uint64_t value) {
    static const char digits[] = "0123456789abcdef";
    std::string text(16, '0');
    for (int index = 15; index >= 0; --index, value >>= 4)
        text[static_cast<std::size_t>(index)] = digits[value & 15];
    return text;
}

} // namespace

DocumentFormat documentFormatOfName(std::string_view fileName) {
    // The last dot counts: "test.v2.DOCX" is a .docx, and a name without a dot is Other.
    const std::size_t dot = fileName.rfind('.');
    if (dot == std::string_view::npos)
        return DocumentFormat::Other;
    const std::string extension = lowered(fileName.substr(dot + 1));
    if (extension == "docx" || extension == "docm" || extension == "dotx" || extension == "dotm")
        return DocumentFormat::WordProcessingMarkup;
    if (extension == "odt" || extension == "ott")
        return DocumentFormat::OpenDocumentText;
    return DocumentFormat::Other;
}

namespace reading {

std::string placeIn(const std::string& plainText) {
    std::size_t tags = 0;
    for (std::size_t at = plainText.find("[QUE]"); at != std::string::npos;
         at = plainText.find("[QUE]", at + 1))
        ++tags;
    // Tags come in pairs around each question, so an odd count means the reader is inside one: 7
    // tags give question 4, while 6 give "after question 3".
    if (tags == 0)
        return "Описание теста"_cp1251;
    if (tags % 2 == 1)
        return "Вопрос "_cp1251 + std::to_string((tags + 1) / 2);
    return "После вопроса "_cp1251 + std::to_string(tags / 2);
}

std::string declinedReason(const Declined& declined, const std::string& plainText) {
    return placeIn(plainText) + ": " + declined.what + "; для "_cp1251 + declined.pronoun +
           " нужен LibreOffice"_cp1251;
}

XmlParse memberXml(ZipArchive& archive, std::string_view name) {
    ZipMember member = archive.read(name);
    // The two specific faults come before the general test, which would otherwise report them as a
    // damaged document. Refused passes through readBody, which catches only Declined, and ends up
    // in readDocument.
    if (member.fault == ZipFault::TooLarge)
        throw Refused{"часть документа распаковывается в слишком большой объём"_cp1251};
    if (member.fault == ZipFault::UnsafeName)
        throw Refused{"в архиве документа есть путь за его пределы"_cp1251};
    if (member.fault != ZipFault::None)
        throw Refused{"документ повреждён: нет или не читается часть "_cp1251 + std::string(name)};
    XmlParse parse = parseXml(member.bytes);
    if (!parse.succeeded())
        throw Refused{"документ повреждён: неверный XML в части "_cp1251 + std::string(name)};
    return parse;
}

std::string Pictures::add(std::string bytes) {
    // Tested before the kind, so that the reason names the metafile and not just an unknown
    // picture.
    if (isMetafile(bytes))
        throw Declined{"рисунок WMF или EMF"_cp1251, "него"_cp1251};
    const PictureKind kind = pictureKindOf(bytes);
    if (kind.extension.empty())
        throw Declined{"рисунок неизвестного вида"_cp1251, "него"_cp1251};
    constexpr std::uint64_t largestSide = 20000;
    constexpr std::uint64_t largestArea = 50'000'000;
    // Both limits are needed: 20000 by 20000 passes the side limit but has 400 million pixels.
    // 10000 by 5000 is exactly the largest area and is accepted.
    if (kind.width == 0 || kind.height == 0 || kind.width > largestSide ||
        kind.height > largestSide || kind.width * kind.height > largestArea)
        throw Refused{"рисунок документа слишком велик или повреждён"_cp1251};
    // Compared by the whole bytes, so a repeated picture gets its earlier name and is stored once.
    const auto known = fileNameOfBytes_.find(bytes);
    if (known != fileNameOfBytes_.end())
        return known->second;
    // A 64-bit FNV-1a hash of the bytes. The number of pictures stored so far is added, so a name
    // depends on the order of the pictures too, yet comes out the same each time the document is
    // read.
    std::uint64_t hash = 14695981039346656037ull;
    for (const char byte : bytes)
        hash = (hash ^ static_cast<unsigned char>(byte)) * 1099511628211ull;
    std::string name = "tw_html_" + hexOf(hash + pictures_.size()) + "." + kind.extension;
    // The map takes its own copy of the bytes, so this must come before they are moved into the
    // list.
    fileNameOfBytes_.emplace(bytes, name);
    pictures_.push_back({name, std::move(bytes)});
    return name;
}

double pointsOfLength(std::string_view length) {
    // strtod needs a terminated string, which a view does not promise.
    const std::string text(length);
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (end == text.c_str())
        return 0;
    // The unit is whatever follows the number and must match exactly, so a bare "12" gives 0.
    // 2.54cm and 96px both give 72.
    const std::string_view unit(end);
    if (unit == "pt")
        return value;
    if (unit == "in")
        return value * 72;
    if (unit == "cm")
        return value * 72 / 2.54;
    if (unit == "mm")
        return value * 72 / 25.4;
    if (unit == "px")
        return value * 0.75;
    if (unit == "pc")
        return value * 12;
    return 0;
}

} // namespace reading

ReadDocument readDocument(std::string bytes, DocumentFormat format) {
    ReadDocument result;
    ZipArchive archive(std::move(bytes));
    // The outcome starts as Refused, so the branches that refuse set only the reason.
    switch (archive.fault()) {
    case ZipFault::None:
        break;
    case ZipFault::UnsafeName:
        result.reason = "в архиве документа есть путь за его пределы"_cp1251;
        return result;
    case ZipFault::TooLarge:
        result.reason = "архив документа слишком велик"_cp1251;
        return result;
    case ZipFault::NotAnArchive:
        // No zip at all: perhaps another format under the name, which the
        // office suite tells by its content.
        result.outcome = ReadingOutcome::Declined;
        result.reason =
            "Файл не является документом .docx или .odt; для него нужен LibreOffice"_cp1251;
        return result;
    default:
        result.reason = "архив документа повреждён"_cp1251;
        return result;
    }
    try {
        // Every format but WordProcessingMarkup goes to the OpenDocument reader, so the caller has
        // to sort out Other beforehand.
        return format == DocumentFormat::WordProcessingMarkup ? reading::readWordDocument(archive)
                                                              : reading::readOpenDocument(archive);
    } catch (const reading::Declined& declined) {
        // The document as a whole, before any of its text.
        result.outcome = ReadingOutcome::Declined;
        result.reason =
            declined.what + "; для "_cp1251 + declined.pronoun + " нужен LibreOffice"_cp1251;
    } catch (const reading::Refused& refused) {
        result.reason = refused.reason;
    } catch (const std::bad_alloc&) {
        result.reason = "документ слишком велик"_cp1251;
    }
    return result;
}

} // namespace zolvaro
