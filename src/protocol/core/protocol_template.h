// The protocol template as the creator stores it.
//
// A teacher lays out the protocol in a word processor and saves it as RTF,
// writing placeholders such as [SURNAME] where the session's data are to go.
// Word processors like to split such a placeholder with formatting markup
// ([SUR{\b NAME}]), so before the template is stored every bracketed stretch
// is reduced to the bare placeholder name it spells, or, when it spells none,
// to its capital letters. The runner later fills the bare names
// (protocol_filling.h).
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

namespace zolvaro {

// The placeholder names in the order in which a bracketed stretch is tried.
inline constexpr std::array<std::string_view, 26> protocolPlaceholderNames = {
    "DATETEST",  "SURNAME",  "GROUP",    "NAMETEST", "QUEALL",    "QUESEL",  "TIMETEST",
    "TIMESTART", "TIMEEND",  "QUETRUE",  "QUEFALSE", "QUEMISSED", "MIXER",   "INDICATION",
    "TIMER",     "ALLOWATT", "HINT",     "PERCENT",  "TABLEA",    "NUMTEST", "NUMTHEME",
    "TYPEANS",   "RESULT",   "COUNTATT", "FACTANS",  "TIMEQUE",
};

// What a test without a template stores in place of one.
inline constexpr std::string_view noProtocolTemplate = "NOTPROT";

// "ERROR", CR LF, "Этот не формат документа": the template holds no "[" or
// no "]".
const std::string& notATemplateError();
// "ERROR", CR LF, "Несоответствие количества [ ]": the numbers of "[" and "]"
// differ.
const std::string& bracketCountError();

// A normalised template, or the reason there is none.
struct PreparedTemplate {
    // The normalised template; empty when preparation failed.
    std::string text;
    // Empty on success, otherwise notATemplateError() or bracketCountError().
    std::string error;

    bool succeeded() const { return error.empty(); }
};

// Normalises a template: refuses one without brackets or with unequal numbers
// of "[" and "]", declares every font Cyrillic ("fcharset0" and then
// "fcharset128" become "fcharset204"), then replaces each stretch from the
// first "[" to the first "]" behind it, in all its occurrences, by the first
// of `names` it spells when stripped of every byte that is not in "[", the
// name and "]", or by its capitals A to Z alone when it spells none, until no
// "]" stands behind the first "[". A "]" in front of every "[" is left in
// the text. Total on any bytes; always ends.
PreparedTemplate CLEARMYTAG(std::string_view templateText,
                            std::span<const std::string_view> names = protocolPlaceholderNames);

// Reads the whole file at `templatePath` (a Windows-1251 path text such as
// CFILEPROT) byte for byte and normalises it with
// CLEARMYTAG and the placeholder names. A file that cannot be read counts as
// an empty one, which CLEARMYTAG refuses with notATemplateError().
PreparedTemplate CREATEFORMPROT(std::string_view templatePath);

} // namespace zolvaro
