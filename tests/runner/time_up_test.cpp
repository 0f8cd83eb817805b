// The time running out while a message is on screen, with the real message
// dialog: the test clock's message waits until the open one has closed, the
// session then ends once, and a confirmation answered meanwhile does not end
// it a second time.
#include "markup/windows1251.h"
#include "runner/session_clocks.h"
#include "runner/session_end.h"
#include "shell/message_dialog.h"
#include "shell/shell_fixture.h"

#include <QTimer>
#include <string>
#include <vector>

namespace zolvaro {
namespace {

class TimeUpTest : public ShellTest {
protected:
    // ENDTEMA's decisions around the real dialog; the end itself is counted.
    void endSession(int mode) {
        const EndConfirmation confirmation = endConfirmation(mode);
        const int answer = confirmation.asks
                               ? MSG2("Zolvaro-QX", confirmation.question, confirmation.captions)
                               : 1;
        if (!goesOnToEnd(mode, answer, LTEMA))
            return;
        ++ends;
        LTEMA = false;
    }

    // TIMERTST with a limit of one minute.
    void testClockTick() {
        const TestMinuteStep step = countTestMinute(NTMR1, 1);
        if (!step.timeIsUp)
            return;
        MSG2("Zolvaro-QX", step.message);
        endSession(automaticSessionEnd);
    }

    // Answers each dialog by the button named for its text; a dialog on
    // which `fireTimeUpOn` stands has the clock tick first, with the answer
    // queued so that it reaches the dialog while the tick waits for it.
    void answerDialogs(const std::string& confirmationButton, const std::string& fireTimeUpOn) {
        testing::onWindowShown([this, confirmationButton, fireTimeUpOn](const std::string&) {
            const std::string text = GETPROPERTY(messageDialogName, messageText, "Value").text();
            shownTexts.push_back(text);
            const std::string button =
                text == "Вы закончили работу ?"_cp1251 ? confirmationButton : messageFirstButton;
            if (text != fireTimeUpOn) {
                testing::click(messageDialogName, button);
                return;
            }
            QTimer::singleShot(0, [button] { testing::click(messageDialogName, button); });
            testClockTick();
        });
    }

    bool LTEMA = true;
    int NTMR1 = 0;
    int ends = 0;
    std::vector<std::string> shownTexts;
};

TEST_F(TimeUpTest, DuringTheStopQuestionAnsweredYesTheSessionEndsOnce) {
    answerDialogs(messageFirstButton, "Вы закончили работу ?"_cp1251);
    endSession(stopSessionMode);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(LTEMA);
    EXPECT_EQ(shownTexts,
              (std::vector<std::string>{"Вы закончили работу ?"_cp1251, "Время вышло !"_cp1251}));
}

TEST_F(TimeUpTest, DuringTheStopQuestionAnsweredNoTheTimeStillEndsTheSession) {
    answerDialogs(messageSecondButton, "Вы закончили работу ?"_cp1251);
    endSession(stopSessionMode);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(LTEMA);
}

TEST_F(TimeUpTest, DuringAMissingAnswerMessageTheEndFollowsIt) {
    answerDialogs(messageFirstButton, "Нет ответа !"_cp1251);
    MSG2("Zolvaro-QX", "Нет ответа !"_cp1251);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(shownTexts,
              (std::vector<std::string>{"Нет ответа !"_cp1251, "Время вышло !"_cp1251}));
    EXPECT_FALSE(ISWINDOWDEFINED(messageDialogName));
}

} // namespace
} // namespace zolvaro
