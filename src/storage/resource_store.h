// The resource store: named byte sequences carried inside an executable file,
// identified by a type name, a resource name and a language (always 0).
//
// Two operations write a resource into an executable that is not running, a
// third writes several at once, a fourth writes a new executable from a master
// and several resources; one reads a resource of a module (normally the
// running executable) into memory, one copies it into a file. Each gives 0 on
// success or the number of the step that failed. A write is committed only at its last step and
// atomically: the updated file is written beside the old one, flushed, given
// the old one's permission bits and renamed over it
// (storage/file_replacement.h), so a failure at any step leaves the executable
// byte for byte as it was.
//
// The form follows the executable's own format. A PE image (a Windows
// executable) carries real PE resources in its resource section, which the
// Win32 resource calls read and write as well; names are then looked up the
// way FindResourceA looks them up ("#5" is the number 5, ASCII letters match
// in either case) and stored upper-cased (portable_executable.h). Any other
// file carries them appended behind its own bytes (resource_index.h). In the
// PE form the whole executable is read into memory.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zolvaro {

// Stores `data` as the resource, replacing one of the same type, name and
// language. Steps: 1 open the executable for an update (it cannot be opened,
// or its store is damaged), 2 add or replace the resource (an empty or too long
// name), 3 commit.
int STRINGTORES(const std::string& executablePath, std::string_view resourceName,
                std::string_view typeName, std::string_view data);

// The same with the contents of the file `sourcePath`. Steps: 1 open the
// source, 2 get its size (0 counts as failure), 3 read it, 4 to 6 as steps 1
// to 3 of STRINGTORES.
int FILETORES(const std::string& executablePath, std::string_view resourceName,
              std::string_view typeName, const std::string& sourcePath);

// Where a resource of a combined update takes its bytes from.
enum class ResourceSource {
    Bytes, // `content` is the resource's bytes, as STRINGTORES takes them
    File,  // `content` is the path of a file holding them, as FILETORES takes it
};

struct ResourceToStore {
    std::string resourceName;
    std::string typeName;
    ResourceSource source = ResourceSource::Bytes;
    std::string content;
};

// Stores every resource of `resources` with one rewrite of the executable: one
// new file, one flush, one rename; a later resource of the same type and name
// replaces an earlier one. Gives one code per resource, with the steps its own
// STRINGTORES (Bytes) or FILETORES (File) call would report: the sources are
// read first (FILETORES's steps 1 to 3), then the executable is opened (every
// resource not already failed gets its open step), the names are checked one
// by one (each its add step), and the new file is committed (every resource
// gets its commit step when that fails). The executable is written only when
// every code is 0; when one is not, the file is untouched and a resource that
// had no fault of its own reads 0 all the same, so that only the faulty ones
// are reported.
std::vector<int> storeResources(const std::string& executablePath,
                                const std::vector<ResourceToStore>& resources);

// A new executable `outputPath` made of the bytes of the executable
// `masterPath` with every resource of `resources` stored as storeResources
// stores them into a copy of it: byte for byte the same file, but written
// once, beside `outputPath`, flushed, given the master's permission bits and
// renamed into place (replacing a file of that name; a symbolic link is
// followed to the file it names). The master is only read.
struct PackedExecutable {
    enum class Outcome {
        Written,       // the output file is in place with every resource
        MasterMissing, // the master is no plain file, cannot be opened, or is the output
        NotCreated,    // no new file could be made beside the output
        ResourceFailed // `codes` tells which resource failed at which step
    };
    Outcome outcome = Outcome::MasterMissing;
    // One code per resource, as storeResources gives them (a fault of the
    // master's store is each resource's open step, a failed write or rename
    // its commit step); all 0 unless ResourceFailed.
    std::vector<int> codes;
};
// On any outcome but Written no output file is left and a file that had
// the name is as it was.
PackedExecutable packExecutable(const std::string& masterPath, const std::string& outputPath,
                                const std::vector<ResourceToStore>& resources);

// A resource's bytes read from a module into memory, or the step that failed.
struct ResourceBytes {
    int failedStep = 0; // 0, or RESTOFILE's step 1 to 5
    std::string bytes;
};

// The bytes of the resource, read from the module (the running executable
// when none is given) into memory, with RESTOFILE's steps 1 to 5.
ResourceBytes readResource(const std::optional<std::string>& modulePath,
                           std::string_view resourceName, std::string_view typeName);

// Writes the bytes of the resource to `outputPath` (created, or emptied when
// it exists). The module is the running executable when none is given
// (runningModulePath() of file.h), else the named file. Steps: 1 open the
// module, 2 find the resource (also when the module has no store or a damaged
// one, or cannot be read), 3 load it (its bytes are no longer in the file),
// 4 its size is 0, 5 read its bytes, 6 create the output file, 7 write it. A
// failure before step 6 leaves no output file behind and does not touch an
// existing one. (In the PE form the whole module is read at step 2, so steps
// 3 and 5 do not occur.)
int RESTOFILE(const std::optional<std::string>& modulePath, std::string_view resourceName,
              std::string_view typeName, const std::string& outputPath);

} // namespace zolvaro
