// The journal's name, its header and records, and the appending.
#include "protocol/testing_journal.h"

#include "markup/text.h"
#include "markup/windows1251.h"
#include "protocol/result_texts.h"
#include "storage/file.h"

#include <utility>

namespace zolvaro {

namespace {

constexpr std::string_view lineBreak = "\r\n";
constexpr std::string_view executableExtension = ".exe";
constexpr std::string_view journalExtension = ".log";

// How often a journal that disappears or appears between the two ways of
// opening it is tried again before giving up.
constexpr int openingAttempts = 3;

// Writes a new journal, header and first record, into the file just created,
// and closes it. On failure the file is removed again: it held nothing before.
JournalOutcome fillNewJournal(File journal, const std::string& path, std::string_view content) {
    const bool written = journal.writeAll(content.data(), content.size());
    if (journal.close() && written)
        return journalAppended;
    removeFileQuietly(path);
    return journalWriteFailed;
}

// Takes off the `written` bytes of a record that this file appended last,
// unless something was appended behind them meanwhile: the journal keeps
// exactly what it held before.
void removeUnfinishedRecord(File& journal, std::size_t written) {
    const std::optional<std::uint64_t> end = journal.position();
    const std::optional<std::uint64_t> size = journal.size();
    if (!end || !size || *end < written || *size != *end)
        return;
    journal.truncate(*end - written);
}

// Appends `record` to the journal opened for appending, and closes it.
JournalOutcome appendToOpenJournal(File journal, std::string_view record) {
    if (!journal.isRegularFile())
        return journalOpenFailed;
    const std::size_t written = journal.writeAsMuchAs(record);
    if (written != record.size()) {
        if (written > 0)
            removeUnfinishedRecord(journal, written);
        journal.close();
        return journalWriteFailed;
    }
    return journal.close() ? journalAppended : journalWriteFailed;
}

} // namespace

std::optional<std::string> journalPath(std::string_view FILESTARTFULL) {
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
    record.append("Время "_cp1251).append(LEFTTEXT(facts.TIME1, 5)).append(" - ");
    record.append(LEFTTEXT(facts.TIME2, 5)).append(lineBreak);
    record.append("Результат:"_cp1251).append(lineBreak);
    record.append(summaryCountsLine(summary)).append(lineBreak);
    record.append(summaryPercentageLine(summary)).append(gradeCaption(summary.grade));
    record.append(lineBreak);
    if (facts.interruption != SessionInterruption::None)
        record.append(interruptionNote(facts.interruption)).append(lineBreak);
    return record;
}

JournalOutcome appendJournalRecord(std::string_view journalFile, std::string_view header,
                                   std::string_view record) {
    const std::string path(journalFile);
    for (int attempt = 0; attempt < openingAttempts; ++attempt) {
        OpeningFailure failure;
        File created = File::openForAppending(path, Appending::CreateNew, failure);
        if (created.isOpen())
            return fillNewJournal(std::move(created), path, std::string(header).append(record));
        if (failure != OpeningFailure::AlreadyExists)
            return journalCreateFailed;
        // Never blocks on a pipe in the journal's place.
        File existing = File::openForAppending(path, Appending::ExistingOnly, failure);
        if (existing.isOpen())
            return appendToOpenJournal(std::move(existing), record);
        if (failure != OpeningFailure::Missing)
            return journalOpenFailed;
    }
    return journalOpenFailed;
}

JournalOutcome writeJournalRecord(int Log, std::string_view FILESTARTFULL,
                                  const ProtocolFacts& facts, const SessionSummary& summary) {
    if (Log != 1)
        return journalNotKept;
    const std::optional<std::string> journal = journalPath(FILESTARTFULL);
    if (!journal)
        return journalWithoutName;
    return appendJournalRecord(*journal, journalHeader(facts.title), journalRecord(facts, summary));
}

} // namespace zolvaro
