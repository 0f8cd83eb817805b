// What a finished session leaves behind: its summary and grade, the filled
// protocol in the folder "STD", the record in the testing journal and the row
// in the results table beside it. The
// result window follows (result_window.h: PROTOCOL). A protocol or a record
// that cannot be written beside the test goes to the user's own results
// folder (fallbackResultsFolder), and the user is told where it went.
//
// The runner gathers everything the outputs need into one SessionResults when
// a session ends, after it has taken the end time and stopped its clocks; the
// outputs read nothing else.
#pragma once

#include "markup/grading_scale.h"
#include "protocol/core/protocol_file.h"
#include "protocol/core/protocol_filling.h"
#include "protocol/core/question_records.h"
#include "protocol/core/testing_journal.h"

#include <optional>
#include <string>
#include <vector>

namespace zolvaro {

// Whether the results are written for the first time, or an earlier attempt
// to write them was cut off (the runner stopped while it wrote them) and only
// what it did not write is to be written now.
enum class ResultsWriting {
    AsNew,
    CompletingEarlierAttempt,
};

struct SessionResults {
    ResultsWriting writing = ResultsWriting::AsNew;
    // The session's question records in grid order (AUSER).
    std::vector<QuestionRecord> AUSER;
    // Name and group as typed, today's date, TIME1 and TIME2, the test's
    // header and settings.
    ProtocolFacts facts;
    // The test's grading scale, possibly empty.
    GradingScale AREZULT;
    // The settings field `Log`: 1 keeps the journal.
    int Log = 1;
    // The full path of the running executable; the journal is named after it.
    std::string FILESTARTFULL;
    // The executable's directory and the temporary directory, Windows-1251
    // path texts ending with the separator.
    std::string PATHAPP;
    std::string PATHTMP;
    // The executable whose resource "PROT" holds the template (the runner's
    // testModulePath, a Windows-1251 path text): the running one when none is
    // given.
    std::optional<std::string> testModulePath;
};

// Where the protocol or the journal record of a session went.
enum class ResultPlace {
    NotWritten,     // none was to be written
    BesideTest,     // into "STD" or the journal beside the executable
    FallbackFolder, // into the user's results folder
    Lost,           // neither place could be written
};

// What writeSessionResults did.
struct SessionResultsOutcome {
    // Counts, percentage and grade.
    SessionSummary summary;
    // False when the session answered no question: nothing at all was done.
    bool answered = false;
    // The template could be read from "PROT" and expanded (else it counted
    // as empty).
    bool templateRead = false;
    // The template is "NOTPROT": the test writes no protocol.
    bool withoutProtocol = false;
    // The protocol file, when one was to be written: the result of the
    // place it finally went to or of the last place tried.
    std::optional<ProtocolFileResult> protocol;
    // The journal step, likewise.
    JournalOutcome journal = journalNotKept;
    // The results table's row, kept exactly when the journal is
    // (protocol/core/results_table.h), likewise.
    JournalOutcome table = journalNotKept;
    ResultPlace protocolPlace = ResultPlace::NotWritten;
    ResultPlace journalPlace = ResultPlace::NotWritten;
    ResultPlace tablePlace = ResultPlace::NotWritten;
    // The user's results folder, once the test's own places failed; empty
    // when they did not or when the user's home folder is unknown.
    std::filesystem::path fallbackFolder;
};

// The summary of the session and its grade (the scale's row for the
// percentage, empty for an empty scale).
SessionSummary gradedSummary(const std::vector<QuestionRecord>& AUSER, int askedCount,
                             const GradingScale& AREZULT);

// The outputs of a finished session, in order: the graded summary; when no
// question was answered, nothing more. Otherwise the template (an unreadable
// one counts as empty and gives an empty protocol); unless it is "NOTPROT",
// the filled protocol written as the user's next file in "STD" beside the
// executable; then the journal record and the results table's row (only
// with `Log` 1). A protocol, record or row that fails beside the test is
// written into the user's results folder instead (the journal and the table
// there named like those beside the test and begun with their headers). No
// failure stops the steps after it. When completing an earlier attempt, an
// output already there (a protocol file of the same bytes under one of the
// user's names, a journal or table holding the same record or row, beside the
// test or in the user's folder) counts as written where it was found and is
// not written again.
SessionResultsOutcome writeSessionResults(const SessionResults& results);

// What the user is to be told about where the results went (Windows-1251,
// lines joined by CR LF): nothing when every output was written beside the
// test or was not to be written; otherwise which output went to the user's
// folder (naming it) and which is lost.
std::optional<std::string> resultPlaceMessage(const SessionResultsOutcome& outcome);

} // namespace zolvaro
