// Whole sessions through the runner window's real controls, past the answer:
// each way a session ends, the attempts each `Rep` allows, the grid's colours
// after real answers, a hint opened while the clocks run, and a known session
// taken to its protocol, journal and result window.
//
// tests/runner/session_golden holds the protocol and the journal of the known
// session, with the day's date written "dd.mm.yyyy" and the session's times
// "hh:mm". With ZOLVARO_UPDATE_GOLDEN=1 in the environment they are written
// instead of compared; read every changed one before committing it.
#include "markup/file_system_path.h"
#include "protocol/protocol_template.h"
#include "protocol/result_window.h"
#include "runner/hint_window.h"
#include "runner/runner_controls.h"
#include "runner/session_end.h"
#include "runner_fixture.h"
#include "shell/message_dialog.h"
#include "shell/window_frames.h"

#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <map>

namespace zolvaro {
namespace {

namespace fs = std::filesystem;
using testing::readWholeFile;

// The golden files and the template are found through a path fixed when the tests are built, so
// the working directory does not matter, and an update writes straight into the source tree.
const fs::path sourceFolder = fs::path(ZOLVARO_SOURCE_DIR) / "tests";

// Every option at 1 but the grid left free, two attempts, no automatic
// advance.
SettingsFields freeSession() {
    // Callers get their own copy and change single fields, such as Rep or Auto, before opening a
    // runner. With Ind at 3 the grid gives right, wrong and unanswered rows three different
    // colours.
    SettingsFields settings;
    settings.Next = 2;
    settings.Rep = 2;
    settings.Ind = 3;
    settings.Auto = 2;
    return settings;
}

// Two text questions, both "Москва" or "Moscow", and a limit of `minutes`.
std::string twoTextQuestions(long long minutes = 2) {
    // Adjacent literals are joined before the suffix applies, so the one _cp1251 at the very end
    // converts the whole tail from ":0 HEADER" on. The minutes are plain digits and need no
    // conversion. They are a long long so that a test can pass a limit beyond 32 bits.
    return "<html><body>\r\nHEADER Физика:2:"_cp1251 + std::to_string(minutes) +
           ":0 HEADER\r\n"
           "DESCR <p>Проверка знаний по географии.</p> DESCR\r\n"
           "QUN1 TEXT <p>Столица России?</p> TEXT ANSW S Москва==Moscow ANSW QUN1\r\n"
           "QUN2 TEXT <p>Где стоит Кремль?</p> TEXT ANSW S Москва==Moscow ANSW QUN2\r\n"
           "</body></html>"_cp1251;
}

// Replaces every occurrence of `text` in `content` by `placeholder`.
void replaceAll(std::string& content, const std::string& text, const std::string& placeholder) {
    // The search goes on behind the inserted placeholder, so a placeholder that contained the
    // searched text would not be replaced again. The searched text must not be empty: an empty one
    // is found at every position and the loop would not end.
    for (std::size_t at = content.find(text); at != std::string::npos;
         at = content.find(text, at + placeholder.size()))
        content.replace(at, text.size(), placeholder);
}

// Fixture for tests that work the runner's controls while a handler answers the windows that come
// up. A window is answered within the click or key that opened it, so a test can check messages,
// resultWindows and resultTexts on the next line. The members that steer the answers must be set
// before the step that opens the window, and a test that goes through several runners has to reset
// the counters itself.
class SessionEndTest : public RunnerTest {
protected:
    void SetUp() override {
        RunnerTest::SetUp();
        answerWindows();
    }

