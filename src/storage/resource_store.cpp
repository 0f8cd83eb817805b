// The resource store's three operations. The form follows the executable's
// own format: a PE image carries real resources in its resource section
// (portable_executable.h), any other file the appended layout of
// resource_index.h.
#include "storage/resource_store.h"

#include "storage/file.h"
#include "storage/file_replacement.h"
#include "storage/portable_executable.h"
#include "storage/resource_index.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>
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

// One resource of an update on its way into the file: its bytes and the code
// it will report, whose step numbers begin at `firstStep` (open for update,
// add or replace, commit: 1 for bytes given, 4 after a source file's steps).
struct PendingResource {
    std::string_view type;
    std::string_view name;
    std::string_view bytes;
    int firstStep = 1;
    int code = 0;
};

enum class UpdateStep { Open = 0, Add = 1, Commit = 2 };

// Gives every resource that has no fault yet the code of `step`.
void failEachAt(std::vector<PendingResource>& pending, UpdateStep step) {
    for (PendingResource& resource : pending)
        if (resource.code == 0)
            resource.code = resource.firstStep + static_cast<int>(step);
}

// Checks the names of every resource (a fault is its add step); true when
// every resource is still free of faults, the sources' and the names' alike.
bool namesAcceptable(std::vector<PendingResource>& pending) {
    bool acceptable = true;
    for (PendingResource& resource : pending) {
        if (resource.code == 0 && !acceptableNames(resource.name, resource.type))
            resource.code = resource.firstStep + static_cast<int>(UpdateStep::Add);
        acceptable = acceptable && resource.code == 0;
    }
    return acceptable;
}

// Writes the new file with the permission bits given, closing the old one
// just before the rename (replaceFileWith's or a begun replacement's steps).
using Committer = std::function<FileReplacement(unsigned permissions, const ContentWriter& write,
                                                const BeforeRename& beforeRename)>;

// An update on its way: the old executable read, how the new one is
// committed, and how the commit went once it was tried.
struct ResourceUpdate {
    File& old;
    unsigned mode = 0;
    Committer committer;
    std::vector<PendingResource>& pending;
    std::optional<FileReplacement> committed;
};

// Writes the new file, closing the old one just before the rename; every
// resource gets its commit step on failure.
void commit(ResourceUpdate& update, const ContentWriter& write) {
    update.committed =
        update.committer(update.mode, write, [&old = update.old] { return old.close(); });
    if (*update.committed != FileReplacement::Replaced)
        failEachAt(update.pending, UpdateStep::Commit);
}

// The resource list after the update, with each new resource's bytes beside
// the entry they fill (nothing for the entries copied from the old file): in
// place of the one it replaces, else at the end.
struct UpdatedEntries {
    std::vector<ResourceEntry> entries;
    std::vector<std::optional<std::string_view>> newBytes;
};

UpdatedEntries entriesAfterUpdate(const std::vector<ResourceEntry>& entries,
                                  const std::vector<PendingResource>& pending) {
    UpdatedEntries updated{entries, std::vector<std::optional<std::string_view>>(entries.size())};
    for (const PendingResource& resource : pending) {
        ResourceEntry added{std::string(resource.type), std::string(resource.name), neutralLanguage,
                            0, resource.bytes.size()};
        auto same = std::find_if(updated.entries.begin(), updated.entries.end(),
                                 [&](const ResourceEntry& entry) {
                                     return entry.type == added.type && entry.name == added.name &&
                                            entry.language == neutralLanguage;
                                 });
        if (same == updated.entries.end()) {
            updated.entries.push_back(added);
            updated.newBytes.emplace_back(resource.bytes);
        } else {
            const auto at = static_cast<std::size_t>(same - updated.entries.begin());
            *same = added;
            updated.newBytes[at] = resource.bytes;
        }
    }
    return updated;
}

// Writes the updated executable into `temporary`: the old file's own bytes,
// every resource in list order (the new ones from their bytes), the index.
bool writeUpdatedFile(File& old, const ResourceIndex& index, UpdatedEntries updated,
                      File& temporary) {
    if (!copyBytes(old, 0, index.executableSize, temporary))
        return false;
    std::uint64_t offset = index.executableSize;
    for (std::size_t at = 0; at < updated.entries.size(); ++at) {
        ResourceEntry& entry = updated.entries[at];
        const std::optional<std::string_view>& bytes = updated.newBytes[at];
        const bool written = bytes ? temporary.writeAll(bytes->data(), bytes->size())
                                   : copyBytes(old, entry.offset, entry.size, temporary);
        if (!written)
            return false;
        entry.offset = offset;
        offset += entry.size;
    }
    std::string tail = encodeResourceIndex(updated.entries, index.executableSize, offset);
    return temporary.writeAll(tail.data(), tail.size());
}

