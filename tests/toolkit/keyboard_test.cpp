// The keyboard and assistive technology on real widgets: which keys reach a
// window's keys and which the focused control keeps, Tab and Space on
// clickable labels, the Click method, the rule that focus marks show only
// while the keyboard is in use, the names, roles and states a screen reader
// learns, and a window that takes no input and tells of key activity.
#include "markup/windows1251.h"
#include "toolkit/fixture.h"

#include <string>
#include <vector>

namespace zolvaro {
namespace {

using testing::SpecialKey;
using KeyboardTest = WindowTest;

TEST_F(KeyboardTest, WindowKeysActOnlyOnWhatTheFocusedControlLeavesAlone) {
    defineMainWindow();
    std::vector<std::string> ran;
    int buttonClicks = 0;
    defineTextBox("WinTest", "txtFio", Placement{0, 0, 200, 25}, {});
    defineButton("WinTest", "OtR", Placement{0, 40, 100, 22}, {.onClick = [&] { ++buttonClicks; }});
    defineGrid("WinTest", "Grid1", Placement{0, 80, 100, 100}, {});
    DOMETHOD("WinTest", "Grid1", "AddItem", std::vector<std::string>{"0", "1"});
    const auto note = [&ran](std::string what) { return [&ran, what] { ran.push_back(what); }; };
    defineWindowKey("WinTest", NoModifier, letterKey('1'), note("1"));
    defineWindowKey("WinTest", NoModifier, Key::Enter, note("enter"));
    defineWindowKey("WinTest", NoModifier, Key::Escape, note("escape"));
    defineWindowKey("WinTest", NoModifier, Key::Backspace, note("backspace"));
    defineWindowKey("WinTest", ControlModifier, Key::Plus, note("larger"));
    defineWindowKey("WinTest", ControlModifier, letterKey('0'), note("normal"));
    showMainWindow();

    struct Case {
        const char* focus;
        SpecialKey key;
        const char* expected; // the window key that ran, "" for none
    };
    const Case cases[] = {
        {"txtFio", SpecialKey::Enter, "enter"},      // a text box leaves Enter
        {"txtFio", SpecialKey::Escape, "escape"},    // and Esc
        {"txtFio", SpecialKey::Backspace, ""},       // but edits with Backspace
        {"OtR", SpecialKey::Enter, ""},              // a focused button takes Enter
        {"OtR", SpecialKey::Backspace, "backspace"}, // and leaves Backspace
        {"Grid1", SpecialKey::Escape, "escape"},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(std::string(one.focus) + " " + std::to_string(static_cast<int>(one.key)));
        ran.clear();
        ASSERT_TRUE(DOMETHOD("WinTest", one.focus, "SetFocus"));
        ASSERT_TRUE(testing::pressFocusedKey("WinTest", one.key));
        EXPECT_EQ(ran, one.expected[0] == '\0' ? std::vector<std::string>{}
                                               : std::vector<std::string>{one.expected});
    }
    EXPECT_EQ(buttonClicks, 1) << "Enter on the focused button clicked it";

    // A digit is typed into a text box, and reaches the window elsewhere.
    ran.clear();
    DOMETHOD("WinTest", "txtFio", "SetFocus");
    ASSERT_TRUE(testing::pressFocusedCharacter("WinTest", '1'));
    EXPECT_EQ(GETPROPERTY("WinTest", "txtFio", "Value").text(), "1");
    EXPECT_TRUE(ran.empty());
    DOMETHOD("WinTest", "OtR", "SetFocus");
    ASSERT_TRUE(testing::pressFocusedCharacter("WinTest", '1'));
    EXPECT_EQ(ran, std::vector<std::string>{"1"});

    // Ctrl with "+" (Shift on most layouts) or "=" is Plus; Ctrl+0 is not 0.
    ran.clear();
    ASSERT_TRUE(testing::pressFocusedCharacter("WinTest", '+', ControlModifier | ShiftModifier));
    ASSERT_TRUE(testing::pressFocusedCharacter("WinTest", '=', ControlModifier));
    ASSERT_TRUE(testing::pressFocusedCharacter("WinTest", '0', ControlModifier));
    ASSERT_TRUE(testing::pressFocusedCharacter("WinTest", '0', NoModifier));
    EXPECT_EQ(ran, (std::vector<std::string>{"larger", "larger", "normal"}));
}

TEST_F(KeyboardTest, AWindowKeyActsOnlyInItsOwnWindow) {
    defineMainWindow();
    int runs = 0;
    defineWindowKey("WinTest", NoModifier, Key::Escape, [&] { ++runs; });
    // A later definition of the same key replaces the earlier one.
    defineWindowKey("WinTest", NoModifier, Key::Escape, [&] { runs += 10; });
    showMainWindow();
    ASSERT_TRUE(DEFINEMODALWINDOW("WinMsg", Placement{0, 0, 100, 100}, {}));
    ENDWINDOW();
    testing::onWindowShown([](const std::string& window) {
        testing::pressFocusedKey(window, SpecialKey::Escape);
        DOMETHOD(window, "", "Release");
    });
    ACTIVATEWINDOW("WinMsg");
    EXPECT_EQ(runs, 0);
    ASSERT_TRUE(testing::pressFocusedKey("WinTest", SpecialKey::Escape));
    EXPECT_EQ(runs, 10);
    EXPECT_FALSE(defineWindowKey("NoSuchWindow", NoModifier, Key::Escape, [] {}));
}

// While a window takes no input, what is typed, pressed or clicked in it goes
// nowhere, but its hot keys act; every key event, dropped or not, is told.
TEST_F(KeyboardTest, AWindowTakingNoInputDropsKeysAndClicksButNotItsHotKeys) {
    int keyEvents = 0, clicks = 0, enters = 0, exits = 0;
    WindowOptions options;
    options.onKeyActivity = [&] { ++keyEvents; };
    ASSERT_TRUE(DEFINEWINDOW("WinTest", Placement{0, 0, 400, 300}, options));
    defineTextBox("WinTest", "txtFio", Placement{0, 0, 200, 25}, {});
    defineButton("WinTest", "Start", Placement{0, 40, 100, 22}, {.onClick = [&] { ++clicks; }});
    defineWindowKey("WinTest", NoModifier, Key::Enter, [&] { ++enters; });
    defineHotKey("WinTest", AltModifier, letterKey('X'), [&] { ++exits; });
    showMainWindow();
    EXPECT_TRUE(GETPROPERTY("WinTest", "", "TakesInput").flag());
    ASSERT_TRUE(SETPROPERTY("WinTest", "", "TakesInput", false));
    EXPECT_FALSE(GETPROPERTY("WinTest", "", "TakesInput").flag());
    testing::type("WinTest", "txtFio", "Pupkin");
    EXPECT_GE(keyEvents, 12) << "each press and each release";
    testing::pressFocusedKey("WinTest", SpecialKey::Enter);
    testing::click("WinTest", "Start");
    testing::pressFocusedCharacter("WinTest", 'x', AltModifier);
    EXPECT_EQ(testing::shownText("WinTest", "txtFio"), "");
    EXPECT_EQ(std::vector<int>({clicks, enters, exits}), std::vector<int>({0, 0, 1}));

    ASSERT_TRUE(SETPROPERTY("WinTest", "", "TakesInput", true));
    const int before = keyEvents;
    testing::type("WinTest", "txtFio", "Pupkin");
    EXPECT_GE(keyEvents - before, 12);
    testing::pressFocusedKey("WinTest", SpecialKey::Enter);
    testing::click("WinTest", "Start");
    EXPECT_EQ(testing::shownText("WinTest", "txtFio"), "Pupkin");
    EXPECT_EQ(std::vector<int>({clicks, enters, exits}), std::vector<int>({1, 1, 1}));
}

TEST_F(KeyboardTest, TabReachesClickableLabelsWhichSpaceAndClickPress) {
    defineMainWindow();
    int presses = 0;
    defineTextBox("WinTest", "txtFio", Placement{0, 0, 200, 25}, {});
    defineLabel("WinTest", "lblPlain", Placement{0, 30, 50, 20}, {.text = "plain"});
    defineLabel("WinTest", "LOt1", Placement{0, 60, 30, 25},
                {.text = "1", .onClick = [&] { ++presses; }});
    defineButton("WinTest", "OtR", Placement{0, 100, 100, 22}, {.caption = "Ok"});
    showMainWindow();
    DOMETHOD("WinTest", "txtFio", "SetFocus");
    ASSERT_TRUE(testing::pressFocusedKey("WinTest", SpecialKey::Tab));
    EXPECT_EQ(testing::focusedControl("WinTest"), "LOt1") << "a plain label takes no focus";
    ASSERT_TRUE(testing::pressFocusedKey("WinTest", SpecialKey::Space));
    EXPECT_EQ(presses, 1);
    ASSERT_TRUE(testing::pressFocusedKey("WinTest", SpecialKey::Tab));
    EXPECT_EQ(testing::focusedControl("WinTest"), "OtR");

    // A click on the label does not take the focus from where it is.
    ASSERT_TRUE(testing::click("WinTest", "LOt1"));
    EXPECT_EQ(presses, 2);
    EXPECT_EQ(testing::focusedControl("WinTest"), "OtR");

    // "Click" presses as the mouse would: not a disabled or hidden label.
    EXPECT_TRUE(DOMETHOD("WinTest", "LOt1", "Click"));
    SETPROPERTY("WinTest", "LOt1", "Enabled", false);
    EXPECT_FALSE(DOMETHOD("WinTest", "LOt1", "Click"));
    SETPROPERTY("WinTest", "LOt1", "Enabled", true);
    SETPROPERTY("WinTest", "LOt1", "Visible", false);
    EXPECT_FALSE(DOMETHOD("WinTest", "LOt1", "Click"));
    EXPECT_FALSE(DOMETHOD("WinTest", "lblPlain", "Click")) << "no click action";
    EXPECT_EQ(presses, 3);
}

TEST_F(KeyboardTest, AButtonsFocusIsMarkedOnlyWhileTheKeyboardIsInUse) {
    std::vector<unsigned> states;
    setOwnerDrawPainter([&states](const OwnerDrawRequest& request) {
        states.push_back(request.state);
        return 0;
    });
    defineMainWindow();
    defineTextBox("WinTest", "txtFio", Placement{0, 0, 200, 25}, {});
    defineButton("WinTest", "Start", Placement{0, 40, 100, 22}, {.caption = "Start"});
    showMainWindow();
    const auto stateNow = [&states] {
        states.clear();
        testing::windowPicture("WinTest");
        return states.empty() ? ~0u : states.back();
    };
    DOMETHOD("WinTest", "txtFio", "SetFocus");
    ASSERT_TRUE(testing::pressFocusedKey("WinTest", SpecialKey::Tab));
    EXPECT_EQ(stateNow() & (StateFocused | StateFocusMarkHidden), unsigned{StateFocused});
    // A mouse press hides the mark; the next key shows it again.
    ASSERT_TRUE(testing::click("WinTest", "Start"));
    EXPECT_EQ(stateNow() & (StateFocused | StateFocusMarkHidden),
              unsigned{StateFocused | StateFocusMarkHidden});
    ASSERT_TRUE(testing::pressFocusedKey("WinTest", SpecialKey::Backspace));
    EXPECT_EQ(stateNow() & (StateFocused | StateFocusMarkHidden), unsigned{StateFocused});
    setOwnerDrawPainter({});
}

// A clickable label and the grid mark the keyboard's focus with a dotted
// ring (the label in its text colour and background, the grid in its current
// row's colours) and show nothing of a focus the keyboard did not move.
TEST_F(KeyboardTest, LabelsAndTheGridMarkOnlyTheKeyboardsFocus) {
    const Colour panel{54, 102, 187};
    defineMainWindow(Colour{170, 196, 240});
    defineLabel("WinTest", "lblAn1", Placement{10, 10, 30, 25},
                {.text = "1", .fontColour = white, .background = panel, .onClick = [] {}});
    defineGrid("WinTest", "Grid1", Placement{100, 10, 80, 100},
               {.columnWidths = {0, 55}, .currentBackground = panel});
    DOMETHOD("WinTest", "Grid1", "AddItem", std::vector<std::string>{"0", "1"});
    showMainWindow();
    const testing::Picture nothing = testing::windowPicture("WinTest");
    DOMETHOD("WinTest", "lblAn1", "SetFocus");
    EXPECT_EQ(testing::windowPicture("WinTest").pixels, nothing.pixels)
        << "no key pressed yet: no mark";

    ASSERT_TRUE(testing::pressFocusedKey("WinTest", SpecialKey::Backspace));
    const testing::Picture label = testing::windowPicture("WinTest");
    EXPECT_EQ(label.at(11, 11), white) << "the ring's first dot in the text colour";
    EXPECT_EQ(label.at(12, 11), panel) << "the next in the background";
    EXPECT_EQ(label.at(10, 10), nothing.at(10, 10)) << "the edge itself stays";

    ASSERT_TRUE(testing::pressFocusedKey("WinTest", SpecialKey::Tab));
    ASSERT_EQ(testing::focusedControl("WinTest"), "Grid1");
    const testing::Picture grid = testing::windowPicture("WinTest");
    EXPECT_EQ(grid.at(11, 11), nothing.at(11, 11)) << "the label's mark went with the focus";
    int marked = 0;
    for (int row = 10; row < 110; ++row)
        for (int column = 100; column < 180; ++column)
            marked += grid.at(column, row) != nothing.at(column, row) ? 1 : 0;
    EXPECT_GT(marked, 100) << "a ring round the grid";
    ASSERT_TRUE(testing::click("WinTest", "lblAn1"));
    EXPECT_EQ(testing::windowPicture("WinTest").pixels, nothing.pixels)
        << "a mouse press hides the grid's mark";
}

TEST_F(KeyboardTest, AssistiveTechnologyLearnsNamesRolesStatesAndAnnouncements) {
    defineMainWindow();
    defineButton("WinTest", "Start", Placement{0, 0, 100, 22}, {.caption = "Start"});
    defineLabel("WinTest", "lblTT", Placement{0, 30, 50, 20}, {.text = "030"});
    defineLabel("WinTest", "LOt3", Placement{0, 60, 30, 25}, {.text = "3", .onClick = [] {}});
    defineTextBox("WinTest", "txtFio", Placement{0, 90, 200, 25}, {});
    defineGrid("WinTest", "Grid1", Placement{0, 120, 100, 100},
               {.rowAccessibleText = [](const std::vector<std::string>& row) {
                   return "Вопрос "_cp1251 + row[1] + (row[0] == "2" ? ", верно"_cp1251 : "");
               }});
    DOMETHOD("WinTest", "Grid1", "AddItem", std::vector<std::string>{"0", "1"});
    DOMETHOD("WinTest", "Grid1", "AddItem", std::vector<std::string>{"2", "2"});
    showMainWindow();

    const auto facts = [](const char* control) {
        return testing::accessibleFacts("WinTest", control);
    };
    EXPECT_EQ(facts("Start").name, "Start");
    EXPECT_EQ(facts("Start").role, "button");
    SETPROPERTY("WinTest", "Start", "Caption", "Stop");
    EXPECT_EQ(facts("Start").name, "Stop") << "the name follows the caption";
    EXPECT_EQ(facts("lblTT").name, "030");
    EXPECT_EQ(facts("lblTT").role, "label");
    EXPECT_EQ(facts("LOt3").role, "button") << "a label with a click action";
    EXPECT_EQ(facts("txtFio").role, "text");
    EXPECT_EQ(facts("Grid1").role, "table");
    EXPECT_EQ(facts("Grid1").rows,
              (std::vector<std::string>{"Вопрос 1 | Вопрос 1"_cp1251,
                                        "Вопрос 2, верно | Вопрос 2, верно"_cp1251}));

    // A pressed state makes the label a toggle; the name can say it too.
    SETPROPERTY("WinTest", "LOt3", "AccessibleName", "Вариант 3, нажат"_cp1251);
    SETPROPERTY("WinTest", "LOt3", "Pressed", true);
    EXPECT_EQ(facts("LOt3").name, "Вариант 3, нажат"_cp1251);
    EXPECT_EQ(facts("LOt3").role, "check box");
    EXPECT_TRUE(facts("LOt3").pressed);
    SETPROPERTY("WinTest", "LOt3", "Pressed", false);
    EXPECT_FALSE(facts("LOt3").pressed);
    SETPROPERTY("WinTest", "Start", "Enabled", false);
    EXPECT_TRUE(facts("Start").disabled);

    // An announcement changes no pixel of the window.
    const testing::Picture before = testing::windowPicture("WinTest");
    EXPECT_EQ(testing::lastAnnouncement("WinTest"), "");
    EXPECT_TRUE(announce("WinTest", "Верно"_cp1251));
    EXPECT_EQ(testing::lastAnnouncement("WinTest"), "Верно"_cp1251);
    EXPECT_EQ(testing::windowPicture("WinTest").pixels, before.pixels);
    EXPECT_FALSE(announce("NoSuchWindow", "x"));
}

} // namespace
} // namespace zolvaro