    // Answers the windows the session shows: a message with its first button
    // ("Да" for the confirmation unless `stopAnswer` says "But2"), the result
    // window with "Ok" after reading its texts, the hint window by closing it
    // after `duringHint` has run.
    void answerWindows() {
        // Capturing this means the members are read when a window appears, not when the handler is
        // installed. Tests can therefore change stopAnswer, byKeyboard or duringHint at any point
        // after the set-up.
        testing::onWindowShown([this](const std::string& window) {
            if (window == resultWindowName) {
                ++resultWindows;
                // The texts are copied while the window is still open, because the tests compare
                // them after it has been closed. A later result window overwrites them.
                for (const char* label :
                     {resultTitleLabel, distributionHeadingLabel, distributionLabel, gradeLabel})
                    resultTexts[label] = GETPROPERTY(resultWindowName, label, "Value").text();
                if (byKeyboard)
                    testing::pressFocusedKey(resultWindowName, testing::SpecialKey::Enter);
                else
                    testing::click(resultWindowName, resultOkButton);
            } else if (window == hintWindowName) {
                // Calling an empty std::function throws, so tests that set no hook need this
                // check. The hook runs before the window is closed, which lets a test fire the
                // clocks with the hint open.
                if (duringHint)
                    duringHint();
                if (byKeyboard)
                    testing::pressFocusedKey(hintWindowName, testing::SpecialKey::Escape);
                else
                    testing::click(hintWindowName, frameCloseButton);
            } else {
                // Any window that is neither the result nor the hint is taken to be the message
                // dialog.
                const std::string text =
                    GETPROPERTY(messageDialogName, messageText, "Value").text();
                // Recorded before it is answered, so the list keeps the order of appearance even
                // when the answer or a clock tick brings up a further message.
                messages.push_back(text);
                // Only the stop question follows stopAnswer; every other message gets its first
                // button.
                const std::string button = text == confirmation ? stopAnswer : messageFirstButton;
                if (text != timeRunsOutOn && byKeyboard) {
                    // Enter presses the first button, Esc the second.
                    testing::pressFocusedKey(messageDialogName, button == messageFirstButton
                                                                    ? testing::SpecialKey::Enter
                                                                    : testing::SpecialKey::Escape);
                    return;
                }
                // timeRunsOutOn is empty unless a test sets it, so messages normally leave here.
                // Clearing it below limits the tick to one message, and the time-out message that
                // follows is answered in the plain way.
                if (text != timeRunsOutOn) {
                    testing::click(messageDialogName, button);
                    return;
                }
                // The answer is queued so that it reaches this message while
                // the clock's tick waits for it.
                timeRunsOutOn.clear();
                // This has to come before the tick: the tick waits for the message to be answered,
                // so a click placed after fireTimer would never be reached. The button is captured
                // by value because the queued call can run when this handler's locals are gone.
                QTimer::singleShot(0, [button] { testing::click(messageDialogName, button); });
                testing::fireTimer(runnerWindowName, testTimer);
            }
        });
    }

    // Opens a runner whose test carries `protocolTemplate` (as prepared).
    bool openRunnerWithTemplate(const SettingsFields& settings, const std::string& protocolTemplate,
                                const std::string& tagged = testing::sampleTaggedText()) {
        // Tests look for Physics.log and the STD folder next to this executable.
        const std::string path = (folder / "Physics.exe").string();
        if (!testing::makeTestExecutable(
                path, {testing::storedTestText(settings, tagged), protocolTemplate, {picture}}))
            return false;
        startProcess(path);
        // Each step needs the one before it, and && stops at the first that fails. The caller's
        // ASSERT_TRUE then reports it instead of a test working on a half-built window.
        return PREPARERUNNER(runnerState(), 800, 600) && BUILDRUNNERWINDOW(runnerState()) &&
               testing::showWindow(runnerWindowName);
    }

    // Answers the text question at `row` with `utf8`.
    void answerText(int row, const std::string& utf8) {
        // A failed ASSERT leaves only this helper, not the test that called it, so the test's own
        // checks still run afterwards. The verdict is not checked here; callers read it from AUSER
        // or from the bars.
        ASSERT_TRUE(openRow(row));
        typeInto(answerBox, utf8);
        ASSERT_TRUE(click(confirmButton));
    }

    // Fires the question timer by hand, one tick for each second, so the clock moves by an exact
    // amount without the test waiting. Firing 2 and later 3 brings it to "005".
    static void fireQuestionClock(int seconds) {
        for (int second = 0; second < seconds; ++second)
            ASSERT_TRUE(testing::fireTimer(runnerWindowName, questionTimer));
    }

    // The window as it stands between sessions.
    void expectIdleWindow() {
        // Holds after every kind of end, with or without answers. The same button starts and stops
        // a session, so its caption has to return from "Stop" to "Start" together with LTEMA
        // becoming false.
        EXPECT_FALSE(runnerState().LTEMA);
        EXPECT_EQ(caption(startButton), "Start");
        EXPECT_TRUE(enabled(nameBox));
        EXPECT_EQ(get(nameBox, "Value").text(), std::string(100, ' '));
        EXPECT_EQ(get(questionGrid, "ItemCount").integer(), 0);
        EXPECT_TRUE(enabled(questionGrid));
        EXPECT_EQ(caption(testClock), "000");
        EXPECT_EQ(caption(questionClock), "000");
        // The answer box and the order labels must be gone altogether, not just hidden, while the
        // choice controls checked below are back in view and enabled.
        EXPECT_FALSE(exists(answerBox));
        EXPECT_FALSE(exists(orderLabel(1)));
        EXPECT_FALSE(enabled(confirmButton));
        EXPECT_EQ(get(rightAnswersBar, "Value").integer(), 0);
        EXPECT_EQ(caption(remainingQuestionsLabel), "Осталось"_cp1251);
        EXPECT_TRUE(visible(choicePicture(1)));
        EXPECT_TRUE(enabled(choiceLabel(9)));
    }