// The tree entry a pending resource fills.
PortableExecutableResource treeEntryOf(const PendingResource& resource) {
    return {resourceIdentifierFromText(resource.type), resourceIdentifierFromText(resource.name),
            neutralLanguage, 0, resource.bytes};
}

// The update of a PE image: its whole tree is rebuilt with every resource
// once, in memory, and the image written once. When that fails, the
// resources are stored one by one to tell which one failed.
void updatePortableExecutable(ResourceUpdate& update) {
    using Outcome = PortableExecutableUpdate::Outcome;
    std::vector<PendingResource>& pending = update.pending;
    std::optional<std::string> image = wholeFile(update.old);
    if (!image ||
        readPortableExecutableResources(*image).state != PortableExecutableResources::State::Read)
        return failEachAt(pending, UpdateStep::Open);
    if (!namesAcceptable(pending))
        return;
    std::vector<PortableExecutableResource> entries;
    for (const PendingResource& resource : pending)
        entries.push_back(treeEntryOf(resource));
    PortableExecutableUpdate all = withPortableExecutableResources(*image, entries);
    if (all.outcome == Outcome::Updated) {
        const std::string& updated = all.image;
        return commit(update, [&](File& temporary) {
            return temporary.writeAll(updated.data(), updated.size());
        });
    }
    for (PendingResource& resource : pending) {
        PortableExecutableUpdate one =
            withPortableExecutableResource(*image, treeEntryOf(resource));
        if (one.outcome != Outcome::Updated) {
            resource.code = resource.firstStep + static_cast<int>(one.outcome == Outcome::TooLarge
                                                                      ? UpdateStep::Add
                                                                      : UpdateStep::Open);
            return;
        }
        image = std::move(one.image);
    }
    // Stored one by one after all (not expected): the same bytes.
    commit(update,
           [&](File& temporary) { return temporary.writeAll(image->data(), image->size()); });
}

// The update of any other file: the resources and the index appended.
void updateAppended(ResourceUpdate& update) {
    ResourceIndex index = readResourceIndex(update.old);
    if (index.state != ResourceIndex::State::Read && index.state != ResourceIndex::State::NoStore)
        return failEachAt(update.pending, UpdateStep::Open);
    if (!namesAcceptable(update.pending))
        return;
    commit(update, [&](File& temporary) {
        return writeUpdatedFile(update.old, index,
                                entriesAfterUpdate(index.entries, update.pending), temporary);
    });
}

// Updates in the executable's own format.
void updateInItsFormat(ResourceUpdate& update) {
    switch (formatOf(update.old)) {
    case ExecutableFormat::PortableExecutable:
        return updatePortableExecutable(update);
    case ExecutableFormat::Other:
        return updateAppended(update);
    case ExecutableFormat::Unreadable:
        break;
    }
    failEachAt(update.pending, UpdateStep::Open);
}

// Stores the pending resources (those with a fault of their own already
// count, and nothing is then written).
void updateResources(const std::string& executablePath, std::vector<PendingResource>& pending) {
    std::optional<std::string> path = resolvedFilePath(executablePath);
    if (!path)
        return failEachAt(pending, UpdateStep::Open);
    // Opening for writing proves that the file may be changed and is not a
    // running program; the change itself goes through a new file.
    File probe = File::openForUpdate(*path);
    if (!probe.isOpen() || !probe.close())
        return failEachAt(pending, UpdateStep::Open);
    File old = File::openForReading(*path);
    std::optional<unsigned> mode = old.mode();
    if (!mode)
        return failEachAt(pending, UpdateStep::Open);
    ResourceUpdate update{old, *mode,
                          [&target = *path](unsigned permissions, const ContentWriter& write,
                                            const BeforeRename& beforeRename) {
                              return replaceFileWith(target, permissions, write, beforeRename);
                          },
                          pending, std::nullopt};
    updateInItsFormat(update);
}

