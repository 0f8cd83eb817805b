// The results table: a spreadsheet file beside the journal that collects one
// row per finished session, for the teacher's own sums and for
// zolvaro-results, which reads the tables of a class into one report.
//
// Its name is the journal's with ".csv" (READYTEST/Physics.exe keeps
// READYTEST/Physics.csv); a test keeps one exactly when it keeps a journal.
// The file is UTF-8 with a byte-order mark, its fields separated by ";" and
// quoted as RFC 4180 quotes them (a field holding ";", a quote, CR or LF in
// quotes, each quote doubled), every line ended by CR LF: a spreadsheet of
// any locale opens it by double-click with its columns and Cyrillic right.
// The header line comes once, when the file is made:
//   Дата;Время;Фамилия И О;Группа;Тест;Задано вопросов;Верно;Неверно;
//   Без ответа;Процент;Оценка;Всего секунд;Сеанс;Перерывы;Простой, с
// followed, for each asked question k = 1, 2, ..., by
//   Вопрос k;Итог k;Попытки k;Секунды k;Ответ k
// A row holds the session's date (dd.mm.yyyy), start time (hh:mm:ss), the
// trimmed name and group, the title, the counts, the percentage with a
// decimal comma ("66,7"), the grade, the seconds the session was worked on,
// the session's identifier (16 hexadecimal digits), how often it was interrupted and the seconds
// the runner was down meanwhile; then the asked questions in test order: the question's number in
// the test, its verdict ("верно", "неверно", "нет ответа"), the attempts, the seconds it was open
// and the last answer recorded for it.
//
// Tables written before the identifier came lack its three columns; the
// reader (results/class_results.h) reads both forms.
//
// Rows are appended like journal records (storage/record_append.h): under a
// record lock, in one write, so that a whole class finishing at once leaves
// every row whole.
#pragma once

#include "protocol/core/protocol_filling.h"
#include "protocol/core/question_records.h"
#include "protocol/core/testing_journal.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zolvaro {

// The table's path for the executable's full path `FILESTARTFULL` (both
// Windows-1251 texts): every ".exe" in lower case replaced by ".csv".
// Nothing when the path holds no ".exe" in lower case, as for the journal.
std::optional<std::string> resultsTablePath(std::string_view FILESTARTFULL);

// The byte-order mark and the header line of a new table for tests that ask
// `askedCount` questions (UTF-8).
std::string resultsTableHeader(long long askedCount);

// The row of one finished session (UTF-8, ending with CR LF). Texts of the
// program are Windows-1251; a numeric character reference in them ("&#916;",
// a character outside that code page) becomes the character itself.
std::string resultsTableRow(const ProtocolFacts& facts, const SessionSummary& summary,
                            const std::vector<QuestionRecord>& AUSER);

// One field as the table writes it: quoted when it holds ";", a quote, CR or
// LF, with every quote doubled; an apostrophe in front when a spreadsheet
// would take it for a formula (isTakenForAFormula), as spreadsheets write a
// text that must stay text. A pupil's name or answer is never run as a
// formula by the spreadsheet a teacher opens the table in.
// With FieldSeparator::Comma (a table for a spreadsheet of an English
// locale) a field holding "," is quoted as well.
enum class FieldSeparator { Semicolon, Comma };
std::string tableField(std::string_view text, FieldSeparator separator = FieldSeparator::Semicolon);

// Whether a field gets the apostrophe: it begins with "=", "+", "-", "@", a
// tab or CR and is not a plain number ("-12", "-0,5"), or it begins with an
// apostrophe and the rest does. The second rule makes the apostrophe exact to
// take off again: a field read back that begins with an apostrophe followed
// by a text this is true for loses that one apostrophe.
bool isTakenForAFormula(std::string_view text);

// The table step beside the journal: with `Log` 1 the session's row is
// appended to the table of `FILESTARTFULL` (made with its header when
// missing), with the journal's outcomes; nothing is touched for any other
// `Log`.
JournalOutcome writeResultsTableRow(int Log, std::string_view FILESTARTFULL,
                                    const ProtocolFacts& facts, const SessionSummary& summary,
                                    const std::vector<QuestionRecord>& AUSER);

// Appends `row` to the table file `tableFile` (a Windows-1251 path text),
// made with `header` in front when missing; the row starts on a line of its
// own even when the table's last line has lost its line break (a
// spreadsheet's save).
JournalOutcome appendResultsTableRow(std::string_view tableFile, std::string_view header,
                                     std::string_view row);

} // namespace zolvaro
