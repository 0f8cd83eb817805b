// The stages of a build in their order; each returns whether the build goes on.
#include "creator/build/build_pipeline.h"

#include "creator/core/bracket_tags.h"
#include "creator/core/create_settings.h"
#include "creator/core/question_numbering.h"
#include "markup/file_system_path.h"
#include "markup/initest.h"
#include "markup/test_validation.h"
#include "markup/text.h"
#include "markup/windows1251.h"
#include "protocol/core/protocol_template.h"
#include "system/process_environment.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace zolvaro {

namespace {

const std::string lineBreak = "\r\n";

bool fileExists(const std::string& path) {
    std::error_code ignored;
    return std::filesystem::exists(toFileSystemPath(path), ignored);
}

// Stops the build at `stage` with a fault message.
bool stopped(BuildResult& result, BuildStage stage, BuildFrontEnd& frontEnd,
             const std::string& message) {
    result.stage = stage;
    if (!message.empty())
        frontEnd.showMessage(message, MessageKind::Fault);
    return false;
}

// Whether the file at `path` can be a document an office suite reads: an
// OLE compound file (.doc), a zip package (.docx, .odt), RTF, or text (HTML,
// flat XML, plain text saved as .doc), the last known by the absence of the
// control bytes no text holds in its first four kilobytes. A file that
// cannot be read counts as a document: the conversion reports it.
bool mayBeOfficeDocument(const std::string& path) {
    std::ifstream file(toFileSystemPath(path), std::ios::binary);
    if (!file)
        return true;
    std::string head(4096, '\0');
    file.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(file.gcount()));
    constexpr std::string_view signatures[] = {{"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8},
                                               {"PK\x03\x04", 4},
                                               {"{\\rtf", 5},
                                               {"\xFF\xFE", 2},
                                               {"\xFE\xFF", 2}};
    for (const std::string_view signature : signatures) {
        if (head.starts_with(signature))
            return true;
    }
    return std::none_of(head.begin(), head.end(), [](char byte) {
        const auto code = static_cast<unsigned char>(byte);
        return code < 0x20 && code != '\t' && code != '\n' && code != '\v' && code != '\f' &&
               code != '\r' && code != 0x1A && code != 0x1B;
    });
}

// Finding the chosen files: a test file was chosen (else NoTestFile) and
// exists (TestFileMissing), the protocol template, when one was chosen,
// exists (ProtocolMissing), and the test file may be a document
// (NotADocument).
bool chosenFilesFound(const BuildRequest& request, BuildResult& result, BuildFrontEnd& frontEnd) {
    result.CFILETEST = TRIMTEXT(request.CFILETEST);
    result.CFILEPROT = TRIMTEXT(request.CFILEPROT);
    if (result.CFILETEST.empty())
        return stopped(result, BuildStage::NoTestFile, frontEnd,
                       "Не был выбран файл теста."_cp1251);
    if (!fileExists(result.CFILETEST))
        return stopped(result, BuildStage::TestFileMissing, frontEnd,
                       "Отсутствует файл теста"_cp1251 + lineBreak + result.CFILETEST);
    if (!result.CFILEPROT.empty() && !fileExists(result.CFILEPROT))
        return stopped(result, BuildStage::ProtocolMissing, frontEnd,
                       "Отсутствует файл протокола"_cp1251 + lineBreak + result.CFILEPROT);
    // Random bytes would reach the suite as plain text and fail the header
    // check, which would send the author looking for a fault in a header.
    if (!mayBeOfficeDocument(result.CFILETEST))
        return stopped(result, BuildStage::NotADocument, frontEnd,
                       "Файл теста - не документ, который может прочитать офисный пакет"_cp1251 +
                           lineBreak + result.CFILETEST);
    return true;
}

// Converting the document to the test text (ConversionFailed, PicturesLost;
// Abandoned when the window closed meanwhile), then normalising its bracket
// tags and numbering its questions.
bool documentConverted(const BuildRequest& request, BuildResult& result, BuildFrontEnd& frontEnd) {
    frontEnd.showProgress("*** Идет обработка ***"_cp1251);
    const OfficeSuite suite =
        request.AINI.Ole == 2 ? OfficeSuite::OpenOffice : OfficeSuite::MicrosoftWord;
    const ConvertedDocument converted = request.convert(
        suite, result.CFILETEST, request.directories,
        [&frontEnd](std::chrono::milliseconds elapsed) { frontEnd.conversionRunning(elapsed); });
    if (frontEnd.cancelRequested())
        return stopped(result, BuildStage::Abandoned, frontEnd, "");
    if (converted.CTHEME.empty())
        return stopped(result, BuildStage::ConversionFailed, frontEnd, converted.message);
    if (converted.pictureBundle == PictureBundle::Lost)
        return stopped(result, BuildStage::PicturesLost, frontEnd, converted.message);
    result.CTHEME = request.bracketTagsCopy == BracketTagsCopy::Written
                        ? CLEAROOTAG(converted.CTHEME)
                        : normalisedBracketTags(converted.CTHEME);
    QUETAGCREATE(result.CTHEME);
    return true;
}

// Checking the test (TestFaulty) and preparing the protocol template
// (ProtocolFaulty).
bool testAndTemplateSound(BuildResult& result, BuildFrontEnd& frontEnd) {
    const std::string report = CONTRTEST(result.CTHEME);
    result.CTIT = CTIT;
    if (!report.empty())
        return stopped(result, BuildStage::TestFaulty, frontEnd,
                       result.CFILETEST + lineBreak + report);
    if (result.CFILEPROT.empty()) {
        result.CFORMPROT = std::string(noProtocolTemplate);
        return true;
    }
    PreparedTemplate prepared = CREATEFORMPROT(result.CFILEPROT);
    if (!prepared.succeeded())
        return stopped(result, BuildStage::ProtocolFaulty, frontEnd,
                       "Протокол"_cp1251 + lineBreak + prepared.error);
    result.CFORMPROT = std::move(prepared.text);
    return true;
}

// Packing, after the confirmation: the settings written, the settings line
// put before the test text, and the executable made (Built, ResourceFailed,
// PackagingFailed).
void packed(const BuildRequest& request, BuildResult& result, BuildFrontEnd& frontEnd) {
    result.CINITEST = request.settingsFolder
                          ? CREATEINI(request.AINI, {result.CFILETEST, result.CFILEPROT},
                                      *request.settingsFolder, request.reading)
                          : initestString(request.AINI);
    result.CTHEME = settingsLine(result.CINITEST) + result.CTHEME;
    const PackagingPlaces places{request.masterExecutable, result.CFILETEST,
                                 request.directories.PATHRESULT, request.directories.PATHTMP};
    const PackagingResult packaging = CREATEEXE(places, result.CTHEME, result.CFORMPROT, frontEnd);
    result.executablePath = packaging.executablePath;
    switch (packaging.outcome) {
    case PackagingOutcome::Packed:
        result.stage = BuildStage::Built;
        break;
    case PackagingOutcome::ResourceFailed:
        result.stage = BuildStage::ResourceFailed;
        break;
    case PackagingOutcome::TooLarge:
    case PackagingOutcome::CopyFailed:
        result.stage = BuildStage::PackagingFailed;
        break;
    }
}

} // namespace

