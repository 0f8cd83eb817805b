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

FileReplacement replaceFileWith(const std::string& target, unsigned permissions,
                                const ContentWriter& write, const BeforeRename& beforeRename) {
    std::string temporaryPath;
    File temporary = File::createBeside(target, temporaryPath);
    if (!temporary.isOpen())
        return FileReplacement::TemporaryFileNotCreated;
    const bool written =
        temporary.setMode(permissions) && write(temporary) && temporary.flushToDisk();
    if (!temporary.close() || !written) {
        removeFileQuietly(temporaryPath);
        return FileReplacement::NotWritten;
    }
    if ((beforeRename && !beforeRename()) || !renameFile(temporaryPath, target)) {
        removeFileQuietly(temporaryPath);
        return FileReplacement::NotRenamed;
    }
    flushDirectoryQuietly(fromFileSystemPath(toFileSystemPath(target).parent_path()));
    return FileReplacement::Replaced;
}

FileReplacement replaceFileContent(const std::filesystem::path& target, std::string_view content) {
    const std::string path = fromFileSystemPath(target);
    return replaceFileWith(path, permissionsFor(path), [content](File& temporary) {
        return temporary.writeAll(content.data(), content.size());
    });
}

} // namespace zolvaro
