// Filling the protocol template: document placeholders, the row block, the
// number formats and the escaping of session texts.
#include "protocol/core/protocol_filling.h"

#include "markup/windows1251.h"
#include "protocol/core/fillable_text.h"
#include "protocol/core/protocol_template.h"

#include <array>
#include <cassert>
#include <cstdint>
#include <cstdio>
#include <utility>

namespace zolvaro {

namespace {

using Filling = std::pair<std::string_view, std::string>;

// Turns a template and the results of a session into the finished RTF text. fillProtocol leads: it
// fills the document placeholders, cuts out the row block, fills one copy of it per question
// record and joins the parts again. FillableText keeps inserted values out of the later searches,
// so the steps can follow one another on the same text. Numbers pass through numberInWidth and
// free texts through escapedForRtf; the latter and centredIn27 both recognise character references
// with foreignReferenceAt, so they agree on what one character is.
constexpr std::string_view rowMark = "TABLEA";
constexpr std::string_view paragraphMark = "\\par";

// Only 1 counts as on; 0, 2 or a negative setting reads as off.
const std::string& switchText(int setting) {
    return setting == 1 ? "Включено"_cp1251 : "Отключено"_cp1251;
}

const std::string& verdictText(Verdict verdict) {
    switch (verdict) {
    case Verdict::Right:
        return "Верно"_cp1251;
    case Verdict::Wrong:
        return "Неверно"_cp1251;
    // Leaves the switch for the last return, which also covers a value outside the enumeration.
    case Verdict::Unanswered:
        break;
    }
    return "Пропущен"_cp1251;
}

} // namespace

std::string sessionIdentifierText(std::uint64_t identifier) {
    // Sixteen digits and the closing zero byte.
    char digits[17];
    // Leading zeros are kept, so 255 becomes "00000000000000ff". The cast gives the argument
    // exactly the type that the format expects.
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(identifier));
    return digits;
}

std::string continuityNote(const SessionContinuity& continuity) {
    std::string note;
    switch (continuity.interruption) {
    case SessionInterruption::Resumed:
        note = "Сеанс прерывался и был продолжен"_cp1251;
        break;
    case SessionInterruption::EndedAsRecorded:
        note = "Сеанс прервался и завершён по последней записи"_cp1251;
        break;
    case SessionInterruption::None:
        break;
    }
    // The note is filled so far only for an interrupted session; a damaged record is therefore
    // mentioned only together with an interruption.
    if (!note.empty()) {
        note += " (перерывов: "_cp1251 + std::to_string(continuity.interruptions) +
                ", простой: "_cp1251 + std::to_string(continuity.downtimeSeconds) + " с)"_cp1251;
        if (continuity.recordDamaged)
            note += ", запись сеанса была повреждена"_cp1251;
    }
    // The remark is a sentence of its own when nothing precedes it, and otherwise a clause that
    // continues the note.
    if (!continuity.recordKept)
        note += note.empty() ? "Сеанс шёл без записи для восстановления"_cp1251
                             : ", часть сеанса шла без записи для восстановления"_cp1251;
    if (continuity.interruption != SessionInterruption::None && continuity.sessionIdentifier != 0)
        note += "; сеанс "_cp1251 + sessionIdentifierText(continuity.sessionIdentifier);
    return note;
}

