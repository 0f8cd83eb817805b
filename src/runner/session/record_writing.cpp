// Keeping the session in its record; see record_writing.h.
#include "runner/session/record_writing.h"

#include "markup/windows1251.h"
#include "runner/core/runner_controls.h"
#include "shell/message_dialog.h"
#include "shell/state/process_state.h"
#include "toolkit/toolkit.h"

#include <chrono>
#include <cstdint>
#include <ctime>
#include <random>

namespace zolvaro {

namespace {

const std::string window = runnerWindowName;

std::int64_t now() {
    return static_cast<std::int64_t>(std::time(nullptr));
}

// An entry of `kind` with the clocks as they stand: every question's in a
// start or a resumption, else those that changed since the record's last
// entry (which count as recorded from now on: the entry is to be appended).
SessionEntry entryWithClocks(RunnerState& state, EntryKind kind) {
    SessionEntry entry;
    entry.kind = kind;
    entry.wallClockSeconds = now();
    entry.testMinutes = state.NTMR1;
    entry.workingSeconds = state.workingSeconds;
    RecordedClocks& recorded = state.sessionRecord.recordedClocks();
    if (carriesEveryClock(kind)) {
        entry.questionSeconds.reserve(state.AUSER.size());
        for (const QuestionRecord& record : state.AUSER)
            entry.questionSeconds.push_back(record.seconds);
        recorded.takeEvery(entry.questionSeconds, state.ROWQUE);
    } else {
        entry.changedClocks = recorded.changesOf(state.AUSER, state.ROWQUE);
    }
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

// Appends `entry` to the session's record. The first entry that cannot be
// kept (the disk is full, the folder went away) is told to the pupil once,
// and the session's results then say that part of it ran without a record.
void appendToRecord(RunnerState& state, const SessionEntry& entry) {
    if (state.sessionRecord.append(entry) || !state.continuity.recordKept)
        return;
    state.continuity.recordKept = false;
    MSG2(processState().CNAMEAPP, lostRecordMessage());
}

bool everyPlaceLost(const SessionResultsOutcome& outcome) {
    const auto failedOrNone = [](ResultPlace place) {
        return place == ResultPlace::Lost || place == ResultPlace::NotWritten;
    };
    return outcome.answered && failedOrNone(outcome.protocolPlace) &&
           failedOrNone(outcome.journalPlace) &&
           (outcome.protocolPlace == ResultPlace::Lost ||
            outcome.journalPlace == ResultPlace::Lost);
}

} // namespace

std::uint64_t newSessionIdentifier() {
    // The system's random device, mixed with the clock to the nanosecond and
    // where this process's stack lies: two sessions on two computers never
    // share a number, even where the random device is weak.
    const auto mixed = [](std::uint64_t value) {
        value += 0x9E3779B97F4A7C15ull;
        value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ull;
        value = (value ^ (value >> 27)) * 0x94D049BB133111EBull;
        return value ^ (value >> 31);
    };
    std::random_device device;
    const int onTheStack = 0;
    std::uint64_t identifier = 0;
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
    for (const QuestionRecord& record : state.AUSER)
        start.sourceNumbers.push_back(record.sourceNumber);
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
    if (row < 1 || row > static_cast<int>(state.AUSER.size()))
        return;
    const QuestionRecord& record = state.AUSER[static_cast<std::size_t>(row) - 1];
    SessionEntry entry = entryWithClocks(state, EntryKind::Confirmation);
    entry.row = row;
    entry.attempts = record.attempts;
    entry.verdict = record.verdict;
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
    entry.wallClockSeconds = endWallClockSeconds;
    entry.TIME2 = state.TIME2;
    entry.resultsPlace = FILESTARTFULL;
    entry.userName = GETPROPERTY(window, nameBox, "Value").text();
    entry.group = GETPROPERTY(window, groupBox, "Value").text();
    appendToRecord(state, entry);
}

void recordResumption(RunnerState& state, ResumptionKind kind, std::int64_t downtime,
                      FoundRecord found) {
    const bool damaged = found == FoundRecord::CutBack;
    SessionEntry entry = entryWithClocks(state, EntryKind::Resumption);
    entry.resumption = kind;
    entry.downtimeSeconds = downtime;
    entry.recordDamaged = damaged;
    appendToRecord(state, entry);
    SessionContinuity& continuity = state.continuity;
    ++continuity.interruptions;
    continuity.downtimeSeconds += downtime;
    continuity.recordDamaged = continuity.recordDamaged || damaged;
    continuity.interruption = kind == ResumptionKind::Continued
                                  ? SessionInterruption::Resumed
                                  : SessionInterruption::EndedAsRecorded;
}

void finishSessionRecord(RunnerState& state, const SessionResultsOutcome& outcome) {
    if (everyPlaceLost(outcome))
        state.sessionRecord.release();
    else
        state.sessionRecord.finish();
}

} // namespace zolvaro
