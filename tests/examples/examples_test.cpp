// The shipped sample material, read the way the program reads it.
//
// examples/physics.doc is turned into HTML by LibreOffice, its tags reduced to
// bare words and its question pairs numbered (the document writes every tag
// as a plain bracketed word, so a plain replacement does what the creator's
// clean-up does to it), and the result must pass validation and give every
// question the answer the author meant. examples/protocol.rtf must prepare as
// a template with every placeholder and fill into a protocol that LibreOffice
// reads back with one table row per question.
//
// soffice's exit code says nothing about success, so only its output files
// are judged.
#include "markup/answer_matching.h"
#include "markup/file_system_path.h"
#include "markup/grading_scale.h"
#include "markup/tagged_text.h"
#include "markup/test_header.h"
#include "markup/test_validation.h"
#include "markup/text.h"
#include "markup/windows1251.h"
#include "protocol/core/protocol_filling.h"
#include "protocol/core/protocol_template.h"
#include "support/libreoffice_export.h"
#include "support/question_records.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace zolvaro {
namespace {

namespace fs = std::filesystem;

const fs::path examples = fs::path(ZOLVARO_SOURCE_DIR) / "examples";

std::string contentOf(const fs::path& file) {
    std::ifstream stream(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

// A fresh folder of this test process, removed at the end of the test.
class ThroughLibreOffice : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(findExecutableProgram("soffice").empty())
            << "soffice is missing (package libreoffice-writer-nogui)";
        folder = fs::path(::testing::TempDir()) /
                 ("examples-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    // `source` converted by soffice into `format` ("html:HTML (StarWriter)",
    // ...) in the folder; the output's content, empty when there is none.
    std::string converted(const fs::path& source, const std::string& format,
                          const std::string& extension) {
        return testing::exportedByLibreOffice(source, format, extension, folder);
    }

    fs::path folder;
};

// The HTML body with bare tag words and numbered question pairs.
std::string taggedTextOf(const std::string& html) {
    std::string text = utf8ToWindows1251(html, Unmappable::NumericCharacterReference);
    const auto headEnd = text.find("</head>");
    text.erase(0, headEnd == std::string::npos ? 0 : headEnd + 7);
    for (const char* tag : {"HEADER", "DESCR", "RESULT", "QUE", "ANSW", "TEXT", "HINT"}) {
        text = REPLACETEXT(text, std::string("[") + tag + "]", tag);
    }
    for (int k = 1; text.find("QUE") != std::string::npos; ++k) {
        for (int pair = 0; pair < 2 && text.find("QUE") != std::string::npos; ++pair) {
            text.replace(text.find("QUE"), 3, questionTag(k));
        }
    }
    return text;
}

TEST_F(ThroughLibreOffice, ExampleTestIsValidAndMeansWhatItsAuthorMeant) {
    const std::string html = converted(examples / "physics.doc", "html:HTML (StarWriter)", "html");
    ASSERT_FALSE(html.empty()) << contentOf(folder / "soffice.log");
    const std::string text = taggedTextOf(html);

    const ValidationResult validation = validateTest(text);
    EXPECT_EQ(windows1251ToUtf8(validation.report), "");
    const TestHeader header = readTestHeader(validation.header);
    EXPECT_EQ(windows1251ToUtf8(header.title), "Физика, 9 класс");
    EXPECT_EQ(header.questionCount, 12);
    EXPECT_EQ(header.timeLimitMinutes, 20);
    EXPECT_EQ(header.askedCount, 10);

    // LibreOffice's HTML writer breaks long lines at a blank; a break inside
    // a piece read as plain text would take that blank away.
    const auto isOneLine = [](std::string_view piece) {
        return piece.find_first_of("\r\n") == std::string_view::npos;
    };
    EXPECT_TRUE(isOneLine(validation.header));
    const std::string scaleText = EXTRTAGHTML(scaleTag, text, TagMode::Plain);
    EXPECT_TRUE(isOneLine(scaleText));
    const GradingScale scale = readGradingScale(scaleText);
    ASSERT_EQ(scale.size(), 4u);
    EXPECT_EQ(windows1251ToUtf8(gradeTextFor(scale, 90)), "отлично");
    EXPECT_EQ(windows1251ToUtf8(gradeTextFor(scale, 74.9)), "удовлетворительно");
    EXPECT_EQ(windows1251ToUtf8(gradeTextFor(scale, 0)), "неудовлетворительно");
    EXPECT_NE(EXTRTAGHTML(descriptionTag, text, TagMode::Markup).size(), 0u);

    // The answer a student who knows the subject records, and one that is
    // wrong, for every question; hints on the questions that have one.
    struct Case {
        int question;
        std::string kind;
        std::string right;
        std::string wrong;
        bool hasHint;
    };
    const std::vector<Case> cases = {
        {1, "0", "0100", "0110", true},
        {2, "0", "01101", "01100", false},
        {3, "N", "1.5", "2.0", true},
        {4, "N", "2.25", "4.50", true},
        {5, "N", "3", "12", true},
        {6, "S", " Импульс тела ", "импульсы", false},
        {7, "S", "ДИНАМОМЕТР", "весы", false},
        {8, "D", "04.10.1957", "12.04.1961", true},
        {9, "R", "1342", "1234", false},
        {10, "R", "3142", "2143", false},
        {11, "1", "1100", "1110", true},
        {12, "0", "010", "001", false},
    };
    std::set<std::string> kinds;
    for (const Case& c : cases) {
        SCOPED_TRACE("question " + std::to_string(c.question));
        const TaggedQuestion question =
            readQuestionOfStretch(EXTRTAGHTML(questionTag(c.question), text, TagMode::Markup));
        EXPECT_EQ(question.answerType, c.kind);
        EXPECT_TRUE(isOneLine(question.answerKey));
        const std::string right = utf8ToWindows1251(c.right, Unmappable::QuestionMark);
        const std::string wrong = utf8ToWindows1251(c.wrong, Unmappable::QuestionMark);
        EXPECT_TRUE(isRightAnswer(question.answerType, right, question.rightAnswer));
        EXPECT_FALSE(isRightAnswer(question.answerType, wrong, question.rightAnswer));
        EXPECT_EQ(!question.hintHtml.empty(), c.hasHint);
        kinds.insert(std::isdigit(static_cast<unsigned char>(c.kind[0])) ? "choice" : c.kind);
    }
    EXPECT_EQ(kinds, (std::set<std::string>{"choice", "S", "N", "D", "R"}));
    // The other alternative of question 6.
    const TaggedQuestion momentum =
        readQuestionOfStretch(EXTRTAGHTML(questionTag(6), text, TagMode::Markup));
    EXPECT_TRUE(isRightTextAnswer("импульс"_cp1251, momentum.rightAnswer));
}

TEST_F(ThroughLibreOffice, ExamplePicturesStandInTheirQuestionsAndHints) {
    const std::string html = converted(examples / "physics.doc", "html:HTML (StarWriter)", "html");
    ASSERT_FALSE(html.empty()) << contentOf(folder / "soffice.log");
    const std::string text = taggedTextOf(html);
    const auto picturesIn = [&](const std::string& fragment) {
        std::vector<std::string> names;
        const std::regex image(R"re(<img src="([^"]+)")re");
        for (auto it = std::sregex_iterator(fragment.begin(), fragment.end(), image);
             it != std::sregex_iterator(); ++it) {
            names.push_back((*it)[1]);
            EXPECT_TRUE(fs::is_regular_file(folder / names.back())) << names.back();
        }
        return names.size();
    };
    const auto question = [&](int k) {
        return readQuestionOfStretch(EXTRTAGHTML(questionTag(k), text, TagMode::Markup));
    };
    EXPECT_EQ(picturesIn(question(3).textHtml), 1u);
    EXPECT_EQ(picturesIn(question(5).textHtml), 1u);
    EXPECT_EQ(picturesIn(question(11).hintHtml), 1u);
    EXPECT_EQ(picturesIn(text), 3u);
}

TEST_F(ThroughLibreOffice, ExampleProtocolTemplateFillsWithOneRowPerQuestion) {
    const PreparedTemplate prepared = CREATEFORMPROT(fromFileSystemPath(examples / "protocol.rtf"));
    ASSERT_TRUE(prepared.succeeded()) << windows1251ToUtf8(prepared.error);
    for (std::string_view name : protocolPlaceholderNames) {
        EXPECT_NE(prepared.text.find(name), std::string::npos) << name;
    }
    EXPECT_EQ(prepared.text.find('['), std::string::npos);

    ProtocolFacts facts;
    facts.userName = "Петрова Анна"_cp1251;
    facts.group = "9Б"_cp1251;
    facts.date = {.day = 22, .month = 12, .year = 2026};
    facts.TIME1 = "09:00:00";
    facts.TIME2 = "09:17:00";
    facts.title = "Физика, 9 класс"_cp1251;
    facts.questionCount = 12;
    facts.askedCount = 2;
    facts.timeLimitMinutes = 20;
    const std::vector<QuestionRecord> records = {
        testing::answeredOnce(Verdict::Right, 7, 1, "ДИНАМОМЕТР"_cp1251, 31),
        testing::answeredOnce(Verdict::Wrong, 3, 2, "2.0", 64),
    };
    SessionSummary summary = summarizeSession(records, facts.askedCount);
    summary.grade = "неудовлетворительно"_cp1251;
    const std::optional<std::string> protocol =
        fillProtocol(prepared.text, facts, summary, records);
    ASSERT_TRUE(protocol.has_value());
    std::ofstream(folder / "filled.rtf", std::ios::binary) << *protocol;

    const std::string utf8 =
        windows1251ToUtf8(converted(folder / "filled.rtf", "txt:Text (encoded):MS_1251", "txt"));
    ASSERT_FALSE(utf8.empty()) << contentOf(folder / "soffice.log");
    SCOPED_TRACE(utf8);
    EXPECT_NE(utf8.find("Дата: 22.12.2026"), std::string::npos);
    EXPECT_NE(utf8.find("Фамилия И О: Петрова Анна"), std::string::npos);
    EXPECT_NE(utf8.find("Тест: Физика, 9 класс"), std::string::npos);
    EXPECT_NE(utf8.find("Начало: 09:00, окончание: 09:17"), std::string::npos);
    EXPECT_NE(utf8.find("Оценка: неудовлетворительно"), std::string::npos);
    const std::vector<std::string> lines = testing::linesWithoutSurroundingBlanks(utf8);
    const auto heading = std::find(lines.begin(), lines.end(), "Секунд");
    ASSERT_NE(heading, lines.end());
    const std::vector<std::string> rows(heading + 1, lines.end());
    // clang-format off
    const std::vector<std::string> expected = {
        "1", "7", "Верно",   "1", "ДИНАМОМЕТР", "31",
        "2", "3", "Неверно", "2", "2.0",        "64",
        "", "Подпись преподавателя ____________________",
    };
    // clang-format on
    EXPECT_EQ(rows, expected);
}

// The right edges (\cellx, in twips) of the cells of each table row of `rtf`.
std::vector<std::vector<int>> cellEdgesOfRows(const std::string& rtf) {
    std::vector<std::vector<int>> rows;
    const std::regex control(R"(\\(trowd|cellx)(-?[0-9]*))");
    for (auto match = std::sregex_iterator(rtf.begin(), rtf.end(), control);
         match != std::sregex_iterator(); ++match) {
        if ((*match)[1] == "trowd")
            rows.emplace_back();
        else if (!rows.empty())
            rows.back().push_back(std::stoi((*match)[2]));
    }
    return rows;
}

// The example's table must leave room for what stands in it on one line: a
// heading in bold 12-point Times needs at most 160 twips a letter, a value in
// 10-point Courier 120 twips a character, and each cell gives 56 twips to its
// padding. Renders of the template through LibreOffice (soffice --convert-to
// pdf) showed "Попыток" wrapped at 1020 twips, one line at 1300.
TEST(ExampleProtocolTemplate, ColumnsHaveRoomForTheirHeadingsAndValues) {
    const std::vector<std::vector<int>> rows =
        cellEdgesOfRows(contentOf(examples / "protocol.rtf"));
    ASSERT_EQ(rows.size(), 2u) << "the heading row and the question row";
    const std::vector<std::string> headings = {"№",       "Вопрос", "Результат",
                                               "Попыток", "Ответы", "Секунд"};
    // NUMTEST, NUMTHEME, the longest TYPEANS, COUNTATT, FACTANS, TIMEQUE.
    const std::vector<std::size_t> valueWidths = {4, 4, 8, 5, 27, 4};
    constexpr int padding = 56;
    for (const std::vector<int>& edges : rows) {
        ASSERT_EQ(edges.size(), headings.size());
        for (std::size_t column = 0; column < edges.size(); ++column) {
            const int width = edges[column] - (column == 0 ? 0 : edges[column - 1]);
            const auto letters = static_cast<int>(
                utf8ToWindows1251(headings[column], Unmappable::QuestionMark).size());
            EXPECT_GE(width, letters * 160 + padding) << headings[column];
            EXPECT_GE(width, static_cast<int>(valueWidths[column]) * 120 + padding)
                << headings[column];
        }
    }
    EXPECT_LE(rows[0].back(), 11906 - 2 * 1134) << "within the page's margins";
}

} // namespace
} // namespace zolvaro
