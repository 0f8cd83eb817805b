// A whole class at once: forty processes of one test executable on one
// folder finish at the same moment, and every protocol, journal record and
// table row is there afterwards, whole, once, and nothing else is.
//
// The test executable is a copy of the pupil program (class_pupil.cpp) with
// the protocol template stored in it, as the creator stores it. Every pupil
// waits for the end of its standard input, a pipe shared by all forty, which
// the test closes once all of them are waiting. With ZOLVARO_CLASS_FOLDER
// set, the shared folder is made in that folder instead of the scratch
// folder (for a run on a network file system).
#include "markup/file_system_path.h"
#include "protocol/core/class_session.h"
#include "protocol/core/results_table.h"
#include "protocol/core/testing_journal.h"
#include "storage/compressed_text.h"
#include "storage/file.h"
#include "storage/resource_store.h"
#include "support/scratch_directory.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace zolvaro {
namespace {

namespace fs = std::filesystem;

// The pieces of `text` between the occurrences of `mark`, the first piece
// (before the first mark) left out.
std::vector<std::string> piecesAfter(const std::string& text, const std::string& mark) {
    std::vector<std::string> pieces;
    std::size_t at = text.find(mark);
    while (at != std::string::npos) {
        const std::size_t next = text.find(mark, at + mark.size());
        pieces.push_back(
            text.substr(at, next == std::string::npos ? std::string::npos : next - at));
        at = next;
    }
    return pieces;
}

class WholeClass : public ::testing::Test {
protected:
    void SetUp() override {
        const char* elsewhere = std::getenv("ZOLVARO_CLASS_FOLDER");
        shared_ = (elsewhere != nullptr ? fs::path(elsewhere) : scratch_.path()) /
                  ("class-" + std::to_string(::getpid()));
        fs::create_directories(shared_);
        test_ = shared_ / u8"Физика.exe";
        ASSERT_TRUE(copyFile(CLASS_PUPIL, fromFileSystemPath(test_)));
        ASSERT_EQ(STRINGTORES(fromFileSystemPath(test_), "PROT", "TDATA",
                              COMPRESSTEXT(testing::classProtocolTemplate())),
                  0);
        fs::permissions(test_, fs::perms::owner_all);
    }
    void TearDown() override {
        std::error_code error;
        fs::remove_all(shared_, error);
    }

