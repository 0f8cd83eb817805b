// The resource store's three operations. The form follows the executable's
// own format: a PE image carries real resources in its resource section
// (portable_executable.h), any other file the appended layout of
// resource_index.h.
#include "storage/resource_store.h"

#include "storage/file.h"
#include "storage/portable_executable.h"
#include "storage/resource_index.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace zolvaro {
namespace {

constexpr std::uint16_t neutralLanguage = 0;
constexpr std::size_t copyBufferSize = 1 << 16;

enum class ExecutableFormat { PortableExecutable, Other, Unreadable };

// The format of the open file: a PE image when a PE signature is where its
// DOS header points; Unreadable when reading the file failed.
ExecutableFormat formatOf(File& file) {
    std::optional<std::uint64_t> size = file.size();
    if (!size)
        return ExecutableFormat::Unreadable;
    std::string header(dosHeaderSize, '\0');
    if (*size < header.size())
        return ExecutableFormat::Other;
    if (!file.readAt(0, header.data(), header.size()))
        return ExecutableFormat::Unreadable;
    std::optional<std::uint32_t> at = portableExecutableSignatureOffset(header);
    if (!at || *size < 4 || *at > *size - 4)
        return ExecutableFormat::Other;
    char signature[4];
    if (!file.readAt(*at, signature, sizeof signature))
        return ExecutableFormat::Unreadable;
    return std::string_view(signature, sizeof signature) == portableExecutableSignature
               ? ExecutableFormat::PortableExecutable
               : ExecutableFormat::Other;
}

// All bytes of the open file, or nothing on a read error.
std::optional<std::string> wholeFile(File& file) {
    std::optional<std::uint64_t> size = file.size();
    if (!size || *size > SIZE_MAX / 2)
        return std::nullopt;
    std::string bytes(static_cast<std::size_t>(*size), '\0');
    if (!file.readAt(0, bytes.data(), bytes.size()))
        return std::nullopt;
    return bytes;
}

bool acceptableNames(std::string_view resourceName, std::string_view typeName) {
    return !resourceName.empty() && !typeName.empty() &&
           resourceName.size() <= longestResourceName && typeName.size() <= longestResourceName;
}

// Writes a new file beside `path` with `write(File&)`, gives it `mode`,
// flushes it and renames it over `path`, once `old` (the open file at `path`)
// is closed: Windows renames nothing over a file that is still open. False on
// any failure, and then the new file is gone and `path` untouched.
template <typename Write>
bool commitBeside(const std::string& path, unsigned mode, File& old, Write write) {
    std::string temporaryPath;
    File temporary = File::createBeside(path, temporaryPath);
    if (!temporary.isOpen())
        return false;
    bool committed = write(temporary) && temporary.setMode(mode) && temporary.flushToDisk() &&
                     temporary.close() && old.close() && renameFile(temporaryPath, path);
    if (!committed) {
        temporary.close();
        removeFileQuietly(temporaryPath);
    }
    return committed;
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

// The steps of an update, from the first one's number on.
struct UpdateSteps {
    int open, add, commit;
    explicit UpdateSteps(int first) : open(first), add(first + 1), commit(first + 2) {}
};

// The update of a PE image: its whole tree is rebuilt around the resource.
int updatePortableExecutable(File& old, const std::string& path, unsigned mode,
                             std::string_view resourceName, std::string_view typeName,
                             std::string_view data, UpdateSteps steps) {
    using Outcome = PortableExecutableUpdate::Outcome;
    std::optional<std::string> image = wholeFile(old);
    if (!image ||
        readPortableExecutableResources(*image).state != PortableExecutableResources::State::Read)
        return steps.open;
    if (!acceptableNames(resourceName, typeName))
        return steps.add;
    const PortableExecutableUpdate update = withPortableExecutableResource(
        *image, {resourceIdentifierFromText(typeName), resourceIdentifierFromText(resourceName),
                 neutralLanguage, 0, data});
    if (update.outcome == Outcome::TooLarge)
        return steps.add;
    if (update.outcome != Outcome::Updated)
        return steps.open;
    image.reset();
    bool committed = commitBeside(path, mode, old, [&](File& temporary) {
        return temporary.writeAll(update.image.data(), update.image.size());
    });
    return committed ? 0 : steps.commit;
}

// The update of any other file: the resources and the index appended.
int updateAppended(File& old, const std::string& path, unsigned mode, std::string_view resourceName,
                   std::string_view typeName, std::string_view data, UpdateSteps steps) {
    ResourceIndex index = readResourceIndex(old);
    if (index.state != ResourceIndex::State::Read && index.state != ResourceIndex::State::NoStore)
        return steps.open;
    if (!acceptableNames(resourceName, typeName))
        return steps.add;
    std::vector<ResourceEntry> entries =
        entriesAfterUpdate(index.entries, typeName, resourceName, data.size());
    bool committed = commitBeside(path, mode, old, [&](File& temporary) {
        return writeUpdatedFile(old, index, std::move(entries), data, temporary);
    });
    return committed ? 0 : steps.commit;
}

// Stores `data` as the resource; the step numbers of the result begin at
// `firstStep` (open for update, add or replace, commit).
int updateResource(const std::string& executablePath, std::string_view resourceName,
                   std::string_view typeName, std::string_view data, int firstStep) {
    const UpdateSteps steps(firstStep);
    std::optional<std::string> path = resolvedFilePath(executablePath);
    if (!path)
        return steps.open;
    // Opening for writing proves that the file may be changed and is not a
    // running program; the change itself goes through a new file.
    File probe = File::openForUpdate(*path);
    if (!probe.isOpen() || !probe.close())
        return steps.open;
    File old = File::openForReading(*path);
    std::optional<unsigned> mode = old.mode();
    if (!mode)
        return steps.open;
    switch (formatOf(old)) {
    case ExecutableFormat::PortableExecutable:
        return updatePortableExecutable(old, *path, *mode, resourceName, typeName, data, steps);
    case ExecutableFormat::Other:
        return updateAppended(old, *path, *mode, resourceName, typeName, data, steps);
    case ExecutableFormat::Unreadable:
        break;
    }
    return steps.open;
}

// A resource's bytes, or the step (2 to 5 of RESTOFILE) that failed.
struct FoundResource {
    int failedStep = 0;
    std::string bytes;
};

FoundResource portableExecutableResource(File& module, std::string_view resourceName,
                                         std::string_view typeName) {
    std::optional<std::string> image = wholeFile(module);
    if (!image || resourceName.empty() || typeName.empty())
        return {2, {}};
    const PortableExecutableResources read = readPortableExecutableResources(*image);
    const PortableExecutableResource* resource =
        read.find(resourceIdentifierFromText(typeName), resourceIdentifierFromText(resourceName),
                  neutralLanguage);
    if (read.state != PortableExecutableResources::State::Read || resource == nullptr)
        return {2, {}};
    if (resource->bytes.empty())
        return {4, {}};
    return {0, std::string(resource->bytes)};
}

FoundResource appendedResource(File& module, std::string_view resourceName,
                               std::string_view typeName) {
    ResourceIndex index = readResourceIndex(module);
    const ResourceEntry* entry = index.find(typeName, resourceName, neutralLanguage);
    if (index.state != ResourceIndex::State::Read || entry == nullptr)
        return {2, {}};
    std::optional<std::uint64_t> fileSize = module.size();
    if (!fileSize || entry->offset + entry->size > *fileSize || !module.seek(entry->offset))
        return {3, {}};
    if (entry->size == 0)
        return {4, {}};
    std::string bytes(static_cast<std::size_t>(entry->size), '\0');
    if (!module.readExactly(bytes.data(), bytes.size()))
        return {5, {}};
    return {0, std::move(bytes)};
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
    File module = File::openForReading(modulePath.value_or(runningModulePath()));
    if (!module.isOpen())
        return 1;
    FoundResource found{2, {}};
    switch (formatOf(module)) {
    case ExecutableFormat::PortableExecutable:
        found = portableExecutableResource(module, resourceName, typeName);
        break;
    case ExecutableFormat::Other:
        found = appendedResource(module, resourceName, typeName);
        break;
    case ExecutableFormat::Unreadable:
        break;
    }
    if (found.failedStep != 0)
        return found.failedStep;
    File output = File::createOrTruncate(outputPath);
    if (!output.isOpen())
        return 6;
    if (!output.writeAll(found.bytes.data(), found.bytes.size()) || !output.close())
        return 7;
    return 0;
}

} // namespace zolvaro
