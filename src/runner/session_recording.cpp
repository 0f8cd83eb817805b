// Keeping the session in its record and taking it up again; see
// session_recording.h.
#include "runner/session_recording.h"

#include "markup/shared_settings.h"
#include "markup/tagged_text.h"
#include "markup/windows1251.h"
#include "platform/toolkit.h"
#include "runner/clock_and_statistics.h"
#include "runner/question_navigation.h"
#include "runner/question_selection.h"
#include "runner/runner_controls.h"
#include "runner/runner_keyboard.h"
#include "runner/runner_texts.h"
#include "runner/session_end.h"
#include "runner/session_hooks.h"
#include "runner/session_start.h"
#include "shell/message_dialog.h"
#include "shell/process_state.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <random>
#include <utility>

namespace zolvaro {

namespace {

const std::string window = runnerWindowName;

// ALANGMSG numbers.
constexpr int yesCaption = 3;
constexpr int noCaption = 4;
constexpr int timeIsUpMessage = 9;

std::int64_t now() {
    return static_cast<std::int64_t>(std::time(nullptr));
}

// Builds the part that entries of each kind share: the time now, both session clocks and one
// seconds value per record of AUSER, in grid order. The callers fill in what their kind adds, and
// may overwrite the time, as recordSessionFinishing does.
SessionEntry entryWithClocks(const RunnerState& state, EntryKind kind) {
    SessionEntry entry;
    entry.kind = kind;
    entry.wallClockSeconds = now();
    entry.testMinutes = state.NTMR1;
    entry.workingSeconds = state.workingSeconds;
    entry.questionSeconds.reserve(state.AUSER.size());
    for (const QuestionRecord& record : state.AUSER)
        entry.questionSeconds.push_back(record.seconds);
    return entry;
}

std::string unprotectedSessionMessage() {
    return "Запись сеанса вести негде: если программа прервётся, ответы пропадут."_cp1251 + "\r\n" +
           "Сообщите об этом учителю."_cp1251;
}

std::string lostRecordMessage() {
    return "Запись сеанса больше не ведётся: если программа прервётся, ответы пропадут."_cp1251 +
           "\r\n" + "Сообщите об этом учителю."_cp1251;
}

std::string damagedRecordMessage() {
    return "Запись прерванного сеанса повреждена, и продолжить его нельзя."_cp1251 + "\r\n" +
           "Сообщите об этом учителю."_cp1251;
}

// Appends `entry` to the session's record. The first entry that cannot be
// kept (the disk is full, the folder went away) is told to the pupil once,
// and the session's results then say that part of it ran without a record.
void appendToRecord(RunnerState& state, const SessionEntry& entry) {
    // The append is tried on every call, even after an earlier one failed; only the message
    // depends on recordKept. Nothing here sets the flag back to true, so one lost entry marks the
    // session for good.
    if (state.sessionRecord.append(entry) || !state.continuity.recordKept)
        return;
    // Cleared before the message opens, so that another entry failing while the message is still
    // on the screen finds the flag down and opens no second one.
    state.continuity.recordKept = false;
    MSG2(processState().CNAMEAPP, lostRecordMessage());
}

// True when something was to be written and none of it found a place. Protocol Lost with journal
// NotWritten gives true; both NotWritten gives false, because then nothing was lost; one place
// that is neither also gives false. Without an answered session the result is false whatever the
// places say.
bool everyPlaceLost(const SessionResultsOutcome& outcome) {
    const auto failedOrNone = [](ResultPlace place) {
        return place == ResultPlace::Lost || place == ResultPlace::NotWritten;
    };
    return outcome.answered && failedOrNone(outcome.protocolPlace) &&
           failedOrNone(outcome.journalPlace) &&
           (outcome.protocolPlace == ResultPlace::Lost ||
            outcome.journalPlace == ResultPlace::Lost);
}

// Whether the offer shows a message, and whether an exit waits for it.
struct OfferAsking {
    bool asking = false;
    bool exitDeferred = false;
};

// One state for the whole process, shared by askDuringOffer, which sets `asking`, and the two exit
// functions below, which set and take `exitDeferred`.
OfferAsking& offerAsking() {
    static OfferAsking state;
    return state;
}

// MSG2 from the offer; nothing is shown once an exit waits (result 2).
int askDuringOffer(const std::string& text, const std::vector<std::string>& captions,
                   AnswerGuard guard) {
    // An exit deferred during the damaged-record message also skips the question after it. The 2
    // returned is not the 1 that means "Да", so no caller can take it for consent.
    if (offerAsking().exitDeferred)
        return 2;
    // The flag is up only while MSG2 runs; deferExitDuringInterruptedSessionOffer reads it to
    // decide whether an exit request has to wait.
    offerAsking().asking = true;
    const int answer = MSG2(processState().CNAMEAPP, text, captions, guard);
    offerAsking().asking = false;
    return answer;
}

// The session of `restored` in the state and the window, as STARTTEMA would
// have left it had the pupil given its answers in one go.
void restoreSession(RunnerState& state, const RestoredSession& restored) {
    SETPROPERTY(window, nameBox, "Value", restored.userName);
    SETPROPERTY(window, groupBox, "Value", restored.group);
    state.AUSER = restored.records;
    // Emptied first, so that rows already in the grid do not stay above the restored ones. The
    // loop below reads one verdict digit and one label per source number, so both lists must be at
    // least as long as sourceNumbers.
    state.AGRID.clear();
    const std::vector<std::string> labels =
        gridLabels(restored.sourceNumbers, sharedSettings().AINITEST.Mix);
    for (std::size_t row = 0; row < restored.sourceNumbers.size(); ++row)
        state.AGRID.push_back(GridRow{restored.verdictDigits[row], labels[row]});
    state.TIME1 = restored.TIME1;
    state.NTMR1 = restored.testMinutes;
    state.workingSeconds = restored.workingSeconds;
    state.continuity = restored.continuity;
    // Comes last, when the records, the grid, the clocks and the continuity are all in the state.
    enterSession(state);
}

// After "Да": the open question again, or the end when the time ran out or
// nothing is left to answer (the runner stopped before it could end).
void goOnWithSession(RunnerState& state, const RestoredSession& restored) {
    const long long limit = state.ATEMA.timeLimitMinutes;
    const bool clockRuns = testClockAtStart(limit, sharedSettings().AINITEST.Timer).runs;
    // A limit of 0 means none, and a limit counts only when the test clock runs. With a limit of
    // 30, a session restored at minute 30 ends here, while one at minute 29 goes on.
    if (limit > 0 && clockRuns && state.NTMR1 >= limit) {
        // Stopped before the message, so that the test clock does not tick while the message waits
        // for the pupil.
        SETPROPERTY(window, testTimer, "Enabled", false);
        MSG2(processState().CNAMEAPP, ALANGMSG(timeIsUpMessage));
        ENDTEMA(automaticSessionEnd);
        return;
    }
    if (!hasUnansweredQuestion(state.AUSER)) {
        ENDTEMA(automaticSessionEnd);
        return;
    }
    if (restored.openRow != 0) {
        // The row is selected before CLICKBIL, which takes no row of its own.
        SETPROPERTY(window, questionGrid, "Value", restored.openRow);
        OTED(false);
        CLICKBIL();
    }
}

// The interruption that was just settled, in the record and in the state.
void recordResumption(RunnerState& state, ResumptionKind kind, std::int64_t downtime,
                      bool damaged) {
    // The entry is built and appended before the continuity changes. The counts below go up even
    // when the append fails, so the results still tell of the interruption.
    SessionEntry entry = entryWithClocks(state, EntryKind::Resumption);
    entry.resumption = kind;
    entry.downtimeSeconds = downtime;
    entry.recordDamaged = damaged;
    appendToRecord(state, entry);
    SessionContinuity& continuity = state.continuity;
    ++continuity.interruptions;
    continuity.downtimeSeconds += downtime;
    // Once true it stays true: a later interruption with a sound record does not hide an earlier
    // damage.
    continuity.recordDamaged = continuity.recordDamaged || damaged;
    continuity.interruption = kind == ResumptionKind::Continued
                                  ? SessionInterruption::Resumed
                                  : SessionInterruption::EndedAsRecorded;
}

} // namespace

RecordExpectations recordExpectations(const RunnerState& state) {
    RecordExpectations expectations;
    expectations.testIdentity = testIdentityOf(state.CTHEME);
    const int questionCount = clampedToInt(state.ATEMA.questionCount);
    const QuestionTagIndex index(state.CTHEME);
    // The lower bound of 0 matters: a negative count cast to size_t would ask for an enormous
    // reservation. The loop below simply does not run for 0 or less.
    expectations.questions.reserve(static_cast<std::size_t>(std::max(questionCount, 0)));
    for (int number = 1; number <= questionCount; ++number)
        expectations.questions.push_back(startingQuestionRecord(index.question(number), number));
    expectations.askedCount =
        normalisedAskedCount(questionCount, clampedToInt(state.ATEMA.askedCount));
    const TestSettings& settings = sharedSettings().AINITEST;
    // Only these two Mix values count as shuffled; any other value leaves it false.
    expectations.shuffled =
        settings.Mix == shuffledNumberedByPosition || settings.Mix == shuffledNumberedBySource;
    expectations.settings = settings;
    return expectations;
}

std::uint64_t newSessionIdentifier() {
    // The system's random device, mixed with the clock to the nanosecond and
    // where this process's stack lies: two sessions on two computers never
    // share a number, even where the random device is weak.
    const auto mixed = [](std::uint64_t value) {
        // Each step can be undone modulo 2^64 (an addition, shifts folded in by xor, products with
        // odd numbers), so two different inputs never mix to the same value.
        value += 0x9E3779B97F4A7C15ull;
        value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ull;
        value = (value ^ (value >> 27)) * 0x94D049BB133111EBull;
        return value ^ (value >> 31);
    };
    std::random_device device;
    const int onTheStack = 0;
    std::uint64_t identifier = 0;
    // Draws again in the rare case of 0, since the identifier must not be 0.
    while (identifier == 0) {
        const auto nanoseconds =
            static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
        identifier = mixed((std::uint64_t{device()} << 32 | device()) ^ mixed(nanoseconds) ^
                           mixed(reinterpret_cast<std::uintptr_t>(&onTheStack)));
    }
    return identifier;
}

bool recordSessionStart(RunnerState& state, const std::string& userName, const std::string& group) {
    SessionEntry start = entryWithClocks(state, EntryKind::Start);
    start.testIdentity = testIdentityOf(state.CTHEME);
    start.sessionIdentifier = state.continuity.sessionIdentifier;
    start.userName = userName;
    start.group = group;
    start.TIME1 = state.TIME1;
    // AUSER is already in grid order, so the source numbers keep the order in which the questions
    // are asked.
    for (const QuestionRecord& record : state.AUSER)
        start.sourceNumbers.push_back(record.sourceNumber);
    // Set from the result either way, so a new session does not inherit the flag of the one
    // before. After a failure here, appendToRecord stays silent and the pupil is told only once.
    state.continuity.recordKept = state.sessionRecord.begin(start);
    if (!state.continuity.recordKept)
        MSG2(processState().CNAMEAPP, unprotectedSessionMessage());
    return state.continuity.recordKept;
}

void recordSessionEvent(RunnerState& state, EntryKind kind, int row) {
    SessionEntry entry = entryWithClocks(state, kind);
    entry.row = row;
    appendToRecord(state, entry);
}

void recordConfirmation(RunnerState& state, int row, const AnswerConfirmation& confirmation) {
    // Rows count from 1, so row 3 is AUSER[2]. A row outside the grid writes no entry.
    if (row < 1 || row > static_cast<int>(state.AUSER.size()))
        return;
    const QuestionRecord& record = state.AUSER[static_cast<std::size_t>(row) - 1];
    SessionEntry entry = entryWithClocks(state, EntryKind::Confirmation);
    entry.row = row;
    entry.attempts = record.attempts;
    entry.verdict = record.verdict;
    // Attempts and verdict are written in both cases. A refused confirmation leaves the answer and
    // the verdict digit empty.
    if (confirmation.outcome == ConfirmationOutcome::Refused) {
        entry.confirmation = ConfirmationKind::Refused;
    } else {
        entry.confirmation = ConfirmationKind::Judged;
        entry.answer = confirmation.answer;
        entry.verdictDigit = confirmation.verdictDigit;
    }
    appendToRecord(state, entry);
}

void recordSessionFinishing(RunnerState& state, std::int64_t endWallClockSeconds,
                            const std::string& FILESTARTFULL) {
    SessionEntry entry = entryWithClocks(state, EntryKind::Finishing);
    // Replaces the time that entryWithClocks took, so results completed at a later start carry the
    // end of the session and not the moment of writing.
    entry.wallClockSeconds = endWallClockSeconds;
    entry.TIME2 = state.TIME2;
    entry.resultsPlace = FILESTARTFULL;
    entry.userName = GETPROPERTY(window, nameBox, "Value").text();
    entry.group = GETPROPERTY(window, groupBox, "Value").text();
    appendToRecord(state, entry);
}

void finishSessionRecord(RunnerState& state, const SessionResultsOutcome& outcome) {
    if (everyPlaceLost(outcome))
        state.sessionRecord.release();
    else
        state.sessionRecord.finish();
}

std::string interruptedSessionQuestion(const RestoredSession& session) {
    // Trimmed before the test, so a group of blanks alone also reads as "без группы".
    const std::string group = TRIMTEXT(session.group);
    std::string text = "Продолжить прерванный сеанс: "_cp1251 + TRIMTEXT(session.userName) + ", " +
                       (group.empty() ? "без группы"_cp1251 : group) + "?";
    const std::int64_t stopped = session.lastWallClockSeconds;
    if (stopped > 0)
        text += "\r\n" + "Сеанс прервался "_cp1251 + DATETEXT(dateAt(stopped)) + " в "_cp1251 +
                timeOfDayTextAt(stopped).substr(0, 5) + ".";
    return text;
}

InterruptedSessionAnswer askToContinueInterruptedSession(const RestoredSession& session) {
    const int answer =
        askDuringOffer(interruptedSessionQuestion(session),
                       {ALANGMSG(yesCaption), ALANGMSG(noCaption)}, AnswerGuard::QuietPeriod);
    // Checked before the answer, because an exit request closes the message with no choice by the
    // pupil. The flag stays set for takeExitDeferredDuringInterruptedSessionOffer to collect.
    if (offerAsking().exitDeferred)
        return InterruptedSessionAnswer::EndThenExit;
    return answer == 1 ? InterruptedSessionAnswer::Continue : InterruptedSessionAnswer::End;
}

bool deferExitDuringInterruptedSessionOffer() {
    if (!offerAsking().asking)
        return false;
    // Set before the dialog is released, so that askToContinueInterruptedSession finds it as soon
    // as MSG2 returns.
    offerAsking().exitDeferred = true;
    DOMETHOD(messageDialogName, "", "Release");
    return true;
}

bool takeExitDeferredDuringInterruptedSessionOffer() {
    return std::exchange(offerAsking().exitDeferred, false);
}

void OFFERINTERRUPTEDSESSION() {
    // Disabled at once, before any message opens, so that the timer makes the offer a single time.
    SETPROPERTY(window, interruptedSessionTimer, "Enabled", false);
    RunnerState& state = runnerState();
    if (state.LTEMA)
        return;
    const InterruptedSessionSearch search =
        state.sessionRecord.findInterrupted(recordExpectations(state));
    if (!search.setAside.empty())
        askDuringOffer(damagedRecordMessage(), {}, AnswerGuard::None);
    if (!search.session)
        return;
    const RestoredSession& restored = *search.session;
    // The session had already ended when it was cut off, so there is nothing to ask and nothing to
    // put back into the window.
    if (search.state == RecordState::Finishing) {
        completeInterruptedResults(restored);
        return;
    }
    const InterruptedSessionAnswer answer = askToContinueInterruptedSession(restored);
    // Done for either answer, since ending the session also works from the state and the name and
    // group boxes.
    restoreSession(state, restored);
    if (answer == InterruptedSessionAnswer::Continue) {
        // Written before going on, because goOnWithSession may end the session at once and the
        // interruption must be counted by then. The downtime is never negative: last entry at 1000
        // and now 1600 gives 600, but now 940, after the clock was set back, gives 0.
        recordResumption(state, ResumptionKind::Continued,
                         std::max<std::int64_t>(0, now() - restored.lastWallClockSeconds),
                         search.damaged);
        goOnWithSession(state, restored);
        focusSessionEntry();
        return;
    }
    recordResumption(state, ResumptionKind::Ended, 0, search.damaged);
    // Set before either way of ending, so that the session ends at its last entry and the time
    // until this start is not counted; the downtime entry above is 0 for the same reason.
    state.endWallClockSeconds = restored.lastWallClockSeconds;
    if (answer == InterruptedSessionAnswer::EndThenExit) {
        ENDSESSIONONREQUEST(); // the results, with no result window; the exit follows
        return;
    }
    ENDTEMA(automaticSessionEnd);
}

} // namespace zolvaro