    // Starts the forty pupils, lets them all finish at once and waits for
    // them; the exit codes in pupil order (-1 for a pupil that did not exit).
    std::vector<int> finishTogether() {
        int go[2];
        int ready[2];
        EXPECT_EQ(::pipe(go), 0);
        EXPECT_EQ(::pipe(ready), 0);
        const std::string home = "HOME=" + (scratch_.path() / "home").string();
        std::vector<pid_t> pupils;
        for (int pupil = 0; pupil < testing::classSize; ++pupil) {
            const fs::path temporary = scratch_.path() / ("pupil-" + std::to_string(pupil));
            fs::create_directories(temporary);
            const std::string number = std::to_string(pupil);
            const std::string program = test_.string();
            const std::string folder = temporary.string();
            const pid_t child = ::fork();
            if (child == 0) {
                ::dup2(go[0], 0);
                ::close(go[0]);
                ::close(go[1]);
                ::close(ready[0]);
                ::close(ready[1]);
                char* const arguments[] = {const_cast<char*>(program.c_str()),
                                           const_cast<char*>(number.c_str()),
                                           const_cast<char*>(folder.c_str()), nullptr};
                char* const environment[] = {const_cast<char*>(home.c_str()), nullptr};
                ::execve(program.c_str(), arguments, environment);
                ::_exit(127);
            }
            pupils.push_back(child);
        }
        ::close(go[0]);
        ::close(ready[0]);
        ::close(ready[1]);
        // Every pupil is in its own process now; the pipe's end reaches all
        // of them together.
        ::usleep(200 * 1000);
        ::close(go[1]);
        std::vector<int> codes;
        for (const pid_t pupil : pupils) {
            int status = 0;
            ::waitpid(pupil, &status, 0);
            codes.push_back(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        }
        return codes;
    }

    testing::ScratchDirectory scratch_;
    fs::path shared_;
    fs::path test_;
};

TEST_F(WholeClass, FortyFinishingAtOnceLeaveEveryProtocolRecordAndRowWhole) {
    const std::vector<int> codes = finishTogether();
    EXPECT_EQ(codes, std::vector<int>(testing::classSize, 0));

    // Forty protocols: every pupil's own, the shared name numbered 1 to 20.
    std::map<std::string, std::string> protocols;
    for (const auto& entry : fs::directory_iterator(shared_ / "STD"))
        protocols[entry.path().filename().string()] = testing::readWholeFile(entry.path());
    EXPECT_EQ(protocols.size(), std::size_t(testing::classSize));
    std::vector<int> protocolOf(testing::classSize, 0);
    for (int pupil = 0; pupil < testing::classSize; ++pupil) {
        const std::string answer = "ответ ученика "_cp1251 + std::to_string(pupil) + " ";
        for (const auto& [name, content] : protocols)
            if (content.find(answer) != std::string::npos)
                ++protocolOf[pupil];
    }
    EXPECT_EQ(protocolOf, std::vector<int>(testing::classSize, 1));
    for (int number = 1; number <= testing::classSize / 2; ++number)
        EXPECT_EQ(protocols.count(windows1251ToUtf8("Петров П.П._"_cp1251) +
                                  std::to_string(number) + ".rtf"),
                  1u)
            << number;

    // The journal: its header once, then forty whole records, each pupil's
    // once, in whatever order they came.
    const std::string journal = testing::readWholeFile(shared_ / u8"Физика.log");
    const std::string header = journalHeader("Физика"_cp1251);
    ASSERT_EQ(journal.substr(0, header.size()), header);
    std::vector<std::string> records = piecesAfter(journal, "\r\n" + std::string(33, '-'));
    std::vector<std::string> expectedRecords;
    for (int pupil = 0; pupil < testing::classSize; ++pupil) {
        const testing::ClassSession session = testing::classSession(pupil);
        expectedRecords.push_back(journalRecord(session.facts, session.summary));
    }
    std::sort(records.begin(), records.end());
    std::sort(expectedRecords.begin(), expectedRecords.end());
    EXPECT_EQ(records, expectedRecords);
    EXPECT_EQ(
        header.size() +
            [&] {
                std::size_t size = 0;
                for (const std::string& record : expectedRecords)
                    size += record.size();
                return size;
            }(),
        journal.size());

    // The table: its header once, then forty whole rows.
    const std::string table = testing::readWholeFile(shared_ / u8"Физика.csv");
    const std::string tableHeader = resultsTableHeader(3);
    ASSERT_EQ(table.substr(0, tableHeader.size()), tableHeader);
    std::vector<std::string> rows;
    for (std::size_t at = tableHeader.size(); at < table.size();) {
        const std::size_t end = table.find("\r\n", at);
        ASSERT_NE(end, std::string::npos) << "a row without its line break";
        rows.push_back(table.substr(at, end + 2 - at));
        at = end + 2;
    }
    std::vector<std::string> expectedRows;
    for (int pupil = 0; pupil < testing::classSize; ++pupil) {
        const testing::ClassSession session = testing::classSession(pupil);
        expectedRows.push_back(resultsTableRow(session.facts, session.summary, session.AUSER));
    }
    std::sort(rows.begin(), rows.end());
    std::sort(expectedRows.begin(), expectedRows.end());
    EXPECT_EQ(rows, expectedRows);

    // Nothing else beside the test: no file left half made, nothing in the
    // pupils' own folders.
    const auto named = [](const char8_t* name) { return fs::path(name).string(); };
    EXPECT_EQ(testing::namesIn(shared_),
              (std::set<std::string>{"STD", named(u8"Физика.exe"), named(u8"Физика.log"),
                                     named(u8"Физика.csv")}));
    EXPECT_FALSE(fs::exists(scratch_.path() / "home"));
}

} // namespace
} // namespace zolvaro
