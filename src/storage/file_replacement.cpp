// Replacing a file's content whole, through the file layer.
#include "storage/file_replacement.h"

#include "markup/file_system_path.h"
#include "storage/file.h"

#include <string>

namespace zolvaro {
namespace {

// The permission bits a replacement keeps: the old file's, else rw-r--r--.
unsigned permissionsFor(const std::string& target) {
    File old = File::openForReading(target);
    const std::optional<unsigned> mode = old.isOpen() ? old.mode() : std::nullopt;
    return mode.value_or(0644);
}

} // namespace

FileReplacement replaceFileContent(const std::filesystem::path& target, std::string_view content) {
    const std::string path = fromFileSystemPath(target);
    const unsigned permissions = permissionsFor(path);
    std::string temporaryPath;
    File temporary = File::createBeside(path, temporaryPath);
    if (!temporary.isOpen())
        return FileReplacement::TemporaryFileNotCreated;
    const bool written = temporary.setMode(permissions) &&
                         temporary.writeAll(content.data(), content.size()) &&
                         temporary.flushToDisk();
    if (!temporary.close() || !written) {
        removeFileQuietly(temporaryPath);
        return FileReplacement::NotWritten;
    }
    if (!renameFile(temporaryPath, path)) {
        removeFileQuietly(temporaryPath);
        return FileReplacement::NotRenamed;
    }
    flushDirectoryQuietly(fromFileSystemPath(target.parent_path()));
    return FileReplacement::Replaced;
}

} // namespace zolvaro
