// Reading the settings strings from any bytes: the INITEST string, a test
// text that may carry one (READINI), and the creator settings file. Whatever the input,
// reading ends without a fault; paths written to the settings file come back
// byte for byte.
#include "markup/creator_settings_file.h"
#include "markup/initest.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void checkPathsComeBack(std::string_view bytes) {
    // The input up to its first NUL is the document path, the rest the
    // template path. The creator never writes an empty document path.
    const std::size_t split = bytes.find('\0');
    const zolvaro::CreatorPaths paths{
        std::string(bytes.substr(0, split)),
        split == std::string_view::npos ? std::string() : std::string(bytes.substr(split + 1))};
    if (paths.CFILETEST.empty())
        return;
    zolvaro::SettingsFields fields;
    fields.Clr = static_cast<int>(bytes.size() % 8) + 1;
    const zolvaro::CreatorSettings read =
        zolvaro::readCreatorSettingsText(zolvaro::creatorSettingsFileText(fields, paths));
    if (read.AINI != fields || read.paths != paths)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    static_cast<void>(zolvaro::readInitestString(bytes));
    zolvaro::SharedSettings state;
    const zolvaro::TestSettings read = zolvaro::READINI(bytes, state);
    if (state.ACLR != zolvaro::colourSchemeNumbered(read.Clr) || !(state.AINITEST == read))
        std::abort();
    static_cast<void>(zolvaro::readCreatorSettingsText(bytes));
    checkPathsComeBack(bytes);
    return 0;
}
