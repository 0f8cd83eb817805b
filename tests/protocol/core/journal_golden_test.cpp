// The journal that a known sequence of two sessions leaves, against the
// expected bytes.
//
// Each folder of tests/protocol/journal_golden is one case: expected.log holds
// the journal after both sessions, and existing.log, when present, the
// journal as it was before the first of them (none otherwise). The sessions
// are those of twoSessions below, run by the test executable "Физика.exe".
// With ZOLVARO_UPDATE_GOLDEN=1 in the environment the expected files are
// written instead of compared; read every changed one before committing it.
#include "markup/file_system_path.h"
#include "markup/grading_scale.h"
#include "markup/windows1251.h"
#include "protocol/core/testing_journal.h"
#include "support/scratch_directory.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace zolvaro {
namespace {

namespace fs = std::filesystem;

const fs::path goldenFolder = fs::path(ZOLVARO_SOURCE_DIR) / "tests/protocol/journal_golden";

struct Session {
    ProtocolFacts facts;
    std::vector<Verdict> verdicts;
};

ProtocolFacts factsOf(std::string userName, std::string group, std::string start, std::string end) {
    ProtocolFacts facts;
    facts.userName = std::move(userName);
    facts.group = std::move(group);
    facts.date = {.day = 5, .month = 3, .year = 2010};
    facts.TIME1 = std::move(start);
    facts.TIME2 = std::move(end);
    facts.title = "Физика: механика"_cp1251;
    facts.questionCount = 10;
    facts.askedCount = 4;
    return facts;
}

// Four of ten questions asked. The first user answers two right and one
// wrong and skips one (50 per cent, "удовлетворительно"), the second typed
// her name and group with blanks around them and answers all four right
// (100 per cent, "отлично").
std::vector<Session> twoSessions() {
    using enum Verdict;
    return {
        {factsOf("Иванов И.И."_cp1251, "ПИ-21"_cp1251, "09:05:30", "09:41:02"),
         {Right, Wrong, Unanswered, Right}},
        {factsOf("  Петрова А.В. "_cp1251, " ПИ-22 "_cp1251, "10:00:00", "10:12:59"),
         {Right, Right, Right, Right}},
    };
}

// What the end of a session writes into the journal of `executable`.
void finishSession(const Session& session, const std::string& executable) {
    const GradingScale scale =
        readGradingScale("90=отлично:70=хорошо:50=удовлетворительно:0=неудовлетворительно"_cp1251);
    std::vector<QuestionRecord> records(session.verdicts.size());
    for (std::size_t at = 0; at < records.size(); ++at)
        records[at].verdict = session.verdicts[at];
    SessionSummary summary = summarizeSession(records, session.facts.askedCount);
    summary.grade = gradeTextFor(scale, summary.percentage);
    ASSERT_EQ(writeJournalRecord(1, executable, session.facts, summary), journalAppended);
}

TEST(GoldenJournals, MatchTheExpectedFiles) {
    const bool updating = std::getenv("ZOLVARO_UPDATE_GOLDEN") != nullptr;
    int cases = 0;
    for (const auto& entry : fs::directory_iterator(goldenFolder)) {
        if (!entry.is_directory())
            continue;
        ++cases;
        SCOPED_TRACE(entry.path().filename().string());
        const testing::ScratchDirectory scratch{testing::TemporaryFolder::Private};
        const std::string executable = fromFileSystemPath(scratch.path()) + "/Физика.exe"_cp1251;
        const fs::path journal = scratch.path() / u8"Физика.log";
        if (fs::exists(entry.path() / "existing.log"))
            fs::copy_file(entry.path() / "existing.log", journal);
        for (const Session& session : twoSessions())
            finishSession(session, executable);
        const std::string written = testing::readWholeFile(journal);
        const fs::path expected = entry.path() / "expected.log";
        if (updating)
            testing::writeWholeFile(expected, written);
        EXPECT_EQ(windows1251ToUtf8(written), windows1251ToUtf8(testing::readWholeFile(expected)));
    }
    EXPECT_GE(cases, 2);
}

} // namespace
} // namespace zolvaro
