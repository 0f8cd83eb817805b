// The result window and the results step.
#include "protocol/result_window.h"

#include "markup/shared_settings.h"
#include "markup/text.h"
#include "markup/windows1251.h"
#include "platform/toolkit.h"
#include "protocol/result_texts.h"
#include "shell/message_dialog.h"
#include "shell/process_state.h"
#include "shell/window_frames.h"

namespace zolvaro {

namespace {

// Rows 0 to 160 carry the band.
constexpr int bandBottom = 160;

// Callers choose only the row and the height. Every label spans the window's width, so centring
// the text in the label centres it in the window.
void defineLabel(const std::string& window, const std::string& name, int row, int height,
                 std::string text, Font font, Colour colour) {
    DEFINELABEL(window, name, Placement{1, row, resultWindowWidth, height},
                {.text = std::move(text),
                 .font = std::move(font),
                 .fontColour = colour,
                 .alignment = Alignment::Centre});
}

} // namespace

void showResultWindow(const SessionSummary& summary) {
    const std::string window(resultWindowName);
    // A second call while the window is still defined does nothing, so its name and controls are
    // not defined twice.
    if (ISWINDOWDEFINED(window))
        return;
    const ColourScheme& scheme = sharedSettings().ACLR;
    const ResultWindowTexts texts = resultWindowTexts(summary);
    WindowOptions options;
    options.background = scheme.colour1;
    // Everything below refers to this window by name, so nothing more is attempted when it could
    // not be defined.
    if (!DEFINEMODALWINDOW(window, Placement{0, 0, resultWindowWidth, resultWindowHeight}, options))
        return;
    // The gradient ends in colour1, which is also the window's background, so the band runs into
    // the area below it without a visible edge.
    DRAWGRADIENT(window, 0, 0, bandBottom, resultWindowWidth - 1, scheme.colour3, scheme.colour1,
                 GradientDirection::Downward);
    defineLabel(window, resultTitleLabel, 30, 30, texts.title, Font{"Arial", 16, true}, white);
    defineLabel(window, distributionHeadingLabel, 90, 30, texts.distributionHeading,
                Font{"Times", 14, true}, black);
    defineLabel(window, distributionLabel, 130, 100, texts.distribution, Font{"Times", 14}, black);
    defineLabel(window, gradeLabel, 230, 30, texts.grade,
                Font{.name = "Arial", .points = 16, .underline = true}, Colour{255, 0, 0});
    // Starting 70 left of the middle centres the button, which is 140 wide. The handler captures
    // `window` by value because it is a local string, and a stored handler must not refer to it
    // after this function has returned.
    DEFINEBUTTON(window, resultOkButton,
                 Placement{resultWindowWidth / 2 - 70, resultWindowHeight - 40, 140, 25},
                 {.caption = texts.okCaption,
                  .font = Font{"Arial", 12, true},
                  .onClick = [window] { DOMETHOD(window, "", "Release"); },
                  .spokenText = [](const std::string&) { return "ОК"_cp1251; }});
    // A screen reader names the window, which has no title bar, by its title.
    SETPROPERTY(window, "", "AccessibleName", TRIMTEXT(texts.title));
    // Rows and columns count from 0, so the last ones are the height and the width less 1.
    LBLBOX(resultBorderPrefix, 0, 0, resultWindowHeight - 1, resultWindowWidth - 1, 1,
           {scheme.colour3, scheme.colour3});
    // Enter and Esc close the window as "Ok" does.
    for (const Key key : {Key::Enter, Key::Escape})
        DEFINEWINDOWKEY(window, NoModifier, key,
                        [window] { DOMETHOD(window, resultOkButton, "Click"); });
    ENDWINDOW();
    DOMETHOD(window, resultTitleLabel, "SetFocus");
    DOMETHOD(window, "", "Center");
    ACTIVATEWINDOW(window);
}

void presentSessionResults(const SessionResultsOutcome& outcome) {
    // Told before the grade, so that nothing hides it.
    if (const std::optional<std::string> message = resultPlaceMessage(outcome))
        MSG2(processState().CNAMEAPP, *message);
    // For a session without answers writeSessionResults leaves every place at NotWritten, so
    // neither the message nor this window appears.
    if (outcome.answered)
        showResultWindow(outcome.summary);
}

SessionResultsOutcome PROTOCOL(const SessionResults& results) {
    // All writing is finished before the first window opens, so the saved results do not depend on
    // when or how the user closes it.
    SessionResultsOutcome outcome = writeSessionResults(results);
    presentSessionResults(outcome);
    return outcome;
}

} // namespace zolvaro
