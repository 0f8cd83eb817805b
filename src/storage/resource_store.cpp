// The resource store's three operations over the appended layout of
// resource_index.h.
#include "storage/resource_store.h"

#include "markup/file_system_path.h"
#include "storage/file.h"
#include "storage/resource_index.h"

#include <algorithm>
#include <vector>

namespace zolvaro {
namespace {

constexpr std::uint16_t neutralLanguage = 0;
constexpr std::size_t copyBufferSize = 1 << 16;

// The file an update works on: a symbolic link is followed to its target, so
// that the rename replaces the file, not the link.
std::optional<std::string> resolvedPath(const std::string& path) {
    return resolvedFilePath(path);
}

// Copies `size` bytes from `offset` of `from` to the end of `to`.
bool copyBytes(File& from, std::uint64_t offset, std::uint64_t size, File& to) {
    if (!from.seek(offset))
        return false;
    std::vector<char> buffer(copyBufferSize);
    while (size > 0) {
        std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(size, buffer.size()));
        if (!from.readExactly(buffer.data(), piece) || !to.writeAll(buffer.data(), piece))
            return false;
        size -= piece;
    }
    return true;
}

// The resource list after the update, with the new resource marked by an
// offset of UINT64_MAX: in place of the one it replaces, else at the end.
std::vector<ResourceEntry> entriesAfterUpdate(const std::vector<ResourceEntry>& entries,
                                              std::string_view type, std::string_view name,
                                              std::uint64_t size) {
    std::vector<ResourceEntry> updated = entries;
    ResourceEntry added{std::string(type), std::string(name), neutralLanguage, UINT64_MAX, size};
    for (ResourceEntry& entry : updated)
        if (entry.type == type && entry.name == name && entry.language == neutralLanguage) {
            entry = added;
            return updated;
        }
    updated.push_back(added);
    return updated;
}

// Writes the updated executable into `temporary`: the old file's own bytes,
// every resource in list order (the new one from `data`), the index.
bool writeUpdatedFile(File& old, const ResourceIndex& index, std::vector<ResourceEntry> entries,
                      std::string_view data, File& temporary) {
    if (!copyBytes(old, 0, index.executableSize, temporary))
        return false;
    std::uint64_t offset = index.executableSize;
    for (ResourceEntry& entry : entries) {
        bool written = entry.offset == UINT64_MAX
                           ? temporary.writeAll(data.data(), data.size())
                           : copyBytes(old, entry.offset, entry.size, temporary);
        if (!written)
            return false;
        entry.offset = offset;
        offset += entry.size;
    }
    std::string tail = encodeResourceIndex(entries, index.executableSize, offset);
    return temporary.writeAll(tail.data(), tail.size());
}

// Stores `data` as the resource; the step numbers of the result begin at
// `firstStep` (open for update, add or replace, commit).
int updateResource(const std::string& executablePath, std::string_view resourceName,
                   std::string_view typeName, std::string_view data, int firstStep) {
    const int openStep = firstStep, addStep = firstStep + 1, commitStep = firstStep + 2;
    std::optional<std::string> path = resolvedPath(executablePath);
    if (!path)
        return openStep;
    // Opening for writing proves that the file may be changed and is not a
    // running program; the change itself goes through a new file.
    File probe = File::openForUpdate(*path);
    if (!probe.isOpen() || !probe.close())
        return openStep;
    File old = File::openForReading(*path);
    std::optional<unsigned> mode = old.mode();
    if (!mode)
        return openStep;
    ResourceIndex index = readResourceIndex(old);
    if (index.state != ResourceIndex::State::Read && index.state != ResourceIndex::State::NoStore)
        return openStep;

    if (resourceName.empty() || typeName.empty() || resourceName.size() > longestResourceName ||
        typeName.size() > longestResourceName)
        return addStep;
    std::vector<ResourceEntry> entries =
        entriesAfterUpdate(index.entries, typeName, resourceName, data.size());

    std::string temporaryPath;
    File temporary = File::createBeside(*path, temporaryPath);
    if (!temporary.isOpen())
        return commitStep;
    bool committed = writeUpdatedFile(old, index, std::move(entries), data, temporary) &&
                     temporary.setMode(*mode) && temporary.flushToDisk() && temporary.close() &&
                     renameFile(temporaryPath, *path);
    if (!committed) {
        temporary.close();
        removeFileQuietly(temporaryPath);
        return commitStep;
    }
    return 0;
}

} // namespace

int STRINGTORES(const std::string& executablePath, std::string_view resourceName,
                std::string_view typeName, std::string_view data) {
    return updateResource(executablePath, resourceName, typeName, data, 1);
}

int FILETORES(const std::string& executablePath, std::string_view resourceName,
              std::string_view typeName, const std::string& sourcePath) {
    std::string bytes;
    {
        File source = File::openForReading(sourcePath);
        if (!source.isOpen())
            return 1;
        std::optional<std::uint64_t> size = source.size();
        if (!size || *size == 0)
            return 2;
        if (*size > SIZE_MAX / 2)
            return 3;
        bytes.resize(static_cast<std::size_t>(*size));
        if (!source.readExactly(bytes.data(), bytes.size()))
            return 3;
    } // the source is closed before the update
    return updateResource(executablePath, resourceName, typeName, bytes, 4);
}

int RESTOFILE(const std::optional<std::string>& modulePath, std::string_view resourceName,
              std::string_view typeName, const std::string& outputPath) {
    File module = File::openForReading(modulePath.value_or("/proc/self/exe"));
    if (!module.isOpen())
        return 1;
    ResourceIndex index = readResourceIndex(module);
    const ResourceEntry* entry = index.find(typeName, resourceName, neutralLanguage);
    if (index.state != ResourceIndex::State::Read || entry == nullptr)
        return 2;
    std::optional<std::uint64_t> fileSize = module.size();
    if (!fileSize || entry->offset + entry->size > *fileSize || !module.seek(entry->offset))
        return 3;
    if (entry->size == 0)
        return 4;
    std::string bytes(static_cast<std::size_t>(entry->size), '\0');
    if (!module.readExactly(bytes.data(), bytes.size()))
        return 5;
    File output = File::createOrTruncate(outputPath);
    if (!output.isOpen())
        return 6;
    if (!output.writeAll(bytes.data(), bytes.size()) || !output.close())
        return 7;
    return 0;
}

} // namespace zolvaro
