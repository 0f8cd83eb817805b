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
#include "runner/runner_keyboard.h"
#include "runner/runner_texts.h"
#include "runner/session_end.h"
#include "runner/session_hooks.h"
#include "runner/session_start.h"
#include "shell/message_dialog.h"
#include "shell/process_state.h"

#include <ctime>
#include <utility>

namespace zolvaro {

namespace {

const std::string window = runnerWindowName;

// ALANGMSG numbers.
constexpr int yesCaption = 3;
constexpr int noCaption = 4;
constexpr int timeIsUpMessage = 9;

SessionEntry entryWithClocks(const RunnerState& state, EntryKind kind) {
    SessionEntry entry;
    entry.kind = kind;
    entry.wallClockSeconds = static_cast<std::int64_t>(std::time(nullptr));
    entry.testMinutes = state.NTMR1;
    entry.questionSeconds.reserve(state.AUSER.size());
    for (const QuestionRecord& record : state.AUSER)
        entry.questionSeconds.push_back(record.seconds);
    return entry;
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

std::string damagedRecordMessage(const std::string& path) {
    return "Запись прерванного сеанса повреждена и отложена:"_cp1251 + "\r\n" + path;
}

// Whether the offer shows a message, and whether an exit waits for it.
struct OfferAsking {
    bool asking = false;
    bool exitDeferred = false;
};

OfferAsking& offerAsking() {
    static OfferAsking state;
    return state;
}

// MSG2 from the offer; nothing is shown once an exit waits (result 2).
int askDuringOffer(const std::string& text, const std::vector<std::string>& captions,
                   AnswerGuard guard) {
    if (offerAsking().exitDeferred)
        return 2;
    offerAsking().asking = true;
    const int answer = MSG2(processState().CNAMEAPP, text, captions, guard);
    offerAsking().asking = false;
    return answer;
}

// The session of `restored` in the state and the window, as STARTTEMA would
// have left it had the pupil given its answers in one go.
void restoreSession(RunnerState& state, const RestoredSession& restored) {
    SETPROPERTY(window, "txtFio", "Value", restored.userName);
    SETPROPERTY(window, "txtGrup", "Value", restored.group);
    const QuestionTagIndex index(state.CTHEME);
    state.AUSER.clear();
    state.AGRID.clear();
    const std::vector<std::string> labels =
        gridLabels(restored.sourceNumbers, sharedSettings().AINITEST.Mix);
    for (std::size_t row = 0; row < restored.sourceNumbers.size(); ++row) {
        const int number = restored.sourceNumbers[row];
        QuestionRecord record = startingQuestionRecord(index.question(number), number);
        const QuestionRecord& kept = restored.records[row];
        record.verdict = kept.verdict;
        record.attempts = kept.attempts;
        record.answer1 = kept.answer1;
        record.answer2 = kept.answer2;
        record.answer3 = kept.answer3;
        record.seconds = kept.seconds;
        state.AUSER.push_back(std::move(record));
        state.AGRID.push_back(GridRow{restored.verdictDigits[row], labels[row]});
    }
    state.TIME1 = restored.TIME1;
    state.NTMR1 = restored.testMinutes;
    enterSession(state);
}

// After "Да": the open question again, or the end when the time ran out.
void goOnWithSession(RunnerState& state, const RestoredSession& restored) {
    const long long limit = state.ATEMA.timeLimitMinutes;
    const bool clockRuns = testClockAtStart(limit, sharedSettings().AINITEST.Timer).runs;
    if (limit > 0 && clockRuns && state.NTMR1 >= limit) {
        SETPROPERTY(window, "TmrTst", "Enabled", false);
        MSG2(processState().CNAMEAPP, ALANGMSG(timeIsUpMessage));
        ENDTEMA(automaticSessionEnd);
        return;
    }
    if (restored.openRow != 0) {
        SETPROPERTY(window, "Grid1", "Value", restored.openRow);
        OTED(false);
        CLICKBIL();
    }
}

} // namespace

void recordSessionStart(RunnerState& state, const std::string& userName, const std::string& group) {
    SessionEntry start = entryWithClocks(state, EntryKind::Start);
    start.testIdentity = testIdentityOf(state.CTHEME);
    start.userName = userName;
    start.group = group;
    start.TIME1 = state.TIME1;
    for (const QuestionRecord& record : state.AUSER)
        start.sourceNumbers.push_back(record.sourceNumber);
    state.sessionRecord.begin(start);
}

void recordSessionEvent(RunnerState& state, EntryKind kind, int row) {
    SessionEntry entry = entryWithClocks(state, kind);
    entry.row = row;
    state.sessionRecord.append(entry);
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
    state.sessionRecord.append(entry);
}

void finishSessionRecord(RunnerState& state, const SessionResultsOutcome& outcome) {
    if (everyPlaceLost(outcome))
        state.sessionRecord.release();
    else
        state.sessionRecord.finish();
}

std::string interruptedSessionQuestion(const RestoredSession& session) {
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
    if (offerAsking().exitDeferred)
        return InterruptedSessionAnswer::EndThenExit;
    return answer == 1 ? InterruptedSessionAnswer::Continue : InterruptedSessionAnswer::End;
}

bool deferExitDuringInterruptedSessionOffer() {
    if (!offerAsking().asking)
        return false;
    offerAsking().exitDeferred = true;
    DOMETHOD("WinMsg", "", "Release");
    return true;
}

bool takeExitDeferredDuringInterruptedSessionOffer() {
    return std::exchange(offerAsking().exitDeferred, false);
}

void OFFERINTERRUPTEDSESSION() {
    SETPROPERTY(window, interruptedSessionTimer, "Enabled", false);
    RunnerState& state = runnerState();
    if (state.LTEMA)
        return;
    const RecordExpectations expectations{testIdentityOf(state.CTHEME), state.ATEMA.questionCount};
    const InterruptedSessionSearch search = state.sessionRecord.findInterrupted(expectations);
    for (const std::string& path : search.setAside)
        askDuringOffer(damagedRecordMessage(path), {}, AnswerGuard::None);
    if (!search.session)
        return;
    const RestoredSession& restored = *search.session;
    const InterruptedSessionAnswer answer = askToContinueInterruptedSession(restored);
    restoreSession(state, restored);
    if (answer == InterruptedSessionAnswer::Continue) {
        state.interruption = SessionInterruption::Resumed;
        goOnWithSession(state, restored);
        focusSessionEntry();
        return;
    }
    state.interruption = SessionInterruption::EndedAsRecorded;
    state.endWallClockSeconds = restored.lastWallClockSeconds;
    if (answer == InterruptedSessionAnswer::EndThenExit) {
        ENDSESSIONONREQUEST(); // the results, with no result window; the exit follows
        return;
    }
    ENDTEMA(automaticSessionEnd);
}

} // namespace zolvaro
