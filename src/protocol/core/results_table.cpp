// The results table's name, header and rows, and the appending.
#include "protocol/core/results_table.h"

#include "markup/text.h"
#include "markup/windows1251.h"
#include "storage/record_append.h"

#include <algorithm>
#include <cstdio>

namespace zolvaro {

namespace {

constexpr std::string_view lineBreak = "\r\n";
// These three bytes are already UTF-8, so they must not pass through windows1251ToUtf8, which
// would convert each one as a character of its own.
constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view separator = ";";
constexpr int secondsPerDay = 24 * 60 * 60;

// A Windows-1251 text as UTF-8, its numeric character references ("&#916;")
// turned back into the characters they stand for.
std::string tableText(std::string_view text) {
    std::string utf8;
    utf8.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t reference = text.find("&#", at);
        if (reference == std::string_view::npos) {
            utf8 += windows1251ToUtf8(text.substr(at));
            break;
        }
        // Windows-1251 has one byte per character, so cutting the text at a reference never splits
        // a character.
        utf8 += windows1251ToUtf8(text.substr(at, reference - at));
        std::size_t end = reference + 2;
        char32_t codePoint = 0;
        // At most eight digits are read, so codePoint stays below 100,000,000 and cannot overflow.
        // In "&#916;" it grows 9, 91, 916 and the loop stops at the ";".
        while (end < text.size() && end - reference < 10 && text[end] >= '0' && text[end] <= '9')
            codePoint = codePoint * 10 + static_cast<char32_t>(text[end++] - '0');
        // A reference needs at least one digit, a closing ";" and a code point that UTF-8 can
        // encode: zero, surrogates and values above 0x10FFFF are refused.
        const bool wellFormed = end > reference + 2 && end < text.size() && text[end] == ';' &&
                                codePoint > 0 && codePoint <= 0x10FFFF &&
                                (codePoint < 0xD800 || codePoint > 0xDFFF);
        if (wellFormed) {
            appendUtf8(utf8, codePoint);
            at = end + 1;
        } else {
            // Only the "&#" is copied here. The scan resumes right behind it, so the digits that
            // follow come out as ordinary text and the loop still moves forward.
            utf8 += "&#";
            at = reference + 2;
        }
    }
    return utf8;
}

// The seconds since midnight of "hh:mm:ss"; nothing for any other text.
std::optional<int> secondsOfDay(std::string_view time) {
    int hours = 0, minutes = 0, seconds = 0;
    if (time.size() != 8 || time[2] != ':' || time[5] != ':')
        return std::nullopt;
    for (const std::size_t digit : {0, 1, 3, 4, 6, 7})
        if (time[digit] < '0' || time[digit] > '9')
            return std::nullopt;
    hours = (time[0] - '0') * 10 + (time[1] - '0');
    minutes = (time[3] - '0') * 10 + (time[4] - '0');
    seconds = (time[6] - '0') * 10 + (time[7] - '0');
    return hours * 3600 + minutes * 60 + seconds;
}

// The session's length: the seconds it was worked on, or for a caller that
// keeps none from TIME1 to TIME2, across midnight when TIME2 is earlier;
// empty when either is no time of day.
std::string sessionSeconds(const ProtocolFacts& facts) {
    if (facts.workingSeconds)
        return std::to_string(*facts.workingSeconds);
    const std::optional<int> start = secondsOfDay(facts.TIME1);
    const std::optional<int> end = secondsOfDay(facts.TIME2);
    if (!start || !end)
        return {};
    // Adding a day before the remainder keeps the result from 0 to 86399 for two times within one
    // day. From 23:59:50 to 00:00:10 it is (10 - 86390 + 86400) % 86400 = 20; equal times give 0.
    return std::to_string((*end - *start + secondsPerDay) % secondsPerDay);
}

// 66.7 as "66,7": one decimal, a decimal comma.
std::string percentageText(double percentage) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", percentage);
    std::string result(text);
    std::replace(result.begin(), result.end(), '.', ',');
    return result;
}

