// The creator settings file "zolvaro.cfg": the creator's last used options and
// the paths of the last test document and protocol template.
//
// One line of Windows-1251 text without a line break at its end: the settings
// content, "-", and TEXTCHECKSUM of the content in plain decimal. The content
// is the twelve settings fields (markup/settings_fields.h), "," and the test
// document path, "," and the template path (empty when there is none):
//
//     1,1,1,1,1,1,1,1,1, 1,1,1,C:\Tests\a.doc,-671714741
//
// When .docx and .odt documents are to go through the office suite only, the
// content ends with one more field behind the paths, ",2" (the reading; 1 or
// no field: the creator's own reader first). A settings file of the usual
// choice is thus the same as before there was a choice, and a program that
// knows only the first fourteen fields reads every file as it always did.
// In the paths the bytes "%", "," and "-" are written as %25, %2C and %2D, so
// that a path holding them neither ends the content nor shifts the fields.
// A file whose checksum does not match is ignored as a whole.
#pragma once

#include "markup/settings_fields.h"

#include <optional>
#include <string>
#include <string_view>

namespace zolvaro {

inline constexpr std::string_view creatorSettingsFileName = "zolvaro.cfg";

// How a build reads a test document. The settings file holds the first two;
// the command-line builder may ask for the third.
enum class DocumentReading {
    OwnReaderFirst,  // .docx and .odt by the creator's own reader; the office
                     // suite for the rest and for what the reader declines
    OfficeSuiteOnly, // every document through the office suite
    OwnReaderOnly,   // .docx and .odt by the own reader; nothing else is built
};

// The paths the creator remembers: the test document and the protocol
// template, the latter empty when the test has none.
struct CreatorPaths {
    std::string CFILETEST;
    std::string CFILEPROT;

    friend bool operator==(const CreatorPaths&, const CreatorPaths&) = default;
};

// What the creator starts with: the options AINI and, only when a sound
// settings file was read, the remembered paths. Without them the creator
// keeps the paths it has.
struct CreatorSettings {
    SettingsFields AINI;
    std::optional<CreatorPaths> paths;
    DocumentReading reading = DocumentReading::OwnReaderFirst;

    friend bool operator==(const CreatorSettings&, const CreatorSettings&) = default;
};

// The settings content: the twelve fields, then each path behind a ",", then
// ",2" for OfficeSuiteOnly (the other readings add nothing).
std::string creatorSettingsContent(const SettingsFields& fields, const CreatorPaths& paths,
                                   DocumentReading reading = DocumentReading::OwnReaderFirst);

// The whole text of the settings file: content, "-", checksum.
std::string creatorSettingsFileText(const SettingsFields& fields, const CreatorPaths& paths,
                                    DocumentReading reading = DocumentReading::OwnReaderFirst);

// The settings held by the text of a settings file. When its checksum does not
// match its content (or it carries no checksum at all) the result is
// `defaults` and no paths: no choice was saved. Never fails.
CreatorSettings readCreatorSettingsText(std::string_view fileText,
                                        const SettingsFields& defaults = {});

} // namespace zolvaro
