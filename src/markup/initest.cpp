// Writing and reading the INITEST string.
#include "markup/initest.h"

#include "markup/text.h"

namespace zolvaro {

namespace {
constexpr std::string_view initestTag = "INITEST";
constexpr TextPosition reservedFieldNumber = 13;
} // namespace

std::string initestString(const SettingsFields& fields) {
    return twelveFieldText(fields) + ",0";
}

std::string settingsLine(std::string_view initest) {
    std::string line;
    line.reserve(initest.size() + 2 * initestTag.size() + 4);
    line.append(initestTag).append(" ").append(initest).append(" ").append(initestTag);
    line += "\r\n";
    return line;
}

TestSettings readInitestString(std::string_view initest) {
    TestSettings settings;
    readTwelveFields(initest, settings);
    settings.reserved = readSettingsNumber(TOKENNTH(initest, ",", reservedFieldNumber));
    return settings;
}

} // namespace zolvaro
