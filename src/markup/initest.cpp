// Writing and reading the INITEST string.
#include "markup/initest.h"

#include "markup/tagged_text.h"
#include "markup/text.h"

namespace zolvaro {

namespace {
// Builds the settings string and its tagged line, and reads the settings back out of a test text.
// READINI chains the reading: the tag's plain content goes through readInitestString, and the
// result is stored in the shared state together with the colour scheme chosen from it.
constexpr TextPosition reservedFieldNumber = 13;
} // namespace

std::string initestString(const SettingsFields& fields) {
    return twelveFieldText(fields) + ",0";
}

std::string settingsLine(std::string_view initest) {
    std::string line;
    // The 4 covers the two blanks and CR LF.
    line.reserve(initest.size() + 2 * settingsTag.size() + 4);
    line.append(settingsTag).append(" ").append(initest).append(" ").append(settingsTag);
    line += "\r\n";
    return line;
}

TestSettings readInitestString(std::string_view initest) {
    TestSettings settings;
    readTwelveFields(initest, settings);
    settings.reserved = readSettingsNumber(TOKENNTH(initest, ",", reservedFieldNumber));
    return settings;
}

TestSettings READINI(std::string_view CTHEME, SharedSettings& state) {
    const TestSettings settings =
        readInitestString(EXTRTAGHTML(settingsTag, CTHEME, TagMode::Plain));
    state.AINITEST = settings;
    state.ACLR = colourSchemeNumbered(settings.Clr);
    return settings;
}

} // namespace zolvaro