    // The protocol, the journal and the result window of the known session.
    void expectTheGoldenSession(const Date& dayBefore) {
        // The percentage is taken of all six questions, the one left open included: 3 / 6 = 50%.
        // Of the five judged ones it would be 60%.
        EXPECT_EQ(resultTexts[gradeLabel], " Оценка - Удовлетворительно"_cp1251)
            << "3 of 6 right: 50%";
        const std::vector<fs::path> files = protocolFiles();
        // Must stop here on failure, because files[0] is read next and does not exist when no
        // protocol was written.
        ASSERT_EQ(files.size(), 1u);
        EXPECT_EQ(files[0].filename(), fs::path(u8"Петров П.П._1.rtf"));
        std::string protocol = readWholeFile(files[0]);
        std::string journal = readWholeFile((folder / "Physics.log").string());
        // Only today's date is replaced below. A session that ran past midnight could hold the
        // earlier date in its files and then differ from the golden ones for no reason in the
        // code, so the comparison is not attempted.
        ASSERT_TRUE(dayBefore == todayDate()) << "the day changed during the session";
        for (std::string* content : {&protocol, &journal}) {
            replaceAll(*content, DATETEXT(todayDate()), "dd.mm.yyyy");
            // The first five characters drop the seconds: "10:05:58" becomes "10:05". When the
            // session starts and ends in the same minute, this pass already replaces both times
            // and the next one finds nothing, which does no harm.
            replaceAll(*content, runnerState().TIME1.substr(0, 5), "hh:mm");
            replaceAll(*content, runnerState().TIME2.substr(0, 5), "hh:mm");
        }
        const fs::path golden = sourceFolder / "runner" / "session_golden";
        // What is written has its date and times replaced already. The comparison below then reads
        // back the same content, so an updating run shows no difference here; the change is seen
        // only in the files themselves. Both known-session tests write the same two files.
        if (std::getenv("ZOLVARO_UPDATE_GOLDEN") != nullptr) {
            testing::writeWholeFile((golden / "protocol.rtf").string(), protocol);
            testing::writeWholeFile((golden / "journal.log").string(), journal);
        }
        // Both sides are turned into UTF-8 so that a failed comparison prints readable Russian
        // text.
        EXPECT_EQ(windows1251ToUtf8(protocol),
                  windows1251ToUtf8(readWholeFile((golden / "protocol.rtf").string())));
        EXPECT_EQ(windows1251ToUtf8(journal),
                  windows1251ToUtf8(readWholeFile((golden / "journal.log").string())));
        EXPECT_EQ(resultTexts[resultTitleLabel], "Результат тестирования"_cp1251);
        EXPECT_EQ(resultTexts[distributionHeadingLabel], "Распределение ответов"_cp1251);
        EXPECT_EQ(resultTexts[distributionLabel],
                  " Верно - 3   Неверно - 2   Осталось - 1\r\n\r\n Процент -    50%"_cp1251);
    }

    // A missing STD folder means that no protocol was written and gives an empty list; iterating
    // over it without the check would throw. The order of the entries is unspecified, so callers
    // check that there is exactly one before using it.
    std::vector<fs::path> protocolFiles() const {
        std::vector<fs::path> files;
        if (fs::exists(folder / "STD"))
            for (const fs::directory_entry& entry : fs::directory_iterator(folder / "STD"))
                files.push_back(entry.path());
        return files;
    }

