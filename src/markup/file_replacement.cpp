// Replacing a file by writing beside it and renaming over it (POSIX).
#include "markup/file_replacement.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace zolvaro {

namespace {

// Writes the new content to a temporary file beside the target, flushes it and renames it over the
// target, so that the target's name leads to either the old or the new content. replaceFileContent
// runs these steps in order and removes the temporary file when writing or renaming fails.
bool writeAll(int descriptor, std::string_view content) {
    while (!content.empty()) {
        const ssize_t written = ::write(descriptor, content.data(), content.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // A write may take fewer bytes than offered; the next turn continues with the rest.
        content.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Makes a rename in `directory` durable; a failure here loses nothing that
// was there before, so it is not reported.
void syncDirectory(const std::filesystem::path& directory) {
    const int descriptor =
        ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return;
    ::fsync(descriptor);
    ::close(descriptor);
}

mode_t permissionsFor(const std::filesystem::path& target) {
    struct stat status {};
    if (::stat(target.c_str(), &status) == 0)
        return status.st_mode & 07777;
    // Used when the target cannot be examined, for example because it does not exist yet.
    return 0644;
}

} // namespace

FileReplacement replaceFileContent(const std::filesystem::path& target, std::string_view content) {
    std::string pattern = target.string() + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    // mkostemp needs a terminated, writable buffer, since it puts the chosen name in place of the
    // X's.
    name.push_back('\0');
    const int descriptor = ::mkostemp(name.data(), O_CLOEXEC);
    if (descriptor < 0)
        return FileReplacement::TemporaryFileNotCreated;

    // The first failing step skips the rest. The flush comes before the rename so that the
    // target's name does not lead to data not yet stored.
    const bool written = ::fchmod(descriptor, permissionsFor(target)) == 0 &&
                         writeAll(descriptor, content) && ::fsync(descriptor) == 0;
    // Closes even after a failed write, so the descriptor is not leaked; an error reported only
    // here also counts as not written.
    const bool closed = ::close(descriptor) == 0;
    if (!written || !closed) {
        ::unlink(name.data());
        return FileReplacement::NotWritten;
    }
    if (std::rename(name.data(), target.c_str()) != 0) {
        ::unlink(name.data());
        return FileReplacement::NotRenamed;
    }
    syncDirectory(target.parent_path());
    return FileReplacement::Replaced;
}

} // namespace zolvaro