namespace {

std::string blankAnd(std::string_view text) {
    return std::string(" ").append(text);
}

// The twenty document placeholders with their texts, in filling order.
std::array<Filling, 20> documentFillings(const ProtocolFacts& facts,
                                         const SessionSummary& summary) {
    const std::string note = continuityNote(facts.continuity);
    // Free texts are escaped before they go in, as a brace or backslash in a name would otherwise
    // act as RTF. A percentage of 80 is written as four blanks and "80%": one from blankAnd, three
    // from the width of 5. An empty note gets no blank either, so its placeholder vanishes without
    // a trace.
    return {{
        {"DATETEST", DATETEXT(facts.date)},
        {"SURNAME", blankAnd(escapedForRtf(TRIMTEXT(facts.userName)))},
        {"GROUP", blankAnd(escapedForRtf(TRIMTEXT(facts.group)))},
        {"NAMETEST", blankAnd(escapedForRtf(facts.title))},
        {"QUEALL", blankAnd(numberInWidth(facts.questionCount, 3))},
        {"QUESEL", blankAnd(numberInWidth(facts.askedCount, 3))},
        {"TIMETEST", blankAnd(numberInWidth(facts.timeLimitMinutes, 3))},
        {"TIMESTART", blankAnd(LEFTTEXT(facts.TIME1, 5))},
        {"TIMEEND", blankAnd(LEFTTEXT(facts.TIME2, 5))},
        {"QUETRUE", blankAnd(numberInWidth(summary.right, 10))},
        {"QUEFALSE", blankAnd(numberInWidth(summary.wrong, 10))},
        {"QUEMISSED", blankAnd(numberInWidth(summary.missed, 10))},
        {"PERCENT", blankAnd(numberInWidth(wholePercentage(summary), 5)).append("%")},
        {"RESULT", blankAnd(escapedForRtf(summary.grade))},
        {"MIXER", blankAnd(numberInWidth(facts.Mix, 1))},
        {"INDICATION", blankAnd(numberInWidth(facts.Ind, 1))},
        {"TIMER", blankAnd(switchText(facts.Timer))},
        {"ALLOWATT", blankAnd(numberInWidth(facts.Rep, 2))},
        {"HINT", blankAnd(switchText(facts.Hint))},
        {"INTERRUPTED", note.empty() ? std::string() : blankAnd(escapedForRtf(note))},
    }};
}

// The six row placeholders of the question at `rowNumber` (1 for the first).
std::array<Filling, 6> rowFillings(const QuestionRecord& record, long long rowNumber) {
    // The joined answers are centred first and escaped afterwards. The other way round, added
    // backslashes would count among the 27 characters and the cut could split an escape.
    std::string answers = record.answer1;
    answers.append(" ").append(record.answer2).append(" ").append(record.answer3);
    return {{
        {"NUMTEST", numberInWidth(rowNumber, 4)},
        {"NUMTHEME", numberInWidth(record.sourceNumber, 4)},
        {"TYPEANS", verdictText(record.verdict)},
        {"COUNTATT", numberInWidth(record.attempts, 5)},
        {"FACTANS", escapedForRtf(centredIn27(answers))},
        {"TIMEQUE", numberInWidth(record.seconds, 4)},
    }};
}

template <std::size_t Count>
void fill(FillableText& text, const std::array<Filling, Count>& fillings) {
    for (const auto& [placeholder, value] : fillings)
        text.replaceAll(placeholder, value);
}

// Compares plain ranges, so the answer does not depend on the locale and a Cyrillic byte is no
// letter here.
bool isAsciiLetter(char byte) {
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z');
}

// Closes the gap the row block left between `rows` and `after`: a "\par"
// control word right behind it goes, or else one right in front of it.
void dropParagraphAtBlock(FillableText& rows, FillableText& before, FillableText& after) {
    const std::string_view following = after.leadingTemplate();
    // The byte behind "\par" decides whether the control word ends there: "\pard" is a different
    // one and must stay. The size is compared first, so the index never runs past the stretch.
    // Only the four bytes of "\par" are removed; a blank behind them remains.
    if (following.starts_with(paragraphMark) && (following.size() == paragraphMark.size() ||
                                                 !isAsciiLetter(following[paragraphMark.size()]))) {
        after.removeLeading(paragraphMark.size());
        return;
    }
    // Without any row the place of the block borders directly on `before`, so the control word in
    // front of it is looked for there.
    FillableText& preceding = rows.empty() ? before : rows;
    if (preceding.trailingTemplate().ends_with(paragraphMark))
        preceding.removeTrailing(paragraphMark.size());
}

// The length of the numeric character reference at `at` of `text` ("&#", one
// to seven decimal digits, ";") of a character that Windows-1251 lacks, with
// its code point; 0 when none stands there.
std::size_t foreignReferenceAt(std::string_view text, std::size_t at, char32_t& codePoint) {
    // `at` must not lie beyond the end of `text`, or substr throws; the callers stop before the
    // end.
    if (text.substr(at, 2) != "&#")
        return 0;
    std::size_t end = at + 2;
    std::uint32_t value = 0;
    // The limit of 9 covers "&#" and seven digits, so the value is at most 9999999 and cannot
    // overflow. With an eighth digit the loop stops in front of it, the test for ";" fails and the
    // text is no reference.
    while (end < text.size() && end - at < 9 && text[end] >= '0' && text[end] <= '9')
        value = value * 10 + static_cast<std::uint32_t>(text[end++] - '0');
    // Zero, the surrogate range and numbers above the last Unicode code point name no character.
    const bool isCharacter = value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF) && value != 0;
    if (end == at + 2 || end >= text.size() || text[end] != ';' || !isCharacter ||
        codePointToWindows1251(value) >= 0)
        return 0;
    codePoint = value;
    // The length includes the semicolon: "&#916;" gives 6. codePoint is set only on this path.
    return end + 1 - at;
}

