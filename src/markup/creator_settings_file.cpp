// The text of the creator settings file: making it and reading it back (the
// file itself is read and written by the creator, creator/core/create_settings.h).
#include "markup/creator_settings_file.h"

#include "markup/text.h"
#include "markup/text_checksum.h"

namespace zolvaro {

namespace {

// Writes the creator's settings as one line of comma-separated fields, then "-" and a checksum,
// and reads such a line back. The first twelve fields are the options, the next two the escaped
// paths, and a last one is added when the office suite alone reads documents. Reading checks the
// checksum before it takes a field, so a damaged text yields the defaults as a whole and not a
// mixture.
constexpr TextPosition testPathFieldNumber = 13;
constexpr TextPosition templatePathFieldNumber = 14;
constexpr TextPosition readingFieldNumber = 15;
constexpr std::string_view hexadecimalDigits = "0123456789ABCDEF";

// The comma parts the fields and the hyphen parts off the checksum, so neither may stand in a path
// as it is. The percent sign is escaped too, or a path really holding "%2C" would come back with a
// comma; it is written "%252C".
bool needsEscape(char byte) {
    return byte == '%' || byte == ',' || byte == '-';
}

std::string escapedPath(std::string_view path) {
    std::string escaped;
    escaped.reserve(path.size());
    for (const char byte : path) {
        if (!needsEscape(byte)) {
            escaped += byte;
            continue;
        }
        const auto value = static_cast<unsigned char>(byte);
        escaped += '%';
        escaped += hexadecimalDigits[value >> 4];
        escaped += hexadecimalDigits[value & 0xF];
    }
    return escaped;
}

int hexadecimalValue(char digit) {
    if (digit >= '0' && digit <= '9')
        return digit - '0';
    if (digit >= 'A' && digit <= 'F')
        return digit - 'A' + 10;
    if (digit >= 'a' && digit <= 'f')
        return digit - 'a' + 10;
    return -1;
}

// Undoes escapedPath; a "%" not followed by two hexadecimal digits stays.
std::string unescapedPath(std::string_view path) {
    std::string plain;
    plain.reserve(path.size());
    for (std::size_t index = 0; index < path.size(); ++index) {
        // Both digits must lie inside the text, so the "%" ending "50%" is kept. A decoded byte
        // isn't looked at again: "%252C" gives "%2C", not a comma.
        const bool escape = path[index] == '%' && index + 2 < path.size();
        const int high = escape ? hexadecimalValue(path[index + 1]) : -1;
        const int low = escape ? hexadecimalValue(path[index + 2]) : -1;
        if (high >= 0 && low >= 0) {
            plain += static_cast<char>(high * 16 + low);
            index += 2;
        } else {
            plain += path[index];
        }
    }
    return plain;
}

} // namespace

std::string creatorSettingsContent(const SettingsFields& fields, const CreatorPaths& paths,
                                   DocumentReading reading) {
    // The order must agree with the field numbers used by readCreatorSettingsText.
    return twelveFieldText(fields) + ',' + escapedPath(paths.CFILETEST) + ',' +
           escapedPath(paths.CFILEPROT) + (reading == DocumentReading::OfficeSuiteOnly ? ",2" : "");
}

std::string creatorSettingsFileText(const SettingsFields& fields, const CreatorPaths& paths,
                                    DocumentReading reading) {
    const std::string content = creatorSettingsContent(fields, paths, reading);
    return content + '-' + std::to_string(TEXTCHECKSUM(content));
}

CreatorSettings readCreatorSettingsText(std::string_view fileText, const SettingsFields& defaults) {
    const std::string content = TOKENNTH(fileText, "-", 1);
    const std::string checksumText = TOKENNTH(fileText, "-", 2);
    // A file without any checksum digit is damaged, even where READNUMBER's 0
    // would match the checksum 0 of an empty content.
    if (KEEPCHARS("0123456789", checksumText).empty() ||
        READNUMBER(checksumText) != static_cast<double>(TEXTCHECKSUM(content)))
        return {defaults, std::nullopt};
    CreatorSettings settings;
    readTwelveFields(content, settings.AINI);
    // Set even when both paths are empty, which lets a caller tell an intact file from a damaged
    // one, where `paths` has no value.
    settings.paths = CreatorPaths{unescapedPath(TOKENNTH(content, ",", testPathFieldNumber)),
                                  unescapedPath(TOKENNTH(content, ",", templatePathFieldNumber))};
    // A missing field or another number leaves `reading` at its default.
    if (readSettingsNumber(TOKENNTH(content, ",", readingFieldNumber)) == 2)
        settings.reading = DocumentReading::OfficeSuiteOnly;
    return settings;
}

} // namespace zolvaro