    const std::string confirmation = "Вы закончили работу ?"_cp1251;
    std::string stopAnswer = messageFirstButton;
    bool byKeyboard = false; // the windows are answered by keys, not clicks
    int resultWindows = 0;
    std::map<std::string, std::string> resultTexts;
    std::function<void()> duringHint;
    // The message during which the test clock ticks once.
    std::string timeRunsOutOn;
};

// Five ways to end go through the same final checks. A session with at least one answer leaves one
// result window, one protocol and the journal; one stopped without answers leaves none of them.
TEST_F(SessionEndTest, EachWayASessionEnds) {
    enum class End { StopYes, StopNo, LastAnswer, TimeLimit, StopWithoutAnswers };
    for (const End end :
         {End::StopYes, End::StopNo, End::LastAnswer, End::TimeLimit, End::StopWithoutAnswers}) {
        SCOPED_TRACE(static_cast<int>(end));
        messages.clear();
        resultWindows = 0;
        stopAnswer = end == End::StopNo ? messageSecondButton : messageFirstButton;
        ASSERT_TRUE(openRunner(freeSession(), twoTextQuestions()));
        // Kept from before the start, since the end of the session has to bring the same page
        // back.
        const std::string description = shownPage();
        typeInto(groupBox, "ФИ-11");
        startSession("Петров");
        if (end != End::StopWithoutAnswers)
            answerText(1, "moscow");
        switch (end) {
        case End::StopWithoutAnswers:
        case End::StopYes:
        case End::StopNo:
            ASSERT_TRUE(click(startButton));
            EXPECT_EQ(messages, std::vector<std::string>{confirmation});
            break;
        // Confirming the second of two questions ends the session by itself, without the stop
        // question.
        case End::LastAnswer:
            answerText(2, "moscow");
            EXPECT_TRUE(messages.empty()) << "no question asked";
            break;
        case End::TimeLimit:
            // The limit is two minutes and each tick takes one off: the first leaves "001" with
            // the session running, the second brings it to zero and ends it.
            ASSERT_TRUE(testing::fireTimer(runnerWindowName, testTimer));
            EXPECT_EQ(caption(testClock), "001");
            EXPECT_TRUE(runnerState().LTEMA);
            ASSERT_TRUE(testing::fireTimer(runnerWindowName, testTimer));
            EXPECT_EQ(messages, std::vector<std::string>{"Время вышло !"_cp1251});
            break;
        }
        if (end == End::StopNo) {
            EXPECT_TRUE(runnerState().LTEMA);
            EXPECT_EQ(caption(startButton), "Stop");
            EXPECT_EQ(resultWindows, 0);
            EXPECT_TRUE(protocolFiles().empty());
            // The session goes on: the other question can still be answered.
            answerText(2, "moscow");
        }
        // The refused stop counts as answered too: it left no result window or protocol at first,
        // but the second answer given above has since ended the session. Hence exactly one of
        // each.
        const bool answered = end != End::StopWithoutAnswers;
        EXPECT_EQ(resultWindows, answered ? 1 : 0);
        expectIdleWindow();
        EXPECT_EQ(protocolFiles().size(), answered ? 1u : 0u);
        EXPECT_EQ(fs::exists(folder / "Physics.log"), answered);
        EXPECT_EQ(shownPage(), description);
        // The end is whole: nothing follows when the stopped clock would tick.
        EXPECT_FALSE(get(testTimer, "Enabled").flag());
        // The next user must type a name; the group stays.
        messages.clear();
        ASSERT_TRUE(click(startButton));
        EXPECT_EQ(messages, std::vector<std::string>{"Отсутствует Фамилия И О !"_cp1251});
        EXPECT_EQ(get(groupBox, "Value").text(), "ФИ-11"_cp1251);
        // The next round opens a new runner in the same folder. Without this clean-up it would
        // count this round's protocol and journal as its own.
        testing::releaseAllWindows();
        fs::remove_all(folder / "STD");
        fs::remove(folder / "Physics.log");
    }
}

// With "Да" two ends compete, the click and the time-out, yet there may be only one result window
// and one protocol. With "Нет" or a missing answer the time-out alone ends the session. In all
// three cases the time-out message comes second.
TEST_F(SessionEndTest, TheTimeRunningOutDuringAMessageEndsTheSessionOnceAfterIt) {
    const struct {
        const char* name;
        std::string message;
        const char* stopAnswer;
    } cases[] = {
        {"the Stop question answered Да", "Вы закончили работу ?"_cp1251, messageFirstButton},
        {"the Stop question answered Нет", "Вы закончили работу ?"_cp1251, messageSecondButton},
        {"a missing answer", "Нет ответа !"_cp1251, messageFirstButton}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        messages.clear();
        resultWindows = 0;
        stopAnswer = test.stopAnswer;
        timeRunsOutOn = test.message;
        // With a limit of one minute the single tick fired during the message is enough to use up
        // the time.
        ASSERT_TRUE(openRunner(freeSession(), twoTextQuestions(1)));
        startSession("Петров");
        answerText(1, "moscow");
        // Question 2 is opened and left empty, so confirming it brings up "Нет ответа !", while
        // the answer to question 1 makes sure there is a protocol to write.
        ASSERT_TRUE(openRow(2));
        ASSERT_TRUE(click(test.message == confirmation ? startButton : confirmButton));
        EXPECT_EQ(messages, (std::vector<std::string>{test.message, "Время вышло !"_cp1251}));
        EXPECT_EQ(resultWindows, 1);
        expectIdleWindow();
        EXPECT_EQ(protocolFiles().size(), 1u);
        testing::releaseAllWindows();
        fs::remove_all(folder / "STD");
    }
}

// The numbered wrong answers show which attempt lands in which field. With Rep at 2, answer1 and
// answer2 are filled and answer3 stays empty.
TEST_F(SessionEndTest, EachRepSettingAllowsItsAttempts) {
    for (const int rep : {1, 2, 3}) {
        SCOPED_TRACE(rep);
        messages.clear();
        SettingsFields settings = freeSession();
        settings.Rep = rep;
        ASSERT_TRUE(openRunner(settings));
        startSession();
        // Wrong answers until the attempts are used up.
        for (int attempt = 1; attempt <= rep; ++attempt)
            answerText(2, "Лондон" + std::to_string(attempt));
        // Grid rows count from 1 and AUSER from 0, so row 2 is record 1.
        const QuestionRecord& record = runnerState().AUSER[1];
        EXPECT_EQ(record.attempts, rep);
        EXPECT_EQ(record.verdict, Verdict::Wrong);
        // Text answers are recorded in capitals.
        EXPECT_EQ(record.answer1, "ЛОНДОН1"_cp1251);
        EXPECT_EQ(record.answer2, rep >= 2 ? "ЛОНДОН2"_cp1251 : "");
        EXPECT_EQ(record.answer3, rep >= 3 ? "ЛОНДОН3"_cp1251 : "");
        EXPECT_TRUE(messages.empty());
        // The refusal comes when the question is opened once more, not at the last confirmation.
        // No question is open after it, so the confirm button stays disabled.
        ASSERT_TRUE(openRow(2));
        EXPECT_EQ(messages, std::vector<std::string>{"Все попытки выбраны !"_cp1251});
        EXPECT_FALSE(enabled(confirmButton));
        testing::releaseAllWindows();
    }
}

TEST_F(SessionEndTest, ARefusedConfirmationUsesAnAttemptAndTheLastJudgedAnswerDecides) {
    ASSERT_TRUE(openRunner(freeSession()));
    startSession();
    ASSERT_TRUE(openRow(2));
    ASSERT_TRUE(click(confirmButton)); // the box is empty
    EXPECT_EQ(messages, std::vector<std::string>{"Нет ответа !"_cp1251});
    EXPECT_TRUE(testing::hasFocus(runnerWindowName, answerBox));
    EXPECT_TRUE(enabled(confirmButton)) << "the question stays open";
    typeInto(answerBox, "Москва");
    ASSERT_TRUE(click(confirmButton));
    const QuestionRecord& record = runnerState().AUSER[1];
    // The empty confirmation was attempt 1 and the right answer attempt 2, which uses up the two
    // that freeSession allows. The text is stored by attempt number, so it is in answer2.
    EXPECT_EQ(record.attempts, 2);
    EXPECT_EQ(record.verdict, Verdict::Right);
    EXPECT_EQ(record.answer2, "МОСКВА"_cp1251);
    ASSERT_TRUE(openRow(2));
    EXPECT_EQ(messages.back(), "Все попытки выбраны !"_cp1251);

    // Wrong at the first attempt, right at the second: right.
    ASSERT_TRUE(openRow(3));
    typeInto(answerBox, "12");
    ASSERT_TRUE(click(confirmButton));
    EXPECT_EQ(runnerState().AUSER[2].verdict, Verdict::Wrong);
    // The grid's row keeps the verdict as a digit: "1" for wrong here, "2" once the second attempt
    // is right.
    EXPECT_EQ(runnerState().AGRID[2].verdictDigit, "1");
    ASSERT_TRUE(openRow(3));
    typeInto(answerBox, "12,5"); // the decimal comma of a Russian keyboard
    ASSERT_TRUE(click(confirmButton));
    EXPECT_EQ(runnerState().AUSER[2].verdict, Verdict::Right);
    // The comma is read as a decimal point and the number is recorded with two decimals, so "12,5"
    // becomes "12.50".
    EXPECT_EQ(runnerState().AUSER[2].answer2, "12.50");
    EXPECT_EQ(runnerState().AGRID[2].verdictDigit, "2");
}

TEST_F(SessionEndTest, RealAnswersColourTheGridByTheIndicationSetting) {
    struct Case {
        int indication;
        Colour unanswered, wrong, right;
    };
    // Setting 1 colours all rows alike and so gives nothing away. Setting 2 tells answered rows
    // from unanswered ones but not right from wrong. Setting 3 tells all three apart.
    for (const Case& test : {Case{1, {0, 0, 200}, {0, 0, 200}, {0, 0, 200}},
                             Case{2, {0, 0, 0}, {196, 196, 196}, {196, 196, 196}},
                             Case{3, {0, 0, 128}, {255, 164, 164}, {128, 196, 128}}}) {
        SCOPED_TRACE(test.indication);
        SettingsFields settings = freeSession();
        settings.Ind = test.indication;
        ASSERT_TRUE(openRunner(settings));
        startSession();
        answerText(2, "Париж");
        answerText(3, "12.5");
        EXPECT_EQ(testing::gridRowColour(runnerWindowName, questionGrid, 2), test.wrong);
        EXPECT_EQ(testing::gridRowColour(runnerWindowName, questionGrid, 3), test.right);
        EXPECT_EQ(testing::gridRowColour(runnerWindowName, questionGrid, 4), test.unanswered);
        // The bars do not depend on the setting: one right, one wrong and four remaining make up
        // the six questions each time.
        EXPECT_EQ(get(rightAnswersBar, "Value").integer(), 1);
        EXPECT_EQ(get(wrongAnswersBar, "Value").integer(), 1);
        EXPECT_EQ(get(remainingQuestionsBar, "Value").integer(), 4);
        testing::releaseAllWindows();
    }
}

TEST_F(SessionEndTest, TheAutomaticAdvanceOpensTheNextUnansweredQuestion) {
    SettingsFields settings = freeSession();
    settings.Auto = 1;
    ASSERT_TRUE(openRunner(settings));
    startSession();
    answerText(2, "moscow");
    // Question 1 is unanswered as well, but the advance goes on from the row just answered, so row
    // 3 is opened.
    EXPECT_EQ(runnerState().ROWQUE, 3);
    EXPECT_TRUE(enabled(confirmButton)) << "question 3 is open";
    EXPECT_TRUE(exists(answerBox));
}

TEST_F(SessionEndTest, TheClocksCountWhileTheHintIsOpen) {
    ASSERT_TRUE(openRunner(freeSession()));
    startSession();
    ASSERT_TRUE(openRow(6));
    fireQuestionClock(2);
    std::string questionClockDuringHint;
    bool hintShown = false;
    // The click on the hint button comes back only after the hint is closed, so what has to be
    // seen while it is open is noted here and checked afterwards.
    duringHint = [&] {
        hintShown = true;
        fireQuestionClock(3);
        ASSERT_TRUE(testing::fireTimer(runnerWindowName, testTimer));
        questionClockDuringHint = caption(questionClock);
    };
    ASSERT_TRUE(click(hintButton));
    ASSERT_TRUE(hintShown);
    // Two seconds before the hint and three during it. The question's record must show the same 5,
    // so time spent reading the hint counts as time on the question.
    EXPECT_EQ(questionClockDuringHint, "005");
    EXPECT_EQ(runnerState().AUSER[5].seconds, 5);
    EXPECT_EQ(caption(testClock), "029");
    EXPECT_NE(readWholeFile(scratchFile("hint.htm")).find("Подумайте о первом."_cp1251),
              std::string::npos);
    EXPECT_TRUE(enabled(confirmButton)) << "the question is still open";
    // The time running out while the hint is open ends the session over it.
    bool hintOpenAfterTheEnd = false;
    duringHint = [&] {
        // The clock stands at 29 after the one tick above, so 29 more bring it to zero while the
        // hint is open.
        for (int minute = 0; minute < 29; ++minute)
            ASSERT_TRUE(testing::fireTimer(runnerWindowName, testTimer));
        hintOpenAfterTheEnd = !runnerState().LTEMA && ISWINDOWDEFINED(hintWindowName);
    };
    // After the first look the hint is opened through litHintButton instead of hintButton.
    ASSERT_TRUE(click(litHintButton));
    EXPECT_EQ(messages, std::vector<std::string>{"Время вышло !"_cp1251});
    EXPECT_TRUE(hintOpenAfterTheEnd) << "the hint stays until the user closes it";
    EXPECT_EQ(resultWindows, 0) << "nothing was answered";
    expectIdleWindow();
}

TEST_F(SessionEndTest, ATimeLimitBeyondAnIntIsNeverCutToItsLowerBits) {
    const PreparedTemplate prepared = CREATEFORMPROT(
        fromFileSystemPath(sourceFolder / "protocol" / "golden" / "word_table" / "template.rtf"));
    ASSERT_TRUE(prepared.succeeded());
    // 2^32 + 1 minutes: as an int it would be a limit of one minute.
    ASSERT_TRUE(openRunnerWithTemplate(freeSession(), prepared.text, twoTextQuestions(4294967297)));
    startSession("Петров");
    // The clock has room for three characters, so it shows the first three digits of 4294967297.
    EXPECT_EQ(caption(testClock), "429");
    // Cut to an int the limit would be 1, and this one tick would end the session.
    ASSERT_TRUE(testing::fireTimer(runnerWindowName, testTimer));
    EXPECT_TRUE(runnerState().LTEMA) << "the time is not up after a minute";
    answerText(1, "moscow");
    answerText(2, "moscow");
    ASSERT_EQ(resultWindows, 1);
    const std::vector<fs::path> files = protocolFiles();
    ASSERT_EQ(files.size(), 1u);
    const std::string protocol = readWholeFile(files[0]);
    EXPECT_NE(protocol.find(":   2 "), std::string::npos) << "the number of questions";
    EXPECT_NE(protocol.find(": *** "), std::string::npos) << "the limit, too wide for its place";
    // A limit cut to its lower bits would be printed as 1 in this form. The check above finds the
    // stars that stand for a number wider than three places.
    EXPECT_EQ(protocol.find(":   1 "), std::string::npos);
}

TEST_F(SessionEndTest, AKnownSessionGivesTheGoldenProtocolJournalAndResultWindow) {
    const PreparedTemplate prepared = CREATEFORMPROT(
        fromFileSystemPath(sourceFolder / "protocol" / "golden" / "word_table" / "template.rtf"));
    ASSERT_TRUE(prepared.succeeded());
    ASSERT_TRUE(openRunnerWithTemplate(freeSession(), prepared.text));
    // Taken before the session starts, so that expectTheGoldenSession can tell whether midnight
    // passed in between.
    const Date dayBefore = todayDate();
    typeInto(groupBox, "ФИ-11");
    startSession("Петров П.П.");
    // Choice, right; text, right; number, wrong and then right; date, wrong;
    // order, wrong; the last question opened and left.
    ASSERT_TRUE(openRow(1));
    fireQuestionClock(4);
    click(choiceLabel(2));
    click(choiceLabel(4));
    ASSERT_TRUE(click(confirmButton));
    ASSERT_TRUE(openRow(2));
    fireQuestionClock(12);
    typeInto(answerBox, "  moscow ");
    ASSERT_TRUE(click(confirmButton));
    // The first try at question 3. Opening the row again below starts the second, whose right
    // answer replaces the wrong verdict.
    answerText(3, "12");
    ASSERT_TRUE(openRow(3));
    fireQuestionClock(30);
    typeInto(answerBox, "12.5");
    ASSERT_TRUE(click(confirmButton));
    ASSERT_TRUE(openRow(4));
    typeInto(answerBox, "06032010");
    fireQuestionClock(7);
    ASSERT_TRUE(click(confirmButton));
    ASSERT_TRUE(openRow(5));
    // Two presses of the same label are two steps of the ordering, not one step and its undoing.
    // The keyboard test must end up with the same two steps.
    click(orderLabel(1));
    click(orderLabel(1));
    ASSERT_TRUE(click(confirmButton));
    ASSERT_TRUE(openRow(6));
    // Question 6 gets three seconds but no confirmation, so it is the one remaining: questions 1
    // to 3 are right, 4 and 5 wrong, which gives the 3, 2 and 1 of the result window.
    fireQuestionClock(3);
    ASSERT_TRUE(click(startButton));
    ASSERT_EQ(resultWindows, 1);
    expectIdleWindow();
    expectTheGoldenSession(dayBefore);
}

// The known session once more, by keys alone, each sent to the control that
// has the focus: the same protocol, journal and result window.
TEST_F(SessionEndTest, TheKnownSessionByKeyboardAloneGivesTheSameProtocolAndJournal) {
    using testing::SpecialKey;
    const PreparedTemplate prepared = CREATEFORMPROT(
        fromFileSystemPath(sourceFolder / "protocol" / "golden" / "word_table" / "template.rtf"));
    ASSERT_TRUE(prepared.succeeded());
    ASSERT_TRUE(openRunnerWithTemplate(freeSession(), prepared.text));
    // Set before the first window can appear, so that the handler answers the result, the hint and
    // the messages by keys as well.
    byKeyboard = true;
    const Date dayBefore = todayDate();
    const auto key = [](SpecialKey pressed) {
        ASSERT_TRUE(testing::pressFocusedKey(runnerWindowName, pressed));
    };
    const auto digit = [](char pressed) {
        ASSERT_TRUE(testing::pressFocusedCharacter(runnerWindowName, pressed));
    };
    // Types into whatever has the focus instead of a named box, so a focus that went astray makes
    // the typing fail or changes the recorded answer.
    const auto typeFocused = [](const char* utf8) {
        const std::string focused = testing::focusedControl(runnerWindowName);
        ASSERT_FALSE(focused.empty());
        ASSERT_TRUE(testing::type(runnerWindowName, focused, utf8));
    };
    const auto focusIs = [](const std::string& control) {
        EXPECT_EQ(testing::focusedControl(runnerWindowName), control);
    };
    focusIs(nameBox);
    typeFocused("Петров П.П.");
    key(SpecialKey::Tab);
    focusIs(groupBox);
    typeFocused("ФИ-11");
    key(SpecialKey::Enter);
    ASSERT_TRUE(runnerState().LTEMA);
    focusIs(questionGrid);

    // Choice, right: the digits press the buttons, Enter confirms.
    key(SpecialKey::Down);
    key(SpecialKey::Enter);
    focusIs(confirmButton);
    fireQuestionClock(4);
    digit('2');
    digit('4');
    digit('3');
    digit('3'); // pressed and released again
    // Each digit switches its button over: 2 and 4 stay pressed and 3 is pressed twice, so buttons
    // 1 to 4 read 0, 1, 0, 1.
    EXPECT_EQ(choiceAnswerText(runnerState().ABUTOT, 4), "0101");
    key(SpecialKey::Enter);
    // Confirming returns the focus to the grid at the answered row. That is why a single Down and
    // Enter open the next question each time.
    focusIs(questionGrid);
    // Text, right: Enter in the answer box confirms.
    key(SpecialKey::Down);
    key(SpecialKey::Enter);
    focusIs(answerBox);
    fireQuestionClock(12);
    typeFocused("  moscow ");
    key(SpecialKey::Enter);
    // Number, wrong and then right.
    key(SpecialKey::Down);
    key(SpecialKey::Enter);
    typeFocused("12");
    key(SpecialKey::Enter);
    // The Enter before this one confirmed "12" and left the grid on row 3; this one opens the same
    // question again for its second attempt.
    key(SpecialKey::Enter);
    fireQuestionClock(30);
    typeFocused("12.5");
    key(SpecialKey::Enter);
    // Date, wrong.
    key(SpecialKey::Down);
    key(SpecialKey::Enter);
    typeFocused("06032010");
    fireQuestionClock(7);
    key(SpecialKey::Enter);
    // Order, wrong: a step taken back with Backspace is no step.
    key(SpecialKey::Down);
    key(SpecialKey::Enter);
    focusIs(confirmButton);
    digit('1');
    digit('3');
    // The steps 1, 3, Backspace, 1 leave 1 and 1, the same two that the mouse test clicks.
    key(SpecialKey::Backspace);
    EXPECT_EQ(caption(orderLabel(3)), "3");
    digit('1');
    EXPECT_EQ(caption(orderLabel(1)), "3");
    key(SpecialKey::Enter);
    // The last question opened, its hint read and closed by Esc, then Esc
    // asks the stop question, and Enter answers "Да".
    key(SpecialKey::Down);
    key(SpecialKey::Enter);
    // All three seconds pass before the hint opens and none while it is open, which keeps question
    // 6 at the same time as in the mouse test.
    fireQuestionClock(3);
    bool hintShown = false;
    duringHint = [&hintShown] { hintShown = true; };
    key(SpecialKey::F1);
    EXPECT_TRUE(hintShown);
    // Esc was sent to the hint window and closed only that. The next Esc goes to the runner window
    // and has to find the session still running.
    EXPECT_FALSE(ISWINDOWDEFINED(hintWindowName));
    key(SpecialKey::Escape);
    ASSERT_EQ(resultWindows, 1);
    EXPECT_EQ(messages, std::vector<std::string>{confirmation});
    expectIdleWindow();
    // The mouse test never opened the hint, yet both compare with the same files: a hint read on a
    // question left unanswered must not show in the protocol or the journal.
    expectTheGoldenSession(dayBefore);
}

} // namespace
} // namespace zolvaro
