// CREATEEXE and its output name and size measure.
#include "creator/build/executable_packaging.h"

#include "markup/file_system_path.h"
#include "markup/settings_fields.h"
#include "markup/text.h"
#include "markup/windows1251.h"
#include "storage/file.h"
#include "storage/resource_store.h"
#include "storage/test_package.h"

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

// Shows a failed store as a stop box.
void storeFailed(int code, const std::string& resourceName, BuildFrontEnd& frontEnd) {
    if (code > 0)
        frontEnd.showStop(fixedWidthNumber(code, 10), resourceName);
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
    const std::string bundle = places.PATHRESULT + std::string(imageBundleFileName);
    if (testSizeMeasure(testText, templateText, bundle) > largestTestSize) {
        frontEnd.showMessage("Размер теста слишком большой!"_cp1251, MessageKind::Fault);
        result.outcome = PackagingOutcome::TooLarge;
        return result;
    }
    // The master's bytes and the three resources go into one new file,
    // written once; each resource reports its own step as its own store
    // would.
    const std::vector<ResourceToStore> resources =
        testPackageResources(testText, templateText, bundle);
    const PackedExecutable packed =
        packExecutable(places.masterExecutable, result.executablePath, resources);
    if (packed.outcome == PackedExecutable::Outcome::MasterMissing ||
        packed.outcome == PackedExecutable::Outcome::NotCreated) {
        frontEnd.showMessage("Не удалось создать исполняемый файл"_cp1251 + "\r\n" +
                                 result.executablePath,
                             MessageKind::Fault);
        result.outcome = PackagingOutcome::CopyFailed;
        return result;
    }
    for (std::size_t at = 0; at < resources.size(); ++at)
        storeFailed(packed.codes[at], resources[at].resourceName, frontEnd);
    result.outcome = packed.outcome == PackedExecutable::Outcome::Written
                         ? PackagingOutcome::Packed
                         : PackagingOutcome::ResourceFailed;
    announced(result, frontEnd);
    std::error_code ignored;
    fs::remove(toFileSystemPath(bundle), ignored);
    fs::remove(toFileSystemPath(places.PATHTMP + "tw.files"), ignored); // only when empty
    frontEnd.processEvents();
    return result;
}

} // namespace zolvaro
