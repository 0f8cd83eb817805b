// The creator's own reader of .docx and .odt test documents: the zip and XML
// of the document turned into the HTML the office suite would write
// (document_html.h) and the pictures it holds, with no office suite at all.
//
// It reads what it can draw as the suite draws it: paragraphs with their
// alignment, indents and spacing; bold, italic, underline, strike-through,
// super- and subscript, colour, size and face; line and page breaks and
// TABs; numbered and bulleted lists; tables with merged cells and borders;
// hyperlinks; PNG, JPEG, GIF and BMP pictures, inline or anchored, at their
// size; the last result of every field; the text of text boxes and shapes.
// Headers, footers, comments, deleted revisions and bookmarks are left out, as
// the suite leaves them out of the page.
//
// It declines what it cannot draw faithfully (an equation, an embedded
// object, a chart, a WMF or EMF picture or one of another kind, a shape with
// no text, a footnote): the build then needs the office suite, and the reason
// names the first such thing and the question it stands in. A file that is no
// zip archive at all is declined as well (it may be a .doc or .rtf under
// another name, which the suite tells by its content). It refuses a
// document that is broken or hostile (a zip bomb, a member path leaving the
// archive, nesting too deep, entities, a picture of absurd size, broken XML).
// Plain C++ over zlib and the XML reader of xml/.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zolvaro {

enum class DocumentFormat {
    WordProcessingMarkup, // .docx (Office Open XML)
    OpenDocumentText,     // .odt
    Other,                // .doc, .rtf and everything else: the office suite's alone
};

// The format the file name's extension names (case ignored; ".docm" and
// ".dotx" count as .docx, ".ott" as .odt).
DocumentFormat documentFormatOfName(std::string_view fileName);

enum class ReadingOutcome {
    Read,     // html and pictures are the whole document
    Declined, // it holds something only the office suite draws faithfully
    Refused,  // broken or hostile: no one should read it
};

struct DocumentPicture {
    std::string fileName; // as the HTML names it ("tw_html_...png")
    std::string bytes;
};

struct ReadDocument {
    ReadingOutcome outcome = ReadingOutcome::Refused;
    std::string html; // UTF-8, as the suite writes it; empty unless Read
    std::vector<DocumentPicture> pictures;
    // Declined: where and what, in Windows-1251 ("Вопрос 4: формула; для неё
    // нужен LibreOffice"). Refused: why, in Windows-1251.
    std::string reason;
};

// Reads the bytes of a document of `format` (not Other). Never throws.
ReadDocument readDocument(std::string bytes, DocumentFormat format);

} // namespace zolvaro
