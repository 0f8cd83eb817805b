// The office suites that turn a test document into HTML.
//
// LibreOffice stands in for OpenOffice.org: it is started headless for each
// conversion with a profile directory of its own, or kept running for a whole
// creator session (warm_office_suite.h), and converts a copy of the
// document, named "tw" with the document's extension, into "tw.html" in the
// given output directory, its pictures beside it. Both the profile and the
// copy live in a private directory outside the output directory (the caller
// bundles every file it finds there as a picture) and are removed afterwards;
// the suite's own temporary files ($TMPDIR; %TMP% and %TEMP% on Windows) go
// there as well. On Windows the suite starts without a console window.
// Microsoft Word cannot be reached on this system; its entry says so.
//
// What the suite writes is handed back as it wrote it (UTF-8, LF, lower-case
// names); turning it into the program's form is the creator's business.
// Plain C++ over POSIX or Win32; no Qt. Paths are Windows-1251 texts.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace zolvaro {

class WarmOfficeSuite;

// The office suite of the creator setting "Обработка с помощью".
enum class OfficeSuite {
    MicrosoftWord,
    OpenOffice, // served by LibreOffice
};

enum class OfficeConversionStatus {
    Converted,            // "tw.html" is in the output directory
    SuiteUnavailable,     // the suite could not be started (or has no place to work in)
    DocumentUnreadable,   // the document could not be read to be handed over
    DocumentNotConverted, // the suite ran but wrote no HTML file: it could not load the document
    TimedOut,             // the suite overran its time and was stopped
    Cancelled,            // the caller asked the conversion to end; the suite was stopped
};

struct OfficeConversionResult {
    OfficeConversionStatus status = OfficeConversionStatus::SuiteUnavailable;
    OfficeSuite suite = OfficeSuite::OpenOffice;
    std::string documentPath; // the document, as the caller named it
    std::string htmlPath;     // the output directory's "tw.html" when converted, else empty
    std::string suiteOutput;  // what the suite printed, for a closer look after a failure
    std::chrono::milliseconds timeout{0}; // the time it was given
};

// How LibreOffice is started.
struct LibreOfficeSettings {
    // The program: a path, or a name looked up on $PATH. When empty, the
    // environment variable ZOLVARO_SOFFICE names it, and without that it is
    // "soffice" on $PATH (on Windows: soffice.exe where the registry's App
    // Paths, %ProgramFiles% or %ProgramFiles(x86)% have it, else on %PATH%).
    std::string program;
    std::chrono::milliseconds timeout{120000};
    std::chrono::milliseconds progressInterval{1000};
    // Asked while the suite runs (between two looks at it); true stops the
    // suite with whatever it started, and the conversion ends Cancelled. None:
    // the conversion runs until it ends or its time is up.
    std::function<bool()> cancelRequested;
    // The suite kept running to convert through (warm_office_suite.h); none:
    // the suite is started for each conversion.
    std::shared_ptr<WarmOfficeSuite> warmSuite;
};

// Called once as soon as the suite runs and then every progress interval
// until it ends, with the time since it started. It runs on the calling
// thread between two looks at the suite, so a window may handle its events
// there; the conversion waits for it to return.
using ConversionProgress = std::function<void(std::chrono::milliseconds elapsed)>;

// Converts `documentPath` to HTML with LibreOffice (through settings.warmSuite
// when there is one, which converts the same way):
//   soffice -env:UserInstallation=file:///<private profile> --headless
//           --convert-to "html:HTML (StarWriter):NoLineLimit"
//           --outdir <outputDirectory> <private copy>/tw.<extension>
// A "tw.html" already in `outputDirectory` is removed first, so that only a
// file written by this conversion counts (the suite exits with 0 even when it
// could not load the document). After any failure the files the suite left in
// `outputDirectory` are removed again; other files there are never touched.
// The private directory is gone when the call returns, whatever happened.
OfficeConversionResult convertWithLibreOffice(std::string_view documentPath,
                                              std::string_view outputDirectory,
                                              const LibreOfficeSettings& settings = {},
                                              const ConversionProgress& progress = {});

// Whether LibreOffice's program is found where convertWithLibreOffice (and a
// warm suite) looks for it. Starts nothing.
bool isLibreOfficeInstalled(const LibreOfficeSettings& settings = {});

// Whether Microsoft Word is registered with the system, so that a teacher can
// be taken to want it: on Windows, the class "Word.Application" has a CLSID
// under HKEY_CLASSES_ROOT; on POSIX never. Touches nothing.
bool isMicrosoftWordRegistered();

// Word is not available on this system: always SuiteUnavailable for
// OfficeSuite::MicrosoftWord; nothing is started and no file is touched.
OfficeConversionResult convertWithWord(std::string_view documentPath,
                                       std::string_view outputDirectory);

// The conversion with the chosen suite: convertWithWord or
// convertWithLibreOffice (with `settings` and `progress`).
OfficeConversionResult convertWithOfficeSuite(OfficeSuite suite, std::string_view documentPath,
                                              std::string_view outputDirectory,
                                              const LibreOfficeSettings& settings = {},
                                              const ConversionProgress& progress = {});

// The message the creator shows for a failed conversion, in Windows-1251
// ("Не могу подключить OpenOffice.org", or a sentence about the document
// followed by CR LF and its path); empty for a conversion that succeeded or
// was cancelled (the one who cancelled it needs no telling).
std::string officeConversionMessage(const OfficeConversionResult& result);

} // namespace zolvaro
