// The runner window for pupils who do not use the mouse or the screen as
// others do: what a screen reader learns of every control and is told after
// an answer, the page text at 100 % and 200 % with every control in its
// place, and that a mouse user sees no trace of any of it.
#include "runner/assistive_texts.h"
#include "runner/runner_controls.h"
#include "runner/runner_texts.h"
#include "runner_fixture.h"
#include "shell/message_dialog.h"
#include "support/screen_reader_check.h"

#include <algorithm>

namespace zolvaro {
namespace {

using testing::SpecialKey;

class RunnerAccess : public RunnerTest {
protected:
    void TearDown() override {
        pageTextPercent() = normalPageTextPercent;
        RunnerTest::TearDown();
    }

    static testing::AccessibleFacts facts(const std::string& control) {
        return testing::accessibleFacts(runnerWindowName, control);
    }
    static void press(SpecialKey key, unsigned modifiers = NoModifier) {
        ASSERT_TRUE(testing::pressFocusedKey(runnerWindowName, key, modifiers));
    }
    static void pressCharacter(char character, unsigned modifiers = NoModifier) {
        ASSERT_TRUE(testing::pressFocusedCharacter(runnerWindowName, character, modifiers));
    }
};

// Settings with the verdict shown in the grid, two attempts, the grid free.
SettingsFields indicatingSession() {
    SettingsFields settings;
    settings.Next = 2;
    settings.Rep = 2;
    settings.Ind = 3;
    settings.Auto = 2;
    return settings;
}

TEST_F(RunnerAccess, EveryControlHasANameAndRoleAndTheChoicesTheirState) {
    ASSERT_TRUE(openRunner(indicatingSession()));
    struct Expected {
        std::string control;
        std::string name;
        const char* role;
    };
    const Expected before[] = {
        {nameCaption, "Фамилия И О"_cp1251, "label"},
        {nameBox, "", "text"},
        {startButton, "Начать работу"_cp1251, "button"},
        {questionGrid, "", "table"},
        {litHintButton, "Подсказка к вопросу"_cp1251, "button"},
        {testClockCaption, "Тест"_cp1251, "label"},
        {testClock, "0 минут"_cp1251, "label"},
        {rightAnswersBar, "Верно"_cp1251, "progress bar"},
        {choiceLabel(3), "Вариант 3"_cp1251, "check box"},
        {confirmButton, "Ответить"_cp1251, "button"},
        {"", "Тест: Физика"_cp1251, "window"},
    };
    for (const Expected& one : before) {
        SCOPED_TRACE(one.control);
        const testing::AccessibleFacts found = facts(one.control);
        EXPECT_EQ(found.role, one.role);
        if (!one.name.empty()) {
            EXPECT_EQ(found.name, one.name);
        }
    }
    EXPECT_TRUE(facts(confirmButton).disabled);

    // The shadow of the hint label and the captions a bar or a clock says
    // already are not read twice.
    for (const char* repeated : {hintButton, rightAnswersLabel, testClockUnit, questionClockUnit})
        EXPECT_TRUE(facts(repeated).hidden) << repeated;

    startSession();
    EXPECT_EQ(facts(startButton).name, "Закончить работу"_cp1251);
    EXPECT_EQ(caption(testClock), "030");
    EXPECT_EQ(facts(testClock).name, "30 минут"_cp1251) << "a clock says what it shows";
    EXPECT_EQ(facts(remainingQuestionsBar).value, "6") << "all six questions remain";
    ASSERT_TRUE(openRow(1));
    click(choiceLabel(3));
    EXPECT_EQ(facts(choiceLabel(3)).name, "Вариант 3, нажат"_cp1251);
    EXPECT_TRUE(facts(choiceLabel(3)).pressed);
    click(choiceLabel(3));
    EXPECT_EQ(facts(choiceLabel(3)).name, "Вариант 3"_cp1251);
    EXPECT_FALSE(facts(choiceLabel(3)).pressed);

    // Tab reads on from the grid to the answer and then to "OtR".
    ASSERT_TRUE(openRow(2));
    DOMETHOD(runnerWindowName, questionGrid, "SetFocus");
    ASSERT_TRUE(testing::pressFocusedKey(runnerWindowName, SpecialKey::Tab));
    EXPECT_EQ(testing::focusedControl(runnerWindowName), answerBox);
    ASSERT_TRUE(testing::pressFocusedKey(runnerWindowName, SpecialKey::Tab));
    EXPECT_EQ(testing::focusedControl(runnerWindowName), confirmButton);

    // The order labels say their place and number, also after a step back;
    // Tab goes through them before "OtR".
    ASSERT_TRUE(openRow(5));
    DOMETHOD(runnerWindowName, questionGrid, "SetFocus");
    for (const std::string& next : std::vector<std::string>{
             orderLabel(1), orderLabel(2), orderLabel(3), orderLabel(4), confirmButton}) {
        ASSERT_TRUE(testing::pressFocusedKey(runnerWindowName, SpecialKey::Tab));
        EXPECT_EQ(testing::focusedControl(runnerWindowName), next);
    }
    click(orderLabel(2));
    EXPECT_EQ(facts(orderLabel(2)).name, "Пункт 2, место 3"_cp1251);
    ASSERT_TRUE(testing::pressFocusedKey(runnerWindowName, SpecialKey::Backspace));
    EXPECT_EQ(facts(orderLabel(2)).name, "Пункт 2, место 2"_cp1251);
    EXPECT_EQ(facts(orderLabel(1)).role, "button");
}

TEST_F(RunnerAccess, AReaderFindsEveryObjectOfEveryWindowNamedInRussian) {
    ASSERT_TRUE(openRunner(indicatingSession()));
    const auto stumbles = [](const std::string& window) {
        return ::testing::PrintToString(testing::screenReaderStumbles(window));
    };
    EXPECT_EQ(stumbles(runnerWindowName), "{}") << "between sessions";
    std::string message;
    testing::onWindowShown([&](const std::string& window) {
        message = stumbles(window);
        testing::click(window, messageFirstButton);
    });
    click(startButton); // no name: a message
    EXPECT_EQ(message, "{}") << "the message";
    startSession();
    ASSERT_TRUE(openRow(5)); // an ordering
    EXPECT_EQ(stumbles(runnerWindowName), "{}") << "an ordering open";
    ASSERT_TRUE(openRow(6)); // choices, with a hint
    EXPECT_EQ(stumbles(runnerWindowName), "{}") << "a choice open";
    std::string hint, hintFocus = "none";
    testing::onWindowShown([&](const std::string& window) {
        hint = stumbles(window);
        hintFocus = testing::focusedControl(window);
        testing::pressFocusedKey(window, SpecialKey::Escape);
    });
    press(SpecialKey::F1);
    EXPECT_EQ(hint, "{}") << "the hint";
    EXPECT_EQ(hintFocus, "") << "the reader begins with the hint's page, no control of the window";
}

TEST_F(RunnerAccess, AnOpenedQuestionAndAVerdictAreAnnouncedAndTheGridSaysTheRowsState) {
    struct Case {
        int indication;
        std::string afterRight; // the announcement after a right answer
        std::string rowOne;     // what row 1 says then
    };
    const Case cases[] = {
        {3, "Верно. Вопрос 2"_cp1251, "Вопрос 1, верно"_cp1251},
        {2, "Ответ принят. Вопрос 2"_cp1251, "Вопрос 1, отвечен"_cp1251},
        {1, "Ответ принят. Вопрос 2"_cp1251, "Вопрос 1"_cp1251},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(one.indication);
        SettingsFields settings = indicatingSession();
        settings.Ind = one.indication;
        settings.Auto = 1; // the next question opens after an answer
        ASSERT_TRUE(openRunner(settings));
        startSession();
        press(SpecialKey::Down);
        press(SpecialKey::Enter);
        EXPECT_EQ(testing::lastAnnouncement(runnerWindowName), "Вопрос 1"_cp1251);
        pressCharacter('2');
        pressCharacter('4');
        press(SpecialKey::Enter);
        EXPECT_EQ(testing::lastAnnouncement(runnerWindowName), one.afterRight);
        EXPECT_EQ(testing::focusedControl(runnerWindowName), answerBox) << "the next question";
        ASSERT_GE(facts(questionGrid).rows.size(), 2u);
        const std::string rowOne = facts(questionGrid).rows[0];
        EXPECT_EQ(rowOne.substr(0, rowOne.find(" | ")), one.rowOne);
        testing::releaseAllWindows();
    }
    // A wrong answer is told as such where the grid shows it.
    ASSERT_TRUE(openRunner(indicatingSession()));
    startSession();
    ASSERT_TRUE(openRow(2));
    typeInto(answerBox, "Berlin");
    press(SpecialKey::Enter);
    EXPECT_EQ(testing::lastAnnouncement(runnerWindowName), "Неверно"_cp1251);
    EXPECT_EQ(testing::focusedControl(runnerWindowName), questionGrid);
    // An empty answer is refused with a message (which its own window
    // announces): no verdict is told.
    ASSERT_TRUE(openRow(2));
    press(SpecialKey::Enter);
    EXPECT_EQ(messages.back(), ALANGMSG(6));
    EXPECT_EQ(testing::lastAnnouncement(runnerWindowName), "Вопрос 2"_cp1251) << "no verdict";
    EXPECT_EQ(testing::focusedControl(runnerWindowName), answerBox);
}

TEST_F(RunnerAccess, EnterWithNoCurrentRowOpensTheFirstUnansweredQuestion) {
    ASSERT_TRUE(openRunner(indicatingSession()));
    startSession();
    ASSERT_EQ(testing::focusedControl(runnerWindowName), questionGrid);
    EXPECT_EQ(get(questionGrid, "Value").integer(), 0) << "no row is marked for the mouse user";
    press(SpecialKey::Enter);
    EXPECT_EQ(get(questionGrid, "Value").integer(), 1);
    EXPECT_EQ(testing::lastAnnouncement(runnerWindowName), "Вопрос 1"_cp1251);
    EXPECT_EQ(testing::focusedControl(runnerWindowName), confirmButton);
    pressCharacter('2');
    pressCharacter('4');
    press(SpecialKey::Enter);
    EXPECT_EQ(testing::lastAnnouncement(runnerWindowName), "Верно"_cp1251);

    // The grid left without a current row again (as a session taken up
    // leaves it): Enter passes the answered question by.
    SETPROPERTY(runnerWindowName, questionGrid, "Value", 0);
    DOMETHOD(runnerWindowName, questionGrid, "SetFocus");
    press(SpecialKey::Enter);
    EXPECT_EQ(get(questionGrid, "Value").integer(), 2);
    EXPECT_EQ(testing::lastAnnouncement(runnerWindowName), "Вопрос 2"_cp1251);
}

// The view's rows that hold page text: rows with a pixel darker than the
// page's white background, within the view's rectangle.
std::pair<int, int> textRows(const testing::Picture& picture) {
    int first = -1, last = -1;
    for (int row = 100; row < 470; ++row) {
        for (int column = 5; column < 705; ++column) {
            const Colour pixel = picture.at(column, row);
            if (pixel.red < 128 && pixel.green < 128 && pixel.blue < 128) {
                if (first < 0)
                    first = row;
                last = row;
                break;
            }
        }
    }
    return {first, last};
}

// Everything but the view.
bool sameOutsideTheView(const testing::Picture& one, const testing::Picture& other) {
    for (int row = 0; row < one.height; ++row) {
        for (int column = 0; column < one.width; ++column) {
            const bool inView = row >= 100 && row < 470 && column >= 5 && column < 705;
            if (!inView && one.at(column, row) != other.at(column, row))
                return false;
        }
    }
    return true;
}

TEST_F(RunnerAccess, CtrlPlusEnlargesThePageTextUpTo300PercentAndNoControlMoves) {
    const std::string tagged = "HEADER Size:1:0:1 HEADER DESCR <p>d</p> DESCR\r\n"
                               "QUN1 TEXT <p>Bill</p> TEXT ANSW 01 ANSW QUN1\r\n";
    ASSERT_TRUE(openRunner(indicatingSession(), tagged));
    startSession();
    ASSERT_TRUE(openRow(1));
    press(SpecialKey::Backspace); // the keyboard in use: "OtR" shows its focus mark throughout
    const testing::Picture normal = testing::windowPicture(runnerWindowName);
    const auto [normalTop, normalBottom] = textRows(normal);
    ASSERT_GT(normalBottom, normalTop);

    for (int step = 0; step < 4; ++step)
        pressCharacter('+', ControlModifier | ShiftModifier);
    EXPECT_EQ(pageTextPercent(), 200);
    const testing::Picture doubled = testing::windowPicture(runnerWindowName);
    const auto [doubledTop, doubledBottom] = textRows(doubled);
    const int normalHeight = normalBottom - normalTop + 1;
    const int doubledHeight = doubledBottom - doubledTop + 1;
    EXPECT_GE(doubledHeight, 2 * normalHeight - 2) << normalHeight << " " << doubledHeight;
    EXPECT_LE(doubledHeight, 2 * normalHeight + 2) << normalHeight << " " << doubledHeight;
    EXPECT_TRUE(sameOutsideTheView(normal, doubled)) << "every control stays as it was";

    // Up to 300 % and no further; the size stays for the next question.
    for (int step = 0; step < 6; ++step)
        pressCharacter('=', ControlModifier);
    EXPECT_EQ(pageTextPercent(), largestPageTextPercent);
    ASSERT_TRUE(openRow(1));
    const auto [largestTop, largestBottom] = textRows(testing::windowPicture(runnerWindowName));
    EXPECT_GT(largestBottom - largestTop + 1, doubledHeight) << largestTop << " " << largestBottom;
    pressCharacter('-', ControlModifier);
    EXPECT_EQ(pageTextPercent(), 275);
    // Ctrl+0 gives back the very picture of 100 %.
    pressCharacter('0', ControlModifier);
    EXPECT_EQ(pageTextPercent(), normalPageTextPercent);
    EXPECT_EQ(testing::windowPicture(runnerWindowName).pixels, normal.pixels);
}

// The focus moves that the keyboard needs (to the grid after "Start", to
// "OtR" when a choice opens, back to the grid after an answer) leave a mouse
// user's window as it was.
TEST_F(RunnerAccess, AMouseUserSeesNoTraceOfTheKeyboardsFocus) {
    ASSERT_TRUE(openRunner(indicatingSession()));
    startSession();
    EXPECT_EQ(testing::focusedControl(runnerWindowName), questionGrid);
    const testing::Picture onGrid = testing::windowPicture(runnerWindowName);
    DOMETHOD(runnerWindowName, startButton, "SetFocus");
    EXPECT_EQ(testing::windowPicture(runnerWindowName).pixels, onGrid.pixels);

    ASSERT_TRUE(openRow(1));
    EXPECT_EQ(testing::focusedControl(runnerWindowName), confirmButton);
    const testing::Picture onConfirm = testing::windowPicture(runnerWindowName);
    DOMETHOD(runnerWindowName, questionGrid, "SetFocus");
    EXPECT_EQ(testing::windowPicture(runnerWindowName).pixels, onConfirm.pixels);

    // With the keyboard in use the focus is marked.
    DOMETHOD(runnerWindowName, confirmButton, "SetFocus");
    press(SpecialKey::Backspace);
    EXPECT_NE(testing::windowPicture(runnerWindowName).pixels, onConfirm.pixels);
}

} // namespace
} // namespace zolvaro