// Reads the whole source file of FILETORES into `bytes`: 0, or its step 1
// (open), 2 (size, 0 counting as failure) or 3 (read).
int readSourceFile(const std::string& sourcePath, std::string& bytes) {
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
    return 0;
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

// The resources of a combined update with their sources read into
// `sourceBytes` (one per resource, never reallocated afterwards); every
// source is closed when this returns.
std::vector<PendingResource> pendingResources(const std::vector<ResourceToStore>& resources,
                                              std::vector<std::string>& sourceBytes) {
    sourceBytes.assign(resources.size(), std::string());
    std::vector<PendingResource> pending;
    pending.reserve(resources.size());
    for (std::size_t at = 0; at < resources.size(); ++at) {
        const ResourceToStore& resource = resources[at];
        PendingResource& added = pending.emplace_back();
        added.type = resource.typeName;
        added.name = resource.resourceName;
        if (resource.source == ResourceSource::Bytes) {
            added.bytes = resource.content;
        } else {
            added.firstStep = 4;
            added.code = readSourceFile(resource.content, sourceBytes[at]);
            added.bytes = sourceBytes[at];
        }
    }
    return pending;
}

std::vector<int> codesOf(const std::vector<PendingResource>& pending) {
    std::vector<int> codes;
    codes.reserve(pending.size());
    for (const PendingResource& resource : pending)
        codes.push_back(resource.code);
    return codes;
}

} // namespace

std::vector<int> storeResources(const std::string& executablePath,
                                const std::vector<ResourceToStore>& resources) {
    std::vector<std::string> sourceBytes;
    std::vector<PendingResource> pending = pendingResources(resources, sourceBytes);
    updateResources(executablePath, pending);
    return codesOf(pending);
}

PackedExecutable packExecutable(const std::string& masterPath, const std::string& outputPath,
                                const std::vector<ResourceToStore>& resources) {
    using Outcome = PackedExecutable::Outcome;
    PackedExecutable packed;
    packed.codes.assign(resources.size(), 0);
    // The output as a copy onto it would write it: through a symbolic link.
    const std::string target = resolvedFilePath(outputPath).value_or(outputPath);
    File master = File::openForReading(masterPath);
    const std::optional<unsigned> mode = master.isOpen() ? master.mode() : std::nullopt;
    if (!mode || !master.isRegularFile() || master.isNamed(target))
        return packed;
    // The new file first, so that an output folder that takes none is told
    // before anything else.
    BegunReplacement replacement(target);
    if (!replacement.isBegun()) {
        packed.outcome = Outcome::NotCreated;
        return packed;
    }
    std::vector<std::string> sourceBytes;
    std::vector<PendingResource> pending = pendingResources(resources, sourceBytes);
    ResourceUpdate update{master, *mode,
                          [&replacement](unsigned permissions, const ContentWriter& write,
                                         const BeforeRename& beforeRename) {
                              return replacement.finish(permissions, write, beforeRename);
                          },
                          pending, std::nullopt};
    updateInItsFormat(update);
    packed.codes = codesOf(pending);
    packed.outcome =
        update.committed == FileReplacement::Replaced ? Outcome::Written : Outcome::ResourceFailed;
    return packed;
}

int STRINGTORES(const std::string& executablePath, std::string_view resourceName,
                std::string_view typeName, std::string_view data) {
    std::vector<PendingResource> pending{{typeName, resourceName, data, 1, 0}};
    updateResources(executablePath, pending);
    return pending.front().code;
}

int FILETORES(const std::string& executablePath, std::string_view resourceName,
              std::string_view typeName, const std::string& sourcePath) {
    return storeResources(executablePath, {{std::string(resourceName), std::string(typeName),
                                            ResourceSource::File, sourcePath}})
        .front();
}

ResourceBytes readResource(const std::optional<std::string>& modulePath,
                           std::string_view resourceName, std::string_view typeName) {
    File module = File::openForReading(modulePath.value_or(runningModulePath()));
    if (!module.isOpen())
        return {1, {}};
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
    return {found.failedStep, std::move(found.bytes)};
}

int RESTOFILE(const std::optional<std::string>& modulePath, std::string_view resourceName,
              std::string_view typeName, const std::string& outputPath) {
    const ResourceBytes found = readResource(modulePath, resourceName, typeName);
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
