// The conversion stage: the suite's run, then the reading, cleaning,
// bundling and deleting of what it wrote.
#include "creator/build/document_conversion.h"

#include "creator/core/office_clean_up.h"
#include "creator/core/openoffice_form.h"
#include "markup/file_system_path.h"
#include "markup/text.h"
#include "markup/windows1251.h"
#include "storage/file.h"
#include "storage/file_replacement.h"
#include "storage/image_bundle.h"
#include "system/process_environment.h"

#include <algorithm>
#include <cassert>
#include <filesystem>

namespace zolvaro {

namespace fs = std::filesystem;

namespace {

// The page's name is shared by both collectors and by readWithOwnReader, which writes its own page
// under it so that openOfficeHtmlCollected can pick it up.
constexpr std::string_view htmlFileName = "tw.html";

// The plain files directly inside `directory`, sorted by name (the order in
// which the listing is taken into the bundle must not depend on the file
// system), without the lock file of a scratch directory
// (createPrivateTemporaryDirectory), which is no picture of the document.
std::vector<fs::path> plainFilesIn(const fs::path& directory) {
    std::vector<fs::path> files;
    std::error_code error;
    // The error_code forms keep a missing or unreadable directory from throwing: the loop then
    // does not run and the list is empty. An error while advancing ends the loop with the files
    // found so far.
    for (fs::directory_iterator entry(directory, error), end; !error && entry != end;
         entry.increment(error)) {
        // Kept apart from `error`, so an entry whose kind cannot be determined is skipped without
        // ending the listing. The symlink test is needed because is_regular_file follows links.
        std::error_code kindError;
        if (entry->is_regular_file(kindError) && !entry->is_symlink(kindError) &&
            entry->path().filename() != privateDirectoryLockName)
            files.push_back(entry->path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

void removeFiles(const std::vector<fs::path>& files) {
    for (const fs::path& file : files) {
        // A file that is already gone or cannot be deleted does not stop the rest, so callers may
        // pass names twice or names that were never created.
        std::error_code ignored;
        fs::remove(file, ignored);
    }
}

// Writes the bundle from `pictures` (Windows-1251 paths) and records them. A
// bundle that could not be written is removed, and the pictures are lost.
void bundlePictures(ConvertedDocument& document, const ConversionDirectories& directories,
                    std::vector<std::string> pictures) {
    // Joined as plain text, so PATHRESULT must end with its separator.
    const std::string bundle = directories.PATHRESULT + std::string(imageBundleFileName);
    if (!MERGEFILE(bundle, pictures, MemberCoding::Stored)) {
        removeFileQuietly(bundle);
        document.pictureBundle = PictureBundle::Lost;
        document.message = "Не удалось записать рисунки теста"_cp1251 + "\r\n" + bundle;
    }
    // Also reached after a failed write: pictureBundle, not this list, tells whether the bundle
    // exists.
    document.pictures = std::move(pictures);
}

// Leaves CTHEME empty, which documentConverted tests before it looks at pictureBundle; that field
// keeps its default Written here.
ConvertedDocument failedConversion(std::string message) {
    ConvertedDocument document;
    document.message = std::move(message);
    return document;
}

// The suite's page that could not be read, with every file the conversion
// left (`left`, the page among them) deleted.
ConvertedDocument unreadablePage(const fs::path& page, const std::vector<fs::path>& left) {
    removeFiles(left);
    return failedConversion("Не удалось прочитать преобразованный документ"_cp1251 + "\r\n" +
                            fromFileSystemPath(page));
}

} // namespace

ConvertedDocument openOfficeHtmlCollected(const ConversionDirectories& directories) {
    const fs::path work = toFileSystemPath(directories.PATHTMP);
    // This one listing decides both what is bundled and what is deleted; a file that appears later
    // is left alone.
    std::vector<fs::path> listed = plainFilesIn(work);
    const std::optional<std::string> html = readFileContent(work / htmlFileName);
    if (!html)
        return unreadablePage(work / htmlFileName, listed);
    ConvertedDocument document;
    document.CTHEME = cleanedOpenOfficeHtml(bodyOfOpenOfficeHtml(openOfficeFormOf(*html)));
    std::vector<std::string> pictures;
    for (const fs::path& file : listed) {
        const std::string name = fromFileSystemPath(file.filename());
        // The page stays out of the bundle but remains in `listed`, so it is still deleted.
        if (!PREFIXEQUAL(name, htmlFileName))
            pictures.push_back(fromFileSystemPath(file));
    }
    // Must come before removeFiles, since the pictures are passed as paths and not as contents.
    // The files are deleted even when the bundle was lost.
    bundlePictures(document, directories, std::move(pictures));
    // Usually a repeat of a listed entry; it matters when the listing broke off before reaching
    // the page.
    listed.push_back(work / htmlFileName);
    removeFiles(listed);
    return document;
}

ConvertedDocument wordHtmlCollected(const ConversionDirectories& directories) {
    const fs::path work = toFileSystemPath(directories.PATHTMP);
    // Word's pictures lie in a folder beside the page, so this listing never holds the page
    // itself, which is deleted separately. Without that folder the list is simply empty.
    const std::vector<fs::path> listed = plainFilesIn(work / "tw.files");
    const std::optional<std::string> html = readFileContent(work / htmlFileName);
    if (!html) {
        std::vector<fs::path> left = listed;
        left.push_back(work / htmlFileName);
        return unreadablePage(work / htmlFileName, left);
    }
    ConvertedDocument document;
    document.CTHEME = cleanedWordHtml(bodyOfWordHtml(*html));
    std::vector<std::string> pictures;
    for (const fs::path& file : listed) {
        const std::string name = TRIMTEXT(fromFileSystemPath(file.filename()));
        // The search runs on the cleaned text, so a picture whose mention was cleaned away is not
        // bundled, though it is deleted below. FINDFIRST gives 0 when the name does not occur.
        if (!name.empty() && FINDFIRST(name, document.CTHEME) != 0)
            pictures.push_back(fromFileSystemPath(file));
    }
    bundlePictures(document, directories, std::move(pictures));
    removeFiles(listed);
    removeFiles({work / htmlFileName});
    return document;
}

OwnConversion readWithOwnReader(std::string_view CFILETEST,
                                const ConversionDirectories& directories) {
    assert(documentFormatOfName(CFILETEST) != DocumentFormat::Other);
    // 256 × 1,048,576 = 268,435,456 bytes; a file of exactly this size is still accepted. The size
    // is checked before the whole file is read into memory.
    constexpr std::uintmax_t largestDocument = 256u << 20;
    // The outcome starts as Refused, so the early returns below make officeConverter report the
    // failure instead of trying a suite.
    OwnConversion conversion;
    const std::string lineBreak = "\r\n";
    const fs::path path = toFileSystemPath(CFILETEST);
    std::error_code error;
    const std::uintmax_t size = fs::file_size(path, error);
    if (error || size > largestDocument) {
        conversion.document.message = (error ? "Не удалось прочитать документ"_cp1251
                                             : "Файл документа слишком велик"_cp1251) +
                                      lineBreak + std::string(CFILETEST);
        return conversion;
    }
    const std::optional<std::string> bytes = readFileContent(path);
    if (!bytes) {
        conversion.document.message =
            "Не удалось прочитать документ"_cp1251 + lineBreak + std::string(CFILETEST);
        return conversion;
    }
    ReadDocument read = readDocument(*bytes, documentFormatOfName(CFILETEST));
    // Declined is the one outcome that lets officeConverter go on to a suite.
    conversion.outcome = read.outcome;
    if (read.outcome != ReadingOutcome::Read) {
        conversion.document.message = read.reason + lineBreak + std::string(CFILETEST);
        return conversion;
    }
    const fs::path work = toFileSystemPath(directories.PATHTMP);
    bool written = writeFileContent(work / htmlFileName, read.html);
    // The write stands before `&&`, so every picture is attempted even after a failure, while one
    // failure keeps `written` false.
    for (const DocumentPicture& picture : read.pictures)
        written = writeFileContent(work / picture.fileName, picture.bytes) && written;
    if (!written) {
        // Names every file attempted, including those whose write failed, so no partial output
        // stays in PATHTMP to be bundled by a later listing.
        std::vector<fs::path> made{work / htmlFileName};
        for (const DocumentPicture& picture : read.pictures)
            made.push_back(work / picture.fileName);
        removeFiles(made);
        conversion.outcome = ReadingOutcome::Refused;
        conversion.document.message =
            "Не удалось записать во временную папку"_cp1251 + lineBreak + directories.PATHTMP;
        return conversion;
    }
    // The outcome stays Read whatever happens here; a lost bundle or unreadable page shows only in
    // the document's own fields.
    conversion.document = openOfficeHtmlCollected(directories);
    return conversion;
}

ConvertedDocument OOHTML(std::string_view CFILETEST, const ConversionDirectories& directories,
                         const LibreOfficeSettings& settings, const ConversionProgress& progress) {
    const OfficeConversionResult result =
        convertWithLibreOffice(CFILETEST, directories.PATHTMP, settings, progress);
    if (result.status != OfficeConversionStatus::Converted)
        return failedConversion(officeConversionMessage(result));
    return openOfficeHtmlCollected(directories);
}

ConvertedDocument WORDHTML(std::string_view CFILETEST, const ConversionDirectories& directories) {
    // No progress callback is passed on, so the front end's conversionRunning is not called during
    // a Word conversion.
    const OfficeConversionResult result = convertWithWord(CFILETEST, directories.PATHTMP);
    if (result.status != OfficeConversionStatus::Converted)
        return failedConversion(officeConversionMessage(result));
    return wordHtmlCollected(directories);
}

} // namespace zolvaro
