// A whole class finishing at once in real runner processes: forty runners of
// one test executable in one folder (as forty computers run it from a shared
// folder) give their answers, wait, and press "Stop" at the same moment. Every
// protocol, journal record and table row must be there, whole, once.
//
// Half the class shares one name, so that forty protocols claim twenty
// numbers of one name at once. The runners are tests/runner/scripted_session.cpp,
// each with a state folder of its own (as each computer has).
#include "markup/windows1251.h"
#include "runner/test_executable.h"
#include "support/scratch_directory.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <initializer_list>
#include <map>
#include <set>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>

namespace zolvaro {
namespace {

namespace fs = std::filesystem;

constexpr int classSize = 40;

// The pieces one after another (appended, not added: GCC 12 warns wrongly on
// chains of + with a literal in front).
std::string joined(std::initializer_list<std::string_view> pieces) {
    std::string text;
    for (const std::string_view piece : pieces)
        text.append(piece);
    return text;
}

std::string pupilName(int pupil) {
    return pupil % 2 == 0 ? "Иванов И И" : joined({"Ученик ", std::to_string(pupil)});
}

std::size_t countOf(const std::string& text, const std::string& piece) {
    std::size_t count = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos;
         at = text.find(piece, at + piece.size()))
        ++count;
    return count;
}

class WholeClassOfRunners : public ::testing::Test {
protected:
    void SetUp() override {
        folder = scratch.path() / "share";
        fs::create_directories(folder);
        executable = folder / "Physics.exe";
        SettingsFields settings;
        settings.Next = 2;
        settings.Auto = 2;
        ASSERT_TRUE(testing::makeTestExecutable(
            executable.string(), {testing::storedTestText(settings, testing::sampleTaggedText()),
                                  "{\\rtf1 SURNAME}",
                                  {}}));
    }

    // Starts the class, waits until every pupil has answered, lets all of
    // them press "Stop" at once and gives their exit codes.
    std::vector<int> finishTogether() {
        int go[2];
        int ready[2];
        EXPECT_EQ(::pipe(go), 0);
        EXPECT_EQ(::pipe(ready), 0);
        std::vector<pid_t> pupils;
        for (int pupil = 0; pupil < classSize; ++pupil) {
            const fs::path state = scratch.path() / ("state-" + std::to_string(pupil));
            const std::string name = pupilName(pupil);
            const pid_t child = ::fork();
            if (child == 0) {
                ::dup2(go[0], 0);
                ::dup2(ready[1], 1);
                ::close(go[1]);
                ::close(ready[0]);
                ::setenv("XDG_STATE_HOME", state.c_str(), 1);
                ::execl(ZOLVARO_SCRIPTED_SESSION, ZOLVARO_SCRIPTED_SESSION, executable.c_str(),
                        "none", "yes", "1", "3", name.c_str(), "together", nullptr);
                ::_exit(127);
            }
            pupils.push_back(child);
        }
        ::close(go[0]);
        ::close(ready[1]);
        char byte;
        int readyPupils = 0;
        while (readyPupils < classSize && ::read(ready[0], &byte, 1) == 1)
            ++readyPupils;
        EXPECT_EQ(readyPupils, classSize);
        ::close(go[1]); // every pupil presses "Stop" now
        std::vector<int> codes;
        for (const pid_t pupil : pupils) {
            int status = 0;
            ::waitpid(pupil, &status, 0);
            codes.push_back(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        }
        ::close(ready[0]);
        return codes;
    }

    testing::ScratchDirectory scratch{testing::TemporaryFolder::Private};
    fs::path folder;
    fs::path executable;
};

TEST_F(WholeClassOfRunners, FortyFinishingAtOnceLoseNothing) {
    const std::vector<int> codes = finishTogether();
    EXPECT_EQ(codes, std::vector<int>(classSize, 0));

    std::set<std::string> protocols;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder / "STD"))
        protocols.insert(entry.path().filename().string());
    EXPECT_EQ(protocols.size(), static_cast<std::size_t>(classSize));
    for (int number = 1; number <= classSize / 2; ++number)
        EXPECT_TRUE(protocols.contains(joined({"Иванов И И_", std::to_string(number), ".rtf"})))
            << number;
    for (int pupil = 1; pupil < classSize; pupil += 2)
        EXPECT_TRUE(protocols.contains(joined({pupilName(pupil), "_1.rtf"}))) << pupil;

    const std::string journal =
        windows1251ToUtf8(testing::readWholeFile((folder / "Physics.log").string()));
    EXPECT_EQ(countOf(journal, "Журнал тестирования"), 1u);
    EXPECT_EQ(countOf(journal, "---------------------------------\r\nФамилия И О "),
              static_cast<std::size_t>(classSize));
    EXPECT_EQ(countOf(journal, "Фамилия И О Иванов И И Группа"), classSize / 2u);
    EXPECT_EQ(countOf(journal, " Верно - 2   Неверно - 0   Осталось - 4\r\n"),
              static_cast<std::size_t>(classSize))
        << "every record whole";

    const std::string table = testing::readWholeFile((folder / "Physics.csv").string());
    EXPECT_EQ(countOf(table, "\xEF\xBB\xBF"), 1u);
    EXPECT_EQ(countOf(table, "\r\n"), classSize + 1u);
    EXPECT_EQ(countOf(table, ";Иванов И И;"), classSize / 2u);
    for (int pupil = 1; pupil < classSize; pupil += 2)
        EXPECT_EQ(countOf(table, joined({";", pupilName(pupil), ";"})), 1u) << pupil;

    std::set<std::string> left;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        left.insert(entry.path().filename().string());
    EXPECT_EQ(left, (std::set<std::string>{"Physics.exe", "Physics.log", "Physics.csv", "STD"}))
        << "nothing half written is left";
}

} // namespace
} // namespace zolvaro
