// What the two document readers share: declining and refusing, the pictures
// and their checks, the parts read from the archive. Used by
// document_reader.cpp, word_document_reader.cpp and open_document_reader.cpp only.
#pragma once

#include "creator/reader/document_html.h"
#include "creator/reader/document_reader.h"
#include "creator/reader/zip_archive.h"
#include "xml/xml_tree.h"

#include <map>
#include <string>
#include <string_view>

namespace zolvaro::reading {

// Thrown where the reader meets what it cannot draw: `what` names it in
// Windows-1251 ("формула"), `pronoun` is "него" or "неё" as `what` takes.
// Each reader tells where it stands (declinedReason); one thrown before the
// body is read is about the whole document and begins with a capital.
struct Declined {
    std::string what;
    std::string pronoun;
};

// Thrown for a broken or hostile document; `reason` in Windows-1251.
struct Refused {
    std::string reason;
};

// Where the reader stands in the test, told by the question tags read so far
// ("Вопрос 4", "После вопроса 3", "Описание теста").
std::string placeIn(const std::string& plainText);

// The reason text for something declined at the end of `plainText`.
std::string declinedReason(const Declined& declined, const std::string& plainText);

// The archive's member as XML; refuses a missing, oversized or broken one.
XmlParse memberXml(ZipArchive& archive, std::string_view name);

// The pictures of one document, each file once however often it is shown.
class Pictures {
public:
    // The file name under which the picture `bytes` is written. Declines a
    // WMF, EMF or other picture kind the page cannot show; refuses one of
    // absurd dimensions.
    std::string add(std::string bytes);
    std::vector<DocumentPicture> take() { return std::move(pictures_); }

private:
    std::map<std::string, std::string> fileNameOfBytes_;
    std::vector<DocumentPicture> pictures_;
};

// What is written of `format`: face, size and colour only where they differ
// from the document's default `baseline`, which the page's own style gives.
inline RunFormat writtenFormat(RunFormat format, const RunFormat& baseline) {
    if (format.face == baseline.face)
        format.face.clear();
    if (format.points == baseline.points)
        format.points = 0;
    if (format.colour == baseline.colour)
        format.colour.clear();
    return format;
}

// The body read by `readBlocks` into `html` and `pictures`: the read
// document, or the first thing it declined, told where it stands.
template <typename ReadBlocks>
ReadDocument readBody(ReadBlocks&& readBlocks, DocumentHtml& html, Pictures& pictures) {
    ReadDocument result;
    try {
        readBlocks();
    } catch (const Declined& declined) {
        result.outcome = ReadingOutcome::Declined;
        result.reason = declinedReason(declined, html.plainText());
        return result;
    }
    result.outcome = ReadingOutcome::Read;
    result.html = html.html();
    result.pictures = pictures.take();
    return result;
}

// The readers of each format; both throw Declined and Refused.
ReadDocument readWordDocument(ZipArchive& archive);
ReadDocument readOpenDocument(ZipArchive& archive);

// The text of a length in points: "12pt", "0.5in", "1.2cm", "10mm", "96px";
// 0 for anything else.
double pointsOfLength(std::string_view length);

} // namespace zolvaro::reading
