// Whole templates as word processors write them, normalised and filled with
// one known session, against the expected protocols.
//
// Each folder of tests/protocol/golden holds template.rtf (as saved by the
// word processor, placeholders in brackets) and expected.rtf (the protocol).
// With ZOLVARO_UPDATE_GOLDEN=1 in the environment the expected files are
// written instead of compared; read every changed one before committing it.
#include "markup/file_system_path.h"
#include "markup/windows1251.h"
#include "protocol/core/protocol_filling.h"
#include "protocol/core/protocol_template.h"
#include "support/question_records.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace zolvaro {
namespace {

namespace fs = std::filesystem;

const fs::path goldenFolder = fs::path(ZOLVARO_SOURCE_DIR) / "tests/protocol/golden";

std::string contentOf(const fs::path& file) {
    std::ifstream stream(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

// A session of four asked questions out of ten: two right, one wrong, one
// skipped; the texts hold Cyrillic letters and RTF's special characters.
std::string protocolOfKnownSession(std::string_view templateText) {
    const std::vector<QuestionRecord> records = {
        testing::answeredQuestion(Verdict::Right, 3, 1, {"МОСКВА"_cp1251}, 42),
        testing::answeredQuestion(Verdict::Wrong, 7, 3, {"2", "13", "4"}, 95),
        testing::answeredQuestion(Verdict::Unanswered, 10, 0, {}, 0),
        testing::answeredQuestion(Verdict::Right, 1, 2, {"0110", "1010"}, 17),
    };
    ProtocolFacts facts;
    facts.userName = "Иванов И.И."_cp1251;
    facts.group = "ПИ-21"_cp1251;
    facts.date = {.day = 5, .month = 3, .year = 2010};
    facts.TIME1 = "09:05:30";
    facts.TIME2 = "09:41:02";
    facts.title = "Физика {механика} \\ часть 1"_cp1251;
    facts.questionCount = 10;
    facts.askedCount = 4;
    facts.timeLimitMinutes = 30;
    facts.Mix = 3;
    facts.Ind = 2;
    facts.Timer = 1;
    facts.Rep = 3;
    facts.Hint = 0;
    SessionSummary summary = summarizeSession(records, facts.askedCount);
    summary.grade = "хорошо"_cp1251;
    return fillProtocol(templateText, facts, summary, records).value_or("NOTPROT");
}

TEST(GoldenProtocols, MatchTheExpectedFiles) {
    const bool updating = std::getenv("ZOLVARO_UPDATE_GOLDEN") != nullptr;
    int cases = 0;
    for (const auto& entry : fs::directory_iterator(goldenFolder)) {
        if (!entry.is_directory())
            continue;
        ++cases;
        SCOPED_TRACE(entry.path().filename().string());
        const PreparedTemplate prepared =
            CREATEFORMPROT(fromFileSystemPath(entry.path() / "template.rtf"));
        ASSERT_TRUE(prepared.succeeded()) << windows1251ToUtf8(prepared.error);
        const std::string protocol = protocolOfKnownSession(prepared.text);
        const fs::path expected = entry.path() / "expected.rtf";
        if (updating)
            std::ofstream(expected, std::ios::binary) << protocol;
        EXPECT_EQ(windows1251ToUtf8(protocol), windows1251ToUtf8(contentOf(expected)));
    }
    EXPECT_GE(cases, 2);
}

} // namespace
} // namespace zolvaro
