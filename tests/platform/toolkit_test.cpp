// Windows and controls by name: names, property round trips per kind, change
// actions, soft disabling, modal windows, timers, drawings and hot keys.
#include "fixture.h"
#include "markup/windows1251.h"
#include "platform/bitmaps.h"

#include <string>
#include <vector>

namespace zolvaro {
namespace {

using WindowsTest = WindowTest;

TEST_F(WindowsTest, NamesIgnoreLetterCaseAndStayUniquePerWindow) {
    defineMainWindow();
    // An empty window name stands for the window whose definition is open, here between
    // defineMainWindow and ENDWINDOW.
    ASSERT_TRUE(DEFINELABEL("", "lblName", Placement{10, 10, 100, 20}, {.text = "one"}));
    EXPECT_FALSE(DEFINELABEL("WinTest", "LBLNAME", Placement{}, {}));
    EXPECT_EQ(GETPROPERTY("wintest", "LblNAME", "caption").text(), "one");
    // The name comes back as it was spelt in the definition, not as it was asked for.
    EXPECT_EQ(GETPROPERTY("WINTEST", "lblname", "Name").text(), "lblName");
    // Cyrillic names compare by the Windows-1251 capitals as well.
    ASSERT_TRUE(DEFINELABEL("WinTest", "метка"_cp1251, Placement{}, {.text = "two"}));
    // The suffix makes these single-byte letters above the ASCII range, so folding only A to Z
    // would not find the control.
    EXPECT_EQ(GETPROPERTY("WinTest", "МЕТКА"_cp1251, "Value").text(), "two");
    ENDWINDOW();
    EXPECT_FALSE(DEFINEWINDOW("WINTEST", Placement{0, 0, 10, 10}, {}));
    // A control or window that may be absent is asked for as such.
    EXPECT_TRUE(propertyIfPresent("WinTest", "lblMissing", "Caption").isNothing());
    EXPECT_TRUE(propertyIfPresent("WinOther", "lblName", "Caption").isNothing());
    EXPECT_EQ(propertyIfPresent("WinTest", "lblName", "Caption").text(), "one");
    EXPECT_FALSE(setPropertyIfPresent("WinTest", "lblMissing", "Caption", "x"));
    // An empty control name addresses the window itself, and the call reports its absence by
    // returning false.
    EXPECT_FALSE(doMethodIfPresent("WinOther", "", "Release"));
    EXPECT_TRUE(doMethodIfPresent("WinTest", "lblName", "Hide"));
}

// A misspelt name is the caller's fault: where assertions are kept (our CI
// trees) the program stops, saying what it did not find, instead of reading
// nothing. Each death runs in a new start of the test program.
TEST_F(WindowsTest, UnknownNamesStopTheProgramWhereAssertionsAreKept) {
    if (!toolkitChecksNames())
        GTEST_SKIP() << "assertions are not kept in this build";
    // In this style the child process runs the test from its beginning up to the death statement
    // in question, so the window and the label are defined anew in each child. The fast style only
    // forks, which carries over no thread but the calling one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    defineMainWindow();
    ASSERT_TRUE(DEFINELABEL("", "lblName", Placement{10, 10, 100, 20}, {.text = "one"}));
    ENDWINDOW();
    EXPECT_DEATH(GETPROPERTY("WinTest", "lblNmae", "Caption"),
                 "unknown control \"lblNmae\" of window \"WinTest\"");
    EXPECT_DEATH(SETPROPERTY("WinTets", "lblName", "Caption", "two"), "unknown window \"WinTets\"");
    EXPECT_DEATH(SETPROPERTY("WinTest", "lblName", "Captoin", "two"),
                 "unknown property \"Captoin\"");
    EXPECT_DEATH(DOMETHOD("WinTest", "lblName", "Clik"), "unknown method \"Clik\"");
    // "Picture" is a property that images have, so the complaint is about this control lacking it
    // and not about an unknown name.
    EXPECT_DEATH(SETPROPERTY("WinTest", "lblName", "Picture", "C1"),
                 "the control \"lblName\" of window \"WinTest\" has no property");
    EXPECT_DEATH(SETPROPERTY("WinTest", "", "ActiveControl", "lblName"),
                 "the window \"WinTest\" has no property");
    // A control name passed as a method's argument is checked just like the name of the control
    // addressed.
    EXPECT_DEATH(DOMETHOD("WinTest", "lblName", "TabAfter", std::string("lblNmae")),
                 "unknown control \"lblNmae\"");
    EXPECT_DEATH(propertyIfPresent("WinTest", "lblName", "Vale"), "unknown property \"Vale\"")
        << "only the window and the control may be absent";
}

TEST_F(WindowsTest, ReleasedWindowAndControlNamesCanBeUsedAgain) {
    defineMainWindow();
    DEFINELABEL("WinTest", "lblA", Placement{}, {});
    EXPECT_TRUE(RELEASECONTROL("WinTest", "LBLA"));
    EXPECT_FALSE(ISCONTROLDEFINED("WinTest", "lblA"));
    EXPECT_TRUE(DEFINELABEL("WinTest", "lblA", Placement{}, {.text = "again"}));
    ENDWINDOW();
    ASSERT_TRUE(DEFINEMODALWINDOW("WinMsg", Placement{0, 0, 50, 50}, {}));
    // The name is free, but the definition of "WinMsg" stays open until ENDWINDOW, and only one
    // can be open at a time.
    EXPECT_FALSE(DEFINEMODALWINDOW("WinOther", Placement{0, 0, 50, 50}, {}))
        << "a second definition while one is open";
    ENDWINDOW();
    DOMETHOD("WinMsg", "", "Release");
    EXPECT_FALSE(ISWINDOWDEFINED("WinMsg"));
    // The name is free again only because Release has removed the window; while it existed,
    // defining it a second time would be refused.
    EXPECT_TRUE(DEFINEMODALWINDOW("WinMsg", Placement{0, 0, 50, 50}, {}));
}

TEST_F(WindowsTest, PropertiesRoundTripForEveryKind) {
    defineMainWindow();
    const Placement place{20, 30, 120, 25};
    DEFINELABEL("WinTest", "lbl", place, {.text = "a\r\nb"});
    DEFINEBUTTON("WinTest", "But", place, {.caption = "Ok"});
    DEFINEIMAGE("WinTest", "Img", Placement{20, 30, 16, 16}, {.picture = "C0"});
    DEFINEBITMAPBUTTON("WinTest", "WinClose", Placement{0, 0, 26, 13}, {.picture = "WC"});
    DEFINESPINNER("WinTest", "spn", place, {.minimum = 1, .maximum = 8, .value = 3});
    DEFINEPROGRESSBAR("WinTest", "prog", place, {.maximum = 10});
    DEFINETEXTBOX("WinTest", "txt", place, {});
    DEFINEBROWSEBOX("WinTest", "txtFP", place, {.value = "c:/a.doc"});
    DEFINETIMER("WinTest", "Tmr", 1000, [] {});
    DEFINEGRID("WinTest", "Grid1", place, {});
    struct Case {
        std::string control, property;
        PropertyValue value;
    };
    // The cases run in this order on the same controls, so a later one can change what an earlier
    // one set. The numbers stay inside the ranges defined above: 8 is the spinner's maximum, and
    // the bar's 7 lies below both its first limit of 10 and the later 20.
    const std::vector<Case> cases = {
        {"lbl", "Caption", "Вопрос 7"_cp1251},
        {"lbl", "Value", "x"},
        {"lbl", "FontColor", Colour{255, 0, 0}},
        {"lbl", "BackColor", Colour{96, 96, 96}},
        {"lbl", "Visible", false},
        {"lbl", "Enabled", false},
        {"lbl", "Row", 41},
        {"lbl", "Col", 7},
        {"lbl", "Width", 33},
        {"lbl", "Height", 1},
        {"But", "Caption", "Stop"},
        {"But", "Row", 35},
        {"But", "Col", 715},
        {"But", "Width", 75},
        {"But", "Height", 30},
        {"But", "Enabled", false},
        {"Img", "Picture", "C1"},
        {"WinClose", "Picture", "O1"},
        {"spn", "Value", 8},
        {"prog", "Value", 7},
        {"prog", "RangeMax", 20},
        {"txt", "Value", "Иванов"_cp1251},
        {"txtFP", "Value", "/home/a.doc"},
        {"Tmr", "Value", 60000},
        {"Tmr", "Enabled", false},
    };
    for (const Case& test : cases) {
        EXPECT_TRUE(SETPROPERTY("WinTest", test.control, test.property, test.value))
            << test.control << "." << test.property;
        // The value is read back at once, before another case can touch the same control.
        EXPECT_EQ(GETPROPERTY("WinTest", test.control, test.property), test.value)
            << test.control << "." << test.property;
    }
    // Caption and Value of a label are one text: the "x" set as Value has replaced the caption set
    // just before it.
    EXPECT_EQ(GETPROPERTY("WinTest", "lbl", "Caption").text(), "x");
    // With an empty control name the property is the window's own; the colour is the default of
    // defineMainWindow.
    EXPECT_EQ(GETPROPERTY("WinTest", "", "BackColor").colour(), (Colour{170, 196, 240}));
}

TEST_F(WindowsTest, SettingTheValueItHasRunsNoChangeAction) {
    defineMainWindow();
    int textChanges = 0, spinChanges = 0, gridChanges = 0;
    DEFINETEXTBOX("WinTest", "txt", Placement{0, 0, 100, 20},
                  {.value = "abc", .onChange = [&] { ++textChanges; }});
    DEFINESPINNER("WinTest", "spn", Placement{0, 30, 20, 25},
                  {.minimum = 1, .maximum = 2, .value = 1, .onChange = [&] { ++spinChanges; }});
    // The grid is given no value and is expected to stand at 0, also after rows are added, since
    // setting 0 below must count as no change.
    DEFINEGRID("WinTest", "Grid1", Placement{0, 60, 75, 100}, {.onChange = [&] { ++gridChanges; }});
    DOMETHOD("WinTest", "Grid1", "AddItem", std::vector<std::string>{"0", "1"});
    DOMETHOD("WinTest", "Grid1", "AddItem", std::vector<std::string>{"0", "2"});
    showMainWindow();
    SETPROPERTY("WinTest", "txt", "Value", "abc");
    SETPROPERTY("WinTest", "spn", "Value", 1);
    SETPROPERTY("WinTest", "Grid1", "Value", 0);
    // The counters only ever go up, so a sum of zero means that none of the three actions ran.
    EXPECT_EQ(textChanges + spinChanges + gridChanges, 0);
    SETPROPERTY("WinTest", "txt", "Value", "abd");
    SETPROPERTY("WinTest", "spn", "Value", 2);
    SETPROPERTY("WinTest", "Grid1", "Value", 2);
    // The repeated 2 is no change any more, so the grid's counter must stay at 1 after both calls.
    SETPROPERTY("WinTest", "Grid1", "Value", 2);
    EXPECT_EQ(textChanges, 1);
    EXPECT_EQ(spinChanges, 1);
    EXPECT_EQ(gridChanges, 1);
}

TEST_F(WindowsTest, SpinnerStepsByOneAndWraps) {
    defineMainWindow();
    DEFINESPINNER("WinTest", "spnCLR", Placement{0, 0, 20, 25},
                  {.minimum = 1, .maximum = 8, .value = 8});
    showMainWindow();
    // From the maximum 8 a step up wraps to 1, a step down from there wraps back to 8, and the
    // next one is an ordinary step to 7.
    testing::pressKey("WinTest", "spnCLR", testing::SpecialKey::Up);
    EXPECT_EQ(GETPROPERTY("WinTest", "spnCLR", "Value").integer(), 1);
    testing::pressKey("WinTest", "spnCLR", testing::SpecialKey::Down);
    EXPECT_EQ(GETPROPERTY("WinTest", "spnCLR", "Value").integer(), 8);
    testing::pressKey("WinTest", "spnCLR", testing::SpecialKey::Down);
    EXPECT_EQ(GETPROPERTY("WinTest", "spnCLR", "Value").integer(), 7);
}

TEST_F(WindowsTest, LabelClickRunsWhenTheButtonGoesDownAndKnowsItsRaiser) {
    defineMainWindow();
    std::vector<std::string> raisers;
    DEFINELABEL("WinTest", "LOt3", Placement{10, 10, 30, 25},
                {.text = "3", .onClick = [&] {
                     // The raiser's names are read inside the action because they hold only while
                     // it runs; after it the control's name is expected to be empty again.
                     raisers.push_back(ACTIONWINDOWNAME() + "/" + ACTIONCONTROLNAME());
                 }});
    showMainWindow();
    testing::pressMouse("WinTest", "LOt3", 5, 5);
    // Checked before the mouse button is let go: an action run on the release would leave the list
    // empty here.
    EXPECT_EQ(raisers, std::vector<std::string>{"WinTest/LOt3"});
    testing::releaseMouse("WinTest", "LOt3", 5, 5);
    EXPECT_EQ(raisers.size(), 1u) << "the release adds nothing";
    EXPECT_EQ(ACTIONCONTROLNAME(), "");
}

TEST_F(WindowsTest, SoftDisabledControlsTakeNoInput) {
    defineMainWindow();
    int clicks = 0;
    DEFINELABEL("WinTest", "lbl", Placement{0, 0, 50, 20}, {.onClick = [&] { ++clicks; }});
    DEFINEBUTTON("WinTest", "OtR", Placement{0, 30, 100, 22}, {.onClick = [&] { ++clicks; }});
    DEFINETEXTBOX("WinTest", "txtFio", Placement{0, 60, 200, 25}, {});
    showMainWindow();
    testing::type("WinTest", "txtFio", "Петров");
    // The text is selected first so that disabling has a selection to drop; otherwise the empty
    // selection expected further down would prove nothing.
    ASSERT_TRUE(testing::selectAll("WinTest", "txtFio"));
    ASSERT_EQ(testing::selectedText("WinTest", "txtFio"), "Петров"_cp1251);
    for (const char* control : {"lbl", "OtR", "txtFio"})
        SETPROPERTY("WinTest", control, "Enabled", false);
    testing::click("WinTest", "lbl");
    testing::click("WinTest", "OtR");
    testing::type("WinTest", "txtFio", "x");
    EXPECT_EQ(clicks, 0);
    // The value is still the typed name, so the "x" typed into the disabled box was not taken.
    EXPECT_EQ(GETPROPERTY("WinTest", "txtFio", "Value").text(), "Петров"_cp1251);
    EXPECT_EQ(testing::selectedText("WinTest", "txtFio"), "");
    EXPECT_FALSE(testing::hasFocus("WinTest", "txtFio"));
    for (const char* control : {"lbl", "OtR", "txtFio"})
        SETPROPERTY("WinTest", control, "Enabled", true);
    // The same clicks now count, which shows that it was the disabling that held them back before,
    // and not a wrong name or a control out of reach.
    testing::click("WinTest", "lbl");
    testing::click("WinTest", "OtR");
    EXPECT_EQ(clicks, 2);
}

TEST_F(WindowsTest, ModalWindowIsAnsweredWhileTheTimersBelowRun) {
    defineMainWindow();
    int ticks = 0, mainClicks = 0;
    DEFINETIMER("WinTest", "TmrQ", 1000, [&] { ++ticks; });
    DEFINELABEL("WinTest", "lbl", Placement{0, 0, 50, 20}, {.onClick = [&] { ++mainClicks; }});
    showMainWindow();
    ASSERT_TRUE(DEFINEMODALWINDOW("WinMsg", Placement{0, 0, 320, 110}, {}));
    DEFINEBUTTON("WinMsg", "But1", Placement{100, 70, 120, 20},
                 {.caption = "Ok", .onClick = [] { DOMETHOD("WinMsg", "", "Release"); }});
    ENDWINDOW();
    std::vector<std::string> shown;
    bool timerRan = false, blocked = false;
    // ACTIVATEWINDOW does not return while the modal window is open, so everything done during its
    // life happens in this hook, which must be set beforehand. It refers to the test's local
    // variables; TearDown replaces it once they are gone, before another window can call it.
    testing::onWindowShown([&](const std::string& window) {
        shown.push_back(window);
        // The timer is fired only if it is found running. Firing it by hand saves waiting for its
        // 1000 ms, and the lower-case name relies on letter case being ignored.
        timerRan =
            testing::isTimerRunning("WinTest", "tmrq") && testing::fireTimer("WinTest", "TmrQ");
        // click returns whether the control took the input, so false is the wanted answer for the
        // window below.
        blocked = !testing::click("WinTest", "lbl");
        // This comes last because the button's action releases "WinMsg" and so ends the modal
        // loop.
        testing::click("WinMsg", "But1");
    });
    ACTIVATEWINDOW("WinMsg");
    EXPECT_EQ(shown, std::vector<std::string>{"WinMsg"});
    EXPECT_TRUE(timerRan);
    EXPECT_TRUE(blocked) << "the window below takes no input";
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(mainClicks, 0);
    EXPECT_FALSE(ISWINDOWDEFINED("WinMsg"));
    // Once the modal window is gone, the same label takes clicks again.
    EXPECT_TRUE(testing::click("WinTest", "lbl"));
    EXPECT_EQ(mainClicks, 1);
}

TEST_F(WindowsTest, StoppedTimerDoesNotFireAndEnablingRestartsIt) {
    defineMainWindow();
    int ticks = 0;
    // At 60000 ms the timer does not come due by itself during the test, so each tick counted
    // comes from fireTimer.
    DEFINETIMER("WinTest", "TmrTst", 60000, [&] { ++ticks; });
    EXPECT_TRUE(testing::isTimerRunning("WinTest", "TmrTst")) << "a timer runs from its definition";
    SETPROPERTY("WinTest", "tmrTST", "Enabled", false);
    EXPECT_FALSE(testing::fireTimer("WinTest", "TmrTst"));
    SETPROPERTY("WinTest", "TmrTst", "Enabled", true);
    EXPECT_TRUE(testing::fireTimer("WinTest", "TmrTst"));
    // Only the firing after the restart counts; the one tried while the timer was stopped adds
    // nothing.
    EXPECT_EQ(ticks, 1);
}

TEST_F(WindowsTest, MainWindowReleaseEndsItsLoopAndTakesTheOthers) {
    WindowOptions options;
    int released = 0;
    options.onRelease = [&] { ++released; };
    ASSERT_TRUE(DEFINEWINDOW("WinTest", Placement{0, 0, 200, 100}, options));
    ENDWINDOW();
    // The hook runs twice, one call inside the other: for "WinTest" it opens the modal "WinHint",
    // whose own showing calls it again and releases the main window. At that moment two window
    // loops are nested.
    testing::onWindowShown([](const std::string& window) {
        if (window == "WinTest") {
            DEFINEMODALWINDOW("WinHint", Placement{0, 0, 50, 50}, {});
            ENDWINDOW();
            ACTIVATEWINDOW("WinHint");
        } else {
            DOMETHOD("WinTest", "", "Release"); // from inside the modal loop
        }
    });
    // This returns only when the release ends the inner loop as well as the outer one; if either
    // went on, the test would hang here.
    ACTIVATEWINDOW("WinTest");
    EXPECT_EQ(released, 1);
    EXPECT_FALSE(ISWINDOWDEFINED("WinTest"));
    // "WinHint" is not released by name anywhere, so it must have gone together with the main
    // window.
    EXPECT_FALSE(ISWINDOWDEFINED("WinHint"));
}

TEST_F(WindowsTest, DrawingsRepeatInOrderBeforeThePaintAction) {
    WindowOptions options;
    options.background = Colour{170, 196, 240};
    std::vector<Colour> seenAtPaint;
    // Only the number of entries matters; the colour is a filler.
    options.onPaint = [&] { seenAtPaint.push_back(Colour{}); };
    ASSERT_TRUE(DEFINEWINDOW("WinTest", Placement{0, 0, 200, 100}, options));
    // The four numbers are top, left, bottom and right: this gradient covers the rows 0 to 40, and
    // the line drawn next crosses it at row 20.
    DRAWGRADIENT("WinTest", 0, 0, 40, 199, Colour{54, 102, 187}, Colour{170, 196, 240},
                 GradientDirection::Downward);
    DRAWLINE("WinTest", 20, 0, 20, 199, white);
    // The window's definition is still open, so the empty name means "WinTest".
    DRAWGRADIENT("", 60, 10, 70, 109, Colour{0, 0, 0}, Colour{250, 0, 0},
                 GradientDirection::Rightward);
    showMainWindow();
    // windowPixel takes the column before the row, the other way round from the drawing calls: (5,
    // 20) lies on the white line, while (10, 65) and (109, 65) are the first and last columns of
    // the second gradient, both of which carry its pure end colours.
    EXPECT_EQ(testing::windowPixel("WinTest", 5, 0), (Colour{54, 102, 187}));
    EXPECT_EQ(testing::windowPixel("WinTest", 5, 40), (Colour{170, 196, 240}));
    EXPECT_EQ(testing::windowPixel("WinTest", 5, 20), white) << "the later line lies over";
    EXPECT_EQ(testing::windowPixel("WinTest", 10, 65), (Colour{0, 0, 0}));
    EXPECT_EQ(testing::windowPixel("WinTest", 109, 65), (Colour{250, 0, 0}));
    // Row 80 is below both gradients, so the window's own background shows.
    EXPECT_EQ(testing::windowPixel("WinTest", 150, 80), (Colour{170, 196, 240}));
    EXPECT_FALSE(seenAtPaint.empty());
    // Row 10 is a quarter of the way down, where an even run from 54 to 170 gives about 83. The
    // checks ask only for a value strictly between the ends, so they do not depend on how the
    // steps are rounded.
    const Colour middle = testing::windowPixel("WinTest", 5, 10);
    EXPECT_GT(middle.red, 54);
    EXPECT_LT(middle.red, 170);
}

TEST_F(WindowsTest, RefreshFromThePaintActionStartsNoEndlessRepainting) {
    WindowOptions options;
    int paints = 0;
    // Repainting the button repaints the window below it, which runs this action again. If the
    // refresh asked for here were carried out, each paint would bring on the next.
    options.onPaint = [&] {
        ++paints;
        DOMETHOD("WinTest", "Start", "Refresh"); // "Start" is repainted after the window
    };
    ASSERT_TRUE(DEFINEWINDOW("WinTest", Placement{0, 0, 200, 100}, options));
    DEFINEBUTTON("WinTest", "Start", Placement{10, 10, 75, 30}, {.caption = "Start"});
    showMainWindow();
    DOEVENTS();
    // The first DOEVENTS lets the paints caused by showing the window finish; after that, five
    // more rounds must add none.
    const int settled = paints;
    for (int round = 0; round < 5; ++round)
        DOEVENTS();
    EXPECT_EQ(paints, settled);
    // The same request made outside the action must still repaint, so a Refresh that did nothing
    // at all would fail the last check.
    DOMETHOD("WinTest", "Start", "Refresh"); // outside the paint action it works
    DOEVENTS();
    EXPECT_GT(paints, settled) << "the button's repaint repaints the window below it";
}

TEST_F(WindowsTest, HotKeyRunsFromAnyOfTheProgramsWindows) {
    defineMainWindow();
    int exits = 0;
    // The check inside the action runs while the key is being handled, when the raising window's
    // name is set.
    DEFINEHOTKEY("WinTest", AltModifier, letterKey('X'), [&] {
        ++exits;
        EXPECT_EQ(ACTIONWINDOWNAME(), "WinTest");
    });
    DEFINEHOTKEY("WinTest", AltModifier, Key::F4, [&] { ++exits; });
    DEFINELABEL("WinTest", "lbl", Placement{0, 0, 50, 20}, {});
    showMainWindow();
    EXPECT_TRUE(testing::pressHotKey("WinTest", AltModifier, letterKey('X')));
    EXPECT_TRUE(testing::pressHotKey("WinTest", AltModifier, Key::F4));
    // Only Alt with X is defined. The count of 2 below confirms that Control with X ran neither
    // action.
    EXPECT_FALSE(testing::pressHotKey("WinTest", ControlModifier, letterKey('X')));
    EXPECT_EQ(exits, 2);
}

TEST_F(WindowsTest, DragLabelMovesTheWindowWithTheMouse) {
    defineMainWindow();
    DEFINELABEL("WinTest", "LblWin", Placement{0, 1, 370, 25},
                {.onClick = [] { MOVEWINDOWBYMOUSE("WinTest"); }});
    showMainWindow();
    SETPROPERTY("WinTest", "", "Col", 100);
    SETPROPERTY("WinTest", "", "Row", 50);
    // The position is read back, and the expected one is built on it rather than on the 100 and 50
    // just set.
    const auto [left, top] = testing::windowPosition("WinTest");
    testing::pressMouse("WinTest", "LblWin", 10, 10);
    // The press is given relative to the label, the drag in screen coordinates. The label starts
    // at left 0, top 1, so its point (10, 10) is the window's (10, 11); moving the mouse 30 right
    // and 20 down from there must move the window by the same amounts.
    testing::dragMouseTo(left + 10 + 30, top + 11 + 20);
    testing::releaseMouse("WinTest", "LblWin", 40, 30);
    EXPECT_EQ(testing::windowPosition("WinTest"), std::make_pair(left + 30, top + 20));
}

TEST_F(WindowsTest, CentreMethodCentresOnTheScreen) {
    defineMainWindow();
    showMainWindow();
    DOMETHOD("WinTest", "", "Center");
    const auto [width, height] = SCREENSIZE();
    // 400 and 300 are the size given by defineMainWindow. On a screen of 1920 x 1080 the window
    // would stand at (760, 390).
    EXPECT_EQ(testing::windowPosition("WinTest"),
              std::make_pair((width - 400) / 2, (height - 300) / 2));
}

TEST_F(WindowsTest, NamedBitmapsExistAtTheirSizes) {
    for (const char* name : {"WC", "f1", "C0", "C1", "O0", "O1", "MAIN"})
        EXPECT_TRUE(ISBITMAPDEFINED(name)) << name;
    EXPECT_FALSE(ISBITMAPDEFINED("1OT_9"));
    // The scheme's number begins the bitmap names, as in "3OT_0" and "3OT_1". The checks below
    // find the first colour on the face of the former and the third on the face of the latter.
    DEFINESCHEMEBITMAPS(3, Colour{250, 245, 200}, Colour{245, 230, 160}, Colour{239, 150, 21});
    // (20, 15) lies inside the face, while (0, 0) further down is the corner, where the edge is
    // drawn.
    EXPECT_EQ(BITMAPPIXEL("3OT_0", 20, 15), (Colour{250, 245, 200})) << "light face";
    // The lower-case name must find the same bitmap, as names of windows and controls do.
    EXPECT_EQ(BITMAPPIXEL("3ot_1", 20, 15), (Colour{239, 150, 21})) << "dark face";
    EXPECT_EQ(BITMAPPIXEL("3OT_0", 0, 0), white) << "raised: light upper edge";
    EXPECT_EQ(BITMAPPIXEL("3OT_1", 0, 0), black) << "sunken: dark upper edge";
}

} // namespace
} // namespace zolvaro
