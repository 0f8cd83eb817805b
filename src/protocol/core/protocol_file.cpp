// The protocol file name rule and the writing of a protocol into "STD".
#include "protocol/core/protocol_file.h"

#include "markup/file_system_path.h"
#include "markup/text.h"
#include "storage/file.h"
#include "storage/file_replacement.h"

#include <cassert>
#include <system_error>

namespace zolvaro {

namespace {

// Puts a protocol on disk under the first free number of its user. The two public writers differ
// in how they make the folder; both then hand over to writeIntoExistingFolder, which writes the
// content into a temporary file first and gives it a protocol name afterwards. The names come from
// protocolFileName, which cleans and shortens the user's name. Failures come back as the step that
// failed, and the file system calls made here for folders, checks, renaming and removal report
// through an error code.
constexpr std::size_t longestFileName = 255;

// The byte must come in unsigned: as a negative char, a Cyrillic letter of Windows-1251 would
// compare below 0x20 and be replaced.
bool isForbiddenInFileName(unsigned char byte) {
    return byte < 0x20 ||
           std::string_view("<>:\"/\\|?*").find(static_cast<char>(byte)) != std::string_view::npos;
}

std::string fileNameOfPart(std::string_view namePart, int number) {
    return std::string(namePart) + "_" + std::to_string(number) + ".rtf";
}

// The user's name as it can stand in a file name.
std::string safeNamePart(std::string_view userName) {
    std::string name = TRIMTEXT(userName);
    for (char& byte : name) {
        if (isForbiddenInFileName(static_cast<unsigned char>(byte)))
            byte = '_';
    }
    // Room is kept for the longest ending, "_99.rtf" with 7 characters, whatever the number. The
    // name part is thus cut alike for all numbers and has at most 248 units.
    const std::string longestSuffix = fileNameOfPart("", lastProtocolNumber);
    // The length is measured after the conversion, because a letter may take more bytes there than
    // the one it has in Windows-1251.
    while (!name.empty() &&
           toFileSystemPath(name).native().size() + longestSuffix.size() > longestFileName)
        name.pop_back();
    // Checked after the cutting, so that the result is never empty. An empty user name with number
    // 1 gives "__1.rtf".
    if (name.empty() || name == "." || name == "..")
        return "_";
    return name;
}

// The user's next protocol written into the existing `folder`, its name
// handed to the disk with the folder before the protocol counts as written:
// the session's record, removed once its results are written, must not
// outlast it.
ProtocolFileResult writeIntoExistingFolder(const std::filesystem::path& folder,
                                           std::string_view userName, std::string_view content) {
    std::error_code error;
    // The content is complete before a number is chosen, so a failed write uses up no protocol
    // name.
    const std::filesystem::path written = writeNewFileBeside(folder, ".protocol-", content);
    if (written.empty())
        return {.failure = protocolContentFailed, .file = {}};

    for (int number = 1; number <= lastProtocolNumber; ++number) {
        const std::filesystem::path target =
            folder / toFileSystemPath(protocolFileName(userName, number));
        // This check only skips numbers known to be taken. A file that appears after it is caught
        // by the NameTaken outcome below, which moves on to the next number.
        if (std::filesystem::exists(target, error))
            continue;
        switch (publishWithoutReplacing(written, target)) {
        case Publishing::Done:
            flushDirectoryQuietly(fromFileSystemPath(folder));
            return {.failure = protocolFileWritten, .file = target};
        case Publishing::NameTaken:
            continue;
        case Publishing::Failed:
            // The temporary file is removed on a best-effort basis: an error here does not throw,
            // and the result still names the failed step.
            std::filesystem::remove(written, error);
            return {.failure = protocolNameFailed, .file = {}};
        }
    }
    // Every number is taken: the last one is written again.
    const std::filesystem::path last =
        folder / toFileSystemPath(protocolFileName(userName, lastProtocolNumber));
    // Unlike the publishing above, rename replaces an existing file, which is what the last number
    // needs.
    std::filesystem::rename(written, last, error);
    if (error) {
        std::filesystem::remove(written, error);
        return {.failure = protocolNameFailed, .file = {}};
    }
    flushDirectoryQuietly(fromFileSystemPath(folder));
    return {.failure = protocolFileWritten, .file = last};
}

} // namespace

std::string protocolFileName(std::string_view userName, int number) {
    assert(number >= 1 && number <= lastProtocolNumber);
    return fileNameOfPart(safeNamePart(userName), number);
}

ProtocolFileResult writeProtocolFile(std::string_view programDirectory, std::string_view userName,
                                     std::string_view content) {
    const std::filesystem::path folder = toFileSystemPath(programDirectory) / protocolFolderName;
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) {
        std::filesystem::create_directory(folder, error);
        // Asked again instead of trusting the result of the creation: another program may have
        // made the folder in the meantime, and that is just as good.
        if (!std::filesystem::is_directory(folder, error))
            return {.failure = protocolFolderFailed, .file = {}};
    }
    return writeIntoExistingFolder(folder, userName, content);
}

std::optional<std::filesystem::path> fallbackResultsFolder(std::string_view FILESTARTFULL) {
    const std::optional<std::string> home = userHomeFolder();
    // The stem drops folder and extension: "tests/algebra.exe" gives "algebra". A path that ends
    // in a separator has an empty stem and so yields no folder.
    const std::filesystem::path testName = toFileSystemPath(FILESTARTFULL).stem();
    if (!home || testName.empty())
        return std::nullopt;
    return toFileSystemPath(*home) / "Zolvaro" / protocolFolderName / testName;
}

ProtocolFileResult writeProtocolFileInto(const std::filesystem::path& folder,
                                         std::string_view userName, std::string_view content) {
    std::error_code error;
    // Creates the missing parents as well, which writeProtocolFile does not do for its own folder.
    std::filesystem::create_directories(folder, error);
    if (!std::filesystem::is_directory(folder, error))
        return {.failure = protocolFolderFailed, .file = {}};
    return writeIntoExistingFolder(folder, userName, content);
}

} // namespace zolvaro
