// The runner's tables hold exactly the texts the user is shown, at their
// numbers, in Windows-1251; a screen reader says the clocks in Russian words.
#include "markup/windows1251.h"
#include "runner/core/assistive_texts.h"
#include "runner/core/runner_texts.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace zolvaro {
namespace {

using NumberedTexts = std::vector<std::pair<int, std::string>>;

// Numbers 5 and 10 lie between filled captions yet are empty, and 0, 16 and -1 lie beyond 1 to 15.
// All of them must give an empty text, so a number without a caption is no error.
TEST(RunnerTables, CaptionsStandAtTheirNumbers) {
    const NumberedTexts captions = {
        {1, "Фамилия И О"},
        {2, "Группа"},
        {3, "Вопрос"},
        {4, "Тест"},
        {5, ""},
        {6, "Статистика"},
        {7, "Неверно"},
        {8, "Верно"},
        {9, "Осталось"},
        {10, ""},
        {11, "Подсказка"},
        {12, "Процент"},
        {13, "Пропущен"},
        {14, "Включено"},
        {15, "Отключено"},
        {0, ""},
        {16, ""},
        {-1, ""},
    };
    // The expected texts are UTF-8, so each caption is converted from Windows-1251 before the
    // comparison.
    for (const auto& [number, utf8] : captions)
        EXPECT_EQ(windows1251ToUtf8(ALANG(number)), utf8) << "caption " << number;
}

// The blank before a closing "!" or "?" belongs to the text and is compared too. Numbers 7 and 8
// are empty although 9 and 10 are filled.
TEST(RunnerTables, MessagesStandAtTheirNumbersWithTheirBlanks) {
    const NumberedTexts messages = {
        {1, "Вы не закончили работу !"},
        {2, "Отсутствует Фамилия И О !"},
        {3, "Да"},
        {4, "Нет"},
        {5, "Все попытки выбраны !"},
        {6, "Нет ответа !"},
        {7, ""},
        {8, ""},
        {9, "Время вышло !"},
        {10, "Вы закончили работу ?"},
        {0, ""},
        {11, ""},
    };
    for (const auto& [number, utf8] : messages)
        EXPECT_EQ(windows1251ToUtf8(ALANGMSG(number)), utf8) << "message " << number;
}

// In UTF-8 the same word would take twelve bytes, so the size tells the two encodings apart.
TEST(RunnerTables, TextsAreSingleByteCyrillic) {
    // "Вопрос" is six letters, so six bytes in Windows-1251.
    EXPECT_EQ(ALANG(3).size(), 6u);
    // The cast matters where plain char is signed: the byte 0xC2 would then be -62 and never equal
    // 194.
    EXPECT_EQ(static_cast<unsigned char>(ALANG(3)[0]), 0xC2);
    EXPECT_EQ(windows1251ToUtf8(statisticsOffCaption()), "О т к л ю ч е н о");
    EXPECT_EQ(windows1251ToUtf8(answerEntryCaption()), "Ввод ответа");
    EXPECT_EQ(windows1251ToUtf8(hintToolTip()), "Подсказка к вопросу");
}

TEST(RunnerTables, QuestionCaptionNamesTheGridLabel) {
    EXPECT_EQ(questionCaption("7"), "Вопрос 7"_cp1251);
    EXPECT_EQ(questionCaption("120"), "Вопрос 120"_cp1251);
}

// Endings 11 to 14 take the plural form whatever their last digit; otherwise 1 takes the singular,
// 2 to 4 the second form and the rest the plural. So 112 gives "минут" but 122 gives "минуты".
// Leading zeros are dropped, and a caption that is no number comes back unchanged.
TEST(SpokenClocks, SayTheCountWithTheWordItTakes) {
    const struct {
        const char* caption;
        std::string minutes;
        std::string seconds;
    } cases[] = {
        {"000", "0 минут"_cp1251, "0 секунд"_cp1251},
        {"001", "1 минута"_cp1251, "1 секунда"_cp1251},
        {"003", "3 минуты"_cp1251, "3 секунды"_cp1251},
        {"011", "11 минут"_cp1251, "11 секунд"_cp1251},
        {"014", "14 минут"_cp1251, "14 секунд"_cp1251},
        {"015", "15 минут"_cp1251, "15 секунд"_cp1251},
        {"021", "21 минута"_cp1251, "21 секунда"_cp1251},
        {"112", "112 минут"_cp1251, "112 секунд"_cp1251},
        {"122", "122 минуты"_cp1251, "122 секунды"_cp1251},
        {"1000", "1000 минут"_cp1251, "1000 секунд"_cp1251},
        {"", "", ""},
        {"--", "--", "--"},
    };
    for (const auto& one : cases) {
        EXPECT_EQ(minutesSpokenText(one.caption), one.minutes) << one.caption;
        EXPECT_EQ(secondsSpokenText(one.caption), one.seconds) << one.caption;
    }
    // The spoken text is chosen by the caption the button shows at the moment, so one button has
    // two texts.
    EXPECT_EQ(startButtonSpokenText("Start"), "Начать работу"_cp1251);
    EXPECT_EQ(startButtonSpokenText("Stop"), "Закончить работу"_cp1251);
    EXPECT_EQ(confirmButtonSpokenText("Ok"), "Ответить"_cp1251);
}

} // namespace
} // namespace zolvaro
