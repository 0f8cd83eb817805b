// The build: from the author's document and optional protocol template to a
// test executable, stage by stage, stopping at the first fault.
//
// Checks of the chosen files, the conversion (document_conversion.h), the
// bracket normalisation and question numbering (bracket_tags.h,
// question_numbering.h), validation (markup/test_validation.h), the protocol
// template (protocol/core/protocol_template.h), the author's confirmation, the
// settings (creator/core/create_settings.h) and the packaging
// (executable_packaging.h). Every stage that finds a fault shows one message
// through the front end and ends the build. RUNGENER (the creator window's
// "Создать") and the command-line builder run this same function.
#pragma once

#include "creator/build/build_front_end.h"
#include "creator/build/document_conversion.h"
#include "creator/build/executable_packaging.h"
#include "markup/creator_settings_file.h"
#include "markup/settings_fields.h"
#include "office/office_conversion.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace zolvaro {

// Whether the bracket normalisation leaves its copy "ccccc.htm" in the
// current directory (the creator does; the command-line builder does not
// litter the directory it is called from).
enum class BracketTagsCopy { Written, NotWritten };

// The conversion a build uses: the suite, the document, the directories and
// the progress callback. The office suites by default; tests and benchmarks
// put a stand-in here.
using DocumentConverter = std::function<ConvertedDocument(
    OfficeSuite suite, const std::string& CFILETEST, const ConversionDirectories& directories,
    const ConversionProgress& progress)>;

// The conversion a build makes of its document, by `reading`:
// - OwnReaderFirst: a .docx or .odt is read by the creator's own reader
//   (readWithOwnReader); what it declines goes to the chosen suite when that
//   is there (Word registered, LibreOffice found), and otherwise fails with
//   the reader's reason ("Вопрос 4: формула; для неё нужен LibreOffice"). A
//   document it refuses as broken or hostile is never handed on. Every other
//   document goes to the suite, WORDHTML or OOHTML with `office`.
// - OfficeSuiteOnly: every document goes to the suite.
// - OwnReaderOnly: as OwnReaderFirst, but nothing goes to a suite: a
//   declined document, a .doc or an .rtf fails with its reason.
DocumentConverter officeConverter(const LibreOfficeSettings& office = {},
                                  DocumentReading reading = DocumentReading::OwnReaderFirst);

// The twelve options where no choice was saved (the creator's first start,
// zolvaro-build without the option): every field 1, except that "Обработка с
// помощью" (Ole) is 2, OpenOffice.org, unless Microsoft Word is registered
// with the system (isMicrosoftWordRegistered): a first build then works.
SettingsFields defaultCreatorOptions();

struct BuildRequest {
    std::string CFILETEST; // as typed: trimmed by the build
    std::string CFILEPROT; // may be empty: no protocol
    SettingsFields AINI;   // the twelve options; Ole chooses the suite
    std::string masterExecutable;
    ConversionDirectories directories;
    // Where "zolvaro.cfg" is written after the confirmation; none: not written.
    std::optional<std::filesystem::path> settingsFolder;
    BracketTagsCopy bracketTagsCopy = BracketTagsCopy::Written;
    // Remembered in the settings file with the options; the conversion itself
    // is `convert`'s (officeConverter).
    DocumentReading reading = DocumentReading::OwnReaderFirst;
    DocumentConverter convert = officeConverter();
};

// The stage at which a build ended.
enum class BuildStage {
    NoTestFile,      // "Не был выбран файл теста."
    TestFileMissing, // "Отсутствует файл теста"
    ProtocolMissing, // "Отсутствует файл протокола"
    NotADocument, // "Файл теста - не документ, который может прочитать офисный пакет"
    ConversionFailed, // the conversion's message
    PicturesLost,     // the conversion's message: the bundle file could not be written
    TestFaulty,       // the validation report
    ProtocolFaulty,   // the template's failure text
    Cancelled,        // the author did not confirm
    Abandoned,        // the author gave the build up (closed the window); nothing shown
    PackagingFailed,  // too large, or the master could not be copied
    ResourceFailed,   // a resource could not be stored; no executable is left
    Built,
};

// What a build leaves behind.
struct BuildResult {
    BuildStage stage = BuildStage::NoTestFile;
    std::string CFILETEST;
    std::string CFILEPROT;
    std::string CTHEME;    // the test text as far as it got (with the settings line once built)
    std::string CTIT;      // the header the validation found
    std::string CFORMPROT; // the template, or "NOTPROT"
    std::string CINITEST;
    std::string executablePath;

    bool succeeded() const { return stage == BuildStage::Built; }
};

// The confirmation text for the header `CTIT` and the template path.
std::string buildConfirmationText(const std::string& CTIT, const std::string& CFILEPROT);

// Runs the build. A build the front end reports given up (cancelRequested)
// ends Abandoned at its next look, with nothing more shown or written by the
// pipeline; what it made so far is the caller's to remove (the bundle file of
// PATHRESULT). Never throws for faults of the input; every fault is shown
// through `frontEnd` and reported in the result.
BuildResult runBuild(const BuildRequest& request, BuildFrontEnd& frontEnd);

} // namespace zolvaro
