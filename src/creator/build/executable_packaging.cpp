// CREATEEXE and its output name and size measure.
#include "creator/build/executable_packaging.h"

#include "markup/file_system_path.h"
#include "markup/settings_fields.h"
#include "markup/text.h"
#include "markup/windows1251.h"
#include "storage/compressed_text.h"
#include "storage/file.h"
#include "storage/resource_store.h"

#include <filesystem>
#include <vector>

namespace zolvaro {

namespace fs = std::filesystem;

namespace {

bool fileExists(const std::string& path) {
    std::error_code ignored;
    return fs::exists(toFileSystemPath(path), ignored);
}

// The document's file name cut before its last "." and trimmed.
std::string outputBaseName(std::string_view CFILETEST) {
    const std::string path = REPLACETEXT(CFILETEST, "\\", "/");
    const TextPosition slash = FINDLAST("/", path);
    const std::string name = SUBTEXT(path, slash + 1);
    const TextPosition point = FINDLAST(".", name);
    return TRIMTEXT(point == 0 ? name : LEFTTEXT(name, point - 1));
}

// A byte-exact copy of the master with its permission bits. False when the
// copy could not be made; a partial copy is removed.
bool copiedMasterExecutable(const std::string& master, const std::string& output) {
    const fs::path from = toFileSystemPath(master);
    const fs::path to = toFileSystemPath(output);
    std::error_code error;
    if (!fs::is_regular_file(from, error) || fs::equivalent(from, to, error))
        return false;
    bool copied = copyFile(master, output);
    if (copied) {
        fs::permissions(to, fs::status(from).permissions(), error);
        copied = !error;
    }
    if (!copied) {
        std::error_code ignored;
        if (fs::is_regular_file(to, ignored))
            fs::remove(to, ignored);
        return false;
    }
    return true;
}

// Shows a failed store as a stop box; true when it failed.
bool storeFailed(int code, const std::string& resourceName, BuildFrontEnd& frontEnd) {
    if (code <= 0)
        return false;
    frontEnd.showStop(fixedWidthNumber(code, 10), resourceName);
    return true;
}

// Tells how the stores went: a packed executable is announced; one that lacks
// a resource is removed, so that no test executable without its test is left.
void announced(const PackagingResult& result, BuildFrontEnd& frontEnd) {
    const std::string& output = result.executablePath;
    if (result.outcome == PackagingOutcome::Packed) {
        frontEnd.showMessage("Исполняемый файл создан!"_cp1251 + "\r\n" + output,
                             MessageKind::Success);
        return;
    }
    removeFileQuietly(output);
    frontEnd.showMessage("Исполняемый файл не создан!"_cp1251 + "\r\n" + output,
                         MessageKind::Fault);
}

} // namespace

std::string outputExecutablePath(std::string_view CFILETEST, std::string_view PATHRESULT) {
    const std::string base = std::string(PATHRESULT) + outputBaseName(CFILETEST);
    std::string candidate = base + ".exe";
    for (int n = 1; n <= 99 && fileExists(candidate); ++n)
        candidate = base + "_" + std::to_string(n) + ".exe";
    return candidate;
}

std::int64_t testSizeMeasure(std::string_view testText, std::string_view templateText,
                             const std::string& bundlePath) {
    std::error_code error;
    const std::uintmax_t size = fs::file_size(toFileSystemPath(bundlePath), error);
    const std::int64_t bundleSize = error ? -1 : static_cast<std::int64_t>(size);
    return static_cast<std::int64_t>(testText.size() + templateText.size()) + bundleSize;
}

PackagingResult CREATEEXE(const PackagingPlaces& places, std::string_view testText,
                          std::string_view templateText, BuildFrontEnd& frontEnd) {
    PackagingResult result;
    result.executablePath = outputExecutablePath(places.CFILETEST, places.PATHRESULT);
    const std::string bundle = places.PATHRESULT + "imgtest";
    if (testSizeMeasure(testText, templateText, bundle) > largestTestSize) {
        frontEnd.showMessage("Размер теста слишком большой!"_cp1251, MessageKind::Fault);
        result.outcome = PackagingOutcome::TooLarge;
        return result;
    }
    if (!copiedMasterExecutable(places.masterExecutable, result.executablePath)) {
        frontEnd.showMessage("Не удалось создать исполняемый файл"_cp1251 + "\r\n" +
                                 result.executablePath,
                             MessageKind::Fault);
        result.outcome = PackagingOutcome::CopyFailed;
        return result;
    }
    const std::string& output = result.executablePath;
    // The three resources go in with one rewrite of the executable; each
    // reports its own step as its own call would.
    const std::vector<ResourceToStore> resources{
        {"TEST", "TDATA", ResourceSource::Bytes, COMPRESSTEXT(testText)},
        {"PROT", "TDATA", ResourceSource::Bytes, COMPRESSTEXT(templateText)},
        {"IMGTEST", "IMG", ResourceSource::File, bundle}};
    const std::vector<int> codes = storeResources(output, resources);
    bool failed = false;
    for (std::size_t at = 0; at < resources.size(); ++at)
        failed |= storeFailed(codes[at], resources[at].resourceName, frontEnd);
    result.outcome = failed ? PackagingOutcome::ResourceFailed : PackagingOutcome::Packed;
    announced(result, frontEnd);
    std::error_code ignored;
    fs::remove(toFileSystemPath(bundle), ignored);
    fs::remove(toFileSystemPath(places.PATHTMP + "tw.files"), ignored); // only when empty
    frontEnd.processEvents();
    return result;
}

} // namespace zolvaro
