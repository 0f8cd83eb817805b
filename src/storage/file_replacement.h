// Whole files: reading one whole, writing one whole where a part left by a
// failure does no harm (a page, a copy made again at will), replacing a
// file's content so that no failure can leave it half written, and publishing a new file under a
// name without ever replacing a file that has that name. All of it goes through the file layer
// (storage/file.h) and its fault switch.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace zolvaro {

// The whole content of the file `path`; nothing when it is missing or cannot
// be read to its end (a directory in its place, a read error).
std::optional<std::string> readFileContent(const std::filesystem::path& path);

// Writes `content` into the file `path`, created when it is missing and
// emptied when it exists (a symbolic link is followed, as any plain create
// follows it). False when the file cannot be created, or not all of it is
// written and closed: a part of it may then be left.
bool writeFileContent(const std::filesystem::path& path, std::string_view content);

class File;

// What replaceFileContent did: 0 for success, otherwise the step that failed.
enum class FileReplacement {
    Replaced = 0,
    TemporaryFileNotCreated = 1,
    NotWritten = 2, // writing or flushing the new content to the disk failed
    NotRenamed = 3, // the new content could not take the place of the file
};

// Writes `content` into a new file beside `target`, flushes it to the disk and
// renames it over `target`, which is created when it does not exist. On any
// failure the new file is removed and `target` keeps its old content.
// A file that is replaced keeps its permission bits; a new one gets rw-r--r--.
FileReplacement replaceFileContent(const std::filesystem::path& target, std::string_view content);

// Creates a new file with a fresh hidden name in `folder`, `namePrefix` and a
// random number (".protocol-1234.tmp"), writes `content` into it and flushes
// it to the disk, so that it is never seen half written once it is given its
// name, not even after a power cut. The path written, or an empty path on
// failure (nothing is then left behind).
std::filesystem::path writeNewFileBeside(const std::filesystem::path& folder,
                                         std::string_view namePrefix, std::string_view content);

// What publishWithoutReplacing did.
enum class Publishing {
    Done,      // `written` now has the name `target`
    NameTaken, // a file of that name exists; both are left as they are
    Failed,    // the naming failed; `written` is left as it is
};

// Gives the new file `written` the name `target` unless a file of that name
// exists. A hard link makes the check and the naming one step; where the
// file system has no hard links the check comes just before the renaming.
Publishing publishWithoutReplacing(const std::filesystem::path& written,
                                   const std::filesystem::path& target);
// How the new content is written into the new file: true when all of it is.
using ContentWriter = std::function<bool(File& newFile)>;
// Run once the new file is flushed and closed, just before the rename; false
// stops the replacement as NotRenamed. The place to close a file the content
// was read from: Windows renames nothing over a file that is still open.
using BeforeRename = std::function<bool()>;

// The same for a content written piece by piece (too large to be held whole,
// or copied out of the old file): `write` fills the new file beside `target`
// (a Windows-1251 path), which gets `permissions`, is flushed, closed and,
// after `beforeRename`, renamed over `target`. On any failure the new file is
// removed and `target` keeps its old content.
FileReplacement replaceFileWith(const std::string& target, unsigned permissions,
                                const ContentWriter& write, const BeforeRename& beforeRename = {});

// replaceFileWith in two steps, for a caller that must know that the new file
// can be made before it does any other work: the constructor makes the new
// file beside `target` (a Windows-1251 path), `finish` does the rest. A
// replacement that is never finished removes its new file when it goes away.
class BegunReplacement {
public:
    explicit BegunReplacement(std::string target);
    ~BegunReplacement();
    BegunReplacement(const BegunReplacement&) = delete;
    BegunReplacement& operator=(const BegunReplacement&) = delete;

    // Whether the new file was made (else finish gives TemporaryFileNotCreated).
    bool isBegun() const;
    // Gives the new file `permissions`, fills it by `write`, flushes and
    // closes it and, after `beforeRename`, renames it over the target; on any
    // failure the new file is removed and the target keeps its old content.
    // Called once at most.
    FileReplacement finish(unsigned permissions, const ContentWriter& write,
                           const BeforeRename& beforeRename = {});

private:
    std::string target_;
    std::string temporaryPath_;
    std::unique_ptr<File> temporary_;
};

} // namespace zolvaro
