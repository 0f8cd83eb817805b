// The runner window "WinTest"; see runner_window.h.
#include "runner/runner_window.h"

#include "markup/shared_settings.h"
#include "markup/test_header.h"
#include "markup/windows1251.h"
#include "platform/process_environment.h"
#include "platform/toolkit.h"
#include "runner/answer_controls.h"
#include "runner/assistive_texts.h"
#include "runner/question_navigation.h"
#include "runner/runner_controls.h"
#include "runner/runner_keyboard.h"
#include "runner/runner_texts.h"
#include "runner/session_hooks.h"
#include "runner/session_recording.h"
#include "runner/session_start.h"
#include "runner/test_loading.h"
#include "runner/window_layout.h"
#include "shell/button_painter.h"
#include "shell/message_dialog.h"
#include "shell/process_state.h"

namespace zolvaro {

namespace {

// Builds the runner window from prepared state, shows it and handles both ways of closing it.
// RUNTEST prepares the shared RunnerState, has BUILDRUNNERWINDOW define the frame, controls,
// timers and keys up to ENDWINDOW, then activates the window. Controls are reached by window and
// control name, and those names also look up their places in the layout. Handlers receive no
// state, so those that need it fetch runnerState() when they run. ALTX refuses to close during a
// session, while ENDONREQUEST ends the session first.
const std::string window = runnerWindowName;

// Placement takes the column before the row. The drawing calls and the HTML view below take the
// row first, so coordinates cannot be copied between the two without swapping them.
Placement placeOf(const RunnerState& state, std::string_view name) {
    const PixelRectangle place = runnerControlPlace(state.scale, name);
    return {place.column, place.row, place.width, place.height};
}

Font font(const char* name, int points, bool bold = false, bool italic = false) {
    return Font{name, points, bold, italic};
}

// Runs before the other define functions because each of them adds to the window named here.
void defineFrame(const RunnerState& state) {
    const ColourScheme& colours = sharedSettings().ACLR;
    const int width = state.scale.windowWidth();
    const int height = state.scale.windowHeight();
    DEFINEWINDOW(window, Placement{0, 0, width, height},
                 {.caption = processState().CTITAPP,
                  .background = colours.colour2,
                  .icon = "MAIN",
                  .onPaint = [] { DOMETHOD(window, startButton, "Refresh"); }});
    // Both keys lead to ALTX, so Alt+F4 is refused during a session just as Alt+X is.
    DEFINEHOTKEY(window, AltModifier, letterKey('X'), ALTX);
    DEFINEHOTKEY(window, AltModifier, Key::F4, ALTX);
    const PixelRectangle header = headerBandPlace(state.scale);
    // The gradient takes two corners, each as row then column. The last column is width - 1: a
    // window 800 wide ends at column 799. The band fades from colour3 into colour2, the window
    // background, so its lower edge shows no seam.
    DRAWGRADIENT(window, header.row, 0, header.row + header.height, width - 1, colours.colour3,
                 colours.colour2, GradientDirection::Downward);
    const PixelRectangle title = testTitlePlace(state.scale);
    DRAWTEXTOUT(window, title.row, title.column, state.ATEMA.title, white,
                font("Times", state.fonts.FONT14));
    const PixelRectangle footer = footerBandPlace(state.scale);
    // Mirrors the header: it starts in the background colour and darkens or lightens towards
    // colour3. It runs to the last pixel row, height - 1, whatever height the footer place gives.
    DRAWGRADIENT(window, footer.row, 0, height - 1, width - 1, colours.colour2, colours.colour3,
                 GradientDirection::Downward);
}

// The name serves as both layout key and control name, so a new label also needs a place that
// runnerControlPlace knows.
void defineLabel(const RunnerState& state, const char* name, LabelOptions options) {
    const Placement place = placeOf(state, name);
    DEFINELABEL(window, name, place, options);
    // A heading is as wide as its text, but as high as its place says.
    if (options.fitText)
        SETPROPERTY(window, name, "Height", place.height);
}

// Name, group and "Start" above the line.
void defineHeaderControls(const RunnerState& state) {
    const ColourScheme& colours = sharedSettings().ACLR;
    const FontSizes& fonts = state.fonts;
    defineLabel(state, programNameLabel,
                {.text = processState().CNAMEAPP,
                 .font = font("Times", fonts.FONT14, true),
                 .fontColour = colours.colour1});
    defineLabel(state, nameCaption, {.text = ALANG(1), .font = font("Arial", fonts.FONT11)});
    // LTEMA is read at each press of Enter, not when the window is built, so one action serves
    // both boxes for the life of the window: Enter starts a session between sessions and does
    // nothing during one.
    const Action enterStarts = [] {
        if (!runnerState().LTEMA)
            PRESSSTART();
    };
    DEFINETEXTBOX(window, nameBox, placeOf(state, nameBox),
                  {.font = font("Arial", fonts.FONT10, true),
                   .background = colours.colour1,
                   .maxLength = 255,
                   .onEnter = enterStarts});
    defineLabel(state, groupCaption, {.text = ALANG(2), .font = font("Arial", fonts.FONT11)});
    DEFINETEXTBOX(window, groupBox, placeOf(state, groupBox),
                  {.font = font("Arial", fonts.FONT10, true),
                   .background = colours.colour1,
                   .maxLength = 255,
                   .letterCase = LetterCase::Upper,
                   .onEnter = enterStarts});
    // Unlike Enter in the boxes, a click calls PRESSSTART without testing LTEMA, so it arrives
    // there during a session too.
    DEFINEBUTTON(window, startButton, placeOf(state, startButton),
                 {.caption = std::string(startCaption),
                  .font = font("Times", fonts.FONT14),
                  .toolTip = startKeysToolTip(),
                  .onClick = PRESSSTART,
                  .spokenText = startButtonSpokenText});
    // A label with a background and no text serves as a dividing line; footerLine, clocksLine and
    // answerAreaLine work the same way.
    defineLabel(state, headerLine, {.background = colours.colour3});
}

// The grid, the question caption and the hint labels.
void defineQuestionControls(const RunnerState& state) {
    const ColourScheme& colours = sharedSettings().ACLR;
    const FontSizes& fonts = state.fonts;
    // Copied into a local because the grid callbacks below outlive this call. They capture the
    // value, so a later change of indicationSetting does not reach a grid already built.
    const int indication = state.indicationSetting;
    // The first column has width 0: it stays hidden but carries the value that decides the second
    // column's colour. Moving to another row calls OTED(false), which closes an open question;
    // opening one takes a double click or Enter.
    DEFINEGRID(window, questionGrid, placeOf(state, questionGrid),
               {.columnWidths = {0, gridLabelColumnWidth(state.scale)},
                .font = font("Times", fonts.FONT11, true),
                .currentBackground = colours.colour3,
                .currentText = white,
                .secondColumnColour =
                    [indication](const std::vector<std::string>& row) {
                        // A row without cells is passed on as an empty string, since reading
                        // row[0] of an empty vector would be undefined.
                        return unpackedColour(
                            BFRCOLOR(indication, row.empty() ? std::string() : row[0]));
                    },
                .onChange = [] { OTED(false); },
                .onDoubleClick = OPENQUESTION,
                .onEnter = OPENQUESTION,
                .rowAccessibleText =
                    [indication](const std::vector<std::string>& row) {
                        return gridRowSpokenText(indication, row);
                    }});
    defineLabel(state, questionNumberLabel, {.font = font("Arial", fonts.FONT11, true)});
    defineLabel(state, hintButton,
                {.text = std::string(hintCaption),
                 .font = font("Verdana", fonts.FONT14, true),
                 .fontColour = Colour{64, 64, 64},
                 .alignment = Alignment::Centre,
                 .toolTip = hintKeysToolTip(),
                 .onClick = OPENHINT});
    // Differs from hintButton only in its name and its red text; both open the hint through the
    // same action. Code that enables or disables one has to consider the other.
    defineLabel(state, litHintButton,
                {.text = std::string(hintCaption),
                 .font = font("Verdana", fonts.FONT14, true),
                 .fontColour = Colour{255, 0, 0},
                 .alignment = Alignment::Centre,
                 .toolTip = hintKeysToolTip(),
                 .onClick = OPENHINT});
    defineLabel(state, footerLine, {.background = colours.colour3});
}

void defineStatistics(const RunnerState& state) {
    const FontSizes& fonts = state.fonts;
    defineLabel(state, statisticsHeading,
                {.text = ALANG(6), .font = font("Arial", fonts.FONT12), .fitText = true});
    // Each row ties a bar to its label, the ALANG number of its caption and its two colours. A
    // further row also needs layout places for both of its names.
    const struct {
        const char* bar;
        const char* label;
        int caption;
        Colour background;
        Colour fill;
    } rows[] = {{rightAnswersBar, rightAnswersLabel, 8, {96, 192, 96}, {0, 128, 0}},
                {wrongAnswersBar, wrongAnswersLabel, 7, {192, 96, 96}, {128, 0, 0}},
                {remainingQuestionsBar, remainingQuestionsLabel, 9, {96, 96, 192}, {0, 0, 128}}};
    for (const auto& row : rows) {
        // All three bars share the scale 0 to askedCount and start at 0, the remaining questions
        // included. With 20 questions asked, each bar runs from 0 to 20, and the session code has
        // to set the first real values.
        DEFINEPROGRESSBAR(window, row.bar, placeOf(state, row.bar),
                          {.minimum = 0,
                           .maximum = clampedToInt(state.ATEMA.askedCount),
                           .value = 0,
                           .background = row.background,
                           .bar = row.fill});
        defineLabel(state, row.label,
                    {.text = ALANG(row.caption),
                     .font = font("Arial", fonts.FONT10),
                     .fontColour = white,
                     .alignment = Alignment::Centre});
    }
    // This label exists only when Stat is 0, so code that addresses it must depend on the same
    // setting. The bars are defined in either case.
    if (sharedSettings().AINITEST.Stat == 0)
        defineLabel(state, statisticsOffLabel,
                    {.text = statisticsOffCaption(),
                     .font = font("Arial", fonts.FONT12),
                     .alignment = Alignment::Centre});
}

// The two clocks.
void defineClocks(const RunnerState& state) {
    const FontSizes& fonts = state.fonts;
    const Colour panel{96, 96, 96};
    // Capturing by reference is sound here because the helper is called only within this function.
    // Clock labels without a spoken form leave the last argument empty.
    const auto clockLabel = [&](const char* name, std::string text, Font labelFont, Colour colour,
                                std::function<std::string(const std::string&)> spoken = {}) {
        defineLabel(state, name,
                    {.text = std::move(text),
                     .font = labelFont,
                     .fontColour = colour,
                     .background = panel,
                     .alignment = Alignment::Centre,
                     .spokenText = std::move(spoken)});
    };
    // The digits start in the idle colour because neither clock runs yet, while the unit captions
    // use the running colour from the start.
    const Colour bright = unpackedColour(runningClockColour);
    const Colour dark = unpackedColour(idleClockColour);
    clockLabel(testClockCaption, ALANG(4), font("Arial", fonts.FONT10), white);
    // The spoken form matches the timer behind the clock: minutes here, as testTimer fires every
    // 60000 ms, and seconds for the question clock, as questionTimer fires every 1000 ms.
    clockLabel(testClock, "000", font("Arial", fonts.FONT20, false, true), dark, minutesSpokenText);
    clockLabel(testClockUnit, std::string(minutesCaption), font("Arial", fonts.FONT9), bright);
    defineLabel(state, clocksLine, {.background = white});
    clockLabel(questionClockCaption, ALANG(3), font("Arial", fonts.FONT10), white);
    clockLabel(questionClock, "000", font("Arial", fonts.FONT20, false, true), dark,
               secondsSpokenText);
    clockLabel(questionClockUnit, std::string(secondsCaption), font("Arial", fonts.FONT9), bright);
}

// The answer entry area: its heading, the nine choice buttons and "OtR".
void defineAnswerArea(const RunnerState& state) {
    const ColourScheme& colours = sharedSettings().ACLR;
    const FontSizes& fonts = state.fonts;
    defineLabel(state, answerAreaLine, {.background = colours.colour3});
    defineLabel(
        state, answerHeading,
        {.text = answerEntryCaption(), .font = font("Arial", fonts.FONT12), .fitText = true});
    // Picture and label share a number: pass 3 defines the third picture and the label showing
    // "3". Only the label has a click action, so it has to cover the picture for the whole button
    // to respond.
    for (int number = 1; number <= 9; ++number) {
        const std::string digit = std::to_string(number);
        DEFINEIMAGE(window, choicePicturePrefix + digit,
                    placeOf(state, choicePicturePrefix + digit),
                    {.picture = state.pictures.CPICTBUT0, .stretch = Stretch::ToSize});
        const std::string label = choiceLabelPrefix + digit;
        // The click action captures the label name by value, as the local string is gone after
        // each pass of the loop. CLICKBUTOT gets the full name, not the number.
        DEFINELABEL(window, label, placeOf(state, label),
                    {.text = digit,
                     .font = font("Times", fonts.FONT14, true),
                     .alignment = Alignment::Centre,
                     .onClick = [label] { CLICKBUTOT(label); }});
    }
    DEFINEBUTTON(window, confirmButton, placeOf(state, confirmButton),
                 {.caption = std::string(confirmCaption),
                  .font = font("Times", fonts.FONT14),
                  .toolTip = confirmKeysToolTip(),
                  .onClick = CONFIRMANSWER,
                  .spokenText = confirmButtonSpokenText});
}

// The action of the offer's timer: OFFERINTERRUPTEDSESSION, then the window
// takes input (RUNTEST shows it taking none, so that what a pupil types
// before the offer's question is dropped, not kept in the name box), and an
// exit asked for during the offer is served now that its session has ended.
void offerInterruptedSessionOnShow() {
    // The order matters: input stays off until the offer has returned. The deferred exit is taken
    // before the window is checked, so the request is consumed even if the offer has left no
    // window to close.
    OFFERINTERRUPTEDSESSION();
    SETPROPERTY(window, "", "TakesInput", true);
    if (takeExitDeferredDuringInterruptedSessionOffer() && ISWINDOWDEFINED(window))
        ENDONREQUEST();
}

// Each timer is disabled right after its definition, so none of them counts until other code
// enables it.
void defineTimers() {
    DEFINETIMER(window, testTimer, 60000, TIMERTST);
    SETPROPERTY(window, testTimer, "Enabled", false);
    DEFINETIMER(window, questionTimer, 1000, TIMERQ);
    SETPROPERTY(window, questionTimer, "Enabled", false);
    DEFINETIMER(window, sessionSecondTimer, 1000, countSessionSecond);
    SETPROPERTY(window, sessionSecondTimer, "Enabled", false);
    // Started by RUNTEST: fires once, as soon as the window shows.
    DEFINETIMER(window, interruptedSessionTimer, 1, offerInterruptedSessionOnShow);
    SETPROPERTY(window, interruptedSessionTimer, "Enabled", false);
}

} // namespace

bool BUILDRUNNERWINDOW(RunnerState& state) {
    // Returns before anything is touched, so a second call leaves the existing window and the
    // state as they were.
    if (ISWINDOWDEFINED(window))
        return false;
    INSTALLSHELLPAINTING();
    defineFrame(state);
    defineHeaderControls(state);
    defineQuestionControls(state);
    defineStatistics(state);
    defineClocks(state);
    defineAnswerArea(state);
    defineTimers();
    DEFINERUNNERKEYS();
    ENDWINDOW();
    // An enabled confirm button is the sign of an open question, so the window must start with it
    // disabled. The hint labels are disabled with it, as there is no question yet to give a hint
    // for.
    SETPROPERTY(window, confirmButton, "Enabled", false);
    SETPROPERTY(window, hintButton, "Enabled", false);
    SETPROPERTY(window, litHintButton, "Enabled", false);
    const PixelRectangle view = htmlViewPlace(state.scale);
    // The browser control is created after ENDWINDOW, inside the finished window. Its accessible
    // name and text scale are set on the wrapper before Load.
    state.OWACTIVEX.New(window, "Shell.Explorer.2", view.row, view.column, view.width, view.height);
    state.OWACTIVEX.setAccessibleName("Страница теста"_cp1251);
    // Page text follows KH like the fonts of the other controls, times the
    // large print size the pupil chose.
    state.OWACTIVEX.setTextScale(state.scale.KH() * pageTextPercent() / 100.0);
    // Load yields the browser object that navigation goes through, so it has to come before
    // Navigate. The object is kept in the state for showing later pages.
    state.OACTIVEX = state.OWACTIVEX.Load();
    // The file name is joined directly to PATHTMP, which therefore has to end with a separator.
    state.OACTIVEX.Navigate(processState().PATHTMP + std::string(descriptionPageFileName));
    DOMETHOD(window, nameBox, "SetFocus");
    // The window was defined at 0, 0 and is moved here, before it is first shown, using the screen
    // size held in the state.
    const ScreenPoint origin = centredWindowOrigin(
        state.NSCRWIDTH, state.NSCRHEIGHT, state.scale.windowWidth(), state.scale.windowHeight());
    SETPROPERTY(window, "", "Col", origin.column);
    SETPROPERTY(window, "", "Row", origin.row);
    SETPROPERTY(window, "", "ToolTipBackColor", sharedSettings().ACLR.colour1);
    return true;
}

void RUNTEST() {
    RunnerState& state = runnerState();
    const auto [screenWidth, screenHeight] = SCREENSIZE();
    // A test that cannot be read ends the role here, before any window or termination handler
    // exists.
    if (!PREPARERUNNER(state, screenWidth, screenHeight)) {
        MSGBOX(std::string(readFailureText), std::string(readFailureTitle));
        return;
    }
    if (!BUILDRUNNERWINDOW(state))
        return;
    // Registered only once the window is built, because ENDONREQUEST releases that window.
    ONTERMINATIONREQUEST(ENDONREQUEST);
    // Input is turned off and the timer enabled before activation, since ACTIVATEWINDOW does not
    // return until the window has closed. The offer thus runs from the timer, with the window
    // already on screen.
    SETPROPERTY(window, "", "TakesInput", false);
    SETPROPERTY(window, interruptedSessionTimer, "Enabled", true);
    ACTIVATEWINDOW(window);
}

void ALTX() {
    // Tested before LTEMA, so an exit asked for during the offer is postponed rather than answered
    // with the unfinished work message.
    if (deferExitDuringInterruptedSessionOffer())
        return;
    if (runnerState().LTEMA) {
        MSG2(processState().CNAMEAPP, ALANGMSG(1));
        return;
    }
    // The scratch directory goes first; Release then closes the window, which lets RUNTEST return.
    removePrivateTemporaryDirectory(processState().PATHTMP);
    DOMETHOD(window, "", "Release");
}

void ENDONREQUEST() {
    if (deferExitDuringInterruptedSessionOffer())
        return;
    // Called without testing LTEMA, so it is reached between sessions too. It precedes the removal
    // of PATHTMP, so the session is ended while its scratch files still exist.
    ENDSESSIONONREQUEST();
    removePrivateTemporaryDirectory(processState().PATHTMP);
    DOMETHOD(window, "", "Release");
}

} // namespace zolvaro