// The RTF Unicode escape of one UTF-16 code unit, with "?" as its fallback.
std::string unicodeEscape(std::uint32_t unit) {
    // RTF takes the number as signed 16-bit: unit 0xD83D is 55357 and becomes -10179. The cast
    // comes before the subtraction, which would wrap around in unsigned arithmetic.
    const long signedUnit =
        unit > 32767 ? static_cast<long>(unit) - 65536 : static_cast<long>(unit);
    return "\\u" + std::to_string(signedUnit) + '?';
}

std::string unicodeEscapes(char32_t codePoint) {
    if (codePoint <= 0xFFFF)
        return unicodeEscape(codePoint);
    const std::uint32_t offset = codePoint - 0x10000;
    return unicodeEscape(0xD800 + (offset >> 10)) + unicodeEscape(0xDC00 + (offset & 0x3FF));
}

// The bytes of `text` that make up its first `count` characters.
std::size_t bytesOfCharacters(std::string_view text, std::size_t count, std::size_t& counted) {
    std::size_t at = 0;
    // `counted` tells the caller how many characters were reached, fewer than `count` when the
    // text ends first. A reference is stepped over whole, so the returned position never falls
    // inside one.
    for (counted = 0; at < text.size() && counted < count; ++counted) {
        char32_t ignored = 0;
        const std::size_t reference = foreignReferenceAt(text, at, ignored);
        at += reference == 0 ? 1 : reference;
    }
    return at;
}

} // namespace

std::string numberInWidth(long long value, int width) {
    assert(width >= 1);
    const std::string digits = std::to_string(value);
    const auto size = static_cast<std::size_t>(width);
    // A minus sign takes a place too: -5 in width 1 gives "*". In width 4, 7 gets three blanks in
    // front and 12345 becomes "****".
    if (digits.size() > size)
        return std::string(size, '*');
    return std::string(size - digits.size(), ' ') + digits;
}

std::string centredIn27(std::string_view text) {
    constexpr std::size_t width = 27;
    std::size_t characters = 0;
    const std::size_t bytes = bytesOfCharacters(text, width, characters);
    // Reached with exactly 27 characters as well, where the cut removes nothing. Below this point
    // at least one blank is missing.
    if (characters == width)
        return std::string(text.substr(0, bytes));
    // A text of 4 characters lacks 23: 11 blanks go on the left and 12 on the right.
    const std::size_t missing = width - characters;
    return std::string(missing / 2, ' ') + std::string(text) +
           std::string(missing - missing / 2, ' ');
}

std::string escapedForRtf(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
        char32_t codePoint = 0;
        if (const std::size_t reference = foreignReferenceAt(text, at, codePoint)) {
            escaped += unicodeEscapes(codePoint);
            // The loop adds the last step itself: for a reference of 6 bytes, 5 are skipped here.
            at += reference - 1;
            continue;
        }
        const char byte = text[at];
        if (byte == '\\' || byte == '{' || byte == '}')
            escaped += '\\';
        escaped += byte;
    }
    return escaped;
}

bool isNoProtocolTemplate(std::string_view templateText) {
    return PREFIXEQUAL(templateText, noProtocolTemplate);
}

std::optional<std::string> fillProtocol(std::string_view templateText, const ProtocolFacts& facts,
                                        const SessionSummary& summary,
                                        const std::vector<QuestionRecord>& records) {
    // Nothing is returned here, as opposed to an empty string, so that the caller can tell "no
    // protocol" from an empty one.
    if (isNoProtocolTemplate(templateText))
        return std::nullopt;
    FillableText document{std::string(templateText)};
    // Filled before the block is cut out, so a document placeholder inside the block is filled
    // once and then copied into every row. A title that holds "TABLEA" is an inserted value by now
    // and cannot shift the cut.
    fill(document, documentFillings(facts, summary));

    FillableText before;
    FillableText block;
    FillableText after;
    if (!document.splitAround(rowMark, before, block, after))
        return document.text();
    block.removeAll(rowMark);
    // The block "TABLEA\par NUMTEST\par TABLEA" is reduced to "NUMTEST\par " here, so each row
    // brings its own paragraph end and none stands in front of the first row.
    block.removeFirst("\\par ");
    FillableText rows;
    long long rowNumber = 0;
    for (const QuestionRecord& record : records) {
        // Each record needs a fresh copy, because filling uses up the placeholders.
        FillableText row = block;
        fill(row, rowFillings(record, ++rowNumber));
        rows.append(row);
    }
    // Must run before the parts are joined: afterwards the edges of the block can no longer be
    // told from the text around them.
    dropParagraphAtBlock(rows, before, after);
    before.append(rows);
    before.append(after);
    return before.text();
}

} // namespace zolvaro
