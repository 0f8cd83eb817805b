// The conversion stage of a build: the test document through the office suite
// into the cleaned body of its HTML, and its pictures into the image bundle.
//
// The suite writes "tw.html" and the pictures into the working directory
// PATHTMP; the body is read back, brought into the older suite's form
// (openoffice_form.h), cut behind its head and cleaned with the suite's
// clean-up list (office_clean_up.h). The pictures go into the bundle file
// "imgtest" of the output directory PATHRESULT, and every file the conversion
// left in PATHTMP is deleted. The suite's private copy of the document and its
// profile never enter PATHTMP (office/office_conversion.h), since every file
// found there is bundled.
#pragma once

#include "creator/reader/document_reader.h"
#include "office/office_conversion.h"
#include "storage/test_package.h"

#include <string>
#include <string_view>
#include <vector>

namespace zolvaro {

// The directories a conversion works with; both end with the separator.
struct ConversionDirectories {
    std::string PATHTMP;    // the suite's output; emptied of what the conversion made
    std::string PATHRESULT; // receives the bundle file imageBundleFileName
};

// Whether the pictures of a converted document reached the bundle file.
enum class PictureBundle { Written, Lost };

// What a conversion gives the build.
struct ConvertedDocument {
    std::string CTHEME;                // the cleaned body; empty after a failure
    std::string message;               // the failure as the user is told it; empty on success
    std::vector<std::string> pictures; // the files bundled, in bundle order
    // Lost when the bundle file could not be written: the text is still
    // given, no bundle file is left and the message says so.
    PictureBundle pictureBundle = PictureBundle::Written;
};

// Converts `CFILETEST` with LibreOffice standing in for OpenOffice.org. A
// conversion that fails (suite missing, document not loaded, time overrun)
// gives its message with the document's path and no text; the bundle file is
// then not written. When the bundle file cannot be written the text is still
// given, with the pictures lost and the message "Не удалось записать рисунки
// теста" and the bundle's path.
ConvertedDocument OOHTML(std::string_view CFILETEST, const ConversionDirectories& directories,
                         const LibreOfficeSettings& settings = {},
                         const ConversionProgress& progress = {});

// Converts with Microsoft Word, which this system cannot reach: the message
// "Не могу подключить MS Office" and no text.
ConvertedDocument WORDHTML(std::string_view CFILETEST, const ConversionDirectories& directories);

// What the creator's own reader made of a document, and how it ended.
struct OwnConversion {
    ReadingOutcome outcome = ReadingOutcome::Refused;
    ConvertedDocument document;
};

// Reads the .docx or .odt `CFILETEST` with the creator's own reader
// (document_reader.h), writes its HTML as "tw.html" and its pictures into
// PATHTMP and collects them as openOfficeHtmlCollected collects the suite's
// output: the same cleaned text and bundle. Declined and Refused give no text
// and the reader's reason, CR LF and the document's path as the message; so
// does a file that cannot be read or is larger than a document may be
// (256 MiB). Precondition: documentFormatOfName(CFILETEST) is not Other.
OwnConversion readWithOwnReader(std::string_view CFILETEST,
                                const ConversionDirectories& directories);

// What follows a successful LibreOffice conversion: reads PATHTMP "tw.html",
// cleans its body, bundles every other file of PATHTMP (not its
// sub-directories; names beginning with "tw.html" excluded) in listing order
// and deletes them all, "tw.html" included. A "tw.html" that cannot be read
// gives no text and the message "Не удалось прочитать преобразованный
// документ" and its path; the files are deleted all the same, and nothing is
// bundled. The same holds for wordHtmlCollected.
ConvertedDocument openOfficeHtmlCollected(const ConversionDirectories& directories);

// What follows a Word conversion: reads PATHTMP "tw.html", cleans its body
// with Word's list, bundles those files of PATHTMP "tw.files" whose names
// the cleaned text contains, and deletes every file of that folder and
// "tw.html". The emptied folder is removed by packaging.
ConvertedDocument wordHtmlCollected(const ConversionDirectories& directories);

} // namespace zolvaro
