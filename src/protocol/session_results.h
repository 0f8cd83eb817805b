// What a finished session leaves behind: its summary and grade, the filled
// protocol in the folder "STD" and the record in the testing journal. The
// result window follows (result_window.h: PROTOCOL).
//
// The runner gathers everything the outputs need into one SessionResults when
// a session ends, after it has taken the end time and stopped its clocks; the
// outputs read nothing else.
#pragma once

#include "markup/grading_scale.h"
#include "protocol/protocol_file.h"
#include "protocol/protocol_filling.h"
#include "protocol/session_records.h"
#include "protocol/testing_journal.h"

#include <optional>
#include <string>
#include <vector>

namespace zolvaro {

struct SessionResults {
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
    // The protocol file, when one was to be written.
    std::optional<ProtocolFileResult> protocol;
    JournalOutcome journal = journalNotKept;
};

// The template stored in the resource "PROT" of type "TDATA" of the module
// (a Windows-1251 path text; the running executable when none is given):
// copied into PATHTMP + "terec.tmp", read byte for byte, the file deleted,
// and expanded. Nothing when the resource cannot be copied or read, or does
// not expand.
std::optional<std::string> readProtocolTemplate(const std::optional<std::string>& testModulePath,
                                                const std::string& PATHTMP);

// The summary of the session and its grade (the scale's row for the
// percentage, empty for an empty scale).
SessionSummary gradedSummary(const std::vector<QuestionRecord>& AUSER, int askedCount,
                             const GradingScale& AREZULT);

// The outputs of a finished session, in order: the graded summary; when no
// question was answered, nothing more. Otherwise the template (an unreadable
// one counts as empty and gives an empty protocol); unless it is "NOTPROT",
// the filled protocol written as the user's next file in "STD" beside the
// executable; then the journal record (only with `Log` 1). No failure stops
// the steps after it, and none is reported to the user.
SessionResultsOutcome writeSessionResults(const SessionResults& results);

} // namespace zolvaro
