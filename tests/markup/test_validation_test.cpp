// Validation of a test text: the one-message faults of header and scale, the
// fault lines of the questions, and the header left in CTIT.
#include "markup/test_validation.h"
#include "markup/text.h"
#include "markup/windows1251.h"

#include <gtest/gtest.h>
#include <string>

namespace zolvaro {
namespace {

const std::string questionText = "<p>Which of these is the capital of France?</p>";

// Question k as the clean-up leaves it: tags in paragraphs of their own.
std::string question(int k, const std::string& key, const std::string& text = questionText) {
    const std::string tag = "QUN" + std::to_string(k);
    return tag + "</p>\r\n<p>TEXT</p>" + text + "<p>TEXT</p>\r\n<p>ANSW</p><p>" + key +
           "</p><p>ANSW</p>\r\n<p>" + tag + "</p>\r\n";
}

// An empty scale leaves out the whole RESULT block, so those cases check a text without a scale,
// not one with an empty scale.
std::string test(const std::string& header, const std::string& scale,
                 const std::string& questions) {
    std::string text = "<p>HEADER " + header + " HEADER</p>\r\n<p>DESCR A test DESCR</p>\r\n";
    if (!scale.empty())
        text += "<p>RESULT " + scale + " RESULT</p>\r\n";
    // question() begins with its bare tag, so the paragraph around the first opening tag is
    // started here.
    return text + "<p>" + questions;
}

// Fault lines of questions carry the number and end in CR LF; the messages about header and scale
// have neither. A test that expects several faults joins these lines in report order.
std::string line(int k, const std::string& message) {
    return "Вопрос № "_cp1251 + std::to_string(k) + " " + message + "\r\n";
}

// The header needs four fields after adjacent separators merge: "Title:10::5" leaves three and
// "Title:1:0:0:0" has five, so both fail. The question count loses its fraction, which makes 0.5 a
// fault and lets 1.5 pass as 1. In a scale, a threshold that reads as 0 is the fault, whether it
// is written as 0, comes from a word such as "good" or belongs to an empty item.
TEST(Validation, HeaderAndScaleFaultsEndTheCheckWithOneMessage) {
    const std::string oneQuestion = question(1, "S Paris");
    const struct {
        std::string text;
        std::string report;
    } cases[] = {
        {"<p>A document without any tag</p>", "Ошибка заголовка"_cp1251},
        {test("Title:10::5", "", oneQuestion), "Неверное число параметров в заголовке"_cp1251},
        {test("Title:1:0:0:0", "", oneQuestion), "Неверное число параметров в заголовке"_cp1251},
        {test("Title:0:20:5", "", oneQuestion), "Количество вопросов в заголовке =0"_cp1251},
        {test("Title:ten:20:5", "", oneQuestion), "Количество вопросов в заголовке =0"_cp1251},
        // Fewer than one question is no usable question either.
        {test("Title:-3:20:5", "", oneQuestion), "Количество вопросов в заголовке =0"_cp1251},
        {test("Title:0.5:20:5", "", oneQuestion), "Количество вопросов в заголовке =0"_cp1251},
        {test("Title:1.5:20:5", "", oneQuestion), ""},
        {test("Title:1:0:0", "90=5:75=4:0=2", oneQuestion), "Ошибка описания результата"_cp1251},
        {test("Title:1:0:0", "90=5::50=3", oneQuestion), "Ошибка описания результата"_cp1251},
        {test("Title:1:0:0", "90=5:good=4", oneQuestion), "Ошибка описания результата"_cp1251},
        // A scale is optional; a sound one passes.
        {test("Title:1:0:0", "", oneQuestion), ""},
        {test("Title:1:0:0", "90=5:75=4:50=3:1=2", oneQuestion), ""},
        // So is a faulty question beyond the announced number.
        {test("Title:1:0:0", "", oneQuestion + question(2, "")), ""},
    };
    for (const auto& check : cases)
        EXPECT_EQ(CONTRTEST(check.text), check.report) << check.text;
}

// CTIT is shared state that each CONTRTEST call overwrites, so it is compared right after the call
// it belongs to. The first text fails on its threshold 0 and still leaves its header; the second
// has no header and must clear the value left by the first. The third shows that CTIT holds the
// plain reading, without markup and CR LF.
TEST(Validation, LeavesTheHeaderInCtitAlsoWhenALaterCheckFails) {
    CONTRTEST(test("Physics:3:10:0", "90=5:0=2", question(1, "S x")));
    EXPECT_EQ(CTIT, "Physics:3:10:0");
    CONTRTEST("no header");
    EXPECT_EQ(CTIT, "");
    CONTRTEST(test("<b>Physics</b>:1:\r\n10:0", "", question(1, "S x")));
    EXPECT_EQ(CTIT, "Physics:1:10:0");
}

// The first character picks the kind of check. For N, a zero right after the letter passes, as in
// "N0" and "N0.5", but "N 0" fails although "N 5" passes. Keys of digits hold one 0 or 1 per
// option and need at least one 1 and at most nine options; both faults can be reported for one
// key, the missing right answer first. An R key may be empty and may name up to nine digits.
TEST(Validation, ChecksEachKeyByItsKind) {
    const struct {
        std::string key;
        std::string lines; // for question 1
    } cases[] = {
        {"S Paris", ""},
        {"S", line(1, "Отсутствует иноформация об ответе"_cp1251)},
        {"N5", ""},
        {"N0", ""},
        {"N 5", ""},
        {"N0.5", ""},
        {"N 0", line(1, "N-тип не соответствует ответу"_cp1251)},
        {"Nxy", line(1, "N-тип не соответствует ответу"_cp1251)},
        {"D1.2.3", ""},
        {"D05.03.2010", ""},
        {"D31.02.2010", line(1, "D-тип не соответствует ответу"_cp1251)},
        {"R", ""},
        {"R1,2,3", ""},
        {"R123456789", ""},
        {"R1234567891", line(1, "R-тип не соответствует ответу"_cp1251)},
        {"0100", ""},
        {"0000", line(1, "Отсутствует правильный ответ"_cp1251)},
        {"000000001", ""}, // nine options, the most there are
        {"0000000001", line(1, "Установлено больше 9-ти вариантов"_cp1251)},
        {"00000000000", line(1, "Отсутствует правильный ответ"_cp1251) +
                            line(1, "Установлено больше 9-ти вариантов"_cp1251)},
        {"01x", line(1, "Неверный формат ответа 01x"_cp1251)},
        {"x01", line(1, "Неверный формат ответа x01"_cp1251)},
        {"s Paris", line(1, "Неверный формат ответа s Paris"_cp1251)},
    };
    for (const auto& check : cases)
        EXPECT_EQ(CONTRTEST(test("T:1:0:0", "", question(1, check.key))), check.lines) << check.key;
}

// Faults do not stop the walk over the questions. Question 2 lacks both key and text but gets one
// line, because a missing key ends its check; question 3 gets two, the key fault before the text
// fault. Its text "?" counts as no content. Questions 6 and 7 are announced but absent, which
// gives the lines with [QUE].
TEST(Validation, ListsTheFaultsOfAllQuestionsInOrder) {
    const std::string questions = question(1, "S Paris") + question(2, "", "") +
                                  question(3, "0000", "<p>?</p>") + question(4, "S Paris", "") +
                                  question(5, "1");
    const std::string expected = line(2, "Отсутствует ответ"_cp1251) +
                                 line(3, "Отсутствует правильный ответ"_cp1251) +
                                 line(3, "Отсутствует содержание вопроса"_cp1251) +
                                 line(4, "Отсутствует содержание вопроса"_cp1251) +
                                 "  [QUE]6 .... [QUE]6\r\n  [QUE]7 .... [QUE]7\r\n";
    EXPECT_EQ(CONTRTEST(test("T:7:0:0", "", questions)), expected);
}

// Question 10 alone has a sound key. If question 1 were read from any other stretch, the key
// "0000" there would add a line for question 1, so the expected report starts at question 2.
TEST(Validation, QuestionsPastNineAreTheirOwn) {
    std::string questions;
    for (int k = 2; k <= 12; ++k)
        questions += question(k, k == 10 ? "S Paris" : "0000");
    // Question 1 has no pair of its own: its tag is found at the start of
    // both "QUN10" tags, and it is read from question 10's stretch.
    std::string expected;
    for (int k = 2; k <= 12; ++k) {
        if (k != 10)
            expected += line(k, "Отсутствует правильный ответ"_cp1251);
    }
    EXPECT_EQ(CONTRTEST(test("T:12:0:0", "", questions)), expected);
}

// The announced 10^30 questions cannot be walked one by one, so the number of steps has to depend
// on the length of the text.
TEST(Validation, AnAbsurdQuestionCountStillEnds) {
    const std::string text = test("T:1000000000000000000000000000000:0:0", "", question(1, "S x"));
    const std::string report = CONTRTEST(text);
    const auto lines = static_cast<std::size_t>(COUNTOCCUR("\r\n", report));
    // Question 1 is sound, so every line stands for one absent question and counting CR LF counts
    // them; a text of 300 bytes would give 150 lines.
    EXPECT_EQ(lines, text.size() / 2); // questions 2 to text.size() / 2 + 1
    EXPECT_EQ(report.substr(0, 22), "  [QUE]2 .... [QUE]2\r\n");
}

} // namespace
} // namespace zolvaro
