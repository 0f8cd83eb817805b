// Replacing a file's content so that no failure can leave it half written.
#pragma once

#include <filesystem>
#include <string_view>

namespace zolvaro {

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

} // namespace zolvaro
