// The creator window "WinGen" on real widgets, headless: its controls at
// their places, the state it starts from (with and without "zolvaro.cfg"),
// the option groups, toggles and wrapping spinners, the file choosers, a
// build from "Создать" with a stand-in conversion, the manual and the link,
// and the creator's folder for a program that cannot write beside itself.
#include "creator/create_settings.h"
#include "creator/creator_controls.h"
#include "creator/creator_window.h"
#include "creator/rungener.h"
#include "markup/colour_schemes.h"
#include "markup/creator_settings_file.h"
#include "markup/file_system_path.h"
#include "markup/windows1251.h"
#include "platform/office_conversion.h"
#include "platform/toolkit.h"
#include "shell/message_dialog.h"
#include "shell/process_state.h"
#include "shell/shell_fixture.h"
#include "shell/window_frames.h"
#include "support/scratch_directory.h"
#include "support/screen_reader_check.h"
#include "support/toolkit_testing.h"

#include <QGuiApplication>
#include <QScreen>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

namespace zolvaro {
namespace {

namespace fs = std::filesystem;
using testing::ScratchDirectory;
using testing::writeWholeFile;

// Opens the creator window in a scratch folder, drives it with simulated clicks and keys, and
// reads the outcome back from control properties, settingsShownInWindow(), creatorState() and the
// files on disk. The fixture directs the process state to the scratch folder first; a test then
// writes the settings, manual or documents the window should find, and only after that calls
// open(). Message boxes, file dialogs and browser starts go to handlers that record what was asked
// and supply the answer. Tests that build also replace the conversion and let the message dialogs
// answer themselves. Process state, creator state and working directory are shared by the whole
// process, so the fixture puts them back after each test.
const std::string window = creatorWindowName;

// Gives the name of the picture a control shows. The tests read selection from it: O1 and O0 for
// an option that is chosen or not, C1 and C0 for a toggle that is on or off.
std::string picture(const std::string& control) {
    return GETPROPERTY(window, control, "Picture").text();
}

// The returned text is in Windows-1251, so an expectation with Cyrillic letters needs the _cp1251
// literal to match.
std::string text(const std::string& control) {
    return GETPROPERTY(window, control, "Value").text();
}

// Used for the spinners, whose numbers start at 1, while the arrays behind them start at 0: colour
// scheme 8 is ACOLORSTEST[7].
int value(const std::string& control) {
    return GETPROPERTY(window, control, "Value").integer();
}

// Files that influence the start of the window must exist before open(), since the settings and
// the manual are looked for there. The handlers installed by the tests capture the fixture or
// local variables, so they must not outlive the test.
class CreatorWindowTest : public ShellTest {
protected:
    // Saves the process-wide values before changing them and starts from a fresh CreatorState, so
    // that no choice or path of an earlier test shows up in the window.
    void SetUp() override {
        ShellTest::SetUp();
        savedProcess = processState();
        // open() moves the working directory into the creator's folder, so the old one has to be
        // noted before that.
        savedDirectory = fs::current_path();
        processState().FILESTARTFULL = scratch.file("Zolvaro.exe");
        processState().PATHAPP = scratch.prefix();
        processState().PATHTMP = scratch.folder("exts");
        fs::create_directory(scratch.path() / "exts");
        creatorState() = CreatorState{};
        // Each box is recorded as "title:text", which lets a test tell a "Warning" from an "Alert"
        // in one comparison.
        testing::answerMessageBoxes([this](const std::string& text, const std::string& title) {
            boxes.push_back(title + ":" + text);
        });
    }
    // Removes the answering handlers first, as they refer to the fixture or to locals of the
    // finished test. The working directory is moved back here, before the scratch member is
    // destroyed, so the process does not stay inside that folder.
    void TearDown() override {
        testing::answerMessageBoxes({});
        testing::answerFileDialogs({});
        testing::answerAddressOpening({});
        ShellTest::TearDown();
        creatorState() = CreatorState{};
        processState() = savedProcess;
        fs::current_path(savedDirectory);
    }
    // The creator as CREATETEST starts it, the window shown but not run.
    void open() {
        // The preparation has to come before the window is built: it settles the folders and the
        // settings from which the controls take their first state. The method returns void because
        // the ASSERT macros require it.
        PREPARECREATOR();
        ASSERT_TRUE(BUILDCREATORWINDOW());
        ASSERT_TRUE(testing::showWindow(window));
    }
    // Call it before open(); a settings file written later is not seen by a window that is already
    // built. The assertion makes sure that a test of restored settings does not go on without its
    // file.
    void writeSettings(const SettingsFields& fields, const CreatorPaths& paths) {
        ASSERT_EQ(writeCreatorSettingsFile(scratch.path(), fields, paths),
                  FileReplacement::Replaced);
    }

    // A conversion that gives a valid one-question test, the suites it was
    // asked for recorded; every message dialog answered with its first button.
    void useStandInConversion() {
        // Replaces the conversion step, so a build needs no office suite. The lambda captures the
        // fixture, and creatorState() is replaced in TearDown, which drops it again.
        creatorState().convert = [this](OfficeSuite suite, const std::string&,
                                        const ConversionDirectories& directories,
                                        const ConversionProgress&) {
            // One entry per conversion, so the list shows both which suite was used and how often
            // a conversion ran.
            suites.push_back(suite);
            // The name is appended without a separator, so PATHRESULT has to end in one; otherwise
            // the file would land beside the folder under a longer name.
            writeWholeFile(directories.PATHRESULT + "imgtest", "bundle");
            return ConvertedDocument{
                "[HEADER]Механика:1:10:0[HEADER][RESULT]50=5:1=2[RESULT][QUE][TEXT]Сколько "
                "будет два плюс два? Ответ числом.[TEXT][ANSW]N4[ANSW][QUE]"_cp1251,
                "",
                {}};
        };
        // Called for each window shown, hence the test for the name: only the message dialog is
        // answered. Without an answer a build would wait at its first dialog.
        testing::onWindowShown([this](const std::string& shown) {
            if (shown != messageDialogName)
                return;
            // The text is taken before the click, while the dialog is still there to be read. A
            // successful build leaves two entries: the confirmation, then the report that the
            // executable was created.
            dialogs.push_back(GETPROPERTY(messageDialogName, messageText, "Value").text());
            testing::click(messageDialogName, messageFirstButton);
        });
    }