SettingsFields defaultCreatorOptions() {
    SettingsFields options;
    options.Ole = isMicrosoftWordRegistered() ? 1 : 2;
    return options;
}

DocumentConverter officeConverter(const LibreOfficeSettings& office, DocumentReading reading) {
    return [office, reading](OfficeSuite suite, const std::string& CFILETEST,
                             const ConversionDirectories& directories,
                             const ConversionProgress& progress) {
        const bool readable = documentFormatOfName(CFILETEST) != DocumentFormat::Other;
        if (reading != DocumentReading::OfficeSuiteOnly && readable) {
            OwnConversion own = readWithOwnReader(CFILETEST, directories);
            const bool suiteThere = suite == OfficeSuite::MicrosoftWord
                                        ? isMicrosoftWordRegistered()
                                        : isLibreOfficeInstalled(office);
            if (own.outcome != ReadingOutcome::Declined ||
                reading == DocumentReading::OwnReaderOnly || !suiteThere)
                return std::move(own.document);
        } else if (reading == DocumentReading::OwnReaderOnly) {
            ConvertedDocument document;
            document.message =
                "Документы этого вида читает только LibreOffice"_cp1251 + lineBreak + CFILETEST;
            return document;
        }
        return suite == OfficeSuite::MicrosoftWord
                   ? WORDHTML(CFILETEST, directories)
                   : OOHTML(CFILETEST, directories, office, progress);
    };
}

std::string buildConfirmationText(const std::string& CTIT, const std::string& CFILEPROT) {
    const auto field = [&CTIT](int n) { return TOKENNTH(CTIT, ":", n); };
    std::string text(1, '"');
    text.append(field(1)).append(1, '"').append(lineBreak);
    text.append("Вопросов - "_cp1251).append(field(2)).append("  ");
    text.append("Выбрано - "_cp1251).append(field(4)).append("  ");
    text.append("Время - "_cp1251).append(field(3)).append("min").append(lineBreak);
    text.append("Протокол - "_cp1251).append(CFILEPROT.empty() ? "отсутствует"_cp1251 : CFILEPROT);
    return text;
}

BuildResult runBuild(const BuildRequest& request, BuildFrontEnd& frontEnd) {
    BuildResult result;
    if (isUnsupportedSystem())
        frontEnd.showMessage("Требуется Windows 2000 и выше!"_cp1251, MessageKind::Warning);
    if (!chosenFilesFound(request, result, frontEnd) ||
        !documentConverted(request, result, frontEnd) || !testAndTemplateSound(result, frontEnd))
        return result;
    frontEnd.showProgress("");
    if (frontEnd.cancelRequested()) {
        result.stage = BuildStage::Abandoned;
        return result;
    }
    const bool confirmed = frontEnd.confirm(buildConfirmationText(result.CTIT, result.CFILEPROT));
    if (frontEnd.cancelRequested()) {
        result.stage = BuildStage::Abandoned;
        return result;
    }
    if (!confirmed) {
        result.stage = BuildStage::Cancelled;
        return result;
    }
    packed(request, result, frontEnd);
    return result;
}

} // namespace zolvaro
