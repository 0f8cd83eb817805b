// The summary, the protocol and the journal of a finished session.
#include "protocol/core/results_writing.h"

#include "markup/file_system_path.h"
#include "markup/test_header.h"
#include "markup/windows1251.h"
#include "protocol/core/results_table.h"
#include "storage/file.h"
#include "storage/file_replacement.h"
#include "storage/test_package.h"

#include <system_error>

namespace zolvaro {

namespace {

// Writes what a finished session leaves behind as three outputs: the protocol, the journal record
// and the table row. Each is tried beside the test first and then in the user's own folder.
// writeSessionResults grades the session and passes one SessionResultsOutcome by reference through
// the steps, which fill in their own status and place; the grading must come first because the
// outputs are built from the summary. The journal and the table share appendWithFallback, which
// gets its two ways of appending as callables. When an earlier attempt is completed, each step
// first looks in both places for the same bytes. resultPlaceMessage turns the recorded places into
// text.
bool journalFailed(JournalOutcome outcome) {
    return outcome == journalCreateFailed || outcome == journalOpenFailed ||
           outcome == journalWriteFailed || outcome == journalLockFailed;
}

// A file can hold a whole journal record or a table row only in its last
// this many bytes, when it is larger: far more than a class's results.
constexpr std::uint64_t searchedTail = 64u << 20;

// Whether the file at `path` holds `bytes` (in its last searchedTail bytes).
bool fileHolds(const std::filesystem::path& path, std::string_view bytes) {
    File file = File::openForReading(fromFileSystemPath(path));
    // A file that cannot be opened and one whose size is unknown both give nullopt here, and so
    // count as not holding the bytes.
    const std::optional<std::uint64_t> size = file.isOpen() ? file.size() : std::nullopt;
    if (!size || *size < bytes.size())
        return false;
    // A file of 100 MiB is read from 36 MiB on, a file of 1 KiB from 0. A record that begins
    // before this offset is not found, so the tail must stay larger than what can be appended
    // after an interrupted attempt.
    const std::uint64_t start = *size > searchedTail ? *size - searchedTail : 0;
    std::string content(static_cast<std::size_t>(*size - start), '\0');
    if (!file.readAt(start, content.data(), content.size()))
        return false;
    // The whole tail is searched, not just its end, because other sessions may have appended their
    // records after this one.
    return content.find(bytes) != std::string::npos;
}

// Whether `folder` holds one of the user's protocol files with exactly
// `protocol` in it.
bool folderHoldsProtocol(const std::filesystem::path& folder, std::string_view userName,
                         std::string_view protocol) {
    std::error_code error;
    // The loop does not stop at the first missing number: a deleted file in the middle of the
    // sequence must not hide a match under a higher number.
    for (int number = 1; number <= lastProtocolNumber; ++number) {
        const std::filesystem::path file =
            folder / toFileSystemPath(protocolFileName(userName, number));
        // With the error_code overload a missing file sets `error` instead of throwing, and the
        // next successful call clears it. Comparing sizes first spares reading files that cannot
        // match.
        const std::uintmax_t size = std::filesystem::file_size(file, error);
        if (!error && size == protocol.size()) {
            const std::optional<std::string> content = readFileContent(file);
            if (content && *content == protocol)
                return true;
        }
    }
    return false;
}

// Where an earlier attempt left `protocol`: beside the test, in the user's
// folder, or nowhere (NotWritten).
ResultPlace earlierProtocolPlace(const SessionResults& results, std::string_view protocol) {
    // The places are searched in the order in which writeProtocol tries them, so a protocol
    // present in both is reported beside the test.
    const std::filesystem::path beside =
        toFileSystemPath(results.PATHAPP) / std::string(protocolFolderName);
    if (folderHoldsProtocol(beside, results.facts.userName, protocol))
        return ResultPlace::BesideTest;
    const auto folder = fallbackResultsFolder(results.FILESTARTFULL);
    if (folder && folderHoldsProtocol(*folder, results.facts.userName, protocol))
        return ResultPlace::FallbackFolder;
    return ResultPlace::NotWritten;
}

// Where an earlier attempt appended `record` to the file `pathBesideTest` or
// to its namesake in the user's folder; NotWritten when to neither.
ResultPlace earlierAppendPlace(const SessionResults& results,
                               const std::optional<std::string>& pathBesideTest,
                               std::string_view record) {
    // Without this path there is no file name either, and the file in the user's folder is found
    // by that same name.
    if (!pathBesideTest)
        return ResultPlace::NotWritten;
    const std::filesystem::path beside = toFileSystemPath(*pathBesideTest);
    if (fileHolds(beside, record))
        return ResultPlace::BesideTest;
    const auto folder = fallbackResultsFolder(results.FILESTARTFULL);
    if (folder && fileHolds(*folder / beside.filename(), record))
        return ResultPlace::FallbackFolder;
    return ResultPlace::NotWritten;
}

bool isCompleting(const SessionResults& results) {
    return results.writing == ResultsWriting::CompletingEarlierAttempt;
}

// The protocol step: beside the test, else in the user's folder.
void writeProtocol(const SessionResults& results, const std::string& protocol,
                   SessionResultsOutcome& outcome) {
    if (isCompleting(results)) {
        const ResultPlace earlier = earlierProtocolPlace(results, protocol);
        if (earlier != ResultPlace::NotWritten) {
            outcome.protocolPlace = earlier;
            // The search yields only the place and not the number that matched, so `file` stays
            // empty although the step counts as written.
            outcome.protocol = ProtocolFileResult{.failure = protocolFileWritten, .file = {}};
            return;
        }
    }
    outcome.protocol = writeProtocolFile(results.PATHAPP, results.facts.userName, protocol);
    if (outcome.protocol->failure == protocolFileWritten) {
        outcome.protocolPlace = ResultPlace::BesideTest;
        return;
    }
    // Set before the second try, so that it stands when there is no user's folder or when writing
    // there fails too. Without a folder, outcome.protocol keeps the failure from beside the test;
    // otherwise the second result replaces it.
    outcome.protocolPlace = ResultPlace::Lost;
    if (const auto folder = fallbackResultsFolder(results.FILESTARTFULL)) {
        outcome.fallbackFolder = *folder;
        outcome.protocol = writeProtocolFileInto(*folder, results.facts.userName, protocol);
        if (outcome.protocol->failure == protocolFileWritten)
            outcome.protocolPlace = ResultPlace::FallbackFolder;
    }
}

// One appended output of the session (the journal, the table): `besideTest`
// appends it beside the test; when that fails, `inFolder` appends it to the
// file of the same name (that of `pathBesideTest`) in the user's folder.
// `step` and `place` say how it went.
// When completing an earlier attempt that appended `record` already, that
// is where it stays.
template <typename BesideTest, typename InFolder>
void appendWithFallback(const SessionResults& results, SessionResultsOutcome& outcome,
                        JournalOutcome& step, ResultPlace& place,
                        const std::optional<std::string>& pathBesideTest, std::string_view record,
                        const BesideTest& besideTest, const InFolder& inFolder) {
    // For any other `Log` the search is skipped, since nothing would have been appended;
    // besideTest then reports why nothing is written.
    if (isCompleting(results) && results.Log == 1) {
        const ResultPlace earlier = earlierAppendPlace(results, pathBesideTest, record);
        if (earlier != ResultPlace::NotWritten) {
            step = journalAppended;
            place = earlier;
            return;
        }
    }
    step = besideTest();
    if (step == journalAppended)
        place = ResultPlace::BesideTest;
    // journalNotKept and journalWithoutName are not failures: they return here with `place` still
    // NotWritten, so the user's folder is not tried and the user is told nothing.
    if (!journalFailed(step))
        return;
    // Stays in force unless inFolder succeeds below. If no folder is known, `step` also keeps the
    // failure from beside the test.
    place = ResultPlace::Lost;
    const auto folder = fallbackResultsFolder(results.FILESTARTFULL);
    if (!folder)
        return;
    outcome.fallbackFolder = *folder;
    std::error_code error;
    // Missing parent folders are created as well. The error is not examined because the outcome of
    // inFolder decides whether the record was saved.
    std::filesystem::create_directories(*folder, error);
    // Only the last component is kept: "Tests/Physics.log" gives "Physics.log" inside the user's
    // folder. earlierAppendPlace builds the same name, and the two must agree for a later
    // completion to find the record.
    const std::filesystem::path name = toFileSystemPath(pathBesideTest.value_or("")).filename();
    step = inFolder(fromFileSystemPath(*folder / name));
    if (step == journalAppended)
        place = ResultPlace::FallbackFolder;
}

void writeJournal(const SessionResults& results, SessionResultsOutcome& outcome) {
    // The record searched for comes from the same function and the same inputs as the one written,
    // which is what lets an earlier copy be recognised byte by byte. The temporaries passed here
    // live until the call returns, so the string_view to the record stays valid inside it.
    appendWithFallback(
        results, outcome, outcome.journal, outcome.journalPlace, journalPath(results.FILESTARTFULL),
        journalRecord(results.facts, outcome.summary),
        [&] {
            return writeJournalRecord(results.Log, results.FILESTARTFULL, results.facts,
                                      outcome.summary);
        },
        [&](const std::string& path) {
            return appendJournalRecord(path, journalHeader(results.facts.title),
                                       journalRecord(results.facts, outcome.summary));
        });
}

// The table goes as the journal goes, beside it.
void writeTable(const SessionResults& results, SessionResultsOutcome& outcome) {
    // The row also needs the question records, and its header depends on the number of questions
    // asked. The step is a JournalOutcome too, so journalFailed judges both outputs alike.
    appendWithFallback(
        results, outcome, outcome.table, outcome.tablePlace,
        resultsTablePath(results.FILESTARTFULL),
        resultsTableRow(results.facts, outcome.summary, results.AUSER),
        [&] {
            return writeResultsTableRow(results.Log, results.FILESTARTFULL, results.facts,
                                        outcome.summary, results.AUSER);
        },
        [&](const std::string& path) {
            return appendResultsTableRow(
                path, resultsTableHeader(results.facts.askedCount),
                resultsTableRow(results.facts, outcome.summary, results.AUSER));
        });
}

} // namespace

SessionSummary gradedSummary(const std::vector<QuestionRecord>& AUSER, int askedCount,
                             const GradingScale& AREZULT) {
    // The grade is looked up by the percentage that summarizeSession computes, so the two steps
    // cannot change places.
    SessionSummary summary = summarizeSession(AUSER, askedCount);
    summary.grade = gradeTextFor(AREZULT, summary.percentage);
    return summary;
}

SessionResultsOutcome writeSessionResults(const SessionResults& results) {
    SessionResultsOutcome outcome;
    outcome.summary =
        gradedSummary(results.AUSER, clampedToInt(results.facts.askedCount), results.AREZULT);
    outcome.answered = answeredAnyQuestion(outcome.summary);
    // The places still hold NotWritten here, so resultPlaceMessage has nothing to say about such a
    // session.
    if (!outcome.answered)
        return outcome;
    const std::optional<std::string> stored =
        readPackedText(results.testModulePath, PackagePart::ProtocolTemplate);
    outcome.templateRead = stored.has_value();
    // Only a missing result skips the protocol step; an empty text is still a protocol and is
    // written as a file.
    const std::optional<std::string> protocol =
        fillProtocol(stored.value_or(std::string()), results.facts, outcome.summary, results.AUSER);
    outcome.withoutProtocol = !protocol.has_value();
    if (protocol)
        writeProtocol(results, *protocol, outcome);
    writeJournal(results, outcome);
    writeTable(results, outcome);
    return outcome;
}

std::optional<std::string> resultPlaceMessage(const SessionResultsOutcome& outcome) {
    // NotWritten and BesideTest both count as nothing to report, so a test that keeps no journal
    // causes no message.
    const auto moved = [](ResultPlace place) {
        return place == ResultPlace::FallbackFolder || place == ResultPlace::Lost;
    };
    if (!moved(outcome.protocolPlace) && !moved(outcome.journalPlace) && !moved(outcome.tablePlace))
        return std::nullopt;
    const std::string newLine = "\r\n";
    std::string message = "Результаты не удалось записать рядом с тестом."_cp1251 + newLine;
    if (outcome.protocolPlace == ResultPlace::FallbackFolder)
        message += "Протокол записан в вашу папку."_cp1251 + newLine;
    if (outcome.protocolPlace == ResultPlace::Lost)
        message += "Протокол не записан !"_cp1251 + newLine;
    if (outcome.journalPlace == ResultPlace::FallbackFolder)
        message += "Запись журнала сделана в вашей папке."_cp1251 + newLine;
    if (outcome.journalPlace == ResultPlace::Lost)
        message += "Запись в журнал не сделана !"_cp1251 + newLine;
    if (outcome.tablePlace == ResultPlace::FallbackFolder)
        message += "Строка таблицы результатов записана в вашей папке."_cp1251 + newLine;
    if (outcome.tablePlace == ResultPlace::Lost)
        message += "Строка в таблицу результатов не записана !"_cp1251 + newLine;
    // The folder is named only when something was really saved there. fallbackFolder alone does
    // not tell, because it is also set when writing into the folder failed and the output is Lost.
    if (outcome.protocolPlace == ResultPlace::FallbackFolder ||
        outcome.journalPlace == ResultPlace::FallbackFolder ||
        outcome.tablePlace == ResultPlace::FallbackFolder)
        message += newLine + "Ваша папка:"_cp1251 + newLine +
                   fromFileSystemPath(outcome.fallbackFolder) + newLine;
    message += newLine + "Сообщите об этом учителю."_cp1251;
    return message;
}

} // namespace zolvaro
