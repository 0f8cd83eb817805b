// The message dialog: its geometry, its results, its controls, a second
// request while it is open, and a question guarded by a quiet period.
#include "markup/windows1251.h"
#include "shell/message_dialog.h"
#include "shell_fixture.h"

#include <QTimer>
#include <functional>
#include <string>
#include <vector>

namespace zolvaro {
namespace {

// Tests the message dialog, from the pure calculation of its size to the answers MSG2 returns.
// MSG2 does not return until its dialog has closed, so the tests install an onWindowShown hook
// beforehand and do their pressing, reading and closing inside it. What the hook sees is kept in
// local variables and checked after MSG2 returns. A hook that might leave the dialog open releases
// it itself, because the test could not go on otherwise.
TEST(MessageDialogGeometry, FollowsTheLongestLineAndTheLineCount) {
    struct Case {
        std::string text;
        int buttons;
        MessageDialogGeometry expected;
    };
    const std::string line34(34, 'x'), line33(33, 'x');
    // The width is 9 per character of the longest line, and 320 when that is below 300: 33
    // characters give 297, so 320. The height is 90 plus 20 per counted line, with the buttons 40
    // above the bottom. One button is centred, (306 - 120) / 2 = 93; two span 250, so (320 - 250)
    // / 2 = 35 and 35 + 130 = 165. Lengths count single-byte characters: the 21 of the Russian
    // question give 189, where its UTF-8 bytes would pass 300.
    const std::vector<Case> cases = {
        {"Нет ответа"_cp1251, 1, {1, 320, 110, 70, 100, 0}},
        {line34, 1, {1, 306, 110, 70, 93, 0}}, // 9 x 34 = 306: widths from 300 occur
        {line33, 1, {1, 320, 110, 70, 100, 0}},
        {"", 1, {0, 320, 90, 50, 100, 0}},
        {"one\r\n\r\ntwo", 1, {2, 320, 130, 90, 100, 0}}, // the blank line does not count
        {"Вы закончили работу ?"_cp1251, 2, {1, 320, 110, 70, 35, 165}},
        {line34 + "\r\nshort", 2, {2, 306, 130, 90, 28, 158}},
    };
    for (const Case& test : cases) {
        const MessageDialogGeometry geometry = messageDialogGeometry(test.text, test.buttons);
        EXPECT_EQ(geometry.lines, test.expected.lines) << test.text;
        EXPECT_EQ(geometry.width, test.expected.width) << test.text;
        EXPECT_EQ(geometry.height, test.expected.height) << test.text;
        EXPECT_EQ(geometry.buttonRow, test.expected.buttonRow) << test.text;
        EXPECT_EQ(geometry.firstButtonColumn, test.expected.firstButtonColumn) << test.text;
        // The second column has no meaning with one button; the 0 in those rows is a filler and is
        // not compared.
        if (test.buttons == 2) {
            EXPECT_EQ(geometry.secondButtonColumn, test.expected.secondButtonColumn) << test.text;
        }
    }
}

using MessageDialogTest = ShellTest;

// Shows MSG2 and presses the named button as soon as the dialog is shown.
int answer(const std::vector<std::string>& captions, const std::string& button) {
    // The hook must be in place before MSG2 is called, since MSG2 blocks until the click has
    // closed the dialog. It holds its own copy of the button's name and ignores other windows.
    testing::onWindowShown([button](const std::string& window) {
        if (window == messageDialogName)
            testing::click(messageDialogName, button);
    });
    return MSG2("Zolvaro-QX", "Вы закончили работу ?"_cp1251, captions);
}

TEST_F(MessageDialogTest, ResultIsOneOnlyForTheFirstOfTwoButtons) {
    const std::vector<std::string> yesNo = {"Да"_cp1251, "Нет"_cp1251};
    EXPECT_EQ(answer(yesNo, messageFirstButton), 1);
    EXPECT_EQ(answer(yesNo, messageSecondButton), 2);
    // With no captions given the dialog has a single button, and pressing it counts as 2, the same
    // result as a refusal.
    EXPECT_EQ(answer({}, messageFirstButton), 2);
    EXPECT_FALSE(ISWINDOWDEFINED(messageDialogName));
    // Closed without any button (the window released from elsewhere).
    testing::onWindowShown([](const std::string&) { DOMETHOD(messageDialogName, "", "Release"); });
    EXPECT_EQ(MSG2("Zolvaro-QX", "x", yesNo), 2);
}

// By keys: Enter is the first button, Esc the second or the only one, Tab
// and Enter the focused one; the message is announced as the dialog opens.
TEST_F(MessageDialogTest, EnterIsTheFirstButtonAndEscTheSecondOrTheOnlyOne) {
    using testing::SpecialKey;
    const std::vector<std::string> yesNo = {"Да"_cp1251, "Нет"_cp1251};
    struct Case {
        std::vector<std::string> captions;
        std::vector<SpecialKey> keys;
        int expected;
    };
    // Two Tabs are needed to bring the focus to the second button. Enter then follows the focus
    // and gives 2, where Enter alone gives 1.
    const std::vector<Case> cases = {
        {yesNo, {SpecialKey::Enter}, 1},
        {yesNo, {SpecialKey::Escape}, 2},
        {yesNo, {SpecialKey::Tab, SpecialKey::Tab, SpecialKey::Enter}, 2}, // "Нет" focused
        {{}, {SpecialKey::Enter}, 2},
        {{}, {SpecialKey::Escape}, 2},
    };
    for (const Case& one : cases) {
        // The number identifies the case in a failure message: three keys and two captions show as
        // 32.
        SCOPED_TRACE(one.keys.size() * 10 + one.captions.size());
        std::string announced;
        // Starts as true because the hook sets it; should the hook not run, the empty announcement
        // fails the case instead.
        bool closed = true;
        testing::onWindowShown([&](const std::string& window) {
            if (window != messageDialogName)
                return;
            // Read before the keys are pressed, since they close the dialog and its announcement
            // could not be asked for afterwards.
            announced = testing::lastAnnouncement(messageDialogName);
            for (const SpecialKey key : one.keys)
                testing::pressFocusedKey(messageDialogName, key);
            closed = !ISWINDOWDEFINED(messageDialogName);
            // Keys that fail to close the dialog would leave MSG2 waiting; the release lets the
            // case end and report the failure.
            if (!closed)
                DOMETHOD(messageDialogName, "", "Release");
        });
        EXPECT_EQ(MSG2("Zolvaro-QX", "Вы закончили работу ?"_cp1251, one.captions), one.expected);
        EXPECT_TRUE(closed) << "the keys closed the dialog";
        EXPECT_EQ(announced, "Вы закончили работу ?"_cp1251);
    }
}

// Keys and clicks as a guarded question appears answer nothing, and a key
// never ends its quiet period; once the period has passed, its buttons and
// keys answer as an unguarded question's do, whatever keys come first.
TEST_F(MessageDialogTest, AGuardedQuestionTakesNoAnswerUntilItsQuietPeriodHasPassed) {
    using testing::SpecialKey;
    const std::vector<std::string> yesNo = {"Да"_cp1251, "Нет"_cp1251};
    struct Case {
        const char* name;
        std::function<void()> answer;
        int expected;
    };
    // Each action is performed twice, first during the quiet period, where it must do nothing, and
    // again after it, where it must give the listed result.
    const std::vector<Case> cases = {
        {"Enter", [] { testing::pressFocusedKey(messageDialogName, SpecialKey::Enter); }, 1},
        {"Esc", [] { testing::pressFocusedKey(messageDialogName, SpecialKey::Escape); }, 2},
        {messageFirstButton, [] { testing::click(messageDialogName, messageFirstButton); }, 1},
        {messageSecondButton, [] { testing::click(messageDialogName, messageSecondButton); }, 2},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(one.name);
        bool answeredEarly = false, buttonsWaited = false, periodWaited = false;
        testing::onWindowShown([&](const std::string& window) {
            if (window != messageDialogName)
                return;
            // Read before the first attempt, so it shows the buttons as they are when the question
            // appears.
            buttonsWaited = !GETPROPERTY(messageDialogName, messageFirstButton, "Enabled").flag() &&
                            !GETPROPERTY(messageDialogName, messageSecondButton, "Enabled").flag();
            one.answer();
            // A plain character is tried as well as the answer, to show that typing on neither
            // closes the dialog nor stops the timer.
            testing::pressFocusedCharacter(messageDialogName, 'a');
            answeredEarly = !ISWINDOWDEFINED(messageDialogName);
            if (answeredEarly)
                return;
            periodWaited = testing::isTimerRunning(messageDialogName, messageQuietTimer);
            // The timer is fired by hand, so the test does not wait for real time to pass.
            ASSERT_TRUE(testing::fireTimer(messageDialogName, messageQuietTimer));
            // Typing after the period must not start another one, or the answer on the next line
            // would be ignored.
            testing::pressFocusedCharacter(messageDialogName, 'a'); // no new period
            one.answer();
            if (ISWINDOWDEFINED(messageDialogName))
                DOMETHOD(messageDialogName, "", "Release");
        });
        const int result =
            MSG2("Zolvaro-QX", "Продолжить?"_cp1251, yesNo, AnswerGuard::QuietPeriod);
        EXPECT_FALSE(answeredEarly);
        EXPECT_TRUE(buttonsWaited) << "the buttons look disabled during the quiet period";
        EXPECT_TRUE(periodWaited) << "a key keeps the quiet period running";
        EXPECT_EQ(result, one.expected);
    }
    // Unguarded, the dialog has no quiet period at all.
    bool timer = true;
    testing::onWindowShown([&](const std::string&) {
        // The timer is looked up as a control of the dialog, so false means it was not created,
        // not merely that it is stopped. The variable starts as true so that a hook that did not
        // run is noticed.
        timer = ISCONTROLDEFINED(messageDialogName, messageQuietTimer);
        testing::pressFocusedKey(messageDialogName, SpecialKey::Enter);
    });
    EXPECT_EQ(MSG2("Zolvaro-QX", "x", yesNo), 1);
    EXPECT_FALSE(timer);
}

TEST_F(MessageDialogTest, DialogHoldsItsControlsAtTheirPlaces) {
    // The dialog's controls are gone once MSG2 returns, so their values are copied here while it
    // is open and compared afterwards.
    struct Seen {
        std::string caption1, caption2, message;
        int width = 0, height = 0, button1Column = 0, button2Column = 0, buttonRow = 0;
        int messageRow = 0, messageHeight = 0, rightStripColumn = 0, rightStripHeight = 0;
        Colour background{}, topStrip{}, bottomStrip{};
        std::pair<int, int> position;
    } seen;
    testing::onWindowShown([&](const std::string&) {
        seen.caption1 = GETPROPERTY(messageDialogName, messageFirstButton, "Caption").text();
        seen.caption2 = GETPROPERTY(messageDialogName, messageSecondButton, "Caption").text();
        seen.message = GETPROPERTY(messageDialogName, messageText, "Value").text();
        // An empty control name addresses the window itself. The height has to be read before the
        // bottom strip, whose row is computed from it.
        seen.width = GETPROPERTY(messageDialogName, "", "Width").integer();
        seen.height = GETPROPERTY(messageDialogName, "", "Height").integer();
        seen.button1Column = GETPROPERTY(messageDialogName, messageFirstButton, "Col").integer();
        seen.button2Column = GETPROPERTY(messageDialogName, messageSecondButton, "Col").integer();
        seen.buttonRow = GETPROPERTY(messageDialogName, messageSecondButton, "Row").integer();
        seen.messageRow = GETPROPERTY(messageDialogName, messageText, "Row").integer();
        seen.messageHeight = GETPROPERTY(messageDialogName, messageText, "Height").integer();
        seen.rightStripColumn = GETPROPERTY(messageDialogName, "lblW4", "Col").integer();
        seen.rightStripHeight = GETPROPERTY(messageDialogName, "lblW4", "Height").integer();
        seen.background = GETPROPERTY(messageDialogName, "", "BackColor").colour();
        seen.topStrip = testing::windowPixel(messageDialogName, 100, 0);
        seen.bottomStrip = testing::windowPixel(messageDialogName, 100, seen.height - 1);
        seen.position = testing::windowPosition(messageDialogName);
        // Closes the dialog without a button; MSG2 would not return otherwise.
        DOMETHOD(messageDialogName, "", "Release");
    });
    MSG2("Zolvaro-QX", "first line\r\nsecond line", {"Да"_cp1251, "Нет"_cp1251});
    EXPECT_EQ(seen.caption1, "Да"_cp1251);
    EXPECT_EQ(seen.caption2, "Нет"_cp1251);
    EXPECT_EQ(seen.message, "first line\r\nsecond line");
    EXPECT_EQ(seen.width, 320);
    EXPECT_EQ(seen.height, 130);
    EXPECT_EQ(seen.button1Column, 35);
    EXPECT_EQ(seen.button2Column, 165);
    EXPECT_EQ(seen.buttonRow, 90);
    EXPECT_EQ(seen.messageRow, 40);
    // Two lines of 20 each; starting at row 40, the message ends at 80, ten above the buttons.
    EXPECT_EQ(seen.messageHeight, 40);
    // The strip is the last column, 320 - 1, and runs the full height of 130.
    EXPECT_EQ(seen.rightStripColumn, 319);
    EXPECT_EQ(seen.rightStripHeight, 130);
    EXPECT_EQ(seen.background, colourSchemeNumbered(1).colour2);
    EXPECT_EQ(seen.topStrip, white);
    EXPECT_EQ(seen.bottomStrip, (Colour{128, 128, 128}));
    const auto [screenWidth, screenHeight] = SCREENSIZE();
    EXPECT_EQ(seen.position, std::make_pair((screenWidth - 320) / 2, (screenHeight - 130) / 2));
}

TEST_F(MessageDialogTest, SecondRequestIsShownAfterTheFirstClosesAndAnsweredThen) {
    // A main window whose timer asks for a message while one is open, as the
    // time limit running out during a confirmation does.
    ASSERT_TRUE(DEFINEWINDOW("WinTest", Placement{0, 0, 400, 300}, {}));
    std::vector<std::string> events;
    int timeUpResult = 0;
    // The interval is a minute so that the timer does not run out by itself during the test; the
    // hook fires it at the chosen moment.
    DEFINETIMER("WinTest", "TmrTst", 60000, [&] {
        // Disabled first, because MSG2 below keeps the program running and the timer could
        // otherwise ask again while this request waits.
        SETPROPERTY("WinTest", "TmrTst", "Enabled", false);
        events.push_back("time up asked");
        timeUpResult = MSG2("Zolvaro-QX", "Время вышло !"_cp1251);
        events.push_back("time up answered");
    });
    ASSERT_TRUE(testing::showWindow("WinTest"));
    int shownCount = 0;
    // Installed after the main window is shown, so the dialogs are the windows it reports.
    testing::onWindowShown([&](const std::string& window) {
        ASSERT_EQ(window, messageDialogName);
        const std::string text = GETPROPERTY(messageDialogName, messageText, "Value").text();
        events.push_back("shown " + text);
        if (++shownCount == 1) {
            // The user presses "Да" while the second request waits for it.
            QTimer::singleShot(0, [] { testing::click(messageDialogName, messageFirstButton); });
            testing::fireTimer("WinTest", "TmrTst");
            events.push_back("timer action returned");
        } else {
            // Nothing waits behind the second dialog, so it can be pressed directly.
            testing::click(messageDialogName, messageFirstButton); // "Ok" of the second
        }
    });
    const int confirmResult =
        MSG2("Zolvaro-QX", "Вы закончили работу ?"_cp1251, {"Да"_cp1251, "Нет"_cp1251});
    events.push_back("confirm answered");
    // The first request keeps its own answer, 1, although the second was answered with 2 before
    // this call returned.
    EXPECT_EQ(confirmResult, 1);
    EXPECT_EQ(timeUpResult, 2);
    // The first dialog closes before the second is shown, yet its call returns last: the timer's
    // action runs inside the first dialog's hook, and that has to finish before the outer MSG2
    // can.
    const std::vector<std::string> expected = {"shown " + "Вы закончили работу ?"_cp1251,
                                               "time up asked",
                                               "shown " + "Время вышло !"_cp1251,
                                               "time up answered",
                                               "timer action returned",
                                               "confirm answered"};
    EXPECT_EQ(events, expected);
}

} // namespace
} // namespace zolvaro
