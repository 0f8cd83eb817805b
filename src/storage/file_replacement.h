// Replacing a file's content so that no failure can leave it half written.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace zolvaro {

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

} // namespace zolvaro
