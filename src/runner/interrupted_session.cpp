// Taking an interrupted session up again; see interrupted_session.h.
#include "runner/interrupted_session.h"

#include "markup/shared_settings.h"
#include "markup/tagged_text.h"
#include "markup/windows1251.h"
#include "runner/core/clock_and_statistics.h"
#include "runner/core/question_selection.h"
#include "runner/core/runner_controls.h"
#include "runner/core/runner_texts.h"
#include "runner/core/session_end.h"
#include "runner/session/question_navigation.h"
#include "runner/session/record_writing.h"
#include "runner/session/runner_keyboard.h"
#include "runner/session/session_actions.h"
#include "runner/session/session_start.h"
#include "shell/message_dialog.h"
#include "shell/state/process_state.h"
#include "toolkit/toolkit.h"

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <utility>

namespace zolvaro {

namespace {

// Looks for a session that an earlier run left in its record, and either goes on with it or ends
// it from what the record holds. offerInterruptedSession leads through the steps: the search
// against recordExpectations, the question, restoreSession into the shared runner state, the
// resumption entry, then goOnWithSession or the end. Restoring comes before both outcomes, since
// ending also works from that state. One static OfferAsking links the open message to an exit
// request that arrives meanwhile.
const std::string window = runnerWindowName;

// ALANGMSG numbers.
constexpr int yesCaption = 3;
constexpr int noCaption = 4;
constexpr int timeIsUpMessage = 9;

std::int64_t now() {
    return static_cast<std::int64_t>(std::time(nullptr));
}

std::string damagedRecordMessage() {
    return "Запись прерванного сеанса повреждена, и продолжить его нельзя."_cp1251 + "\r\n" +
           "Сообщите об этом учителю."_cp1251;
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
    // An exit asked for during the damaged-record message thus also skips the question that would
    // follow it.
    if (offerAsking().exitDeferred)
        return 2;
    // True only while MSG2 waits; deferExitDuringInterruptedSessionOffer is called within that
    // wait and reads it.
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
    state.AGRID.clear();
    const std::vector<std::string> labels =
        gridLabels(restored.sourceNumbers, sharedSettings().AINITEST.Mix);
    // AGRID and AUSER share one order, so row N of the grid belongs to AUSER[N - 1]; verdictDigits
    // and labels must be as long as sourceNumbers.
    for (std::size_t row = 0; row < restored.sourceNumbers.size(); ++row)
        state.AGRID.push_back(GridRow{restored.verdictDigits[row], labels[row]});
    state.TIME1 = restored.TIME1;
    state.NTMR1 = restored.testMinutes;
    state.workingSeconds = restored.workingSeconds;
    state.continuity = restored.continuity;
    enterSession(state);
}

// After "Да": the open question again, or the end when the time ran out or
// nothing is left to answer (the runner stopped before it could end).
void goOnWithSession(RunnerState& state, const RestoredSession& restored) {
    const long long limit = state.ATEMA.timeLimitMinutes;
    const bool clockRuns = testClockAtStart(limit, sharedSettings().AINITEST.Timer).runs;
    // With a limit of 40, a count of 40 ends the session and 39 lets it go on; a limit of 0 never
    // ends it here.
    if (limit > 0 && clockRuns && state.NTMR1 >= limit) {
        // Stopped before the message, so that no further minute is counted while it stays open.
        SETPROPERTY(window, testTimer, "Enabled", false);
        MSG2(processState().CNAMEAPP, ALANGMSG(timeIsUpMessage));
        ENDTEMA(automaticSessionEnd);
        return;
    }
    if (!hasUnansweredQuestion(state.AUSER)) {
        ENDTEMA(automaticSessionEnd);
        return;
    }
    // Row 0 means that no question was open. The grid's value is set first because OTED reads
    // ROWQUE from it, and CLICKBIL finds its record through ROWQUE.
    if (restored.openRow != 0) {
        SETPROPERTY(window, questionGrid, "Value", restored.openRow);
        OTED(false);
        CLICKBIL();
    }
}

} // namespace

RecordExpectations recordExpectations(const RunnerState& state) {
    RecordExpectations expectations;
    expectations.testIdentity = testIdentityOf(state.CTHEME);
    const int questionCount = clampedToInt(state.ATEMA.questionCount);
    const QuestionTagIndex index(state.CTHEME);
    // A negative count cast to size_t would become a huge reservation; with 0 nothing is reserved
    // and the loop below does not run.
    expectations.questions.reserve(static_cast<std::size_t>(std::max(questionCount, 0)));
    for (int number = 1; number <= questionCount; ++number)
        expectations.questions.push_back(startingQuestionRecord(index.question(number), number));
    expectations.askedCount =
        normalisedAskedCount(questionCount, clampedToInt(state.ATEMA.askedCount));
    const TestSettings& settings = sharedSettings().AINITEST;
    expectations.shuffled =
        settings.Mix == shuffledNumberedByPosition || settings.Mix == shuffledNumberedBySource;
    expectations.settings = settings;
    return expectations;
}

std::string interruptedSessionQuestion(const RestoredSession& session) {
    const std::string group = TRIMTEXT(session.group);
    std::string text = "Продолжить прерванный сеанс: "_cp1251 + TRIMTEXT(session.userName) + ", " +
                       (group.empty() ? "без группы"_cp1251 : group) + "?";
    const std::int64_t stopped = session.lastWallClockSeconds;
    // The time is cut to its first five characters, so 14:05:33 shows as 14:05.
    if (stopped > 0)
        text += "\r\n" + "Сеанс прервался "_cp1251 + DATETEXT(dateAt(stopped)) + " в "_cp1251 +
                timeOfDayTextAt(stopped).substr(0, 5) + ".";
    return text;
}

InterruptedSessionAnswer askToContinueInterruptedSession(const RestoredSession& session) {
    const int answer =
        askDuringOffer(interruptedSessionQuestion(session),
                       {ALANGMSG(yesCaption), ALANGMSG(noCaption)}, AnswerGuard::QuietPeriod);
    // Tested before the answer, because a message closed by the exit request must not pass for a
    // plain refusal. The flag stays set here; takeExitDeferredDuringInterruptedSessionOffer clears
    // it.
    if (offerAsking().exitDeferred)
        return InterruptedSessionAnswer::EndThenExit;
    return answer == 1 ? InterruptedSessionAnswer::Continue : InterruptedSessionAnswer::End;
}

bool deferExitDuringInterruptedSessionOffer() {
    if (!offerAsking().asking)
        return false;
    // Set before the message is released, so that it is already there when MSG2 returns to
    // askDuringOffer.
    offerAsking().exitDeferred = true;
    DOMETHOD(messageDialogName, "", "Release");
    return true;
}

bool takeExitDeferredDuringInterruptedSessionOffer() {
    // Reads and clears in one step: a second call gives false unless another exit was deferred in
    // between.
    return std::exchange(offerAsking().exitDeferred, false);
}

void offerInterruptedSession() {
    // Switched off before any message opens, so that the timer cannot start a second offer during
    // the first.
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
    // Such a session had already ended, so it is neither offered nor put back into the window.
    if (search.state == RecordState::Finishing) {
        completeInterruptedResults(restored);
        return;
    }
    const FoundRecord found = search.damaged ? FoundRecord::CutBack : FoundRecord::Whole;
    const InterruptedSessionAnswer answer = askToContinueInterruptedSession(restored);
    restoreSession(state, restored);
    if (answer == InterruptedSessionAnswer::Continue) {
        // The downtime is clamped because the system clock may have been set back: a last entry at
        // 1000 gives 300 when it is now 1300, and 0 when it is now 900. This entry must precede
        // goOnWithSession, where CLICKBIL records the opening of the question.
        recordResumption(state, ResumptionKind::Continued,
                         std::max<std::int64_t>(0, now() - restored.lastWallClockSeconds), found);
        goOnWithSession(state, restored);
        focusSessionEntry();
        return;
    }
    recordResumption(state, ResumptionKind::Ended, 0, found);
    // Set before either way of ending below, so that the results carry the last entry's time and
    // not the present one.
    state.endWallClockSeconds = restored.lastWallClockSeconds;
    if (answer == InterruptedSessionAnswer::EndThenExit) {
        endSessionOnRequest(); // the results, with no result window; the exit follows
        return;
    }
    ENDTEMA(automaticSessionEnd);
}

} // namespace zolvaro
