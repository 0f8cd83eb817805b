// The summary lines and the result window's captions, byte for byte.
#include "markup/windows1251.h"
#include "protocol/core/result_texts.h"

#include <gtest/gtest.h>
#include <string>

namespace zolvaro {
namespace {

// Compares the finished result texts with Windows-1251 literals, first the single lines and then
// the window that combines them. The summaries are filled in by hand, so the percentage is the
// number the test states and is not computed from the counts. This keeps the wording and padding
// apart from the arithmetic of the summary.
SessionSummary summaryOf(int right, int wrong, int missed, double percentage, std::string grade) {
    return {
        .right = right, .wrong = wrong, .missed = missed, .percentage = percentage, .grade = grade};
}

TEST(SummaryLines, AreWrittenInTheirFixedForm) {
    const struct {
        SessionSummary summary;
        std::string countsLine;
        // Behind the hyphen and one space the number is right-aligned in five places: 50 gets
        // three spaces of padding, 100 gets two and 0 gets four.
        std::string percentageLine;
    } cases[] = {
        {summaryOf(5, 2, 3, 50, ""), " Верно - 5   Неверно - 2   Осталось - 3"_cp1251,
         " Процент -    50%"_cp1251},
        // Counts are never padded; the percentage is always five wide.
        {summaryOf(120, 0, 15, 88.9, ""), " Верно - 120   Неверно - 0   Осталось - 15"_cp1251,
         " Процент -    89%"_cp1251},
        {summaryOf(8, 0, 0, 100, ""), " Верно - 8   Неверно - 0   Осталось - 0"_cp1251,
         " Процент -   100%"_cp1251},
        // Whole per cent, halves up: 66.7 gives 67 and 12.5 gives 13.
        {summaryOf(2, 1, 0, 66.7, ""), " Верно - 2   Неверно - 1   Осталось - 0"_cp1251,
         " Процент -    67%"_cp1251},
        {summaryOf(1, 7, 0, 12.5, ""), " Верно - 1   Неверно - 7   Осталось - 0"_cp1251,
         " Процент -    13%"_cp1251},
        {summaryOf(0, 3, 1, 0, ""), " Верно - 0   Неверно - 3   Осталось - 1"_cp1251,
         " Процент -     0%"_cp1251},
    };
    for (const auto& testCase : cases) {
        // Converted to UTF-8 only to be readable in a failure message; the comparisons below work
        // on the raw Windows-1251 bytes.
        SCOPED_TRACE(windows1251ToUtf8(testCase.countsLine));
        EXPECT_EQ(summaryCountsLine(testCase.summary), testCase.countsLine);
        EXPECT_EQ(summaryPercentageLine(testCase.summary), testCase.percentageLine);
    }
}

TEST(GradeCaption, EndsWithTheGradeOrWithTheHyphenWhenThereIsNone) {
    EXPECT_EQ(gradeCaption("хорошо"_cp1251), " Оценка - хорошо"_cp1251);
    // The space behind the hyphen stays even when no grade follows.
    EXPECT_EQ(gradeCaption(""), " Оценка - "_cp1251);
}

TEST(ResultWindowTexts, GiveEveryCaptionOfTheWindow) {
    const ResultWindowTexts texts =
        resultWindowTexts(summaryOf(5, 2, 3, 50, "удовлетворительно"_cp1251));
    EXPECT_EQ(texts.title, "Результат тестирования"_cp1251);
    EXPECT_EQ(texts.distributionHeading, "Распределение ответов"_cp1251);
    // The counts line and the percentage line are joined by two line breaks, which leaves one
    // blank line between them, and no break follows the last. The grade is not part of this text
    // but has its own field.
    EXPECT_EQ(texts.distribution,
              " Верно - 5   Неверно - 2   Осталось - 3\r\n\r\n Процент -    50%"_cp1251);
    EXPECT_EQ(texts.grade, " Оценка - удовлетворительно"_cp1251);
    EXPECT_EQ(texts.okCaption, "Ok");
}

TEST(ResultWindowTexts, ShowAnEmptyGradeAsTheBareCaption) {
    EXPECT_EQ(resultWindowTexts(summaryOf(1, 0, 0, 100, "")).grade, " Оценка - "_cp1251);
}

} // namespace
} // namespace zolvaro
