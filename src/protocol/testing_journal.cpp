// The journal's name, its header and records, and the appending.
#include "protocol/testing_journal.h"

#include "markup/file_system_path.h"
#include "markup/text.h"
#include "markup/windows1251.h"
#include "protocol/result_texts.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace zolvaro {

namespace {

constexpr std::string_view lineBreak = "\r\n";
constexpr std::string_view executableExtension = ".exe";
constexpr std::string_view journalExtension = ".log";

// How often a journal that disappears or appears between the two ways of
// opening it is tried again before giving up.
constexpr int openingAttempts = 3;

// Writes all of `bytes` to `descriptor`, going on after interruptions and
// short writes. The number of bytes written: less than the size on failure.
std::size_t writeAll(int descriptor, std::string_view bytes) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t count = ::write(descriptor, bytes.data() + written, bytes.size() - written);
        if (count > 0)
            written += static_cast<std::size_t>(count);
        else if (count == 0 || errno != EINTR)
            break;
    }
    return written;
}

// Writes a new journal, header and first record, into the file just created
// as `descriptor`, and closes it. On failure the file is removed again: it
// held nothing before.
JournalOutcome fillNewJournal(int descriptor, const std::filesystem::path& file,
                              std::string_view content) {
    const bool written = writeAll(descriptor, content) == content.size();
    const bool closed = ::close(descriptor) == 0;
    if (written && closed)
        return journalAppended;
    ::unlink(file.c_str());
    return journalWriteFailed;
}

// Takes off the `written` bytes of a record that this descriptor appended
// last, unless something was appended behind them meanwhile: the journal
// keeps exactly what it held before.
void removeUnfinishedRecord(int descriptor, std::size_t written) {
    const off_t end = ::lseek(descriptor, 0, SEEK_CUR);
    struct stat status {};
    if (end < static_cast<off_t>(written) || ::fstat(descriptor, &status) != 0 ||
        status.st_size != end)
        return;
    [[maybe_unused]] const int ignored = ::ftruncate(descriptor, end - static_cast<off_t>(written));
}

// Appends `record` to the journal opened for appending as `descriptor`, and
// closes it.
JournalOutcome appendToOpenJournal(int descriptor, std::string_view record) {
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(descriptor);
        return journalOpenFailed;
    }
    const std::size_t written = writeAll(descriptor, record);
    if (written != record.size()) {
        if (written > 0)
            removeUnfinishedRecord(descriptor, written);
        ::close(descriptor);
        return journalWriteFailed;
    }
    return ::close(descriptor) == 0 ? journalAppended : journalWriteFailed;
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
    return record;
}

JournalOutcome appendJournalRecord(std::string_view journalFile, std::string_view header,
                                   std::string_view record) {
    const std::filesystem::path file = toFileSystemPath(journalFile);
    constexpr int appending = O_WRONLY | O_APPEND | O_CLOEXEC | O_NOCTTY;
    for (int attempt = 0; attempt < openingAttempts; ++attempt) {
        const int created = ::open(file.c_str(), appending | O_CREAT | O_EXCL, 0666);
        if (created >= 0)
            return fillNewJournal(created, file, std::string(header).append(record));
        if (errno != EEXIST)
            return journalCreateFailed;
        // Never blocks on a pipe in the journal's place.
        const int existing = ::open(file.c_str(), appending | O_NONBLOCK);
        if (existing >= 0)
            return appendToOpenJournal(existing, record);
        if (errno != ENOENT)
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
