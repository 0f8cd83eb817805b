// The journal's name, its header and records, and the appending.
#include "protocol/core/testing_journal.h"

#include "markup/text.h"
#include "markup/windows1251.h"
#include "protocol/core/result_texts.h"
#include "storage/record_append.h"

namespace zolvaro {

namespace {

// Builds the journal's path, header and record as texts and appends them to the file.
// writeJournalRecord decides whether a journal is kept, derives its path and passes the texts to
// appendJournalRecord, which translates the result of the locked append into a JournalOutcome. The
// text builders touch no file, so the results step can call them again to search for a record or
// to write it elsewhere.
constexpr std::string_view lineBreak = "\r\n";
constexpr std::string_view executableExtension = ".exe";
constexpr std::string_view journalExtension = ".log";

} // namespace

std::optional<std::string> journalPath(std::string_view FILESTARTFULL) {
    // Checked before replacing, because a path without a match would come back unchanged and the
    // record would be aimed at the executable itself.
    if (FILESTARTFULL.find(executableExtension) == std::string_view::npos)
        return std::nullopt;
    return REPLACETEXT(FILESTARTFULL, executableExtension, journalExtension);
}

std::string journalHeader(std::string_view title) {
    std::string header = "Журнал тестирования"_cp1251;
    header.append(lineBreak).append("Тест: "_cp1251).append("\"").append(title).append("\"");
    return header;
}

std::string journalRecord(const ProtocolFacts& facts, const SessionSummary& summary) {
    std::string record(lineBreak);
    record.append(33, '-').append(lineBreak);
    record.append("Фамилия И О "_cp1251).append(TRIMTEXT(facts.userName));
    record.append(" Группа "_cp1251).append(TRIMTEXT(facts.group)).append(lineBreak);
    record.append("Дата "_cp1251).append(DATETEXT(facts.date)).append(" года "_cp1251);
    // The first five characters drop the seconds: 09:41:27 becomes 09:41.
    record.append("Время "_cp1251).append(LEFTTEXT(facts.TIME1, 5)).append(" - ");
    record.append(LEFTTEXT(facts.TIME2, 5)).append(lineBreak);
    record.append("Результат:"_cp1251).append(lineBreak);
    record.append(summaryCountsLine(summary)).append(lineBreak);
    record.append(summaryPercentageLine(summary)).append(gradeCaption(summary.grade));
    record.append(lineBreak);
    // The note takes a line of its own after the grade; when it is empty no blank line is added.
    if (const std::string note = continuityNote(facts.continuity); !note.empty())
        record.append(note).append(lineBreak);
    return record;
}

JournalOutcome appendJournalRecord(std::string_view journalFile, std::string_view header,
                                   std::string_view record, RecordStart start) {
    switch (appendRecordUnderLock(std::string(journalFile), header, record, start)) {
    case RecordAppending::Appended:
        return journalAppended;
    case RecordAppending::CreateFailed:
        return journalCreateFailed;
    case RecordAppending::OpenFailed:
        return journalOpenFailed;
    case RecordAppending::LockFailed:
        return journalLockFailed;
    // Leaves the switch for the return below it, which also gives the function a result after the
    // last case.
    case RecordAppending::WriteFailed:
        break;
    }
    return journalWriteFailed;
}

JournalOutcome writeJournalRecord(int Log, std::string_view FILESTARTFULL,
                                  const ProtocolFacts& facts, const SessionSummary& summary) {
    if (Log != 1)
        return journalNotKept;
    const std::optional<std::string> journal = journalPath(FILESTARTFULL);
    if (!journal)
        return journalWithoutName;
    // The default start, directly after the last byte, suits the journal because each record
    // brings its own leading line break.
    return appendJournalRecord(*journal, journalHeader(facts.title), journalRecord(facts, summary));
}

} // namespace zolvaro
