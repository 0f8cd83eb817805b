// The session actions beyond answer entry; see session_hooks.h. The empty
// bodies are the places where answer checking, the clocks, the hints and the
// end of a session go.
#include "runner/session_hooks.h"

#include "markup/shared_settings.h"
#include "platform/toolkit.h"
#include "runner/clock_and_statistics.h"
#include "runner/runner_state.h"
#include "runner/runner_texts.h"

namespace zolvaro {

void OTREADY() {
    // Hook: judging the answer of the open question.
}

void TIMERTST() {
    // Hook: one minute of the test clock.
}

void TIMERQ() {
    // Hook: one second of the question clock.
}

void ENDTEMA(int /*mode*/) {
    // Hook: the end of a session.
}

void SHOWHINT() {
    // Hook: the hint window.
}

bool STATIS() {
    const RunnerState& state = runnerState();
    std::vector<int> verdicts;
    verdicts.reserve(state.AUSER.size());
    for (const QuestionRecord& record : state.AUSER)
        verdicts.push_back(static_cast<int>(record.verdict));
    const int asked = static_cast<int>(state.ATEMA.askedCount);
    const StatisticsCounts counts = countVerdicts(verdicts, asked);
    if (sharedSettings().AINITEST.Stat == 1) {
        const struct {
            const char* bar;
            const char* label;
            int caption;
            int count;
        } rows[] = {{"progQwR", "lblQwR", 8, counts.right},
                    {"progQwN", "lblQwN", 7, counts.wrong},
                    {"progQwO", "lblQwO", 9, counts.remaining}};
        for (const auto& row : rows) {
            SETPROPERTY(runnerWindowName, row.bar, "Value", row.count);
            SETPROPERTY(runnerWindowName, row.label, "Caption",
                        statisticsLabel(ALANG(row.caption), row.count, asked));
        }
    }
    return counts.remaining != 0;
}

} // namespace zolvaro
