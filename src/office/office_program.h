// Where each system keeps LibreOffice and how the suite is told where its
// temporary files go (the forms are in office_program_posix.cpp and
// office_program_windows.cpp, which also give each system's
// isMicrosoftWordRegistered, office_conversion.h), and the frame around a
// conversion that the one-shot and the warm suite share (office_conversion.cpp).
// Used inside the office library only.
#pragma once

#include "office/office_conversion.h"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zolvaro::detail {

// The program to start, found as findExecutableProgram finds it; empty when
// there is none. The setting comes first and then ZOLVARO_SOFFICE (either,
// when given, is the only place looked at). Without them: on POSIX "soffice"
// on $PATH; on Windows the registry's App Paths entry for soffice.exe (the
// machine's, then the user's), then "LibreOffice\program\soffice.exe" in
// %ProgramFiles% and %ProgramFiles(x86)%, then "soffice.exe" on %PATH%.
std::filesystem::path libreOfficeProgram(const LibreOfficeSettings& settings);

// The environment changes ("NAME=value", file-system encoding) that send the
// suite's own temporary files into `directory`.
std::vector<std::string> suiteTemporaryEnvironment(const std::filesystem::path& directory);

// The text of a path in the file system's encoding, as child_process.h takes it.
inline std::string fileSystemText(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

// "file://" and the absolute path (in UTF-8, with "/" separators) with every
// byte but the unreserved ones and "/" percent-encoded. A path with a drive
// ("C:/dir") gets a "/" before it and keeps the drive's ":"; a network path
// ("//server/share") takes the place of the URL's "//".
std::string fileUrl(const std::filesystem::path& absolutePath);

// A directory of this process's own (createPrivateTemporaryDirectory of
// process_environment.h) in the user's temporary directory, removed with
// everything in it when the object dies. Empty when none could be made.
class PrivateWorkDirectory {
public:
    PrivateWorkDirectory();
    PrivateWorkDirectory(const PrivateWorkDirectory&) = delete;
    PrivateWorkDirectory& operator=(const PrivateWorkDirectory&) = delete;
    // The directory's lock is given back first: it keeps its file from being
    // deleted on Windows, and its descriptor would outlive the directory.
    ~PrivateWorkDirectory();

    const std::filesystem::path& path() const { return path_; }

private:
    std::string made_;
    std::filesystem::path path_;
};

// How one run of the suite on a document ended.
enum class SuiteRunEnding {
    NotStarted, // the suite could not be started or reached
    Ended,      // it did what it could; the HTML file tells whether it converted
    TimedOut,   // it overran its time and was stopped
    Cancelled,  // the caller asked the conversion to end; the suite was stopped
};

// Converts the private copy `copy` (inside the private directory `work`) into
// "tw.html" of the absolute directory `output`, the pictures beside it.
using SuiteRunner = std::function<SuiteRunEnding(const std::filesystem::path& work,
                                                 const std::filesystem::path& copy,
                                                 const std::filesystem::path& output)>;

// convertWithLibreOffice's frame around `run`: the private directory and the
// copy of the document, the removal of an old "tw.html", the judgement by the
// HTML file and the removal of what a failed run left (office_conversion.h).
OfficeConversionResult convertPrivateCopy(std::string_view documentPath,
                                          std::string_view outputDirectory,
                                          const LibreOfficeSettings& settings,
                                          const SuiteRunner& run);

// The suite `program` started for one conversion and waited for, as
// convertWithLibreOffice runs it; `settings` and `progress` must outlive it.
SuiteRunner oneShotRunner(const std::filesystem::path& program, const LibreOfficeSettings& settings,
                          const ConversionProgress& progress);

} // namespace zolvaro::detail
