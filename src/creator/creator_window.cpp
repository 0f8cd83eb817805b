// The window "WinGen": its controls and drawings, the option groups, the
// toggles, the spinners with their value labels and the file choosers; see
// creator_window.h.
#include "creator/creator_window.h"

#include "creator/creator_controls.h"
#include "creator/rungener.h"
#include "markup/colour_schemes.h"
#include "markup/shared_settings.h"
#include "markup/text.h"
#include "markup/windows1251.h"
#include "platform/toolkit.h"
#include "shell/process_state.h"
#include "shell/window_frames.h"

#include <algorithm>
#include <cassert>

namespace zolvaro {

namespace {

// The helpers in the unnamed namespaces work on this window, whereas CRETEOGR and CHANGEOGR take
// the window's name as a parameter and must not fall back on this constant.
const std::string window = creatorWindowName;
constexpr Colour navy{0, 0, 128};
constexpr Colour red{255, 0, 0};
const Font arial10{"Arial", 10};

// A section band from colour 3 down to colour 1 with its title over it.
void drawBand(int top, int left, int bottom, int right, const std::string& title, int titleTop,
              int titleLeft) {
    // These are the creator's own colours, put into ACLR by the preparation, so that step has to
    // run before the window is built. The scheme chosen for the test (NCOLORTEST) plays no part
    // here.
    const ColourScheme& colours = sharedSettings().ACLR;
    DRAWGRADIENT(window, top, left, bottom, right, colours.colour3, colours.colour1,
                 GradientDirection::Downward);
    DRAWTEXTOUT(window, titleTop, titleLeft, title, black, arial10);
}

// The sections define their panel before the controls that lie within its rectangle; keep that
// order when adding a control.
void definePanel(const char* name, Placement placement) {
    DEFINEIMAGE(window, name, placement, {.picture = "f1", .stretch = Stretch::ToSize});
}

// Width and height are passed as 0 because fitText lets the text decide the size, so a longer
// caption needs no new numbers but may run into the control on its right.
void defineTransparentLabel(const char* name, int left, int top, const std::string& text,
                            Colour colour = black) {
    DEFINELABEL(window, name, Placement{left, top, 0, 0},
                {.text = text, .fontColour = colour, .fitText = true});
}

// The folder a chooser starts in: the path up to its last separator,
// separator included; nothing for a path without one.
std::string folderOf(const std::string& path) {
    // Both separators are accepted: "C:\tests\a.doc" gives "C:\tests\" and "/home/a.doc" gives
    // "/home/". An empty path has no separator and gives the empty text.
    const std::size_t last = path.find_last_of("/\\");
    return last == std::string::npos ? std::string() : path.substr(0, last + 1);
}

// A file chooser: the dialog with its filters, the choice stored in `path`
// and, when one was made, shown in `box`.
void chooseFile(std::string& path, const char* box, const std::vector<FileFilter>& filters) {
    // The old path is still intact while folderOf reads it, since the assignment happens after the
    // call; the dialog therefore opens where the previous file was chosen.
    path = GETFILE(filters, "", folderOf(path));
    if (!path.empty())
        SETPROPERTY(window, box, "Value", path);
}

void defineFileRows() {
    CreatorState& creator = creatorState();
    defineTransparentLabel(testFileCaption, 50, 85, "Файл теста"_cp1251);
    DEFINEBROWSEBOX(
        window, testFileBox, Placement{180, 85, 410, 25},
        {.font = arial10, .onBrowse = [] {
             // The documents the creator reads itself come second,
             // behind the filter the creator has always had.
             chooseFile(creatorState().CFILETEST, testFileBox,
                        {{"Файл теста (doc)"_cp1251, "*.doc"},
                         {"Документ Word или OpenDocument (docx, odt)"_cp1251, "*.docx;*.odt"}});
         }});
    // The protocol box below shows the remembered path at once, while the test file box above is
    // defined without a value; the remembered test path still gives its chooser the starting
    // folder.
    defineTransparentLabel(protocolFileCaption, 50, 120, "Файл протокола"_cp1251);
    DEFINEBROWSEBOX(window, protocolFileBox, Placement{180, 120, 410, 25},
                    {.value = creator.CFILEPROT, .font = arial10, .onBrowse = [] {
                         chooseFile(creatorState().CFILEPROT, protocolFileBox,
                                    {{"Файл протокол  (rtf)"_cp1251, "*.rtf"}});
                     }});
    // The visible captions are separate labels, so the boxes are given the same words as their own
    // names for a screen reader. Change a caption and its name together.
    SETPROPERTY(window, testFileBox, "AccessibleName", "Файл теста"_cp1251);
    SETPROPERTY(window, protocolFileBox, "AccessibleName", "Файл протокола"_cp1251);
    DEFINELABEL(window, progressLabel, Placement{180, 150, 410, 20},
                {.font = Font{"Courier", 10}, .fontColour = red, .alignment = Alignment::Centre});
}

// The controls that take the author's input: every one but the title bar
// and its close button.
std::vector<std::string> inputControls() {
    // With three entries in each option group this comes to 9 names here, 18 for the pictures and
    // labels of the groups and 10 for the toggles, 37 in total. A new control that takes input has
    // to be added here, or it stays usable during a build.
    std::vector<std::string> names{testFileBox,       protocolFileBox, createButton,
                                   helpButton,        manualLink,      colourSchemeSpinner,
                                   windowSizeSpinner, journalSpinner,  officeSpinner};
    // The group sizes are read from the lists, so an entry added to a list is covered without a
    // change here. The names come from the same optionPicture and optionLabel that CRETEOGR used
    // to define the controls.
    const CreatorWindowState& state = creatorWindowState();
    const std::pair<const char*, const OptionList*> groups[] = {
        {questionOrderGroup, &state.AMIX},
        {answerIndicationGroup, &state.AIND},
        {attemptsGroup, &state.AREP}};
    for (const auto& [suffix, list] : groups) {
        for (std::size_t index = 1; index <= list->size(); ++index) {
            names.push_back(optionPicture(suffix, static_cast<int>(index)));
            names.push_back(optionLabel(suffix, static_cast<int>(index)));
        }
    }
    // Picture and label both react to a click, so both have to be listed.
    for (const char* toggle :
         {timeLimitToggle, automaticNextToggle, noSkippingToggle, hintToggle, statisticsToggle}) {
        names.push_back(toggle);
        names.push_back(togglePicture(toggle));
    }
    return names;
}

enum class Input { Taken, Refused };

void setInput(Input input) {
    for (const std::string& control : inputControls())
        SETPROPERTY(window, control, "Enabled", input == Input::Taken);
}

// "Создать": the build with the options the window shows now. The window
// takes no input while it runs (the conversion handles the window's events);
// when the window was closed meanwhile, the build has been abandoned and
// nothing of the window is left to restore.
void createTest() {
    // Events are handled during a build, so a second request can arrive before the first has
    // returned. It has to stop here, before AINI is overwritten under the running build.
    if (creatorState().activity != BuildActivity::Idle)
        return;
    // RUNGENER takes no arguments, so the options have to be in the shared state before it is
    // called.
    creatorState().AINI = settingsShownInWindow();
    setInput(Input::Refused);
    RUNGENER();
    // Once the window has been released its controls are gone, so this test must come before the
    // two restoring steps.
    if (!ISWINDOWDEFINED(window))
        return;
    setInput(Input::Taken);
    SETPROPERTY(window, progressLabel, "Value", std::string());
}

void defineFileSection() {
    // Mind the argument order: drawBand takes top before left and then the far edges, while
    // Placement takes left, top, width and height. Here the band covers rows 40 to 59, and the
    // panel starts at row 60 and ends at column 30 + 740 = 770, the band's right edge.
    drawBand(40, 30, 59, 770, "Создание тестирующих программ"_cp1251, 43, 280);
    definePanel(filesPanel, Placement{30, 60, 740, 110});
    defineFileRows();
    DEFINEBUTTON(window, createButton, Placement{630, 90, 115, 20},
                 {.caption = "Создать"_cp1251, .font = arial10, .onClick = createTest});
    DEFINEBUTTON(window, helpButton, Placement{630, 115, 115, 20},
                 {.caption = "Справка"_cp1251, .font = arial10, .onClick = SHOWHELP});
}

void defineOptionSections() {
    CreatorWindowState& state = creatorWindowState();
    drawBand(185, 30, 204, 270, "Порядок следования вопросов"_cp1251, 188, 50);
    definePanel(questionOrderPanel, Placement{30, 205, 240, 100});
    // The entries stand at 220, 245 and 270; the last picture ends at 286, inside the panel that
    // ends at 305. A fourth entry would start at 295 and stick out, so the panel would have to
    // grow. The list is a member of the single window state, which satisfies CRETEOGR's demand
    // that it outlive the window.
    CRETEOGR(220, 50, 25, state.AMIX, window, questionOrderGroup);
    drawBand(185, 280, 204, 520, "Индикация ответов"_cp1251, 188, 300);
    definePanel(answerIndicationPanel, Placement{280, 205, 240, 100});
    CRETEOGR(220, 300, 25, state.AIND, window, answerIndicationGroup);
    drawBand(185, 530, 204, 770, "Количество попыток"_cp1251, 188, 550);
    definePanel(attemptsPanel, Placement{530, 205, 240, 100});
    CRETEOGR(220, 550, 25, state.AREP, window, attemptsGroup);
}

// A toggle's picture: "C1" becomes "C0", anything else "C1". Its label
// tells assistive technology the new state.
void switchToggle(const std::string& picture) {
    // The picture's name is the toggle's state; no variable holds it besides. toggleField reads
    // the same property when the settings are collected, so the pictures must keep names ending in
    // 1 for on and 0 for off.
    const bool on = GETPROPERTY(window, picture, "Picture").text() == "C1";
    SETPROPERTY(window, picture, "Picture", std::string(on ? "C0" : "C1"));
    // The label's name is the picture's name without its prefix, which relies on togglePicture
    // putting exactly that prefix before the name.
    SETPROPERTY(window, picture.substr(std::string_view(togglePicturePrefix).size()), "Pressed",
                !on);
}

void defineToggle(const std::string& name, int top, const std::string& text, int field) {
    // Both click handlers copy this name, because the local variable is gone by the time the user
    // clicks. A field value other than 1 shows the toggle as off.
    const std::string picture = togglePicture(name);
    DEFINEIMAGE(
        window, picture, Placement{50, top, 16, 16},
        {.picture = field == 1 ? "C1" : "C0", .onClick = [picture] { switchToggle(picture); }});
    DEFINELABEL(window, name, Placement{70, top, 0, 0},
                {.text = text, .fontColour = navy, .fitText = true, .onClick = [picture] {
                     switchToggle(picture);
                 }});
    SETPROPERTY(window, name, "Pressed", field == 1);
    // The label already carries the text and the pressed state, so the picture is kept from being
    // read as a second control.
    SETPROPERTY(window, picture, "AccessibleHidden", true);
}

void defineModeSection() {
    // AINI supplies just the starting pictures. Later clicks change the window alone, until
    // createTest collects the settings again.
    const SettingsFields& AINI = creatorState().AINI;
    drawBand(315, 30, 334, 395, "Режим тестирования"_cp1251, 318, 50);
    definePanel(modePanel, Placement{30, 335, 365, 160});
    defineToggle(timeLimitToggle, 355, "  Установить ограничение времени "_cp1251, AINI.Timer);
    defineToggle(automaticNextToggle, 380, "  Автоматически выбирать следующий вопрос "_cp1251,
                 AINI.Auto);
    defineToggle(noSkippingToggle, 405, "  Запретить переход на следующий вопрос"_cp1251,
                 AINI.Next);
    defineToggle(hintToggle, 430, "  Разрешить пользоваться подсказкой"_cp1251, AINI.Hint);
    defineToggle(statisticsToggle, 455, "  Включить показ статистики"_cp1251, AINI.Stat);
}

// The text of a value list for a spinner's value (1 or 2).
std::string valueText(const std::vector<std::string>& list, int value) {
    // The value is forced into range before it becomes an index: 0 gives the first text and 7 the
    // second. The list must hold at least two texts, and a third one would never be reached.
    return list[static_cast<std::size_t>(std::clamp(value, 1, 2) - 1)];
}

int spinnerValue(const char* spinner) {
    return GETPROPERTY(window, spinner, "Value").integer();
}

// A spinner as wide as its arrows (the number itself unreadable), wrapping;
// a screen reader names it by the caption of its row and says its value as
// the label beside it shows it.
void defineSpinner(const char* name, int top, int maximum, int value, Action onChange,
                   const std::string& caption, std::function<std::string(int)> spokenValue) {
    // A value out of range is moved to the nearest end, so with a maximum of 2 a stored 5 starts
    // at 2. For the two-valued rows valueText clamps in the same way, so label and spinner start
    // on the same entry.
    DEFINESPINNER(window, name, Placement{730, top, 20, 25},
                  {.minimum = 1,
                   .maximum = maximum,
                   .value = std::clamp(value, 1, maximum),
                   .font = Font{"Arial", 2},
                   .onChange = std::move(onChange),
                   .spokenValue = std::move(spokenValue)});
    SETPROPERTY(window, name, "AccessibleName", caption);
}

void defineValueRow(const char* caption, const char* label, const char* spinner, int top,
                    const std::string& text, const std::vector<std::string>& list, int value,
                    Action alsoOnChange = {}) {
    defineTransparentLabel(caption, 425, top, text, navy);
    DEFINELABEL(window, label, Placement{585, top, 145, 25},
                {.text = valueText(list, value),
                 .background = white,
                 .alignment = Alignment::Centre,
                 .border = Border::Sunken});
    // The handlers outlive this call. They hold the list by reference and the control names as
    // bare pointers, so callers must pass a list that lives as long as the window, such as the
    // members of the window state, and names with static storage.
    defineSpinner(
        spinner, top, 2, value,
        [label, spinner, &list, alsoOnChange] {
            SETPROPERTY(window, label, "Value", valueText(list, spinnerValue(spinner)));
            // The action is optional: the window size and journal rows pass none, and calling an
            // empty one would fail.
            if (alsoOnChange)
                alsoOnChange();
        },
        text, [&list](int shown) { return TRIMTEXT(valueText(list, shown)); });
}

void defineAdditionalSection() {
    CreatorWindowState& state = creatorWindowState();
    const SettingsFields& AINI = creatorState().AINI;
    drawBand(315, 405, 334, 770, "Дополнительно"_cp1251, 318, 425);
    definePanel(additionalPanel, Placement{405, 335, 365, 160});
    defineTransparentLabel(colourSchemeCaption, 425, 360, "Цветовая схема"_cp1251, navy);
    // This label has no text; its background, colour 2 of the chosen scheme, is the sample. The
    // creator's own window keeps its colours when the scheme changes.
    DEFINELABEL(
        window, colourSchemeLabel, Placement{585, 360, 145, 25},
        {.background = colourSchemeNumbered(state.NCOLORTEST).colour2, .border = Border::Sunken});
    defineSpinner(
        colourSchemeSpinner, 360, lastColourScheme, state.NCOLORTEST,
        [] {
            // The new number is stored first because the next statement reads it back from the
            // state to find the colour.
            creatorWindowState().NCOLORTEST = spinnerValue(colourSchemeSpinner);
            SETPROPERTY(window, colourSchemeLabel, "BackColor",
                        colourSchemeNumbered(creatorWindowState().NCOLORTEST).colour2);
        },
        "Цветовая схема"_cp1251,
        [](int scheme) { return "Схема "_cp1251 + std::to_string(scheme); });
    defineValueRow(windowSizeCaption, windowSizeLabel, windowSizeSpinner, 390, "Размер окна"_cp1251,
                   state.ASCR, AINI.Scr);
    defineValueRow(journalCaption, journalLabel, journalSpinner, 420, "Журнал тестирования"_cp1251,
                   state.ALOG, AINI.Log);
    // This choice goes into AINI as soon as the spinner moves, whereas the other options wait for
    // createTest. Code that reads AINI.Ole between builds thus sees the suite the window shows.
    defineValueRow(officeCaption, officeLabel, officeSpinner, 450, "Обработка с помощью"_cp1251,
                   state.AOLE, AINI.Ole,
                   [] { creatorState().AINI.Ole = spinnerValue(officeSpinner); });
    // The address is read here, so the preparation must have set CWWW before the window is built.
    // The link stands at row 500, below the panel that ends at 495.
    DEFINEHYPERLINK(window, manualLink, Placement{650, 500, 0, 0},
                    {.text = "Руководство"_cp1251,
                     .address = processState().CWWW,
                     .font = arial10,
                     .fontColour = red,
                     .onNotOpened = tellManualNotOpened});
}

} // namespace

void CRETEOGR(int top, int left, int step, OptionList& list, const std::string& windowName,
              const std::string& suffix) {
    for (std::size_t index = 0; index < list.size(); ++index) {
        const int number = static_cast<int>(index) + 1;
        const std::string picture = optionPicture(suffix, number);
        const std::string label = optionLabel(suffix, number);
        // Builds the click handler for one control. The control's name is copied, since the loop's
        // strings vanish after each pass, while the list is held by reference so that a click
        // changes the caller's list and not a copy.
        const auto choose = [windowName, &list](std::string control) {
            return [windowName, &list, control] { CHANGEOGR(windowName, control, list); };
        };
        DEFINEIMAGE(windowName, picture, Placement{left, top, 16, 16},
                    {.picture = list[index].flag == "1" ? "O1" : "O0", .onClick = choose(picture)});
        // The label is the option for a screen reader; the picture beside it
        // is not read again.
        SETPROPERTY(windowName, picture, "AccessibleHidden", true);
        // The picture is 16 wide, so an offset of 20 leaves a gap of 4, and the two leading blanks
        // of the text widen it further.
        DEFINELABEL(windowName, label, Placement{left + 20, top, 0, 0},
                    {.text = "  " + list[index].text,
                     .fontColour = navy,
                     .fitText = true,
                     .onClick = choose(label)});
        SETPROPERTY(windowName, label, "Pressed", list[index].flag == "1");
        top += step;
    }
}

OptionList& CHANGEOGR(const std::string& windowName, const std::string& control, OptionList& list) {
    // The shortest name that can be taken apart has two leading characters, the "_" and a digit.
    assert(control.size() >= 4);
    // A single character is read as the number, so a group can have at most nine entries.
    const int chosen = control.back() - '0';
    // For "LbMix_2" the last "_" is at index 5, so 5 - 2 = 3 characters from index 2 give "Mix",
    // and the entry chosen is 2. A picture's name has the same shape, which is why one function
    // serves both.
    const std::string group = control.substr(2, control.rfind('_') - 2);
    // The whole group is rewritten instead of looking for the old mark, so choosing the entry that
    // is already marked leaves it marked.
    for (std::size_t index = 0; index < list.size(); ++index) {
        const bool selected = static_cast<int>(index) + 1 == chosen;
        list[index].flag.assign(1, selected ? '1' : '0');
        SETPROPERTY(windowName, optionPicture(group, static_cast<int>(index) + 1), "Picture",
                    std::string(selected ? "O1" : "O0"));
        SETPROPERTY(windowName, optionLabel(group, static_cast<int>(index) + 1), "Pressed",
                    selected);
    }
    return list;
}

namespace {

// Expects one entry to be marked, which the preparation sets up and CHANGEOGR maintains for a
// valid entry number. Without a mark the search ends at the end of the list and the result is one
// past the last entry, 4 for a list of three.
int markedOption(const OptionList& list) {
    const auto marked = std::find_if(
        list.begin(), list.end(), [](const CreatorOption& option) { return option.flag == "1"; });
    return static_cast<int>(marked - list.begin()) + 1;
}

int toggleField(const std::string& picture) {
    return RIGHTTEXT(GETPROPERTY(window, picture, "Picture").text(), 1) == "1" ? 1 : 0;
}

// The option labels of the groups by their suffix, each with its list.
const OptionList* groupOfSuffix(const std::string& suffix) {
    // The comparisons are in capitals, so the caller has to convert the suffix first. A null
    // result tells it that the focused label belongs to none of the three groups.
    CreatorWindowState& state = creatorWindowState();
    if (suffix == "MIX")
        return &state.AMIX;
    if (suffix == "IND")
        return &state.AIND;
    if (suffix == "REP")
        return &state.AREP;
    return nullptr;
}

// Up and Down on an option label choose the option above or below it in its
// group (no further than the first and the last) and move the focus there.
void stepOption(int step) {
    const std::string focused = GETPROPERTY(window, "", "ActiveControl").text();
    const std::size_t bar = focused.rfind('_');
    // The arrow keys are bound to the whole window, so the focus may be on anything; names that
    // don't look like an option label are left alone. The comparison ignores case.
    if (focused.size() < 5 || UPPERTEXT(focused.substr(0, 2)) != "LB" || bar == std::string::npos)
        return;
    const std::string suffix = UPPERTEXT(focused.substr(2, bar - 2));
    const OptionList* list = groupOfSuffix(suffix);
    if (list == nullptr)
        return;
    const int shown = static_cast<int>(READNUMBER(focused.substr(bar + 1)));
    // On "LbMix_2" Up gives 1 and Down gives 3; Down on entry 3 gives 4, which is cut back to 3.
    // The upper bound must be at least 1, so the list may not be empty.
    const int next = std::clamp(shown + step, 1, static_cast<int>(list->size()));
    // The new name is built from the focused name as it was spelt, not from the suffix in
    // capitals.
    const std::string label = focused.substr(0, bar + 1) + std::to_string(next);
    // The click runs the label's own handler, so list, pictures and pressed states change just as
    // they do with the mouse. The focus has to follow, because the next key press starts from the
    // focused label.
    DOMETHOD(window, label, "Click");
    DOMETHOD(window, label, "SetFocus");
}

void defineCreatorKeys() {
    // Enter builds, wherever the focus is but on another button.
    DEFINEWINDOWKEY(window, NoModifier, Key::Enter,
                    [] { DOMETHOD(window, createButton, "Click"); });
    DEFINEWINDOWKEY(window, NoModifier, Key::Up, [] { stepOption(-1); });
    DEFINEWINDOWKEY(window, NoModifier, Key::Down, [] { stepOption(1); });
}

} // namespace

// The groups are read from the lists that CHANGEOGR keeps up to date, the toggles and spinners
// from their controls. The window must therefore still be defined, which is why createTest calls
// this before the build and not after it.
SettingsFields settingsShownInWindow() {
    const CreatorWindowState& state = creatorWindowState();
    SettingsFields fields;
    fields.Mix = markedOption(state.AMIX);
    fields.Ind = markedOption(state.AIND);
    // Next is 1 when moving on to the next question is forbidden, the same sense in which
    // defineModeSection shows it.
    fields.Next = toggleField(togglePicture(noSkippingToggle));
    fields.Timer = toggleField(togglePicture(timeLimitToggle));
    fields.Rep = markedOption(state.AREP);
    fields.Auto = toggleField(togglePicture(automaticNextToggle));
    fields.Hint = toggleField(togglePicture(hintToggle));
    fields.Stat = toggleField(togglePicture(statisticsToggle));
    fields.Log = spinnerValue(journalSpinner);
    fields.Clr = spinnerValue(colourSchemeSpinner);
    fields.Scr = spinnerValue(windowSizeSpinner);
    fields.Ole = spinnerValue(officeSpinner);
    return fields;
}

bool BUILDCREATORWINDOW() {
    const ProcessState& process = processState();
    const ColourScheme& colours = sharedSettings().ACLR;
    // Nothing has been changed before this call, so a refusal leaves nothing to undo and
    // CREATETEST simply returns. Releasing the window runs ABANDONBUILD, which is how closing it
    // during a build reaches the check after RUNGENER in createTest.
    if (!DEFINEWINDOW(window, Placement{0, 0, 800, 520},
                      {.caption = process.CNAMEAPP,
                       .background = colours.colour2,
                       .icon = "MAIN",
                       .font = arial10,
                       .onRelease = ABANDONBUILD,
                       .onGotFocus = [] { DOMETHOD(window, "", "Refresh"); }}))
        return false;
    SETWINTOP(window, process.CNAMEAPP + "  Ver. " + process.CVER, CloseButton::With);
    SETPROPERTY(window, "", "AccessibleName", process.CNAMEAPP + ", версия "_cp1251 + process.CVER);
    defineFileSection();
    defineOptionSections();
    defineModeSection();
    defineAdditionalSection();
    // The border takes the last row and column, 519 and 799, of a window 520 high and 800 wide;
    // the numbers must follow the window's size.
    LBLBOX(windowBorderPrefix, 0, 0, 519, 799, 1, {white, white});
    defineCreatorKeys();
    // Controls, drawings and keys belong between DEFINEWINDOW and this call, so a new section has
    // to be added above it.
    ENDWINDOW();
    // The title bar took the focus for its drag label; a teacher who types a
    // path at once types it into the test file's box.
    DOMETHOD(window, testFileBox, "SetFocus");
    return true;
}

} // namespace zolvaro
