// LibreOffice headless conversion and the Word stand-in; see office_conversion.h.
#include "office/office_conversion.h"

#include "markup/file_system_path.h"
#include "markup/windows1251.h"
#include "office/child_process.h"
#include "office/office_program.h"
#include "office/warm_office_suite.h"
#include "system/process_environment.h"

#include <cassert>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <vector>

namespace zolvaro {

namespace {

namespace fs = std::filesystem;
using detail::fileSystemText;

// Converts a document to HTML by giving an office suite a private copy and judging the outcome by
// whether the HTML file appears. convertWithOfficeSuite picks the suite; the LibreOffice path goes
// to the warm suite if there is one, else to convertPrivateCopy. That function makes the work
// directory and the copy, then has runSuite call a SuiteRunner, which hides how the suite is run;
// the one-shot runner starts a child process each time. Outcomes travel as a status in the result,
// which officeConversionMessage words for the user.
const char* const convertFilter = "html:HTML (StarWriter):NoLineLimit";
// The suite names its output after the input file's stem, so this has to match the "tw" that
// copyName gives; changing one alone would make a good conversion look failed.
const char* const htmlName = "tw.html";

} // namespace

namespace detail {

PrivateWorkDirectory::PrivateWorkDirectory() : made_(createPrivateTemporaryDirectory()) {
    // When no directory could be made, path_ stays empty, and convertPrivateCopy tests exactly
    // that before it goes on.
    if (!made_.empty())
        path_ = toFileSystemPath(made_);
}

PrivateWorkDirectory::~PrivateWorkDirectory() {
    if (made_.empty())
        return;
    removePrivateTemporaryDirectory(made_);
    // Taking an error code keeps a failed removal from throwing out of the destructor.
    std::error_code error;
    fs::remove_all(path_, error);
}

std::string fileUrl(const fs::path& absolutePath) {
    assert(absolutePath.is_absolute());
    static const char hex[] = "0123456789ABCDEF";
    const std::u8string generic = absolutePath.generic_u8string();
    // A network path can have a root name too, so the leading "//" is ruled out; otherwise it
    // would get the three slashes meant for a drive letter.
    const bool withDrive = absolutePath.has_root_name() && !generic.starts_with(u8"//");
    std::string url = generic.starts_with(u8"//") ? "file:" : withDrive ? "file:///" : "file://";
    for (std::size_t at = 0; at < generic.size(); ++at) {
        const auto value = static_cast<unsigned char>(generic[at]);
        const bool plain = (value >= 'A' && value <= 'Z') || (value >= 'a' && value <= 'z') ||
                           (value >= '0' && value <= '9') || value == '-' || value == '.' ||
                           value == '_' || value == '~' || value == '/' ||
                           (withDrive && at == 1 && value == ':');
        if (plain) {
            url += static_cast<char>(value);
        } else {
            url += '%';
            // High half first, then low half: a space, 0x20, gives hex[2] and hex[0], so "%20".
            url += hex[value >> 4];
            url += hex[value & 15];
        }
    }
    return url;
}

} // namespace detail

namespace {

// "tw" with the document's extension when that is a short run of ASCII
// letters and digits (the suite takes it as a hint of the format); any other
// extension is dropped and the suite goes by the content alone.
std::string copyName(const fs::path& document) {
    const std::string extension = fileSystemText(document.extension());
    // The size counts the dot, so one to eight characters may follow it: ".docx" (5) passes, while
    // a missing extension (0) or a lone "." (1) gives plain "tw".
    if (extension.size() < 2 || extension.size() > 9)
        return "tw";
    for (std::size_t at = 1; at < extension.size(); ++at) {
        const auto byte = static_cast<unsigned char>(extension[at]);
        if (!((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
              (byte >= '0' && byte <= '9')))
            return "tw";
    }
    return "tw" + extension;
}

// Taken before the suite runs, as the list of names that removeFilesOtherThan must spare. Names of
// subdirectories are in it too.
std::set<fs::path> fileNamesIn(const fs::path& directory) {
    std::set<fs::path> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(directory, error))
        names.insert(entry.path().filename());
    return names;
}

// Removes the plain files and links of `directory` that are not in `kept`.
void removeFilesOtherThan(const fs::path& directory, const std::set<fs::path>& kept) {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(directory, error)) {
        // The link test is needed because is_regular_file follows links and would miss a dangling
        // one. Removing a link leaves its target alone, and directories are passed over.
        if (!kept.contains(entry.path().filename()) &&
            (entry.is_symlink(error) || entry.is_regular_file(error)))
            fs::remove(entry.path(), error);
    }
}

// The last few kilobytes the suite printed, as Windows-1251.
std::string suiteOutputIn(const fs::path& file) {
    std::ifstream stream(file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    constexpr std::size_t kept = 4096;
    // Keeps the end of the text, where the latest messages stand: of 5000 bytes the first 904 go.
    // A file that could not be opened reads as empty text.
    if (text.size() > kept)
        text.erase(0, text.size() - kept);
    return utf8ToWindows1251(text, Unmappable::NumericCharacterReference);
}

// `name` inside `directory`, with the system's separator between them unless
// the directory ends in one.
std::string joinedPath(std::string_view directory, std::string_view name) {
    // The cast is for Windows, where the preferred separator is a wide character. The join works
    // on the caller's bytes, so the path keeps its spelling and encoding.
    constexpr char separator = static_cast<char>(fs::path::preferred_separator);
    std::string path(directory);
    if (!path.empty() && path.back() != '/' && path.back() != separator)
        path += separator;
    return path + std::string(name);
}

// The private profile matters: LibreOffice started on a profile already in use hands its request
// to the running instance instead of working by itself. Each entry is one argument, so the spaces
// in the filter need no quoting.
std::vector<std::string> libreOfficeArguments(const fs::path& profile, const fs::path& output,
                                              const fs::path& copy) {
    return {"-env:UserInstallation=" + detail::fileUrl(profile),
            "--headless",
            "--convert-to",
            convertFilter,
            "--outdir",
            fileSystemText(output),
            fileSystemText(copy)};
}

// Starts the suite once for the copy and waits for it to end.
detail::SuiteRunEnding runOneShot(const fs::path& program, const fs::path& work,
                                  const fs::path& copy, const fs::path& output,
                                  const LibreOfficeSettings& settings,
                                  const ConversionProgress& progress) {
    ChildRunOptions options;
    // convertPrivateCopy reads this file back by the same name, so the two must agree.
    options.outputFile = work / "messages";
    options.timeout = settings.timeout;
    options.progressInterval = settings.progressInterval;
    options.progress = progress;
    options.cancelRequested = settings.cancelRequested;
    // The suite's own temporary files (left behind when it is killed) stay in
    // the private directory too.
    std::error_code error;
    fs::create_directory(work / "tmp", error);
    options.environment = detail::suiteTemporaryEnvironment(work / "tmp");
    const ChildOutcome outcome =
        runChildProcess(program, libreOfficeArguments(work / "profile", output, copy), options);
    switch (outcome.ending) {
    case ChildEnding::NotStarted:
        return detail::SuiteRunEnding::NotStarted;
    case ChildEnding::TimedOut:
        return detail::SuiteRunEnding::TimedOut;
    case ChildEnding::Cancelled:
        return detail::SuiteRunEnding::Cancelled;
    // The exit code and a death by signal are not told apart here, since runSuite decides by the
    // HTML file.
    case ChildEnding::Exited:
    case ChildEnding::Signalled:
        break;
    }
    return detail::SuiteRunEnding::Ended;
}

// Runs the suite on the copy and judges the result by the HTML file.
OfficeConversionStatus runSuite(const detail::SuiteRunner& run, const fs::path& work,
                                const fs::path& copy, const fs::path& output) {
    std::error_code error;
    // Must come before the listing below: an old file left here could pass for this run's result,
    // and once listed it would also survive the cleanup.
    fs::remove(output / htmlName, error);
    const std::set<fs::path> before = fileNamesIn(output);
    const detail::SuiteRunEnding ending = run(work, copy, output);
    if (ending == detail::SuiteRunEnding::NotStarted)
        return OfficeConversionStatus::SuiteUnavailable;
    // A suite that was stopped may have left a half-written HTML file, so its presence proves
    // nothing then.
    const bool stopped =
        ending == detail::SuiteRunEnding::TimedOut || ending == detail::SuiteRunEnding::Cancelled;
    // Returns ahead of the cleanup, so the pictures written beside the HTML stay.
    if (!stopped && fs::is_regular_file(output / htmlName, error))
        return OfficeConversionStatus::Converted;
    removeFilesOtherThan(output, before);
    if (ending == detail::SuiteRunEnding::Cancelled)
        return OfficeConversionStatus::Cancelled;
    return ending == detail::SuiteRunEnding::TimedOut
               ? OfficeConversionStatus::TimedOut
               : OfficeConversionStatus::DocumentNotConverted;
}

} // namespace

namespace detail {

OfficeConversionResult convertPrivateCopy(std::string_view documentPath,
                                          std::string_view outputDirectory,
                                          const LibreOfficeSettings& settings,
                                          const SuiteRunner& run) {
    assert(!outputDirectory.empty());
    assert(settings.timeout.count() > 0 && settings.progressInterval.count() > 0);
    OfficeConversionResult result;
    // These fields are set before the first early return, so a failure also carries the path and
    // the time allowed.
    result.suite = OfficeSuite::OpenOffice;
    result.documentPath = std::string(documentPath);
    result.timeout = settings.timeout;
    // Lives until the function returns, so the copy, the profile and the messages file outlast the
    // run and then go on every path out.
    const detail::PrivateWorkDirectory work;
    if (work.path().empty())
        return result; // SuiteUnavailable
    const fs::path document = toFileSystemPath(documentPath);
    const fs::path copy = work.path() / copyName(document);
    std::error_code error;
    if (documentPath.empty() || !fs::is_regular_file(document, error) ||
        !fs::copy_file(document, copy, error)) {
        result.status = OfficeConversionStatus::DocumentUnreadable;
        return result;
    }
    // Made absolute against this process's current directory, so the suite's own cannot change its
    // meaning; htmlPath below keeps the caller's spelling.
    const fs::path output = fs::absolute(toFileSystemPath(outputDirectory), error);
    result.status = runSuite(run, work.path(), copy, output);
    // Has to be read before `work` is destroyed, as the file lies inside it.
    result.suiteOutput = suiteOutputIn(work.path() / "messages");
    if (result.status == OfficeConversionStatus::Converted)
        result.htmlPath = joinedPath(outputDirectory, htmlName);
    return result;
}

// The program is captured by value but settings and progress by reference, so the runner must not
// outlive those two. convertWithLibreOffice keeps to this by using it within a single call.
SuiteRunner oneShotRunner(const std::filesystem::path& program, const LibreOfficeSettings& settings,
                          const ConversionProgress& progress) {
    return [program, &settings, &progress](const fs::path& work, const fs::path& copy,
                                           const fs::path& output) {
        return runOneShot(program, work, copy, output, settings, progress);
    };
}

} // namespace detail

OfficeConversionResult convertWithLibreOffice(std::string_view documentPath,
                                              std::string_view outputDirectory,
                                              const LibreOfficeSettings& settings,
                                              const ConversionProgress& progress) {
    // With a warm suite the program lookup below is skipped altogether.
    if (settings.warmSuite)
        return settings.warmSuite->convert(documentPath, outputDirectory, settings, progress);
    const fs::path program = detail::libreOfficeProgram(settings);
    // Without a program it stops before any work directory or copy is made.
    if (program.empty()) {
        OfficeConversionResult result;
        result.documentPath = std::string(documentPath);
        result.timeout = settings.timeout;
        return result; // SuiteUnavailable
    }
    return detail::convertPrivateCopy(documentPath, outputDirectory, settings,
                                      detail::oneShotRunner(program, settings, progress));
}

OfficeConversionResult convertWithWord(std::string_view documentPath, std::string_view) {
    OfficeConversionResult result;
    result.suite = OfficeSuite::MicrosoftWord;
    result.status = OfficeConversionStatus::SuiteUnavailable;
    result.documentPath = std::string(documentPath);
    return result;
}

OfficeConversionResult convertWithOfficeSuite(OfficeSuite suite, std::string_view documentPath,
                                              std::string_view outputDirectory,
                                              const LibreOfficeSettings& settings,
                                              const ConversionProgress& progress) {
    // Settings and progress play no part on the Word path.
    if (suite == OfficeSuite::MicrosoftWord)
        return convertWithWord(documentPath, outputDirectory);
    return convertWithLibreOffice(documentPath, outputDirectory, settings, progress);
}

std::string officeConversionMessage(const OfficeConversionResult& result) {
    const std::string lineBreak = "\r\n";
    switch (result.status) {
    case OfficeConversionStatus::Converted:
    case OfficeConversionStatus::Cancelled:
        return {};
    case OfficeConversionStatus::SuiteUnavailable:
        return result.suite == OfficeSuite::MicrosoftWord
                   ? "Не могу подключить MS Office"_cp1251
                   : "Не могу подключить OpenOffice.org"_cp1251;
    case OfficeConversionStatus::DocumentUnreadable:
        return "Не могу прочитать файл теста"_cp1251 + lineBreak + result.documentPath;
    case OfficeConversionStatus::DocumentNotConverted:
        return "OpenOffice.org не смог открыть файл теста"_cp1251 + lineBreak + result.documentPath;
    case OfficeConversionStatus::TimedOut:
        // Rounds up to whole seconds: 120000 ms gives 120, 1500 ms gives 2499 / 1000 = 2, and a
        // limit below one second shows as 1 rather than 0.
        return "OpenOffice.org не закончил обработку за "_cp1251 +
               std::to_string((result.timeout.count() + 999) / 1000) + " с"_cp1251 + lineBreak +
               result.documentPath;
    }
    // Reached only if the status holds a value outside the enumeration.
    return {};
}

bool isLibreOfficeInstalled(const LibreOfficeSettings& settings) {
    // Uses the same lookup as a one-shot conversion; true means a program was found, not that it
    // will start.
    return !detail::libreOfficeProgram(settings).empty();
}

} // namespace zolvaro
