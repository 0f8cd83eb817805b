// Sessions through the real controls: starting with and without a name, the
// questions each order setting selects, opening and closing questions from
// the grid, and entering an answer of every kind.
#include "runner/page.h"
#include "runner/runner_controls.h"
#include "runner_fixture.h"

#include <algorithm>
#include <set>

namespace zolvaro {
namespace {

using testing::readWholeFile;

using Session = RunnerTest;

// Settings of a session in which the grid stays free while a question is
// open, two attempts are allowed and hints may be used.
SettingsFields freeSession() {
    // Fields left out here keep the defaults of SettingsFields. Tests that study one setting
    // change it on the returned value, so the rest of the session stays the same. Ind 3 is the
    // setting that gives right and wrong rows different colours.
    SettingsFields settings;
    settings.Next = 2;
    settings.Rep = 2;
    settings.Ind = 3;
    return settings;
}

// A test of `count` questions, question k a choice question whose text names
// k, with `asked` questions asked.
std::string numberedQuestions(int count, int asked) {
    // The numbers after the name are the question count, the time limit and how many questions are
    // asked. For count 10 and asked 4 the header reads "HEADER Numbers:10:0:4 HEADER", and the
    // limit of 0 keeps the test clock still.
    std::string text = "HEADER Numbers:" + std::to_string(count) + ":0:" + std::to_string(asked) +
                       " HEADER DESCR <p>d</p> DESCR\r\n";
    for (int k = 1; k <= count; ++k) {
        // The same tag opens and closes a question, and its trailing space separates it from what
        // follows. Question 1 becomes "QUN1 TEXT <p>question 1</p> TEXT ANSW 01 ANSW QUN1 ", then
        // the line end.
        const std::string tag = "QUN" + std::to_string(k) + " ";
        text += tag + "TEXT <p>question " + std::to_string(k) + "</p> TEXT ANSW 01 ANSW " + tag +
                "\r\n";
    }
    return text;
}

TEST_F(Session, StartWithoutANameAsksForItAndStartsNothing) {
    ASSERT_TRUE(openRunner(freeSession()));
    // Both passes use the same window, so the second also shows that a refused start leaves the
    // form ready for another try. A name of three spaces counts as no name.
    for (const char* name : {"", "   "}) {
        // The comparison below expects exactly one message, so the message of the first pass must
        // be gone before the second click.
        messages.clear();
        if (*name != '\0')
            typeInto(nameBox, name);
        ASSERT_TRUE(click(startButton));
        EXPECT_EQ(messages, std::vector<std::string>{"Отсутствует Фамилия И О !"_cp1251});
        EXPECT_FALSE(runnerState().LTEMA);
        EXPECT_EQ(caption(startButton), "Start");
        EXPECT_EQ(get(questionGrid, "ItemCount").integer(), 0);
        EXPECT_TRUE(enabled(nameBox));
        EXPECT_TRUE(testing::hasFocus(runnerWindowName, nameBox));
    }
}

TEST_F(Session, StartBuildsTheRecordsTheGridTheClocksAndTheStatistics) {
    ASSERT_TRUE(openRunner(freeSession()));
    startSession();
    const RunnerState& state = runnerState();
    ASSERT_TRUE(state.LTEMA);
    EXPECT_EQ(caption(startButton), "Stop");
    EXPECT_FALSE(enabled(nameBox));
    EXPECT_EQ(state.TIME1.size(), 8u);
    EXPECT_EQ(gridLabels(), (std::vector<std::string>{"1", "2", "3", "4", "5", "6"}));
    ASSERT_EQ(state.AUSER.size(), 6u);
    // Entry k of the table describes question k + 1. The session built here keeps the questions in
    // source order, which the sourceNumber check in the loop confirms.
    struct Expected {
        const char* type;
        std::string rightAnswer;
    };
    // A choice answer has one digit per choice, with 1 for a right one: "0101" means choices 2 and
    // 4 of four, "100" means choice 1 of three. The number of digits also decides how many buttons
    // can be pressed later.
    const std::vector<Expected> expected = {{"0", "0101"},  {"S", "Москва==Moscow"_cp1251},
                                            {"N", "12.50"}, {"D", "05.03.2010"},
                                            {"R", "3142"},  {"1", "100"}};
    for (std::size_t index = 0; index < expected.size(); ++index) {
        const QuestionRecord& record = state.AUSER[index];
        EXPECT_EQ(record.sourceNumber, static_cast<int>(index) + 1);
        EXPECT_EQ(record.answerType, expected[index].type);
        EXPECT_EQ(record.rightAnswer, expected[index].rightAnswer);
        EXPECT_EQ(record.verdict, Verdict::Unanswered);
        EXPECT_EQ(record.attempts, 0);
        // The first cell of a grid row is the verdict code, "0" while unanswered, and the second
        // is the label shown to the user. Records and grid rows share the same zero-based index.
        EXPECT_EQ(state.AGRID[index], (GridRow{"0", std::to_string(index + 1)}));
    }
    EXPECT_EQ(state.AUSER[1].textHtml, "<p>Столица России?</p>"_cp1251);
    EXPECT_EQ(state.AUSER[5].hintHtml, "<p>Подумайте о первом.</p>"_cp1251);
    EXPECT_TRUE(state.AUSER[0].hintHtml.empty());
    // Time limit 30 with the timer on: the test clock runs and shows 030.
    EXPECT_EQ(caption(testClock), "030");
    EXPECT_EQ(get(testClock, "FontColor").colour(), (Colour{0, 255, 0}));
    EXPECT_TRUE(testing::isTimerRunning(runnerWindowName, testTimer));
    EXPECT_EQ(get(questionClock, "FontColor").colour(), (Colour{0, 255, 0}));
    // The test clock starts with the session, but the question clock waits until a question is
    // opened.
    EXPECT_FALSE(testing::isTimerRunning(runnerWindowName, questionTimer));
    // The count is padded to three characters and the percentage to five, so 0 of 6 gives "  0.0"
    // and 6 of 6 gives "100.0". The spaces in these captions are part of the check.
    EXPECT_EQ(caption(rightAnswersLabel), "Верно   0 (  0.0%)"_cp1251);
    EXPECT_EQ(caption(remainingQuestionsLabel), "Осталось   6 (100.0%)"_cp1251);
    EXPECT_EQ(get(remainingQuestionsBar, "Value").integer(), 6);
    // The description stays until a question is opened; nothing is open.
    EXPECT_NE(shownPage().find("Проверка знаний"_cp1251), std::string::npos);
    EXPECT_FALSE(enabled(confirmButton));
}

TEST_F(Session, TheGridColoursQuestionNumbersByTheIndicationSetting) {
    struct Case {
        int indication;
        Colour unanswered, wrong, right;
    };
    // Setting 1 gives every row the same colour, setting 2 shows that a row was judged but not
    // how, and setting 3 tells wrong from right.
    for (const Case& test : {Case{1, {0, 0, 200}, {0, 0, 200}, {0, 0, 200}},
                             Case{2, {0, 0, 0}, {196, 196, 196}, {196, 196, 196}},
                             Case{3, {0, 0, 128}, {255, 164, 164}, {128, 196, 128}}}) {
        SettingsFields settings = freeSession();
        settings.Ind = test.indication;
        ASSERT_TRUE(openRunner(settings));
        startSession();
        // Row 2 is read before it is judged, so the different colour found later under settings 2
        // and 3 comes from the verdict code.
        EXPECT_EQ(testing::gridRowColour(runnerWindowName, questionGrid, 2), test.unanswered);
        // A judged row put back into the grid takes the colour of its verdict.
        SETPROPERTY(runnerWindowName, questionGrid, "Item", 1, std::vector<std::string>{"1", "1"});
        SETPROPERTY(runnerWindowName, questionGrid, "Item", 2, std::vector<std::string>{"2", "2"});
        EXPECT_EQ(testing::gridRowColour(runnerWindowName, questionGrid, 1), test.wrong);
        EXPECT_EQ(testing::gridRowColour(runnerWindowName, questionGrid, 2), test.right);
        // Row 3 was not rewritten and must keep the unanswered colour, which shows that colouring
        // works row by row.
        EXPECT_EQ(testing::gridRowColour(runnerWindowName, questionGrid, 3), test.unanswered);
        // The window is released so that the next pass can open a new one with its own settings.
        testing::releaseAllWindows();
    }
}

TEST_F(Session, WithStatisticsOffTheBarsStayEmptyUnderTheirNotice) {
    SettingsFields settings = freeSession();
    settings.Stat = 0;
    ASSERT_TRUE(openRunner(settings));
    ASSERT_TRUE(exists(statisticsOffLabel));
    EXPECT_EQ(caption(statisticsOffLabel), "О т к л ю ч е н о"_cp1251);
    startSession();
    // With statistics on, this caption would carry a count and a percentage and the bar would
    // stand at 6. Here the bare word and a value of 0 remain although six questions are waiting.
    EXPECT_EQ(caption(remainingQuestionsLabel), "Осталось"_cp1251);
    EXPECT_EQ(get(remainingQuestionsBar, "Value").integer(), 0);
}

TEST_F(Session, TheTestClockShowsWhatTheLimitAndTheTimerSettingAllow) {
    struct Case {
        const char* header;
        int timer;
        const char* label;
        bool runs;
    };
    // The second number of the header is the time limit. With the timer setting at 2, a limit of
    // 30 shows 999 and stands still. A limit of 0 shows 000 and does not run even with the timer
    // on. A limit of 1000 runs but shows 100, its first three characters.
    for (const Case& test : {Case{"T:6:30:0", 2, "999", false}, Case{"T:6:0:0", 1, "000", false},
                             Case{"T:6:1000:0", 1, "100", true}}) {
        SettingsFields settings = freeSession();
        settings.Timer = test.timer;
        ASSERT_TRUE(openRunner(settings, testing::sampleTaggedText(test.header)));
        startSession();
        EXPECT_EQ(caption(testClock), test.label) << test.header;
        EXPECT_EQ(testing::isTimerRunning(runnerWindowName, testTimer), test.runs) << test.header;
        testing::releaseAllWindows();
    }
}

TEST_F(Session, EachOrderSettingSelectsAndLabelsAsItSays) {
    for (const int order : {1, 2, 3}) {
        SettingsFields settings = freeSession();
        settings.Mix = order;
        ASSERT_TRUE(openRunner(settings, numberedQuestions(10, 4)));
        startSession();
        const RunnerState& state = runnerState();
        std::vector<int> numbers;
        // Source numbers are collected in the order asked. Comparing the text as well proves that
        // each record was filled from the question it names.
        for (const QuestionRecord& record : state.AUSER) {
            numbers.push_back(record.sourceNumber);
            EXPECT_EQ(record.textHtml,
                      "<p>question " + std::to_string(record.sourceNumber) + "</p>");
        }
        ASSERT_EQ(numbers.size(), 4u) << order;
        // A set drops duplicates, so a size of 4 means no question was picked twice.
        EXPECT_EQ(std::set<int>(numbers.begin(), numbers.end()).size(), 4u) << order;
        // The same seed gives the same session as the selection rule alone.
        SeededRandomSource again(20261222);
        // The session must have drawn from a source with the same seed and no earlier draws, or
        // the two selections would differ.
        EXPECT_EQ(numbers, selectQuestions(10, 4, order, again)) << order;
        const std::vector<std::string> labels = gridLabels();
        for (std::size_t row = 0; row < labels.size(); ++row) {
            // Order 2 labels rows by position, the other two by source number. If questions 7, 2,
            // 9, 4 were asked, order 2 would show 1, 2, 3, 4 and order 3 would show 7, 2, 9, 4.
            const int expectedLabel = order == 2 ? static_cast<int>(row) + 1 : numbers[row];
            EXPECT_EQ(labels[row], std::to_string(expectedLabel)) << order;
        }
        if (order == 1) {
            EXPECT_TRUE(std::is_sorted(numbers.begin(), numbers.end()));
        }
        testing::releaseAllWindows();
        // Starting the session used up draws from the shared source. Without a fresh seed the next
        // pass would begin in the middle of the sequence and no longer match its comparison
        // source.
        random = SeededRandomSource(20261222);
    }
}

TEST_F(Session, AUserOpensEveryKindOfQuestionAndEntersAnAnswer) {
    ASSERT_TRUE(openRunner(freeSession()));
    startSession();
    // The reference is not const because the test later writes a time into a live record and
    // expects the window to show it.
    RunnerState& state = runnerState();

    // Question 1, a choice of four: nine buttons, the first four pressable.
    ASSERT_TRUE(openRow(1));
    // ROWQUE counts grid rows from 1, while AUSER and ABUTOT are indexed from 0, so row 1 is
    // AUSER[0].
    EXPECT_EQ(state.ROWQUE, 1);
    EXPECT_TRUE(enabled(confirmButton));
    EXPECT_EQ(caption(questionNumberLabel), "Вопрос 1"_cp1251);
    EXPECT_EQ(readWholeFile(scratchFile("que.htm")),
              std::string(CHEADHTM) + "<p>Какие из чисел чётные?</p>"_cp1251 + "</body></html>");
    EXPECT_NE(shownPage().find("Какие из чисел чётные?"_cp1251), std::string::npos);
    EXPECT_TRUE(testing::isTimerRunning(runnerWindowName, questionTimer));
    EXPECT_EQ(caption(questionClock), "000");
    EXPECT_FALSE(enabled(hintButton));
    for (int number = 1; number <= 9; ++number) {
        const std::string digit = std::to_string(number);
        EXPECT_TRUE(visible(choicePicturePrefix + digit));
        EXPECT_EQ(enabled(choiceLabelPrefix + digit), number <= 4) << number;
    }
    // Choices 2 and 4 are pressed once and stay down, choice 3 is pressed twice and comes up
    // again, and choice 6 lies beyond the four of this question, so its click changes nothing. The
    // result is "0101".
    for (const std::string& label : std::vector<std::string>{
             choiceLabel(2), choiceLabel(4), choiceLabel(3), choiceLabel(3), choiceLabel(6)})
        click(label);
    EXPECT_EQ(choiceAnswerText(state.ABUTOT, 4), "0101");
    EXPECT_EQ(state.ABUTOT[5], "0");
    EXPECT_EQ(get(choicePicture(2), "Picture").text(), "1OT_1");
    EXPECT_EQ(get(choiceLabel(2), "FontColor").colour(), white);
    EXPECT_EQ(get(choicePicture(3), "Picture").text(), "1OT_0");
    EXPECT_EQ(get(choiceLabel(3), "FontColor").colour(), black);

    // A move to the next row closes the question: blank page, no caption,
    // buttons released, clock stopped, the question still unanswered.
    ASSERT_TRUE(testing::pressKey(runnerWindowName, questionGrid, testing::SpecialKey::Down));
    // ROWQUE follows the grid cursor even when no question is open, so it alone does not tell
    // whether one is.
    EXPECT_EQ(state.ROWQUE, 2);
    EXPECT_FALSE(enabled(confirmButton));
    EXPECT_EQ(caption(questionNumberLabel), "");
    EXPECT_EQ(shownPage(), "");
    EXPECT_EQ(state.ABUTOT, releasedChoiceButtons());
    EXPECT_EQ(get(choicePicture(2), "Picture").text(), "1OT_0");
    EXPECT_FALSE(testing::isTimerRunning(runnerWindowName, questionTimer));
    EXPECT_EQ(state.AUSER[0].verdict, Verdict::Unanswered);

    // Question 2, a typed text: the answer box instead of the buttons.
    ASSERT_TRUE(openRow(2));
    ASSERT_TRUE(exists(answerBox));
    EXPECT_TRUE(testing::hasFocus(runnerWindowName, answerBox));
    EXPECT_FALSE(visible(choicePicture(1)));
    EXPECT_FALSE(visible(choiceLabel(9)));
    // Left edge and width go together: 390 + 400 / 2 = 590 here and 480 + 220 / 2 = 590 for the
    // number box, so both are centred on the same column.
    EXPECT_EQ(get(answerBox, "Col").integer(), 390);
    EXPECT_EQ(get(answerBox, "Width").integer(), 400);
    EXPECT_EQ(get(answerBox, "Row").integer(), 510);
    EXPECT_EQ(get(answerBox, "BackColor").colour(), sharedSettings().ACLR.colour1);
    typeInto(answerBox, " Moscow ");
    // The box keeps the surrounding spaces as typed.
    EXPECT_EQ(get(answerBox, "Value").text(), " Moscow ");

    // Question 3, a number with two decimals: 12.5 reads as 12.50.
    ASSERT_TRUE(openRow(3));
    EXPECT_EQ(get(answerBox, "Col").integer(), 480);
    EXPECT_EQ(get(answerBox, "Width").integer(), 220);
    EXPECT_EQ(get(answerBox, "Value").text(), "0.00");
    // The letter is not accepted by the numeric box, and the missing second decimal is filled with
    // a zero.
    typeInto(answerBox, "12.5x");
    EXPECT_EQ(get(answerBox, "Value").text(), "12.50");

    // Question 4, a date.
    ASSERT_TRUE(openRow(4));
    EXPECT_TRUE(get(answerBox, "Value").date().isEmpty());
    // The digits go in as day, month and year without separators.
    typeInto(answerBox, "05032010");
    EXPECT_EQ(get(answerBox, "Value").date(), (Date{5, 3, 2010}));

    // Question 5, an order of four: labels step 1 to 4 and round again.
    ASSERT_TRUE(openRow(5));
    // The answer box is removed, not just hidden, whereas the choice pictures still exist and are
    // merely invisible.
    EXPECT_FALSE(exists(answerBox));
    EXPECT_FALSE(visible(choicePicture(5)));
    for (int number = 1; number <= 9; ++number) {
        const std::string name = orderLabel(number);
        ASSERT_TRUE(exists(name));
        EXPECT_EQ(caption(name), std::to_string(number));
        EXPECT_EQ(enabled(name), number <= 4) << name;
    }
    EXPECT_EQ(get(orderLabel(9), "Col").integer(), 750);
    // Each label starts at its own number. Label 2 goes 2, 3, 4 and wraps to 1 after three clicks,
    // label 1 goes to 2 after one, and label 5 is disabled and stays at 5.
    for (const std::string& label : std::vector<std::string>{
             orderLabel(2), orderLabel(2), orderLabel(2), orderLabel(1), orderLabel(5)})
        click(label);
    EXPECT_EQ(caption(orderLabel(1)), "2");
    EXPECT_EQ(caption(orderLabel(2)), "1");
    EXPECT_EQ(caption(orderLabel(5)), "5");

    // Question 6, a choice with a hint: the order labels go, the buttons
    // come back, the hint labels are offered.
    ASSERT_TRUE(openRow(6));
    EXPECT_FALSE(exists(orderLabel(1)));
    EXPECT_TRUE(visible(choicePicture(1)));
    EXPECT_TRUE(enabled(choiceLabel(3)));
    // The right answer "100" has three digits, so the fourth choice cannot be pressed.
    EXPECT_FALSE(enabled(choiceLabel(4)));
    EXPECT_TRUE(enabled(hintButton));
    EXPECT_TRUE(enabled(litHintButton));
    EXPECT_EQ(caption(questionNumberLabel), "Вопрос 6"_cp1251);

    // Reopening keeps the question's seconds on the clock; answers typed
    // but not confirmed are gone, and nothing was recorded anywhere.
    state.AUSER[3].seconds = 12;
    ASSERT_TRUE(openRow(4));
    EXPECT_EQ(caption(questionClock), "012");
    EXPECT_TRUE(get(answerBox, "Value").date().isEmpty());
    // Confirm was not pressed in this test, so opening, typing and moving on must leave attempts
    // and answers untouched.
    for (const QuestionRecord& record : state.AUSER) {
        EXPECT_EQ(record.attempts, 0);
        EXPECT_TRUE(record.answer1.empty());
    }
    EXPECT_TRUE(messages.empty());
}

TEST_F(Session, AQuestionWithoutAttemptsLeftStaysClosed) {
    ASSERT_TRUE(openRunner(freeSession()));
    startSession();
    RunnerState& state = runnerState();
    // Judged once of two attempts: it opens again; judged twice: it does not.
    state.AUSER[0].verdict = Verdict::Right;
    // One attempt is below the limit of 2 set by Rep, so even a question judged right may be
    // opened again.
    state.AUSER[0].attempts = 1;
    ASSERT_TRUE(openRow(1));
    EXPECT_TRUE(enabled(confirmButton));
    state.AUSER[1].verdict = Verdict::Wrong;
    // The attempts now equal Rep. Question 1 is still open at this point, so the refusal must also
    // close it: the checks below find no question open at all.
    state.AUSER[1].attempts = 2;
    ASSERT_TRUE(openRow(2));
    EXPECT_EQ(messages, std::vector<std::string>{"Все попытки выбраны !"_cp1251});
    EXPECT_FALSE(enabled(confirmButton));
    EXPECT_EQ(caption(questionNumberLabel), "");
    EXPECT_FALSE(exists(answerBox));
}

TEST_F(Session, WithTheGridLockedAnOpenQuestionKeepsTheGridUntilItsAnswer) {
    SettingsFields settings = freeSession();
    settings.Next = 1;
    ASSERT_TRUE(openRunner(settings));
    startSession();
    ASSERT_TRUE(openRow(3));
    EXPECT_FALSE(enabled(questionGrid));
    // A disabled grid refuses the move, so the current row stays at 3 and the open question keeps
    // its confirm button.
    EXPECT_FALSE(openRow(1));
    EXPECT_EQ(runnerState().ROWQUE, 3);
    EXPECT_TRUE(enabled(confirmButton));
    // This button reads Stop during a session and must stay usable while the grid is locked.
    EXPECT_TRUE(enabled(startButton));
}

TEST_F(Session, HintLabelsAreOfferedOnlyWhenHintsAreAllowed) {
    for (const int hints : {1, 2}) {
        SettingsFields settings = freeSession();
        settings.Hint = hints;
        ASSERT_TRUE(openRunner(settings));
        startSession();
        ASSERT_TRUE(openRow(6)); // the question with a hint
        // The question carries a hint in both passes, so the setting alone decides: 1 allows
        // hints, 2 does not.
        EXPECT_EQ(enabled(hintButton), hints == 1);
        EXPECT_EQ(enabled(litHintButton), hints == 1);
        // Closing the question takes the offer back.
        ASSERT_TRUE(testing::pressKey(runnerWindowName, questionGrid, testing::SpecialKey::Up));
        // This matters in the pass with hints allowed, where the button was enabled a moment ago.
        EXPECT_FALSE(enabled(hintButton));
        testing::releaseAllWindows();
    }
}

TEST_F(Session, EnterInTheGridOpensTheCurrentQuestion) {
    ASSERT_TRUE(openRunner(freeSession()));
    startSession();
    // Value is the current row of the grid. Setting it moves to row 2 without opening anything, so
    // the question seen below was opened by the Enter key.
    SETPROPERTY(runnerWindowName, questionGrid, "Value", 2);
    ASSERT_TRUE(testing::pressKey(runnerWindowName, questionGrid, testing::SpecialKey::Enter));
    EXPECT_TRUE(enabled(confirmButton));
    EXPECT_EQ(caption(questionNumberLabel), "Вопрос 2"_cp1251);
}

} // namespace
} // namespace zolvaro
