// The creator's settings file on the disk: reading it at the creator's start,
// and the settings step of a confirmed build, which remembers the creator's
// options and paths and gives the INITEST string the test executable will
// carry.
#pragma once

#include "markup/creator_settings_file.h"
#include "markup/settings_fields.h"
#include "storage/file_replacement.h"

#include <filesystem>
#include <string>

namespace zolvaro {

// Reads "zolvaro.cfg" in `folder`. A missing, unreadable or damaged file gives
// `defaults` and no paths silently; a sound one keeps every saved field.
CreatorSettings READGENCFG(const std::filesystem::path& folder,
                           const SettingsFields& defaults = {});

// Creates or replaces "zolvaro.cfg" in `folder` (storage/file_replacement.h:
// the old file stays whole when writing fails).
FileReplacement writeCreatorSettingsFile(const std::filesystem::path& folder,
                                         const SettingsFields& fields, const CreatorPaths& paths,
                                         DocumentReading reading = DocumentReading::OwnReaderFirst);

// Rewrites "zolvaro.cfg" in `folder` with `fields` (the options as the creator
// window shows them) and `paths`, and returns the INITEST string of `fields`.
// A settings file that cannot be written is not reported: the build goes on,
// and the file that was there stays whole.
std::string CREATEINI(const SettingsFields& fields, const CreatorPaths& paths,
                      const std::filesystem::path& folder,
                      DocumentReading reading = DocumentReading::OwnReaderFirst);

} // namespace zolvaro