// The text is Windows-1251, so resultsTableRow passes it through tableText like the pupil's own
// texts.
std::string verdictText(Verdict verdict) {
    switch (verdict) {
    case Verdict::Right:
        return "верно"_cp1251;
    case Verdict::Wrong:
        return "неверно"_cp1251;
    case Verdict::Unanswered:
        break;
    }
    return "нет ответа"_cp1251;
}

// The last answer the record keeps: that of the latest judged attempt.
std::string_view lastAnswer(const QuestionRecord& record) {
    // Goes from the third answer back to the first and skips empty ones, so an empty later answer
    // gives way to an earlier one that has text.
    for (const std::string* answer : {&record.answer3, &record.answer2, &record.answer1})
        if (!answer->empty())
            return *answer;
    return {};
}

// The separator goes in front, so the line must already hold its first field. An empty field still
// leaves its separator, which keeps the later columns in place.
void appendField(std::string& line, std::string_view field) {
    line.append(separator).append(tableField(field));
}

} // namespace

std::optional<std::string> resultsTablePath(std::string_view FILESTARTFULL) {
    // The journal's path serves only as a test here: without a journal name there is no table
    // either.
    const std::optional<std::string> journal = journalPath(FILESTARTFULL);
    if (!journal)
        return std::nullopt;
    return REPLACETEXT(FILESTARTFULL, ".exe", ".csv");
}

namespace {

// Accepts an optional sign, digits and at most one comma or point with digits on both sides.
// "-0,5" passes; "-5,", "-,5" and a lone "-" do not, since `digits` is reset at the separator and
// must be true again at the end.
bool isPlainNumber(std::string_view text) {
    std::size_t at = text.starts_with('-') || text.starts_with('+') ? 1 : 0;
    bool digits = false;
    bool separator = false;
    for (; at < text.size(); ++at) {
        const char byte = text[at];
        if (byte >= '0' && byte <= '9') {
            digits = true;
        } else if ((byte == ',' || byte == '.') && !separator && digits) {
            separator = true;
            digits = false;
        } else {
            return false;
        }
    }
    return digits;
}

} // namespace

bool isTakenForAFormula(std::string_view text) {
    if (text.empty())
        return false;
    // Each call drops one apostrophe, so the recursion ends. "'=1" counts as a formula and is
    // written "''=1", while "'abc" stays as it is.
    if (text.front() == '\'')
        return isTakenForAFormula(text.substr(1));
    return std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos &&
           !isPlainNumber(text);
}

std::string tableField(std::string_view text, FieldSeparator separator) {
    // Declared outside the branch because `text` may be pointed at it and is read until the end of
    // the function.
    std::string guarded;
    // The apostrophe is added before the quoting, so it ends up inside the quotes: =A;B becomes
    // "'=A;B".
    if (isTakenForAFormula(text)) {
        guarded.reserve(text.size() + 1);
        guarded.push_back('\'');
        guarded.append(text);
        text = guarded;
    }
    const std::string_view quotedBytes =
        separator == FieldSeparator::Comma ? ",;\"\r\n" : ";\"\r\n";
    if (text.find_first_of(quotedBytes) == std::string_view::npos)
        return std::string(text);
    std::string quoted = "\"";
    for (const char byte : text) {
        if (byte == '"')
            quoted += '"';
        quoted += byte;
    }
    quoted += '"';
    return quoted;
}

