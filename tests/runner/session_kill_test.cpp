// Real runner processes killed (SIGKILL) in the middle of a session and
// started again: after each answer, with the hint open, with a message open
// and with the stop question open. Taken up, the session ends with the
// protocol and journal record of the same answers given in one go; ended
// without going on, with those of the session so far. Only the interruption
// note and the times of day may differ.
//
// The runner processes are tests/runner/scripted_session.cpp.
#include "markup/file_system_path.h"
#include "markup/windows1251.h"
#include "protocol/core/protocol_filling.h"
#include "protocol/core/protocol_template.h"
#include "protocol/core/results_table.h"
#include "runner/test_executable.h"
#include "storage/file.h"
#include "support/scratch_directory.h"

#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <sys/wait.h>
#include <unistd.h>

namespace zolvaro {
namespace {

namespace fs = std::filesystem;

const fs::path sourceFolder = fs::path(ZOLVARO_SOURCE_DIR) / "tests";
constexpr int answerCount = 8;

struct Ending {
    bool killed = false; // by SIGKILL
    int exitCode = -1;
};

// Runs the scripted session with its state folder in `state`.
Ending runSession(const fs::path& executable, const fs::path& state, const std::string& kill,
                  const std::string& offer, int from, int until) {
    const pid_t child = ::fork();
    if (child == 0) {
        ::setenv("XDG_STATE_HOME", state.c_str(), 1);
        const std::string first = std::to_string(from);
        const std::string last = std::to_string(until);
        ::execl(ZOLVARO_SCRIPTED_SESSION, ZOLVARO_SCRIPTED_SESSION, executable.c_str(),
                kill.c_str(), offer.c_str(), first.c_str(), last.c_str(), nullptr);
        ::_exit(127);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child)
        return {};
    if (WIFSIGNALED(status))
        return {WTERMSIG(status) == SIGKILL, -1};
    return {false, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

struct Results {
    std::size_t protocols = 0; // a session without any answer leaves none
    std::string protocol;
    std::string journal;
    int notes = 0; // interruption notes taken out of the journal
};

std::string normalized(std::string text) {
    text = std::regex_replace(text, std::regex("[0-9]{2}\\.[0-9]{2}\\.[0-9]{4}"), "dd.mm.yyyy");
    return std::regex_replace(text, std::regex("[0-9]{2}:[0-9]{2}"), "hh:mm");
}

class SessionKillTest : public ::testing::Test {
protected:
    void SetUp() override {
        const PreparedTemplate prepared = CREATEFORMPROT(fromFileSystemPath(
            sourceFolder / "protocol" / "golden" / "word_table" / "template.rtf"));
        ASSERT_TRUE(prepared.succeeded());
        protocolTemplate = prepared.text;
        picture = (scratch.path() / "image001.gif").string();
        testing::writeWholeFile(picture, "GIF89a-picture-bytes");
    }

    // A new folder with the test executable, and a state folder of its own.
    fs::path newLesson() {
        const fs::path lesson = scratch.path() / ("lesson" + std::to_string(++lessons));
        fs::create_directories(lesson / "state");
        SettingsFields settings;
        settings.Next = 2;
        settings.Rep = 2;
        settings.Ind = 3;
        settings.Auto = 2;
        EXPECT_TRUE(testing::makeTestExecutable(
            (lesson / "Physics.exe").string(),
            {testing::storedTestText(settings, testing::sampleTaggedText()),
             protocolTemplate,
             {picture}}));
        return lesson;
    }

    static Ending run(const fs::path& lesson, const std::string& kill, const std::string& offer,
                      int from, int until) {
        return runSession(lesson / "Physics.exe", lesson / "state", kill, offer, from, until);
    }

    static Results resultsOf(const fs::path& lesson) {
        Results results;
        std::vector<fs::path> protocols;
        if (fs::exists(lesson / "STD"))
            for (const fs::directory_entry& entry : fs::directory_iterator(lesson / "STD"))
                protocols.push_back(entry.path());
        results.protocols = protocols.size();
        if (protocols.size() == 1)
            results.protocol = normalized(testing::readWholeFile(protocols[0]));
        const fs::path log = lesson / "Physics.log";
        std::string journal = fs::exists(log) ? testing::readWholeFile(log.string()) : "";
        for (const std::string& note : {"Сеанс прерывался"_cp1251, "Сеанс прервался"_cp1251}) {
            for (std::size_t at = journal.find(note); at != std::string::npos;
                 at = journal.find(note)) {
                journal.erase(at, journal.find("\r\n", at) + 2 - at);
                ++results.notes;
            }
        }
        results.journal = normalized(journal);
        return results;
    }

    static bool recordsAreGone(const fs::path& lesson) {
        const fs::path sessions = lesson / "state" / "zolvaro" / "sessions";
        return !fs::exists(sessions) || fs::is_empty(sessions);
    }

    // The results of the answers before `until` given in one go.
    Results reference(int until) {
        if (!references.contains(until)) {
            const fs::path lesson = newLesson();
            EXPECT_EQ(run(lesson, "none", "yes", 0, until).exitCode, 0);
            references[until] = resultsOf(lesson);
        }
        return references[until];
    }

    testing::ScratchDirectory scratch;
    std::string protocolTemplate;
    std::string picture;
    int lessons = 0;
    std::map<int, Results> references;
};

struct KillPoint {
    std::string kill;
    int answersKept;         // the answers the record holds at the kill
    int goOnFrom;            // the first answer given again once the session is taken up
    int until = answerCount; // the answers the killed runner was to give
};

const KillPoint killPoints[] = {
    {"message:0", 1, 1}, {"after:1", 2, 2}, {"after:2", 3, 3}, {"after:3", 4, 4}, {"after:4", 5, 5},
    {"after:5", 6, 6},   {"after:6", 7, 7}, {"hint:7", 7, 7},  {"stop", 7, 7, 7},
};

TEST_F(SessionKillTest, AKilledSessionTakenUpEndsAsIfNeverKilled) {
    const Results whole = reference(answerCount);
    EXPECT_EQ(whole.protocols, 1u);
    EXPECT_EQ(whole.notes, 0);
    for (const KillPoint& point : killPoints) {
        SCOPED_TRACE("killed at " + point.kill);
        const fs::path lesson = newLesson();
        EXPECT_TRUE(run(lesson, point.kill, "yes", 0, point.until).killed);
        EXPECT_FALSE(recordsAreGone(lesson));
        EXPECT_EQ(run(lesson, "none", "yes", point.goOnFrom, answerCount).exitCode, 0);
        EXPECT_TRUE(recordsAreGone(lesson));
        const Results resumed = resultsOf(lesson);
        EXPECT_EQ(resumed.protocols, 1u);
        EXPECT_EQ(windows1251ToUtf8(resumed.protocol), windows1251ToUtf8(whole.protocol));
        EXPECT_EQ(windows1251ToUtf8(resumed.journal), windows1251ToUtf8(whole.journal));
        EXPECT_EQ(resumed.notes, 1);
    }
}

TEST_F(SessionKillTest, AKilledSessionEndedAtOnceGivesTheResultsSoFar) {
    for (const KillPoint& point : killPoints) {
        SCOPED_TRACE("killed at " + point.kill);
        const fs::path lesson = newLesson();
        EXPECT_TRUE(run(lesson, point.kill, "yes", 0, point.until).killed);
        EXPECT_EQ(run(lesson, "none", "no", 0, 0).exitCode, 0);
        EXPECT_TRUE(recordsAreGone(lesson));
        const Results ended = resultsOf(lesson);
        const Results soFar = reference(point.answersKept);
        EXPECT_EQ(windows1251ToUtf8(ended.protocol), windows1251ToUtf8(soFar.protocol));
        EXPECT_EQ(windows1251ToUtf8(ended.journal), windows1251ToUtf8(soFar.journal));
        EXPECT_EQ(ended.protocols, soFar.protocols);
        EXPECT_EQ(ended.notes, soFar.journal.empty() ? 0 : 1);
    }
}

// How often `text` stands in `content`.
std::size_t occurrences(const std::string& content, const std::string& text) {
    std::size_t count = 0;
    for (std::size_t at = content.find(text); at != std::string::npos;
         at = content.find(text, at + text.size()))
        ++count;
    return count;
}

// The runner is killed while it writes the results: its protocol and journal
// record are written, and it waits for the results table, whose lock another
// runner holds (a whole class ending at once). The next start of the test
// completes what is missing without a question, and writes nothing twice.
TEST_F(SessionKillTest, AKillWhileTheResultsAreWrittenLeavesEachOfThemOnce) {
    const Results whole = reference(answerCount);
    const fs::path lesson = newLesson();
    const fs::path table = lesson / "Physics.csv";
    const std::string header = resultsTableHeader(0);
    testing::writeWholeFile(table.string(), header);
    OpeningFailure failure = OpeningFailure::None;
    File held = File::openForAppending(table.string(), Appending::ExistingOnly, failure);
    ASSERT_EQ(held.tryLockRecords(), FileLocking::Locked);

    const pid_t child = ::fork();
    if (child == 0) {
        ::setenv("XDG_STATE_HOME", (lesson / "state").c_str(), 1);
        const std::string until = std::to_string(answerCount);
        ::execl(ZOLVARO_SCRIPTED_SESSION, ZOLVARO_SCRIPTED_SESSION,
                (lesson / "Physics.exe").c_str(), "none", "yes", "0", until.c_str(), nullptr);
        ::_exit(127);
    }
    ASSERT_GT(child, 0);
    const fs::path journal = lesson / "Physics.log";
    for (int wait = 0; wait < 1000 && !fs::exists(journal); ++wait)
        ::usleep(10'000);
    ::usleep(300'000); // on into the wait for the table's lock
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    held.close();
    ASSERT_TRUE(WIFSIGNALED(status)) << "the runner was to be waiting for the table";
    EXPECT_EQ(resultsOf(lesson).protocols, 1u);
    EXPECT_EQ(testing::readWholeFile(table.string()), header) << "no row yet";
    EXPECT_FALSE(recordsAreGone(lesson));

    EXPECT_EQ(run(lesson, "none", "no", 0, 0).exitCode, 0);
    EXPECT_TRUE(recordsAreGone(lesson));
    const Results completed = resultsOf(lesson);
    EXPECT_EQ(completed.protocols, 1u);
    EXPECT_EQ(windows1251ToUtf8(completed.protocol), windows1251ToUtf8(whole.protocol));
    EXPECT_EQ(windows1251ToUtf8(completed.journal), windows1251ToUtf8(whole.journal))
        << "one record, as in one go";
    EXPECT_EQ(completed.notes, 0) << "its results were begun before the kill";
    const std::string rows = testing::readWholeFile(table.string());
    EXPECT_EQ(occurrences(rows, "\r\n"), 2u) << rows;
    EXPECT_EQ(occurrences(rows, "Петров П.П."), 1u);
}

} // namespace
} // namespace zolvaro
