// Normalisation of the protocol template (the creator's side).
#include "protocol/core/protocol_template.h"

#include "markup/file_system_path.h"
#include "markup/text.h"
#include "markup/windows1251.h"
#include "storage/file_replacement.h"

namespace zolvaro {

namespace {

constexpr std::string_view capitalLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// The first of `names` that `fragment` spells once every byte outside "[",
// the name and "]" is dropped; empty when none does.
std::string_view findSpelledName(std::string_view fragment,
                                 std::span<const std::string_view> names) {
    for (std::string_view name : names) {
        std::string bracketed = "[";
        bracketed.append(name).append("]");
        if (KEEPCHARS(bracketed, fragment) == bracketed)
            return name;
    }
    return {};
}

// Declares every font of the template Cyrillic.
std::string withCyrillicFonts(std::string_view templateText) {
    std::string text = REPLACETEXT(templateText, "fcharset0", "fcharset204");
    return REPLACETEXT(text, "fcharset128", "fcharset204");
}

} // namespace

const std::string& notATemplateError() {
    static const std::string text =
        std::string("ERROR\r\n").append("Этот не формат документа"_cp1251);
    return text;
}

const std::string& bracketCountError() {
    static const std::string text =
        std::string("ERROR\r\n").append("Несоответствие количества [ ]"_cp1251);
    return text;
}

PreparedTemplate CLEARMYTAG(std::string_view templateText,
                            std::span<const std::string_view> names) {
    if (FINDFIRST("[", templateText) == 0 || FINDFIRST("]", templateText) == 0)
        return {.text = {}, .error = notATemplateError()};
    if (COUNTOCCUR("[", templateText) != COUNTOCCUR("]", templateText))
        return {.text = {}, .error = bracketCountError()};

    std::string text = withCyrillicFonts(templateText);
    // Each pass replaces every occurrence of a stretch that holds a "[" and a
    // "]" by a text without brackets, so the count of "[" falls every time.
    // The "]" searched for stands behind the first "["; a stray "]" in front
    // of it stays where it is.
    for (;;) {
        const TextPosition open = FINDFIRST("[", text);
        const TextPosition close = open == 0 ? 0 : FINDNTH("]", text, 1, open);
        if (close == 0)
            break;
        const std::string fragment = SUBTEXT(text, open, close - open + 1);
        const std::string_view name = findSpelledName(fragment, names);
        const std::string replacement =
            name.empty() ? KEEPCHARS(capitalLetters, fragment) : std::string(name);
        text = REPLACETEXT(text, fragment, replacement);
    }
    return {.text = std::move(text), .error = {}};
}

PreparedTemplate CREATEFORMPROT(std::string_view templatePath) {
    return CLEARMYTAG(readFileContent(toFileSystemPath(templatePath)).value_or(std::string()));
}

} // namespace zolvaro
