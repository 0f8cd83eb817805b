// The testing journal: a text file beside the test executable that collects
// one record per finished session, when the test keeps one (settings field
// `Log` 1).
//
// Its name is the executable's path with ".exe" replaced by ".log"
// (READYTEST/Physics.exe keeps READYTEST/Physics.log). The file starts with a
// header, written once when the file is created, that names the test:
//   Журнал тестирования CR LF
//   Тест: "<title>"                      (no line break at its end)
// and every session appends a record, which begins and ends with CR LF:
//   CR LF
//   ---------------------------------    (33 hyphens) CR LF
//   Фамилия И О <name> Группа <group> CR LF
//   Дата dd.mm.yyyy года Время hh:mm - hh:mm CR LF
//   Результат: CR LF
//   <summary line 1> CR LF
//   <summary line 2> Оценка - <grade> CR LF
// so the first record follows the title line directly and every later one
// comes after an empty line. Everything is Windows-1251.
//
// The journal only grows: it is opened for appending only, never shortened,
// rewritten or deleted, and a record that cannot be written whole leaves the
// file as it was. Many runners may append to one journal at once (a class on
// a shared folder): each record is written whole under a record lock.
#pragma once

#include "protocol/core/protocol_filling.h"
#include "protocol/core/question_records.h"
#include "storage/record_append.h"

#include <optional>
#include <string>
#include <string_view>

namespace zolvaro {

// The journal's path for the executable's full path `FILESTARTFULL` (both
// Windows-1251 texts): every ".exe" in lower case replaced by ".log".
// Nothing when the path holds no ".exe" in lower case (PHYSICS.EXE): such an
// executable keeps no journal.
std::optional<std::string> journalPath(std::string_view FILESTARTFULL);

// The header of a new journal for the test `title`.
std::string journalHeader(std::string_view title);

// The record of one finished session: the trimmed name and group, the date,
// the hours and minutes of TIME1 and TIME2 from `facts`, and the counts,
// percentage and grade of `summary`.
std::string journalRecord(const ProtocolFacts& facts, const SessionSummary& summary);

// The outcome of a journal step: 0 when the record was written, otherwise why
// nothing was.
enum JournalOutcome : int {
    journalAppended = 0,
    // `Log` is not 1: the test keeps no journal; no file was looked at.
    journalNotKept = 1,
    // The executable's path holds no ".exe" in lower case.
    journalWithoutName = 2,
    // No journal existed and none could be created (no such folder, no
    // permission).
    journalCreateFailed = 3,
    // Something is in the journal's place that cannot be opened for
    // appending or is no regular file (a directory, a pipe, a device).
    journalOpenFailed = 4,
    // The header or the record could not be written whole. An existing
    // journal keeps exactly its former bytes; a journal created for this
    // record is removed again.
    journalWriteFailed = 5,
    // Other writers held the journal's record lock for the whole bounded
    // wait, or the system gives no such lock; nothing was written.
    journalLockFailed = 6,
};

// Appends `record` at the end of the journal file `journalFile` (a
// Windows-1251 path text). When the file does not exist it is created and
// `header` is written in front of the record; an existing file, even an
// empty one, gets no header. The file is opened for appending only, so
// nothing already in it is changed; the record goes in under the file's
// record lock, in one write (storage/record_append.h), so that the sessions
// of a whole class finishing at once each leave one whole record, and it is
// on the disk before journalAppended is returned.
// `start` says where a record begins in an existing file (the results table
// puts its rows on lines of their own).
JournalOutcome appendJournalRecord(std::string_view journalFile, std::string_view header,
                                   std::string_view record,
                                   RecordStart start = RecordStart::AfterTheLastByte);

// The journal step at the end of a session that answered at least one
// question: with `Log` 1 the session's record is appended to the journal of
// `FILESTARTFULL`, which is created with the header for `facts.title` when
// missing. Nothing is touched for any other `Log`. A failure is not reported
// here: the session's results step (results_writing.h) writes the record
// into the user's own folder then and tells the user.
JournalOutcome writeJournalRecord(int Log, std::string_view FILESTARTFULL,
                                  const ProtocolFacts& facts, const SessionSummary& summary);

} // namespace zolvaro