std::string resultsTableHeader(long long askedCount) {
    std::string header = "Дата;Время;Фамилия И О;Группа;Тест;Задано вопросов;Верно;Неверно;"
                         "Без ответа;Процент;Оценка;Всего секунд;Сеанс;Перерывы;Простой, с"_cp1251;
    // Five columns per question, in the order in which resultsTableRow appends its five fields.
    // With a count of 0 or less only the fifteen fixed columns remain.
    for (long long number = 1; number <= askedCount; ++number) {
        const std::string k = std::to_string(number);
        header += ";Вопрос "_cp1251 + k + ";Итог "_cp1251 + k + ";Попытки "_cp1251 + k +
                  ";Секунды "_cp1251 + k + ";Ответ "_cp1251 + k;
    }
    return std::string(byteOrderMark) + windows1251ToUtf8(header) + std::string(lineBreak);
}

std::string resultsTableRow(const ProtocolFacts& facts, const SessionSummary& summary,
                            const std::vector<QuestionRecord>& AUSER) {
    // The fields up to the downtime must keep the order of the fixed columns in
    // resultsTableHeader; a change to one needs the same change in the other.
    std::string row = DATETEXT(facts.date);
    appendField(row, facts.TIME1);
    appendField(row, tableText(TRIMTEXT(facts.userName)));
    appendField(row, tableText(TRIMTEXT(facts.group)));
    appendField(row, tableText(facts.title));
    appendField(row, std::to_string(facts.askedCount));
    appendField(row, std::to_string(summary.right));
    appendField(row, std::to_string(summary.wrong));
    appendField(row, std::to_string(summary.missed));
    appendField(row, percentageText(summary.percentage));
    appendField(row, tableText(summary.grade));
    appendField(row, sessionSeconds(facts));
    const SessionContinuity& continuity = facts.continuity;
    // A zero identifier is written as an empty field, so the column stays.
    appendField(row, continuity.sessionIdentifier == 0
                         ? std::string()
                         : sessionIdentifierText(continuity.sessionIdentifier));
    appendField(row, std::to_string(continuity.interruptions));
    appendField(row, std::to_string(continuity.downtimeSeconds));
    // Pointers are sorted instead of the records, so AUSER keeps its grid order and no texts are
    // copied. They stay valid because AUSER is not changed here.
    std::vector<const QuestionRecord*> inTestOrder;
    inTestOrder.reserve(AUSER.size());
    for (const QuestionRecord& record : AUSER)
        inTestOrder.push_back(&record);
    // Sorting by the number in the test puts the questions in test order however the session
    // showed them; records with equal numbers keep their grid order.
    std::stable_sort(inTestOrder.begin(), inTestOrder.end(),
                     [](const QuestionRecord* first, const QuestionRecord* second) {
                         return first->sourceNumber < second->sourceNumber;
                     });
    // The groups come from AUSER, but the header counts facts.askedCount, so the columns match
    // only when the two sizes agree.
    for (const QuestionRecord* record : inTestOrder) {
        appendField(row, std::to_string(record->sourceNumber));
        appendField(row, tableText(verdictText(record->verdict)));
        appendField(row, std::to_string(record->attempts));
        appendField(row, std::to_string(record->seconds));
        appendField(row, tableText(lastAnswer(*record)));
    }
    row.append(lineBreak);
    return row;
}

JournalOutcome appendResultsTableRow(std::string_view tableFile, std::string_view header,
                                     std::string_view row) {
    return appendJournalRecord(tableFile, header, row, RecordStart::OnALineOfItsOwn);
}

JournalOutcome writeResultsTableRow(int Log, std::string_view FILESTARTFULL,
                                    const ProtocolFacts& facts, const SessionSummary& summary,
                                    const std::vector<QuestionRecord>& AUSER) {
    // Checked first, so a session that keeps no journal builds no texts and reaches no file.
    if (Log != 1)
        return journalNotKept;
    const std::optional<std::string> table = resultsTablePath(FILESTARTFULL);
    if (!table)
        return journalWithoutName;
    // The header is built on every call, since whether the table already exists is only settled
    // during the append.
    return appendResultsTableRow(*table, resultsTableHeader(facts.askedCount),
                                 resultsTableRow(facts, summary, AUSER));
}

} // namespace zolvaro
