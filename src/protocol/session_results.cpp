// The summary, the protocol and the journal of a finished session.
#include "protocol/session_results.h"

#include "markup/file_system_path.h"
#include "markup/test_header.h"
#include "storage/compressed_text.h"
#include "storage/resource_store.h"

#include <fstream>
#include <iterator>
#include <system_error>

namespace zolvaro {

namespace {

// Where the stored template is copied before it is read.
constexpr std::string_view templateCopyName = "terec.tmp";

// An empty file gives an empty text; nothing comes back when the file cannot be opened.
std::optional<std::string> readWholeFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::string content((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad())
        return std::nullopt;
    return content;
}

} // namespace

std::optional<std::string> readProtocolTemplate(const std::optional<std::string>& testModulePath,
                                                const std::string& PATHTMP) {
    const std::string copy = PATHTMP + std::string(templateCopyName);
    // A result of 0 is the one taken as success; after any other the copy is not read.
    const int copied = RESTOFILE(testModulePath, "PROT", "TDATA", copy);
    std::optional<std::string> packed;
    if (copied == 0)
        packed = readWholeFile(toFileSystemPath(copy));
    // The copy is deleted on the failure path too, so a partly written one does not stay behind.
    // With the error code, a copy that was never made or cannot be deleted raises no exception.
    std::error_code ignored;
    std::filesystem::remove(toFileSystemPath(copy), ignored);
    if (!packed)
        return std::nullopt;
    ExpandedText expanded = EXPANDTEXT(*packed);
    if (!expanded.succeeded())
        return std::nullopt;
    // A member of a local is not moved implicitly on return; without the move the whole text would
    // be copied.
    return std::move(expanded.text);
}

SessionSummary gradedSummary(const std::vector<QuestionRecord>& AUSER, int askedCount,
                             const GradingScale& AREZULT) {
    SessionSummary summary = summarizeSession(AUSER, askedCount);
    // The grade is looked up by the percentage, so the summary has to be computed first.
    summary.grade = gradeTextFor(AREZULT, summary.percentage);
    return summary;
}

SessionResultsOutcome writeSessionResults(const SessionResults& results) {
    SessionResultsOutcome outcome;
    outcome.summary =
        gradedSummary(results.AUSER, clampedToInt(results.facts.askedCount), results.AREZULT);
    outcome.answered = answeredAnyQuestion(outcome.summary);
    // Returning here leaves `protocol` empty and `journal` at journalNotKept, the value a `Log`
    // other than 1 also gives; `answered` tells the two apart.
    if (!outcome.answered)
        return outcome;
    const std::optional<std::string> stored =
        readProtocolTemplate(results.testModulePath, results.PATHTMP);
    // Recorded before value_or below makes an unreadable template and an empty one look alike.
    outcome.templateRead = stored.has_value();
    const std::optional<std::string> protocol =
        fillProtocol(stored.value_or(std::string()), results.facts, outcome.summary, results.AUSER);
    outcome.withoutProtocol = !protocol.has_value();
    if (protocol)
        outcome.protocol = writeProtocolFile(results.PATHAPP, results.facts.userName, *protocol);
    outcome.journal =
        writeJournalRecord(results.Log, results.FILESTARTFULL, results.facts, outcome.summary);
    return outcome;
}

} // namespace zolvaro
