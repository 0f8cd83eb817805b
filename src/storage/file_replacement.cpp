// Replacing a file's content whole, through the file layer.
#include "storage/file_replacement.h"

#include "markup/file_system_path.h"
#include "storage/file.h"

#include <optional>
#include <random>
#include <string>
#include <system_error>
#include <utility>

namespace zolvaro {
namespace {

// The permission bits a replacement keeps: the old file's, else rw-r--r--.
unsigned permissionsFor(const std::string& target) {
    File old = File::openForReading(target);
    // A target that cannot be opened and one whose mode cannot be read both end in 0644, so a
    // missing target is no error here.
    const std::optional<unsigned> mode = old.isOpen() ? old.mode() : std::nullopt;
    return mode.value_or(0644);
}

} // namespace

std::optional<std::string> readFileContent(const std::filesystem::path& path) {
    File file = File::openSystemPathForReading(path);
    if (!file.isOpen())
        return std::nullopt;
    std::string content;
    char chunk[4096];
    for (;;) {
        // A read may bring less than a full chunk, so only a count of 0 ends the loop. 10000 bytes
        // can come as 4096, 4096 and 1808, then 0. A negative count drops what was gathered, so a
        // caller never takes a part for the whole.
        const long count = file.readSome(chunk, sizeof chunk);
        if (count < 0)
            return std::nullopt;
        if (count == 0)
            break;
        content.append(chunk, static_cast<std::size_t>(count));
    }
    if (!file.close())
        return std::nullopt;
    return content;
}

// createBeside reads target_ and fills temporaryPath_ while temporary_ is being initialized, so
// both strings must stay declared before temporary_ in the class.
BegunReplacement::BegunReplacement(std::string target)
    : target_(std::move(target)),
      temporary_(std::make_unique<File>(File::createBeside(target_, temporaryPath_))) {}

// finish closes the file on every normal return, so a file still open here was never finished, or
// `write` threw. After a finished replacement nothing is removed.
BegunReplacement::~BegunReplacement() {
    if (temporary_->isOpen()) {
        temporary_->close();
        removeFileQuietly(temporaryPath_);
    }
}

bool BegunReplacement::isBegun() const {
    return temporary_->isOpen();
}

FileReplacement BegunReplacement::finish(unsigned permissions, const ContentWriter& write,
                                         const BeforeRename& beforeRename) {
    File& temporary = *temporary_;
    if (!temporary.isOpen())
        return FileReplacement::TemporaryFileNotCreated;
    // The order matters: the permissions are set before any content goes in, and the flush comes
    // last so that it covers all of it. The first failure skips the rest.
    const bool written =
        temporary.setMode(permissions) && write(temporary) && temporary.flushToDisk();
    // close stands first in the condition so that it runs after a failed write too; the file is
    // closed before it is removed or renamed.
    if (!temporary.close() || !written) {
        removeFileQuietly(temporaryPath_);
        return FileReplacement::NotWritten;
    }
    // An empty `beforeRename` counts as consent. When it returns false the rename is not tried.
    if ((beforeRename && !beforeRename()) || !renameFile(temporaryPath_, target_)) {
        removeFileQuietly(temporaryPath_);
        return FileReplacement::NotRenamed;
    }
    flushDirectoryQuietly(fromFileSystemPath(toFileSystemPath(target_).parent_path()));
    return FileReplacement::Replaced;
}

bool writeFileContent(const std::filesystem::path& path, std::string_view content) {
    File file = File::createOrTruncate(fromFileSystemPath(path));
    const bool written = file.isOpen() && file.writeAll(content.data(), content.size());
    // close comes before `written` so that it is called after a failed write too.
    return file.close() && written;
}

FileReplacement replaceFileWith(const std::string& target, unsigned permissions,
                                const ContentWriter& write, const BeforeRename& beforeRename) {
    BegunReplacement replacement(target);
    return replacement.finish(permissions, write, beforeRename);
}

FileReplacement replaceFileContent(const std::filesystem::path& target, std::string_view content) {
    const std::string path = fromFileSystemPath(target);
    // The lambda keeps only a view of `content`; that is enough because it runs before this call
    // returns.
    return replaceFileWith(path, permissionsFor(path), [content](File& temporary) {
        return temporary.writeAll(content.data(), content.size());
    });
}

std::filesystem::path writeNewFileBeside(const std::filesystem::path& folder,
                                         std::string_view namePrefix, std::string_view content) {
    std::random_device seed;
    std::mt19937_64 numbers(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path file =
            folder / (std::string(namePrefix) + std::to_string(numbers()) + ".tmp");
        const std::string path = fromFileSystemPath(file);
        File stream = File::createNew(path);
        if (!stream.isOpen()) {
            std::error_code error;
            // A name that exists means the random number was taken, so another is tried. Otherwise
            // the cause lies elsewhere, such as a missing folder, and a new number would not help.
            if (std::filesystem::exists(file, error))
                continue;
            return {};
        }
        // On the disk before it gets its name, so that the file is never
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

Publishing publishWithoutReplacing(const std::filesystem::path& written,
                                   const std::filesystem::path& target) {
    std::error_code error;
    // For a moment the file has both names; removing the first one leaves the content under
    // `target`.
    std::filesystem::create_hard_link(written, target, error);
    if (!error) {
        std::filesystem::remove(written, error);
        return Publishing::Done;
    }
    // The link can also fail for a reason of its own while the name is taken, so the name is
    // looked up before the rename, which could replace it.
    if (error == std::errc::file_exists || std::filesystem::exists(target, error))
        return Publishing::NameTaken;
    std::filesystem::rename(written, target, error);
    return error ? Publishing::Failed : Publishing::Done;
}

} // namespace zolvaro