    // Declared before the other members and so destroyed last of them.
    ScratchDirectory scratch;
    std::vector<OfficeSuite> suites;
    // Texts of the program's own message dialog window. Boxes raised through the toolkit are kept
    // apart in `boxes`, so a test can tell by which way a message came.
    std::vector<std::string> dialogs;
    ProcessState savedProcess;
    fs::path savedDirectory;
    std::vector<std::string> boxes;
};

TEST_F(CreatorWindowTest, EveryControlIsAtItsPlace) {
    open();
    // A width of 0 also switches off the check of the height; such a control is only required to
    // have some width and to end inside the window.
    struct Place {
        std::string name;
        int left, top, width, height; // 0: fits its content
    };
    // The option groups are sampled, not listed in full. Their rows stand 25 apart (220, 245,
    // 270), and each text begins 20 to the right of its picture, as in 50 and 70; the toggles
    // follow the same 20.
    const Place places[] = {
        {filesPanel, 30, 60, 740, 110},
        {testFileCaption, 50, 85, 0, 0},
        {testFileBox, 180, 85, 410, 25},
        {protocolFileCaption, 50, 120, 0, 0},
        {protocolFileBox, 180, 120, 410, 25},
        {progressLabel, 180, 150, 410, 20},
        {createButton, 630, 90, 115, 20},
        {helpButton, 630, 115, 115, 20},
        {questionOrderPanel, 30, 205, 240, 100},
        {optionPicture(questionOrderGroup, 1), 50, 220, 16, 16},
        {optionLabel(questionOrderGroup, 1), 70, 220, 0, 0},
        {optionPicture(questionOrderGroup, 3), 50, 270, 16, 16},
        {optionLabel(questionOrderGroup, 3), 70, 270, 0, 0},
        {answerIndicationPanel, 280, 205, 240, 100},
        {optionPicture(answerIndicationGroup, 2), 300, 245, 16, 16},
        {optionLabel(answerIndicationGroup, 2), 320, 245, 0, 0},
        {attemptsPanel, 530, 205, 240, 100},
        {optionPicture(attemptsGroup, 3), 550, 270, 16, 16},
        {optionLabel(attemptsGroup, 1), 570, 220, 0, 0},
        {modePanel, 30, 335, 365, 160},
        {togglePicture(timeLimitToggle), 50, 355, 16, 16},
        {timeLimitToggle, 70, 355, 0, 0},
        {togglePicture(automaticNextToggle), 50, 380, 16, 16},
        {automaticNextToggle, 70, 380, 0, 0},
        {togglePicture(noSkippingToggle), 50, 405, 16, 16},
        {noSkippingToggle, 70, 405, 0, 0},
        {togglePicture(hintToggle), 50, 430, 16, 16},
        {hintToggle, 70, 430, 0, 0},
        {togglePicture(statisticsToggle), 50, 455, 16, 16},
        {statisticsToggle, 70, 455, 0, 0},
        {additionalPanel, 405, 335, 365, 160},
        {colourSchemeCaption, 425, 360, 0, 0},
        {colourSchemeLabel, 585, 360, 145, 25},
        {colourSchemeSpinner, 730, 360, 20, 25},
        {windowSizeCaption, 425, 390, 0, 0},
        {windowSizeLabel, 585, 390, 145, 25},
        {windowSizeSpinner, 730, 390, 20, 25},
        {journalCaption, 425, 420, 0, 0},
        {journalLabel, 585, 420, 145, 25},
        {journalSpinner, 730, 420, 20, 25},
        {officeCaption, 425, 450, 0, 0},
        {officeLabel, 585, 450, 145, 25},
        {officeSpinner, 730, 450, 20, 25},
        {manualLink, 650, 500, 0, 0},
    };
    for (const Place& place : places) {
        SCOPED_TRACE(place.name);
        // A fatal check, because reading properties of a control that is not defined would tell
        // nothing about its place.
        ASSERT_TRUE(ISCONTROLDEFINED(window, place.name));
        EXPECT_EQ(GETPROPERTY(window, place.name, "Col").integer(), place.left);
        EXPECT_EQ(GETPROPERTY(window, place.name, "Row").integer(), place.top);
        const int width = GETPROPERTY(window, place.name, "Width").integer();
        const int height = GETPROPERTY(window, place.name, "Height").integer();
        if (place.width != 0) {
            EXPECT_EQ(width, place.width);
            EXPECT_EQ(height, place.height);
        } else {
            EXPECT_GT(width, 0);
            // 800 is the width of the window. Fitted widths depend on the fonts of the system, so
            // a bound is checked instead of an exact number.
            EXPECT_LT(place.left + width, 800);
        }
    }
    // The fitted labels are as wide as their texts: the longest toggle text
    // stays inside its panel.
    EXPECT_LT(70 + GETPROPERTY(window, automaticNextToggle, "Width").integer(), 395);
    // Compares a long text with a shorter one: labels that all had one fixed width would fail here
    // even if they stayed inside the panel.
    EXPECT_GT(GETPROPERTY(window, automaticNextToggle, "Width").integer(),
              GETPROPERTY(window, statisticsToggle, "Width").integer());
}

TEST_F(CreatorWindowTest, TheWindowItsTextsAndDrawings) {
    open();
    EXPECT_EQ(GETPROPERTY(window, "", "Caption").text(), "Zolvaro-QX");
    EXPECT_EQ(GETPROPERTY(window, "", "Width").integer(), 800);
    EXPECT_EQ(GETPROPERTY(window, "", "Height").integer(), 520);
    EXPECT_EQ(GETPROPERTY(window, "", "BackColor").colour(), creatorColourScheme.colour2);
    // The blanks at the beginning and end of some texts belong to them and are compared as well.
    const std::pair<std::string, std::string> texts[] = {
        {testFileCaption, "Файл теста"_cp1251},
        {protocolFileCaption, "Файл протокола"_cp1251},
        {optionLabel(questionOrderGroup, 2), "  По тесту"_cp1251},
        {optionLabel(answerIndicationGroup, 3), "  Правильно - неправильно"_cp1251},
        {optionLabel(attemptsGroup, 1), "  Одна попытка"_cp1251},
        {timeLimitToggle, "  Установить ограничение времени "_cp1251},
        {automaticNextToggle, "  Автоматически выбирать следующий вопрос "_cp1251},
        {noSkippingToggle, "  Запретить переход на следующий вопрос"_cp1251},
        {hintToggle, "  Разрешить пользоваться подсказкой"_cp1251},
        {statisticsToggle, "  Включить показ статистики"_cp1251},
        {colourSchemeCaption, "Цветовая схема"_cp1251},
        {windowSizeCaption, "Размер окна"_cp1251},
        {journalCaption, "Журнал тестирования"_cp1251},
        {officeCaption, "Обработка с помощью"_cp1251},
        {manualLink, "Руководство"_cp1251},
    };
    for (const auto& [control, expected] : texts)
        EXPECT_EQ(text(control), expected) << control;
    EXPECT_EQ(GETPROPERTY(window, createButton, "Caption").text(), "Создать"_cp1251);
    EXPECT_EQ(GETPROPERTY(window, helpButton, "Caption").text(), "Справка"_cp1251);
    EXPECT_EQ(GETPROPERTY(window, progressLabel, "FontColor").colour(), (Colour{255, 0, 0}));
    EXPECT_EQ(GETPROPERTY(window, timeLimitToggle, "FontColor").colour(), (Colour{0, 0, 128}));
    EXPECT_EQ(picture(attemptsPanel), "f1");
    // The drawn title bar, the section bands (dark at their top, light at
    // their bottom) and the white frame.
    const testing::Picture shown = testing::windowPicture(window);
    EXPECT_TRUE(ISCONTROLDEFINED(window, frameCloseButton));
    // Despite its name the sum grows with lightness: black gives 0 and white 765. A larger value
    // in the lower row therefore means that the band becomes lighter downwards.
    const auto darkness = [](Colour colour) { return colour.red + colour.green + colour.blue; };
    // The pairs hold the row first, but at() takes the column first. The bands start at rows 40,
    // 185 and 315, each 20 above the panels at 60, 205 and 335, so row + 1 and row + 19 lie near
    // the top and bottom of the same band.
    for (const auto& [row, column] : {std::pair{40, 40}, {185, 260}, {185, 300}, {315, 700}}) {
        EXPECT_EQ(shown.at(column, row), creatorColourScheme.colour3) << row << "," << column;
        EXPECT_GT(darkness(shown.at(column, row + 19)), darkness(shown.at(column, row + 1)));
    }
    // The window is 800 by 520 and counted from 0, so row 519 is its last row and column 799 its
    // last column.
    EXPECT_EQ(shown.at(400, 519), white);
    EXPECT_EQ(shown.at(799, 300), white);
    EXPECT_EQ(shown.at(0, 300), white);
}

TEST_F(CreatorWindowTest, WithoutSettingsFileEverythingStartsOnOneButTheSuiteThatIsThere) {
    // The manual must be there before open(); without it a warning would be recorded and the check
    // for empty `boxes` below would fail.
    fs::create_directory(scratch.path() / "help");
    writeWholeFile(scratch.path() / "help" / "index.html", "<html></html>");
    open();
    for (const char* group : {questionOrderGroup, answerIndicationGroup, attemptsGroup}) {
        // Spells out the picture names without optionPicture(), so the naming scheme itself is
        // checked along with the first state of each group.
        const std::string name = std::string("Im") + group + "_";
        EXPECT_EQ(picture(name + "1"), "O1") << group;
        EXPECT_EQ(picture(name + "2"), "O0") << group;
        EXPECT_EQ(picture(name + "3"), "O0") << group;
    }
    for (const std::string& toggle :
         {togglePicture(timeLimitToggle), togglePicture(automaticNextToggle),
          togglePicture(noSkippingToggle), togglePicture(hintToggle),
          togglePicture(statisticsToggle)})
        EXPECT_EQ(picture(toggle), "C1") << toggle;
    // The office spinner is left out: it is the one that does not start on 1 here.
    for (const char* spinner : {colourSchemeSpinner, windowSizeSpinner, journalSpinner})
        EXPECT_EQ(value(spinner), 1) << spinner;
    EXPECT_EQ(GETPROPERTY(window, colourSchemeLabel, "BackColor").colour(), ACOLORSTEST[0].colour2);
    EXPECT_EQ(text(windowSizeLabel), "Во весь экран"_cp1251);
    EXPECT_EQ(text(journalLabel), "Вести журнал "_cp1251);
    // Microsoft Word is registered on none of the systems the tests run on
    // (Linux, Wine): the first build is made with OpenOffice.org.
    ASSERT_FALSE(isMicrosoftWordRegistered());
    EXPECT_EQ(value(officeSpinner), 2);
    EXPECT_EQ(text(officeLabel), "OpenOffice.org");
    EXPECT_EQ(creatorState().AINI.Ole, 2);
    EXPECT_EQ(text(testFileBox), "");
    EXPECT_EQ(text(protocolFileBox), "");
    // A default SettingsFields has everything on its first choice, so changing Ole alone describes
    // the whole window. The comparison also covers fields that are not checked one by one above.
    SettingsFields firstStart;
    firstStart.Ole = 2;
    EXPECT_EQ(settingsShownInWindow(), firstStart);
    // The output directory is made silently; the manual beside the program is found.
    EXPECT_TRUE(fs::is_directory(scratch.path() / "READYTEST"));
    EXPECT_EQ(creatorState().PATHRESULT, scratch.folder("READYTEST"));
    // Opening the creator makes its folder the working directory, which is why the fixture
    // restores the old one.
    EXPECT_EQ(fs::current_path(), scratch.path());
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(creatorState().PATHCREATOR, scratch.prefix());
}

TEST_F(CreatorWindowTest, ASettingsFileRestoresTheOptionsAndTheProtocolBox) {
    // Most values differ from the defaults, so a control that ignored the file would show it. Auto
    // and Stat keep their defaults; Auto is then checked as still on beside the toggles that are
    // off.
    SettingsFields saved;
    saved.Mix = 3;
    saved.Ind = 2;
    saved.Next = 0;
    saved.Timer = 0;
    saved.Rep = 2;
    saved.Hint = 0;
    saved.Log = 2;
    saved.Clr = 8;
    saved.Scr = 2;
    saved.Ole = 2;
    writeSettings(saved, {"/docs/tests/Physics.doc", "/docs/p.rtf"});
    open();
    EXPECT_EQ(picture(optionPicture(questionOrderGroup, 3)), "O1");
    EXPECT_EQ(picture(optionPicture(questionOrderGroup, 1)), "O0");
    EXPECT_EQ(picture(optionPicture(answerIndicationGroup, 2)), "O1");
    EXPECT_EQ(picture(optionPicture(attemptsGroup, 2)), "O1");
    // Next belongs to the toggle that forbids skipping and Auto to the one that moves on by
    // itself. The names are easily swapped, so one is saved as off and the other left on.
    EXPECT_EQ(picture(togglePicture(noSkippingToggle)), "C0");
    EXPECT_EQ(picture(togglePicture(timeLimitToggle)), "C0");
    EXPECT_EQ(picture(togglePicture(automaticNextToggle)), "C1");
    EXPECT_EQ(picture(togglePicture(hintToggle)), "C0");
    EXPECT_EQ(value(colourSchemeSpinner), 8);
    EXPECT_EQ(GETPROPERTY(window, colourSchemeLabel, "BackColor").colour(), ACOLORSTEST[7].colour2);
    EXPECT_EQ(text(windowSizeLabel), "Минимальный размер"_cp1251);
    EXPECT_EQ(text(journalLabel), "Не вести журнал"_cp1251);
    EXPECT_EQ(text(officeLabel), "OpenOffice.org");
    // Goes the whole way round: what was written to the file, shown by the controls and read back
    // from them must be equal in every field.
    EXPECT_EQ(settingsShownInWindow(), saved);
    // The protocol box shows the saved path, the test box starts empty, but
    // its chooser opens in the saved document's folder.
    EXPECT_EQ(text(protocolFileBox), "/docs/p.rtf");
    EXPECT_EQ(text(testFileBox), "");
    std::string startFolder;
    // An empty answer stands for a cancelled chooser; here only the folder it was opened with
    // matters.
    testing::answerFileDialogs([&](const std::vector<FileFilter>&, const std::string& folder) {
        startFolder = folder;
        return std::string();
    });
    ASSERT_TRUE(testing::clickAt(window, testFileBox, 400, 12));
    // The folder is the saved path up to and including its last slash: "/docs/tests/Physics.doc"
    // gives "/docs/tests/".
    EXPECT_EQ(startFolder, "/docs/tests/");
}

TEST_F(CreatorWindowTest, OutOfRangeSavedNumbersStillSelectOneOptionEach) {
    SettingsFields saved;
    // The option groups have three choices, the colour spinner eight and the journal spinner two,
    // so 7, 12 and 5 all lie above their ranges.
    saved.Mix = 7;
    saved.Clr = 12;
    saved.Log = 5;
    writeSettings(saved, {"", ""});
    open();
    EXPECT_EQ(picture(optionPicture(questionOrderGroup, 1)), "O1");
    EXPECT_EQ(value(colourSchemeSpinner), 1);
    // The result is not the same for each control: Mix 7 and Clr 12 end on 1, while Log 5 ends on
    // 2. The label has to agree with the number the spinner settled on.
    EXPECT_EQ(value(journalSpinner), 2);
    EXPECT_EQ(text(journalLabel), "Не вести журнал"_cp1251);
    // What the window reports is the option it shows, not the 7 from the file, so the number out
    // of range is not carried into the next build.
    EXPECT_EQ(settingsShownInWindow().Mix, 1);
}

TEST_F(CreatorWindowTest, ClickingAnOptionSelectsItAloneInItsGroup) {
    open();
    // A reference, so the checks below see the lists as the clicks change them.
    CreatorWindowState& state = creatorWindowState();
    ASSERT_TRUE(testing::click(window, optionLabel(answerIndicationGroup, 3)));
    EXPECT_EQ(picture(optionPicture(answerIndicationGroup, 1)), "O0");
    EXPECT_EQ(picture(optionPicture(answerIndicationGroup, 2)), "O0");
    EXPECT_EQ(picture(optionPicture(answerIndicationGroup, 3)), "O1");
    // The lists start at 0 and hold their flags as text: option 3 is AIND[2] with "1", and the
    // others hold "0". Picture and flag must change together, since the pictures are what the user
    // sees and the flags are the window's record.
    EXPECT_EQ(state.AIND[2].flag, "1");
    EXPECT_EQ(state.AIND[0].flag, "0");
    // Again on the selected one: nothing changes. The other groups keep theirs.
    ASSERT_TRUE(testing::click(window, optionPicture(answerIndicationGroup, 3)));
    EXPECT_EQ(picture(optionPicture(answerIndicationGroup, 3)), "O1");
    EXPECT_EQ(picture(optionPicture(questionOrderGroup, 1)), "O1");
    // One group is clicked on a picture and the next on a label, so both ways of choosing are
    // covered. Reading Mix 3, Ind 3 and Rep 2 afterwards shows that no group disturbed another.
    ASSERT_TRUE(testing::click(window, optionPicture(attemptsGroup, 2)));
    ASSERT_TRUE(testing::click(window, optionLabel(questionOrderGroup, 3)));
    const SettingsFields shown = settingsShownInWindow();
    EXPECT_EQ(shown.Mix, 3);
    EXPECT_EQ(shown.Ind, 3);
    EXPECT_EQ(shown.Rep, 2);
    // CHANGEOGR changes the list in place and gives it back.
    OptionList& changed = CHANGEOGR(window, optionPicture(questionOrderGroup, 2), state.AMIX);
    // Compares addresses, so a returned copy with equal contents would fail.
    EXPECT_EQ(&changed, &state.AMIX);
    EXPECT_EQ(picture(optionPicture(questionOrderGroup, 2)), "O1");
    EXPECT_EQ(picture(optionPicture(questionOrderGroup, 3)), "O0");
}

TEST_F(CreatorWindowTest, TogglesSwitchByPictureAndByLabel) {
    open();
    // Pairs each label with the settings field it controls, as a pointer to member, so the loop
    // can check the field that belongs to the clicked toggle.
    struct Toggle {
        const char* label;
        int SettingsFields::*field;
    };
    for (const Toggle& toggle : {Toggle{timeLimitToggle, &SettingsFields::Timer},
                                 Toggle{automaticNextToggle, &SettingsFields::Auto},
                                 Toggle{noSkippingToggle, &SettingsFields::Next},
                                 Toggle{hintToggle, &SettingsFields::Hint},
                                 Toggle{statisticsToggle, &SettingsFields::Stat}}) {
        const std::string image = std::string(togglePicturePrefix) + toggle.label;
        // Each toggle starts on and is clicked three times: the label switches it off, the picture
        // on and the picture off again. An odd number of clicks leaves all five off for the last
        // check.
        ASSERT_TRUE(testing::click(window, toggle.label));
        EXPECT_EQ(picture(image), "C0") << toggle.label;
        EXPECT_EQ(settingsShownInWindow().*toggle.field, 0) << toggle.label;
        ASSERT_TRUE(testing::click(window, image));
        EXPECT_EQ(picture(image), "C1") << toggle.label;
        ASSERT_TRUE(testing::click(window, image));
        EXPECT_EQ(picture(image), "C0") << toggle.label;
    }
    // Each click switched its own toggle only: all five are off now.
    EXPECT_EQ(settingsShownInWindow().Timer + settingsShownInWindow().Stat, 0);
}

TEST_F(CreatorWindowTest, SpinnersWrapAndTheirLabelsFollow) {
    // Writes the default settings so that Ole is 1 by a saved choice. Without the file the start
    // would pick the suite found on the system, and the spinner would begin on 2.
    writeSettings(SettingsFields{}, {"", ""});
    open();
    EXPECT_EQ(value(officeSpinner), 1) << "a saved choice of MS Office is kept";
    using testing::SpecialKey;
    // spnCLR: 1 down to 8, 8 up to 1; the sample follows the scheme.
    ASSERT_TRUE(testing::pressKey(window, colourSchemeSpinner, SpecialKey::Down));
    EXPECT_EQ(value(colourSchemeSpinner), 8);
    EXPECT_EQ(GETPROPERTY(window, colourSchemeLabel, "BackColor").colour(), ACOLORSTEST[7].colour2);
    ASSERT_TRUE(testing::pressKey(window, colourSchemeSpinner, SpecialKey::Up));
    EXPECT_EQ(value(colourSchemeSpinner), 1);
    EXPECT_EQ(GETPROPERTY(window, colourSchemeLabel, "BackColor").colour(), ACOLORSTEST[0].colour2);
    // Three presses take the spinner from 1 to 4, so the sample must show ACOLORSTEST[3].
    for (int scheme = 2; scheme <= 4; ++scheme)
        ASSERT_TRUE(testing::pressKey(window, colourSchemeSpinner, SpecialKey::Up));
    EXPECT_EQ(GETPROPERTY(window, colourSchemeLabel, "BackColor").colour(), ACOLORSTEST[3].colour2);
    EXPECT_EQ(creatorWindowState().NCOLORTEST, 4);
    EXPECT_EQ(settingsShownInWindow().Clr, 4);
    struct Row {
        const char* spinner;
        const char* label;
        std::string first, second;
    };
    // All three spinners have two values and start on 1. Up gives 2, Up again wraps to 1, and Down
    // from 1 wraps to 2, so each direction is seen crossing its end. Each spinner is left on 2.
    for (const Row& row :
         {Row{windowSizeSpinner, windowSizeLabel, "Во весь экран"_cp1251,
              "Минимальный размер"_cp1251},
          Row{journalSpinner, journalLabel, "Вести журнал "_cp1251, "Не вести журнал"_cp1251},
          Row{officeSpinner, officeLabel, "MicroSoft Office", "OpenOffice.org"}}) {
        ASSERT_TRUE(testing::pressKey(window, row.spinner, SpecialKey::Up));
        EXPECT_EQ(value(row.spinner), 2) << row.spinner;
        EXPECT_EQ(text(row.label), row.second) << row.spinner;
        ASSERT_TRUE(testing::pressKey(window, row.spinner, SpecialKey::Up));
        EXPECT_EQ(value(row.spinner), 1) << row.spinner;
        EXPECT_EQ(text(row.label), row.first) << row.spinner;
        ASSERT_TRUE(testing::pressKey(window, row.spinner, SpecialKey::Down));
        EXPECT_EQ(text(row.label), row.second) << row.spinner;
    }
    // Only the office suite goes into AINI at once (the next build's suite).
    EXPECT_EQ(creatorState().AINI.Ole, 2);
    // The journal spinner was left on 2 as well, yet AINI still holds 1: its choice stays in the
    // window's controls at this point.
    EXPECT_EQ(creatorState().AINI.Log, 1);
}

TEST_F(CreatorWindowTest, FileChoosersUseTheirFiltersAndKeepTheBoxOnCancel) {
    open();
    // One record per opened chooser, kept in order, so filters and start folder can be checked
    // after all the clicks.
    struct Asked {
        std::vector<FileFilter> filters;
        std::string folder;
    };
    std::vector<Asked> asked;
    // The handler holds this variable by reference; changing it between the clicks changes what
    // the next chooser returns.
    std::string answer = "/home/teacher/Тесты/Physics.doc"_cp1251;
    testing::answerFileDialogs(
        [&](const std::vector<FileFilter>& filters, const std::string& folder) {
            asked.push_back({filters, folder});
            return answer;
        });
    // The small button at the right end of each box.
    ASSERT_TRUE(testing::clickAt(window, testFileBox, 400, 12));
    EXPECT_EQ(creatorState().CFILETEST, answer);
    EXPECT_EQ(text(testFileBox), answer);
    // The empty string plays the cancelled chooser. It empties CFILETEST but leaves the box alone,
    // so after a cancel the two differ and the box has the path that counts.
    answer = "";
    ASSERT_TRUE(testing::clickAt(window, testFileBox, 400, 12));
    EXPECT_EQ(creatorState().CFILETEST, "");
    EXPECT_EQ(text(testFileBox), "/home/teacher/Тесты/Physics.doc"_cp1251);
    answer = "/home/teacher/p.rtf";
    ASSERT_TRUE(testing::clickAt(window, protocolFileBox, 400, 12));
    EXPECT_EQ(creatorState().CFILEPROT, answer);
    EXPECT_EQ(text(protocolFileBox), answer);
    // Three clicks, three choosers: test file, test file again, protocol file. The size is
    // asserted because the elements are indexed next.
    ASSERT_EQ(asked.size(), 3u);
    ASSERT_EQ(asked[0].filters.size(), 2u);
    EXPECT_EQ(asked[0].filters[0].description, "Файл теста (doc)"_cp1251);
    EXPECT_EQ(asked[0].filters[0].mask, "*.doc");
    // One filter may hold several masks, separated by a semicolon.
    EXPECT_EQ(asked[0].filters[1].mask, "*.docx;*.odt");
    // Nothing was chosen before the first chooser, so it gets no folder. The second one starts in
    // the folder of the path chosen by the first.
    EXPECT_EQ(asked[0].folder, "");
    EXPECT_EQ(asked[1].folder, "/home/teacher/Тесты/"_cp1251);
    ASSERT_EQ(asked[2].filters.size(), 1u);
    EXPECT_EQ(asked[2].filters[0].description, "Файл протокол  (rtf)"_cp1251);
    EXPECT_EQ(asked[2].filters[0].mask, "*.rtf");
    // Typing into the box is a choice as well; the text box keeps what is typed.
    ASSERT_TRUE(testing::type(window, protocolFileBox, "x"));
    EXPECT_EQ(text(protocolFileBox), "/home/teacher/p.rtfx");
}

TEST_F(CreatorWindowTest, CreateBuildsWhatTheBoxesAndControlsShow) {
    // The build needs the program file that FILESTARTFULL names and a document that exists; their
    // contents do not matter to the conversion used here.
    writeWholeFile(scratch.file("Zolvaro.exe"), "master");
    writeWholeFile(scratch.file("Physics.doc"), "document");
    open();
    useStandInConversion();
    // A chosen path, then a cancelled chooser: the box still shows it, and
    // the path typed with blanks around it counts.
    testing::answerFileDialogs(
        [](const std::vector<FileFilter>&, const std::string&) { return std::string(); });
    // The path is typed with a blank on each side; the saved path is compared without them further
    // down.
    ASSERT_TRUE(testing::type(window, testFileBox, " " + scratch.file("Physics.doc") + " "));
    ASSERT_TRUE(testing::clickAt(window, testFileBox, 400, 12));
    ASSERT_TRUE(testing::click(window, optionLabel(questionOrderGroup, 3)));
    ASSERT_TRUE(testing::click(window, hintToggle));
    ASSERT_TRUE(testing::pressKey(window, colourSchemeSpinner, testing::SpecialKey::Up));
    ASSERT_TRUE(testing::pressKey(window, colourSchemeSpinner, testing::SpecialKey::Up));
    // The first start chose OpenOffice.org: no need to change the suite.
    ASSERT_TRUE(testing::click(window, createButton));
    // Checked before dialogs[1] is used: a build that stopped early could leave fewer entries.
    ASSERT_EQ(dialogs.size(), 2u);
    EXPECT_TRUE(dialogs[1].starts_with("Исполняемый файл создан!"_cp1251)) << dialogs[1];
    EXPECT_EQ(suites, std::vector<OfficeSuite>{OfficeSuite::OpenOffice});
    // The executable takes the name of the document with its extension changed: Physics.doc gives
    // Physics.exe.
    EXPECT_TRUE(fs::exists(scratch.path() / "READYTEST" / "Physics.exe"));
    EXPECT_TRUE(creatorState().CTHEME.starts_with("INITEST 3,1,1,1,1,1,0,1,1, 3,1,2,0 INITEST"));
    EXPECT_EQ(text(progressLabel), "");
    // The settings written back are those of the window; the next start
    // restores them.
    SettingsFields expected;
    // Follows the steps above: the third order option, the hint clicked off, the colour spinner
    // moved up twice from 1 to 3, and the suite chosen at the start. All other fields keep their
    // defaults.
    expected.Mix = 3;
    expected.Hint = 0;
    expected.Clr = 3;
    expected.Ole = 2;
    const CreatorSettings saved = READGENCFG(scratch.path());
    EXPECT_EQ(saved.AINI, expected);
    // The paths are optional in the settings that were read, so their presence is asserted before
    // they are used.
    ASSERT_TRUE(saved.paths);
    EXPECT_EQ(saved.paths->CFILETEST, scratch.file("Physics.doc"));
    // The first window has to go before open() can build a second one, whose controls must then
    // show the settings the build wrote.
    testing::releaseAllWindows();
    open();
    EXPECT_EQ(settingsShownInWindow(), expected);
    EXPECT_EQ(picture(optionPicture(questionOrderGroup, 3)), "O1");
}

// The same build by keys alone: Tab reaches every control that takes input,
// the arrows choose in an option group and step a spinner, Space switches a
// toggle, and Enter is "Создать".
TEST_F(CreatorWindowTest, EveryControlByKeyboardAndCreateByEnter) {
    using testing::SpecialKey;
    writeWholeFile(scratch.file("Zolvaro.exe"), "master");
    writeWholeFile(scratch.file("Physics.doc"), "document");
    open();
    useStandInConversion();
    // Sends the key to whatever control has the focus, so a wrong Tab order makes the later checks
    // fail instead of being passed over.
    const auto press = [](SpecialKey key) { ASSERT_TRUE(testing::pressFocusedKey(window, key)); };
    // A path typed at once goes into the test file's box.
    EXPECT_EQ(testing::focusedControl(window), testFileBox);
    for (const char character : std::string("a.doc"))
        ASSERT_TRUE(testing::pressFocusedCharacter(window, character));
    EXPECT_EQ(text(testFileBox), "a.doc");
    // Empties the box, otherwise the path typed later would join the "a.doc" already there.
    SETPROPERTY(window, testFileBox, "Value", std::string());
    // Once round the chain from the first control: every input control is on it.
    std::vector<std::string> reached;
    // The limit of 80 steps ends the loop even if the focus never comes back to the control
    // reached first.
    for (int step = 0; step < 80; ++step) {
        press(SpecialKey::Tab);
        const std::string focused = testing::focusedControl(window);
        // The size is tested first so that a focus that stays on the first control for several
        // presses is not taken for a full round.
        if (reached.size() > 1 && focused == reached.front())
            break;
        // Several Tabs on the same control count once.
        if (reached.empty() || reached.back() != focused)
            reached.push_back(focused);
    }
    for (const std::string& control : std::vector<std::string>{
             testFileBox, protocolFileBox, createButton, helpButton,
             optionLabel(questionOrderGroup, 1), optionLabel(questionOrderGroup, 3),
             optionLabel(answerIndicationGroup, 2), optionLabel(attemptsGroup, 3), timeLimitToggle,
             automaticNextToggle, noSkippingToggle, hintToggle, statisticsToggle,
             colourSchemeSpinner, windowSizeSpinner, journalSpinner, officeSpinner, manualLink})
        EXPECT_NE(std::find(reached.begin(), reached.end(), control), reached.end()) << control;
    EXPECT_EQ(std::find(reached.begin(), reached.end(), frameDragLabel), reached.end())
        << "the drag label is for the mouse";

    // Moves on by Tab alone and gives up after 80 presses; the assertion then names the control
    // that was not reached.
    const auto tabTo = [&press](const std::string& control) {
        for (int step = 0; step < 80 && testing::focusedControl(window) != control; ++step)
            press(SpecialKey::Tab);
        ASSERT_EQ(testing::focusedControl(window), control);
    };
    tabTo(testFileBox);
    ASSERT_TRUE(testing::type(window, testFileBox, scratch.file("Physics.doc")));
    tabTo(optionLabel(questionOrderGroup, 1));
    // From option 1 the presses lead to 2, to 3 and then stay on 3: unlike the spinners, a group
    // does not wrap.
    press(SpecialKey::Down);
    press(SpecialKey::Down);
    press(SpecialKey::Down); // no further than the last
    EXPECT_EQ(testing::focusedControl(window), optionLabel(questionOrderGroup, 3));
    EXPECT_EQ(picture(optionPicture(questionOrderGroup, 3)), "O1");
    // The pressed state is what a screen reader is told, so it has to follow the choice just as
    // the picture does.
    EXPECT_TRUE(testing::accessibleFacts(window, optionLabel(questionOrderGroup, 3)).pressed);
    EXPECT_FALSE(testing::accessibleFacts(window, optionLabel(questionOrderGroup, 1)).pressed);
    // Goes to option 2 and back to 3, so Up is tried as well and the group still ends on the
    // choice the build below expects.
    press(SpecialKey::Up);
    press(SpecialKey::Down);
    tabTo(hintToggle);
    press(SpecialKey::Space);
    EXPECT_EQ(picture(togglePicture(hintToggle)), "C0");
    EXPECT_FALSE(testing::accessibleFacts(window, hintToggle).pressed);
    tabTo(colourSchemeSpinner);
    press(SpecialKey::Up);
    press(SpecialKey::Up);
    // The focus is on the colour spinner, not on the button: Enter starts the build from there.
    press(SpecialKey::Enter);
    ASSERT_EQ(dialogs.size(), 2u);
    EXPECT_TRUE(dialogs[1].starts_with("Исполняемый файл создан!"_cp1251)) << dialogs[1];
    // The same text as in the test with the mouse, as the same four choices differ from or match
    // the defaults.
    EXPECT_TRUE(creatorState().CTHEME.starts_with("INITEST 3,1,1,1,1,1,0,1,1, 3,1,2,0 INITEST"));
}

TEST_F(CreatorWindowTest, AReaderFindsEveryObjectNamedInRussianAndTheSpinnersValues) {
    open();
    // Comparing the printed form with "{}", how gtest prints an empty container, makes a failure
    // list the stumbles themselves.
    EXPECT_EQ(::testing::PrintToString(testing::screenReaderStumbles(window)), "{}");
    // An empty control name means the window itself, and an empty value means that the value is
    // not checked.
    const struct {
        std::string control;
        std::string name;
        std::string value;
    } named[] = {
        {"", "Zolvaro-QX, версия 2.0"_cp1251, ""},
        {testFileBox, "Файл теста"_cp1251, ""},
        {protocolFileBox, "Файл протокола"_cp1251, ""},
        {windowSizeSpinner, "Размер окна"_cp1251, "Во весь экран"_cp1251},
        {journalSpinner, "Журнал тестирования"_cp1251, "Вести журнал"_cp1251},
        {officeSpinner, "Обработка с помощью"_cp1251, "OpenOffice.org"},
        {colourSchemeSpinner, "Цветовая схема"_cp1251, "Схема 1"_cp1251},
        {optionLabel(questionOrderGroup, 1), "По порядку"_cp1251, ""},
    };
    // The names and values told to a reader lack the blanks that pad the visible labels: the
    // journal label ends in a blank, its spoken value does not.
    for (const auto& one : named) {
        SCOPED_TRACE(one.control);
        const testing::AccessibleFacts facts = testing::accessibleFacts(window, one.control);
        EXPECT_EQ(facts.name, one.name);
        if (!one.value.empty()) {
            EXPECT_EQ(facts.value, one.value);
        }
    }
    // A spinner's value follows it.
    SETPROPERTY(window, windowSizeSpinner, "Value", 2);
    // The number was set by the program and not by a key, so the spoken value has to follow either
    // kind of change.
    EXPECT_EQ(testing::accessibleFacts(window, windowSizeSpinner).value,
              "Минимальный размер"_cp1251);
}

TEST_F(CreatorWindowTest, HelpAndLinkOpenTheirAddresses) {
    // The manual beside the program is the first place looked in.
    fs::create_directory(scratch.path() / "help");
    writeWholeFile(scratch.path() / "help" / "index.html", "<html></html>");
    open();
    std::vector<std::string> opened;
    // Returning true reports that the browser was started, so no message follows; the addresses
    // are kept in the order of the clicks.
    testing::answerAddressOpening([&opened](const std::string& address) {
        opened.push_back(address);
        return true;
    });
    ASSERT_TRUE(testing::click(window, helpButton));
    ASSERT_TRUE(testing::click(window, manualLink));
    // Both the manual.
    const std::string manual = scratch.file("help/index.html");
    EXPECT_EQ(opened, (std::vector<std::string>{manual, manual}));
    // The address of the manual found at the start is also kept in the process state.
    EXPECT_EQ(processState().CWWW, manual);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(CreatorWindowTest, HelpAndLinkSayWhenTheBrowserCannotBeStarted) {
    fs::create_directory(scratch.path() / "help");
    writeWholeFile(scratch.path() / "help" / "index.html", "<html></html>");
    open();
    // False reports that the browser could not be started, which leads to the message checked
    // below.
    testing::answerAddressOpening([](const std::string&) { return false; });
    // Installed after open(), so the creator window itself is not handed to it. It does not filter
    // by name but records the name, and the expected "WinMsg:" shows which window came up.
    testing::onWindowShown([this](const std::string& shown) {
        dialogs.push_back(shown + ":" + GETPROPERTY(shown, messageText, "Value").text());
        testing::click(shown, messageFirstButton);
    });
    ASSERT_TRUE(testing::click(window, helpButton));
    ASSERT_TRUE(testing::click(window, manualLink));
    const std::string said =
        "WinMsg:Не могу открыть справку в браузере\r\n"_cp1251 + scratch.file("help/index.html");
    // The button and the link each report their own failure, with the same text and path.
    EXPECT_EQ(dialogs, (std::vector<std::string>{said, said}));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(CreatorWindowTest, AProgramCopiedWithoutItsManualSaysSoAndHelpDoesNothing) {
    // The source tree this program was built from has the manual; a copy in
    // a folder of its own does not look there.
    ASSERT_TRUE(fs::exists(fs::path(ZOLVARO_SOURCE_DIR) / "docs/help/index.html"));
    open();
    // The path in the warning is the place beside the program, although the manual in the source
    // tree exists.
    EXPECT_EQ(boxes, std::vector<std::string>{"Warning:Help file " +
                                              scratch.file("help/index.html") + " is not found!"});
    std::vector<std::string> opened;
    testing::answerAddressOpening([&opened](const std::string& address) {
        opened.push_back(address);
        return true;
    });
    ASSERT_TRUE(testing::click(window, helpButton));
    // The button still accepts the click; without a manual it simply has no address to open.
    EXPECT_TRUE(opened.empty());
}

TEST_F(CreatorWindowTest, AHelpFileThatCannotBeOpenedIsReportedAndHelpDoesNothing) {
    // Makes a folder with the name of the manual: the path exists, but it cannot be opened as a
    // file. This separates the case from a missing manual.
    fs::create_directories(scratch.path() / "help" / "index.html");
    open();
    // An "Alert" with an error number, where a missing file gives a "Warning" with its path.
    EXPECT_EQ(boxes, std::vector<std::string>{"Alert:Error opening of help file. Error: 21"});
    std::vector<std::string> opened;
    testing::answerAddressOpening([&opened](const std::string& address) {
        opened.push_back(address);
        return true;
    });
    ASSERT_TRUE(testing::click(window, helpButton));
    EXPECT_TRUE(opened.empty());
    // The link still leads where an installation puts the manual.
    ASSERT_TRUE(testing::click(window, manualLink));
    ASSERT_EQ(opened.size(), 1u);
    // make_preferred() turns the slashes into those of the platform, so the comparison holds with
    // either separator.
    const std::string installed =
        fromFileSystemPath(fs::path("/share/zolvaro/help/index.html").make_preferred());
    // Only the end is compared, since the beginning depends on where the program is installed.
    EXPECT_TRUE(opened[0].ends_with(installed)) << opened[0];
    // The window opened all the same.
    EXPECT_TRUE(ISCONTROLDEFINED(window, createButton));
}

TEST_F(CreatorWindowTest, CreatetestRunsTheWindowCentredUntilItsCloseButton) {
    std::pair<int, int> position;
    std::string focused;
    // CREATETEST returns only once the window is closed, so the handler has to be installed before
    // the call and must press the close button itself. Position and focus are noted before that
    // click, while the window still exists.
    testing::onWindowShown([&position, &focused](const std::string& shown) {
        position = testing::windowPosition(shown);
        focused = testing::focusedControl(shown);
        testing::click(shown, frameCloseButton);
    });
    CREATETEST();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Half of the free space lies on each side, counted from the screen's own origin: a screen of
    // 1920 by 1080 at 0,0 gives 560 and 280.
    EXPECT_EQ(position.first, screen.x() + (screen.width() - 800) / 2);
    EXPECT_EQ(position.second, screen.y() + (screen.height() - 520) / 2);
    EXPECT_EQ(focused, testFileBox) << "a path typed at once is not lost";
    EXPECT_FALSE(ISWINDOWDEFINED(window));
}

TEST_F(CreatorWindowTest, AProgramThatCannotWriteBesideItselfKeepsItsFilesAtHome) {
    const char* previous = std::getenv("HOME");
    // Copied into a string before HOME is changed, because the pointer from getenv need not stay
    // valid after that.
    const std::string savedHome = previous == nullptr ? "" : previous;
    testing::setEnvironmentVariable("HOME", scratch.path().string());
    // Not writable even by the superuser.
    processState().PATHAPP = "/proc/1/";
    const fs::path home = scratch.path() / "Zolvaro";
    fs::create_directory(home);
    SettingsFields saved;
    saved.Mix = 2;
    // Saves Mix 2 in the home folder. Finding the second option chosen after open() shows that the
    // settings were read from there.
    ASSERT_EQ(writeCreatorSettingsFile(home, saved, {"", ""}), FileReplacement::Replaced);
    writeWholeFile(scratch.file("Zolvaro.exe"), "master");
    writeWholeFile(scratch.file("Physics.doc"), "document");
    open();
    // The folders have been settled by open(), so HOME can be put back before the build, which
    // goes on using them.
    testing::setEnvironmentVariable("HOME", savedHome);
    EXPECT_EQ(creatorState().PATHRESULT, scratch.folder("Zolvaro/READYTEST"));
    EXPECT_TRUE(fs::is_directory(home / "READYTEST"));
    EXPECT_EQ(fs::current_path(), home);
    EXPECT_EQ(picture(optionPicture(questionOrderGroup, 2)), "O1");
    useStandInConversion();
    SETPROPERTY(window, testFileBox, "Value", scratch.file("Physics.doc"));
    // Chooses another option than the saved one, so the 3 read at the end can only come from the
    // file the build wrote.
    ASSERT_TRUE(testing::click(window, optionLabel(questionOrderGroup, 3)));
    ASSERT_TRUE(testing::click(window, createButton));
    ASSERT_EQ(dialogs.size(), 2u);
    // Everything the build leaves behind goes to the home folder: the executable, the converted
    // page and the settings.
    EXPECT_TRUE(fs::exists(home / "READYTEST" / "Physics.exe"));
    EXPECT_TRUE(fs::exists(home / "ccccc.htm"));
    EXPECT_EQ(READGENCFG(home).AINI.Mix, 3);
}

TEST(CreatorFilesFolder, BesideTheProgramWhenWritableOtherwiseInTheHomeFolder) {
    ScratchDirectory home;
    const char* previous = std::getenv("HOME");
    const std::string savedHome = previous == nullptr ? "" : previous;
    testing::setEnvironmentVariable("HOME", home.path().string());
    EXPECT_EQ(creatorFilesFolder(home.prefix()), home.prefix());
    // The folder at home is made only when it is needed; a writable program folder must leave no
    // trace there.
    EXPECT_FALSE(fs::exists(home.path() / "Zolvaro"));
    // A folder nobody may write into, not even the superuser.
    EXPECT_EQ(creatorFilesFolder("/proc/1/"), home.folder("Zolvaro"));
    // The function does more than name the folder: it has created it by the time it returns.
    EXPECT_TRUE(fs::is_directory(home.path() / "Zolvaro"));
    testing::setEnvironmentVariable("HOME", savedHome);
}

} // namespace
} // namespace zolvaro
