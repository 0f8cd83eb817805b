// The creator's settings file on the disk, and the settings step of a build.
#include "creator/core/create_settings.h"

#include "markup/initest.h"

namespace zolvaro {

CreatorSettings READGENCFG(const std::filesystem::path& folder, const SettingsFields& defaults) {
    const std::optional<std::string> text = readFileContent(folder / creatorSettingsFileName);
    if (!text)
        return {defaults, std::nullopt};
    return readCreatorSettingsText(*text, defaults);
}

FileReplacement writeCreatorSettingsFile(const std::filesystem::path& folder,
                                         const SettingsFields& fields, const CreatorPaths& paths,
                                         DocumentReading reading) {
    return replaceFileContent(folder / creatorSettingsFileName,
                              creatorSettingsFileText(fields, paths, reading));
}

std::string CREATEINI(const SettingsFields& fields, const CreatorPaths& paths,
                      const std::filesystem::path& folder, DocumentReading reading) {
    // The build goes on whether or not its options could be remembered.
    static_cast<void>(writeCreatorSettingsFile(folder, fields, paths, reading));
    return initestString(fields);
}

} // namespace zolvaro
