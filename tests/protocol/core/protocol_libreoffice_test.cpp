// A real reader of the protocols: a template made with LibreOffice Writer is
// normalised and filled, and LibreOffice turns the protocol back into text.
//
// tests/protocol/libreoffice/template.rtf was saved by LibreOffice Writer 7.4
// from template.html beside it (soffice --headless --infilter="HTML
// (StarWriter)" --convert-to rtf). One placeholder is split by a change to
// bold; the question row is a table row between two [TABLEA] paragraphs.
// soffice's exit code says nothing about success (it is 0 when loading
// failed), so only its output file is judged.
#include "markup/file_system_path.h"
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
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace zolvaro {
namespace {

namespace fs = std::filesystem;

std::string contentOf(const fs::path& file) {
    std::ifstream stream(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

std::string filledProtocol(const std::vector<QuestionRecord>& records) {
    const PreparedTemplate prepared = CREATEFORMPROT(fromFileSystemPath(
        fs::path(ZOLVARO_SOURCE_DIR) / "tests/protocol/libreoffice/template.rtf"));
    EXPECT_TRUE(prepared.succeeded()) << windows1251ToUtf8(prepared.error);
    ProtocolFacts facts;
    facts.userName = "Иванов Пётр"_cp1251;
    facts.group = "ФИ-3"_cp1251;
    facts.date = {.day = 21, .month = 12, .year = 2026};
    facts.TIME1 = "10:00:00";
    facts.TIME2 = "10:20:00";
    facts.title = "География {столицы}"_cp1251;
    facts.questionCount = 20;
    facts.askedCount = 3;
    SessionSummary summary = summarizeSession(records, facts.askedCount);
    summary.grade = "хорошо"_cp1251;
    return fillProtocol(prepared.text, facts, summary, records).value_or("");
}

// The lines of LibreOffice's plain-text export of `protocol`, converted to
// Windows-1251 by LibreOffice itself (or to `encoding`); empty when the
// conversion failed.
std::string textThroughLibreOffice(const std::string& protocol, const fs::path& folder,
                                   const std::string& encoding = "MS_1251") {
    const fs::path rtf = folder / "protocol.rtf";
    std::ofstream(rtf, std::ios::binary) << protocol;
    return testing::exportedByLibreOffice(rtf, "txt:Text (encoded):" + encoding, "txt", folder);
}

// A fresh folder of the test's own for LibreOffice's files.
fs::path freshFolder() {
    const fs::path folder =
        fs::path(::testing::TempDir()) / ("libreoffice-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

TEST(LibreOfficeReader, ReadsTheFilledProtocolBack) {
    ASSERT_FALSE(findExecutableProgram("soffice").empty())
        << "soffice is missing (package libreoffice-writer-nogui)";
    const fs::path folder = freshFolder();

    const std::vector<QuestionRecord> records = {
        testing::answeredOnce(Verdict::Right, 17, 1, "ПАРИЖ"_cp1251, 40),
        testing::answeredOnce(Verdict::Wrong, 4, 2, "ANSWER-B", 75),
        testing::answeredOnce(Verdict::Unanswered, 9, 0, "", 3),
    };
    const std::string text = textThroughLibreOffice(filledProtocol(records), folder);
    ASSERT_FALSE(text.empty()) << contentOf(folder / "soffice.log");
    const std::string utf8 = windows1251ToUtf8(text);
    SCOPED_TRACE(utf8);

    EXPECT_NE(utf8.find("Фамилия И О:  Иванов Пётр"), std::string::npos);
    EXPECT_NE(utf8.find("Группа:  ФИ-3"), std::string::npos);
    EXPECT_NE(utf8.find("Тест:  География {столицы}"), std::string::npos);
    EXPECT_NE(utf8.find("Протокол тестирования 21.12.2026"), std::string::npos);
    EXPECT_NE(utf8.find("Верно:           1 Неверно:           1 Пропущено:           1"),
              std::string::npos);
    EXPECT_NE(utf8.find("Процент:     33% Оценка:  хорошо"), std::string::npos);
    // Each cell comes out as a line: behind the heading row stands one
    // table row per question, in session order, and then the signature.
    const std::vector<std::string> lines = testing::linesWithoutSurroundingBlanks(utf8);
    const auto heading = std::find(lines.begin(), lines.end(), "Секунды");
    ASSERT_NE(heading, lines.end());
    const std::vector<std::string> rows(heading + 1, lines.end());
    // clang-format off
    const std::vector<std::string> expected = {
        "1", "17", "Верно",    "1", "ПАРИЖ",    "40",
        "2", "4",  "Неверно",  "2", "ANSWER-B", "75",
        "3", "9",  "Пропущен", "0", "",         "3",
        "", "Подпись преподавателя ________",
    };
    // clang-format on
    EXPECT_EQ(rows, expected);
    EXPECT_EQ(utf8.find("TABLEA"), std::string::npos);
    EXPECT_EQ(utf8.find("NUMTEST"), std::string::npos);
    fs::remove_all(folder);
}

TEST(LibreOfficeReader, ShowsCharactersOutsideTheCodePage) {
    ASSERT_FALSE(findExecutableProgram("soffice").empty())
        << "soffice is missing (package libreoffice-writer-nogui)";
    const fs::path folder = freshFolder();
    // Typed answers hold such characters as numeric character references.
    const std::vector<QuestionRecord> records = {
        testing::answeredOnce(Verdict::Right, 1, 1, "&#916;T", 40),
        testing::answeredOnce(Verdict::Wrong, 2, 1, "&#65313;&#128512; {&#8721;}", 75),
    };
    const std::string utf8 = textThroughLibreOffice(filledProtocol(records), folder, "UTF8");
    ASSERT_FALSE(utf8.empty()) << contentOf(folder / "soffice.log");
    SCOPED_TRACE(utf8);
    const std::vector<std::string> lines = testing::linesWithoutSurroundingBlanks(utf8);
    const auto heading = std::find(lines.begin(), lines.end(), "Секунды");
    ASSERT_NE(heading, lines.end());
    // clang-format off
    const std::vector<std::string> expected = {
        "1", "1", "Верно",   "1", "ΔT",      "40",
        "2", "2", "Неверно", "1", "Ａ😀 {∑}", "75",
        "", "Подпись преподавателя ________",
    };
    // clang-format on
    EXPECT_EQ(std::vector<std::string>(heading + 1, lines.end()), expected);
    EXPECT_EQ(utf8.find("&#"), std::string::npos);
    EXPECT_EQ(utf8.find('?'), std::string::npos) << "no fallback shown";
    fs::remove_all(folder);
}

} // namespace
} // namespace zolvaro
