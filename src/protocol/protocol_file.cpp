// The protocol file name rule and the writing of a protocol into "STD".
#include "protocol/protocol_file.h"

#include "markup/file_system_path.h"
#include "markup/text.h"
#include "storage/file.h"

#include <cassert>
#include <random>
#include <system_error>

namespace zolvaro {

namespace {

// Both writing functions only make sure that their folder exists and then share
// writeIntoExistingFolder. That one puts the content into a new file inside the same folder first
// and looks for a free number afterwards, so naming never deals with half-written content. Each
// step that fails returns its own failure code with an empty path. The limit here applies to the
// whole file name, suffix included, in the path's native form.
constexpr std::size_t longestFileName = 255;

// Takes an unsigned byte because Windows-1251 letters lie above 0x7F; as a signed char they would
// be negative and count as control bytes.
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
    // Room is kept for the longest suffix, "_99.rtf" with 7 characters, whatever the number. The
    // name part is therefore cut alike for all numbers of a user.
    const std::string longestSuffix = fileNameOfPart("", lastProtocolNumber);
    // Measured after conversion, since one Windows-1251 byte can take more in the file system: in
    // UTF-8 a name of 200 Cyrillic letters needs 400 bytes and is cut to 124 letters, 248 bytes.
    while (!name.empty() &&
           toFileSystemPath(name).native().size() + longestSuffix.size() > longestFileName)
        name.pop_back();
    if (name.empty() || name == "." || name == "..")
        return "_";
    return name;
}

// Creates a new file with a fresh hidden name in `folder` and writes
// `content` into it. The path written, or an empty path on failure (nothing
// is then left behind).
std::filesystem::path writeNewFileBeside(const std::filesystem::path& folder,
                                         std::string_view content) {
    std::random_device seed;
    std::mt19937_64 numbers(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path file =
            folder / (".protocol-" + std::to_string(numbers()) + ".tmp");
        const std::string path = fromFileSystemPath(file);
        File stream = File::createNew(path);
        if (!stream.isOpen()) {
            std::error_code error;
            if (std::filesystem::exists(file, error))
                continue;
            return {};
        }
        // On the disk before it gets its name, so that a protocol is never
        // seen half written, not even after a power cut.
        const bool written =
            stream.writeAll(content.data(), content.size()) && stream.flushToDisk();
        if (stream.close() && written)
            return file;
        removeFileQuietly(path);
        return {};
    }
    return {};
}

enum class Publishing { Done, NameTaken, Failed };

// Gives the new file `written` the name `target` unless a file of that name
// exists. A hard link makes the check and the naming one step; where the
// file system has no hard links the check comes just before the renaming.
Publishing publishWithoutReplacing(const std::filesystem::path& written,
                                   const std::filesystem::path& target) {
    std::error_code error;
    std::filesystem::create_hard_link(written, target, error);
    if (!error) {
        std::filesystem::remove(written, error);
        return Publishing::Done;
    }
    if (error == std::errc::file_exists || std::filesystem::exists(target, error))
        return Publishing::NameTaken;
    std::filesystem::rename(written, target, error);
    return error ? Publishing::Failed : Publishing::Done;
}

// The user's next protocol written into the existing `folder`.
ProtocolFileResult writeIntoExistingFolder(const std::filesystem::path& folder,
                                           std::string_view userName, std::string_view content) {
    std::error_code error;
    const std::filesystem::path written = writeNewFileBeside(folder, content);
    if (written.empty())
        return {.failure = protocolContentFailed, .file = {}};

    for (int number = 1; number <= lastProtocolNumber; ++number) {
        const std::filesystem::path target =
            folder / toFileSystemPath(protocolFileName(userName, number));
        if (std::filesystem::exists(target, error))
            continue;
        switch (publishWithoutReplacing(written, target)) {
        case Publishing::Done:
            return {.failure = protocolFileWritten, .file = target};
        case Publishing::NameTaken:
            continue;
        case Publishing::Failed:
            std::filesystem::remove(written, error);
            return {.failure = protocolNameFailed, .file = {}};
        }
    }
    // Every number is taken: the last one is written again.
    const std::filesystem::path last =
        folder / toFileSystemPath(protocolFileName(userName, lastProtocolNumber));
    std::filesystem::rename(written, last, error);
    if (error) {
        std::filesystem::remove(written, error);
        return {.failure = protocolNameFailed, .file = {}};
    }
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
        // The result is not looked at, because the check that follows decides: a folder made
        // meanwhile by another program is just as good. Only this one level is created, so the
        // program directory must exist.
        std::filesystem::create_directory(folder, error);
        if (!std::filesystem::is_directory(folder, error))
            return {.failure = protocolFolderFailed, .file = {}};
    }
    return writeIntoExistingFolder(folder, userName, content);
}

std::optional<std::filesystem::path> fallbackResultsFolder(std::string_view FILESTARTFULL) {
    const std::optional<std::string> home = userHomeFolder();
    const std::filesystem::path testName = toFileSystemPath(FILESTARTFULL).stem();
    // The stem of "tests/History.exe" is "History"; a path that ends in a separator has an empty
    // stem and gives no folder.
    if (!home || testName.empty())
        return std::nullopt;
    return toFileSystemPath(*home) / "Zolvaro" / protocolFolderName / testName;
}

ProtocolFileResult writeProtocolFileInto(const std::filesystem::path& folder,
                                         std::string_view userName, std::string_view content) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (!std::filesystem::is_directory(folder, error))
        return {.failure = protocolFolderFailed, .file = {}};
    return writeIntoExistingFolder(folder, userName, content);
}

} // namespace zolvaro
