// The runner's process-wide state; see runner_state.h.
#include "runner/session/runner_state.h"

namespace zolvaro {

// The state is built on the first call and lives until the process ends, so every caller shares
// one object and may keep the reference.
RunnerState& runnerState() {
    static RunnerState state;
    return state;
}

// testModulePath is left as it is, because prepareRunner resets the state first and READTEST then
// reads the test from that path.
void resetRunnerState(RunnerState& state) {
    state.CTHEME.clear();
    state.ATEMA = TestHeader{};
    state.AREZULT.clear();
    state.CDESCR.clear();
    state.PATHSTD.clear();
    state.AUSER.clear();
    state.AGRID.clear();
    // With AUSER empty, row 1 still names no question.
    state.ROWQUE = 1;
    state.LTEMA = false;
    state.NTMR1 = 0;
    state.workingSeconds = 0;
    state.continuity = SessionContinuity{};
    state.endWallClockSeconds.reset();
    state.TIME1.clear();
    state.TIME2.clear();
    state.ABUTOT = releasedChoiceButtons();
    state.NSCRWIDTH = designWindowWidth;
    state.NSCRHEIGHT = designWindowHeight;
    state.scale = RunnerScale(0, designWindowWidth, designWindowHeight);
    state.fonts = FontSizes{};
    state.pictures = ChoiceButtonPictures{};
    state.indicationSetting = noIndication;
    state.OWACTIVEX.Release();
    state.OACTIVEX = HtmlBrowser{};
}

} // namespace zolvaro
