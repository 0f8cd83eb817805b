// The test package: what a test executable carries besides its master's own
// bytes, named in this one place for the creator that packs it and the runner
// that reads it.
//
// A test executable is its master executable with three resources
// (storage/resource_store.h): "TEST" of type "TDATA", the compressed test
// text with its settings line; "PROT" of type "TDATA", the compressed
// protocol template; "IMGTEST" of type "IMG", the image bundle of the test's
// pictures (storage/image_bundle.h). The bundle is a file named "imgtest"
// where it is made (the creator's output folder) and where it is unpacked
// (the runner's scratch folder). The runner reads the texts straight from its
// own executable into memory, with no file between.
#pragma once

#include "storage/resource_store.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zolvaro {

// The parts of a test package.
enum class PackagePart { TestText, ProtocolTemplate, ImageBundle };

// How a part is named in the resource store.
struct PackageResource {
    std::string_view resourceName;
    std::string_view typeName;
};

constexpr PackageResource packageResource(PackagePart part) {
    switch (part) {
    case PackagePart::TestText:
        return {"TEST", "TDATA"};
    case PackagePart::ProtocolTemplate:
        return {"PROT", "TDATA"};
    case PackagePart::ImageBundle:
        break;
    }
    return {"IMGTEST", "IMG"};
}

// The name of the image bundle's file in the creator's output folder and in
// the runner's scratch folder.
inline constexpr std::string_view imageBundleFileName = "imgtest";

// The three resources of a test in the order they are stored: the test text
// and the template compressed (COMPRESSTEXT), the bundle read from the file
// `bundlePath`.
std::vector<ResourceToStore> testPackageResources(std::string_view testText,
                                                  std::string_view templateText,
                                                  const std::string& bundlePath);

// The expanded text of the part TestText or ProtocolTemplate, read from the
// module (a Windows-1251 path text; the running executable when none is
// given) into memory. Nothing when the resource is missing, empty or cannot
// be read, or when its bytes do not expand (a damaged executable).
std::optional<std::string> readPackedText(const std::optional<std::string>& modulePath,
                                          PackagePart part);

// Writes the image bundle of the module (as readPackedText takes it) to the
// file `bundlePath`, as RESTOFILE does: 0, or RESTOFILE's failed step (2
// when the test has no pictures).
int writePackedImageBundle(const std::optional<std::string>& modulePath,
                           const std::string& bundlePath);

} // namespace zolvaro
