// The resources of a test package, stored and read; see test_package.h.
#include "storage/test_package.h"

#include "storage/compressed_text.h"

#include <cassert>
#include <utility>

namespace zolvaro {

// Turns the two texts and the bundle path into records for the resource store, and gets them back
// out of a module; both directions take names and types from packageResource, so they cannot drift
// apart.
std::vector<ResourceToStore> testPackageResources(std::string_view testText,
                                                  std::string_view templateText,
                                                  const std::string& bundlePath) {
    const auto resource = [](PackagePart part, ResourceSource source, std::string content) {
        const PackageResource named = packageResource(part);
        return ResourceToStore{std::string(named.resourceName), std::string(named.typeName), source,
                               std::move(content)};
    };
    // The bundle's content is its path, not its bytes: the file is not opened here, so a missing
    // one goes unnoticed at this point.
    return {
        resource(PackagePart::TestText, ResourceSource::Bytes, COMPRESSTEXT(testText)),
        resource(PackagePart::ProtocolTemplate, ResourceSource::Bytes, COMPRESSTEXT(templateText)),
        resource(PackagePart::ImageBundle, ResourceSource::File, bundlePath)};
}

std::optional<std::string> readPackedText(const std::optional<std::string>& modulePath,
                                          PackagePart part) {
    // The bundle is stored without COMPRESSTEXT, so it must not reach EXPANDTEXT below; under
    // NDEBUG this check is gone and callers must keep the rule themselves.
    assert(part != PackagePart::ImageBundle);
    const PackageResource named = packageResource(part);
    ResourceBytes packed = readResource(modulePath, named.resourceName, named.typeName);
    if (packed.failedStep != 0)
        return std::nullopt;
    ExpandedText expanded = EXPANDTEXT(packed.bytes);
    if (!expanded.succeeded())
        return std::nullopt;
    // A member of a local is not moved implicitly on return; without std::move the whole text
    // would be copied.
    return std::move(expanded.text);
}

int writePackedImageBundle(const std::optional<std::string>& modulePath,
                           const std::string& bundlePath) {
    const PackageResource named = packageResource(PackagePart::ImageBundle);
    return RESTOFILE(modulePath, named.resourceName, named.typeName, bundlePath);
}

} // namespace zolvaro
