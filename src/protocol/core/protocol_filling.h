// Filling the protocol template with a finished session.
//
// The stored template (protocol_template.h) holds bare placeholder names.
// Twenty of them are replaced once for the whole document; the stretch
// between the first and the last "TABLEA" is the row template, repeated once
// per asked question with six row placeholders filled. Everything taken from
// the session or the test goes in as plain RTF text, and nothing put in is
// searched again: a name such as "TIMER" or a title with "TABLEA" in it is
// written as it is.
//
// At the end of a session the runner puts the pieces together:
//   summary = summarizeSession(AUSER, askedCount), then its grade from the
//   grading scale; nothing at all when !answeredAnyQuestion(summary);
//   the template from the "PROT" resource, expanded (empty when unreadable);
//   protocol = fillProtocol(...); when there is one, writeProtocolFile
//   (protocol_file.h) with PATHAPP and the user's name; whatever that gives,
//   the journal and the result window follow.
#pragma once

#include "markup/text.h"
#include "protocol/core/question_records.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zolvaro {

// Whether the session ran in one go. A session whose runner was cut off (a
// crash, a power cut, a logout) is taken up again from its record, or ended
// as its record left it, by the next runner of the test.
enum class SessionInterruption {
    None,
    Resumed,         // taken up again and ended by the pupil
    EndedAsRecorded, // ended as its record left it, without going on
};

// How a session came through to its end: the interruptions it was taken up
// from, and whether a record kept it at all.
struct SessionContinuity {
    // How the last interruption was settled; None for a session that ran in
    // one go.
    SessionInterruption interruption = SessionInterruption::None;
    // How often the runner was cut off and the session found again, and the
    // seconds it was down before each was taken up again, summed.
    int interruptions = 0;
    std::int64_t downtimeSeconds = 0;
    // The record was damaged: the session went on from its last sound entry.
    bool recordDamaged = false;
    // False when the session ran (for a while or all along) with no record
    // to take it up from after a crash.
    bool recordKept = true;
    // The session's own random number, drawn at "Start"; 0 for a caller
    // that has none. Its table row and the note below carry it as 16
    // hexadecimal digits.
    std::uint64_t sessionIdentifier = 0;

    friend bool operator==(const SessionContinuity&, const SessionContinuity&) = default;
};

// The 16 lower-case hexadecimal digits of a session identifier.
std::string sessionIdentifierText(std::uint64_t identifier);

// The note on the session's continuity in the protocol (placeholder
// "INTERRUPTED") and the journal record: how often it was interrupted, how
// long the runner was down, how it was settled, a damaged record, a session
// that had no record, and the identifier of an interrupted session (to find
// its table row). Empty for a session that ran in one go with its record, so
// that its protocol and journal record are what they always were.
std::string continuityNote(const SessionContinuity& continuity);

// What a protocol says about the session besides its question records.
struct ProtocolFacts {
    // The values of the name and group boxes, as typed (trimmed here).
    std::string userName;
    std::string group;
    // Today's date.
    Date date;
    // The times of day at which the session started and ended, "hh:mm:ss".
    std::string TIME1;
    std::string TIME2;
    // From the test header, as wide as it holds them (a number too wide for
    // its place shows as asterisks).
    std::string title;
    long long questionCount = 0;
    long long askedCount = 0;
    long long timeLimitMinutes = 0;
    // From the test's settings record.
    int Mix = 1;
    int Ind = 1;
    int Timer = 0;
    int Rep = 1;
    int Hint = 0;
    SessionContinuity continuity;
    // The seconds the session was worked on (its clocks ran); nothing for a
    // caller that keeps none, and the table then counts from TIME1 to TIME2.
    std::optional<int> workingSeconds;
};

// `value` right-aligned in `width` characters, blanks on the left; `width`
// asterisks when it does not fit. Precondition: width >= 1.
std::string numberInWidth(long long value, int width);

// `text` centred in 27 characters: half the missing blanks (rounded down) on
// the left, the rest on the right; a longer text is cut to its first 27. A
// numeric character reference of a character outside Windows-1251 ("&#916;")
// counts as the one character it stands for and is never cut apart.
std::string centredIn27(std::string_view text);

// `text` with each backslash and each curly brace preceded by a backslash, so
// that RTF shows it as plain text. A numeric character reference "&#N;" of a
// character Windows-1251 lacks (the form in which such characters travel
// inside the program) becomes an RTF Unicode escape "\uN?": N as a signed
// 16-bit number (negative above 32767), "?" the fallback of a reader without
// Unicode; a character above U+FFFF becomes two such escapes, its UTF-16
// surrogate pair. Every other "&#" stays as it is.
std::string escapedForRtf(std::string_view text);

// Whether the stored template says that the test has no protocol (it begins
// with "NOTPROT").
bool isNoProtocolTemplate(std::string_view templateText);

// The filled protocol, or nothing when the template is "NOTPROT". The
// document placeholders are filled first, in their fixed order and each in
// all its occurrences; then, when the template holds "TABLEA", the row block
// is replaced by one filled row per record of `records` in their order. The
// row template is the block without its "TABLEA" marks and without its first
// "\par "; behind the last row a "\par" control word that follows, or else
// one that precedes, the place of the block is dropped with it. An empty
// template gives an empty protocol.
std::optional<std::string> fillProtocol(std::string_view templateText, const ProtocolFacts& facts,
                                        const SessionSummary& summary,
                                        const std::vector<QuestionRecord>& records);

} // namespace zolvaro
