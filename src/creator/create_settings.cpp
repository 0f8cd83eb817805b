// The creator's settings file on the disk, and the settings step of a build.
#include "creator/create_settings.h"

#include "markup/initest.h"

namespace zolvaro {

CreatorSettings READGENCFG(const std::filesystem::path& folder, const SettingsFields& defaults) {
    const std::optional<std::string> text = readFileContent(folder / creatorSettingsFileName);
    if (!text)
        return {defaults, std::nullopt};
    return readCreatorSettingsText(*text, defaults);
}

FileReplacement writeCreatorSettingsFile(const std::filesystem::path& folder,
                                         const SettingsFields& fields, const CreatorPaths& paths) {
    return replaceFileContent(folder / creatorSettingsFileName,
                              creatorSettingsFileText(fields, paths));
}

std::string CREATEINI(const SettingsFields& fields, const CreatorPaths& paths,
                      const std::filesystem::path& folder) {
    // The build goes on whether or not its options could be remembered.
    static_cast<void>(writeCreatorSettingsFile(folder, fields, paths));
    return initestString(fields);
}

} // namespace zolvaro
