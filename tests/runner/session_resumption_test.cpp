// A session cut off between two answers and the runner started again: taken
// up ("Да"), it ends with the protocol and journal record the same answers
// give in one go; ended ("Нет"), with those of the session so far. Records
// that are damaged or held by a running runner are never taken up. The
// question that offers it waits for a quiet moment, says whose session it
// was and when it stopped, and every way of closing it ends the session with
// its results.
//
// The runner's end is played in-process: the record is let go as a killed
// process lets it go (its lock goes, its bytes stay), the windows are torn
// down and a new runner window is built from the same test. Real processes
// killed at many more points are in session_kill_test.cpp.
#include "markup/file_system_path.h"
#include "protocol/protocol_template.h"
#include "protocol/result_window.h"
#include "runner/runner_controls.h"
#include "runner/runner_window.h"
#include "runner/session_end.h"
#include "runner/session_recording.h"
#include "runner_fixture.h"
#include "shell/message_dialog.h"
#include "storage/file.h"
#include "support/environment.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>

namespace zolvaro {
namespace {

namespace fs = std::filesystem;
using testing::readWholeFile;

const fs::path sourceFolder = fs::path(ZOLVARO_SOURCE_DIR) / "tests";

void replaceAll(std::string& content, const std::string& text, const std::string& placeholder) {
    if (text.empty())
        return;
    for (std::size_t at = content.find(text); at != std::string::npos;
         at = content.find(text, at + placeholder.size()))
        content.replace(at, text.size(), placeholder);
}

// Points the runner's state folder somewhere for as long as it lives.
class StateFolder {
public:
    explicit StateFolder(const fs::path& folder) {
        for (const char* name : {"XDG_STATE_HOME", "LOCALAPPDATA"}) {
            const char* value = std::getenv(name);
            previous_.emplace_back(name, value == nullptr ? std::string() : std::string(value));
            testing::setEnvironmentVariable(name, folder.string(), testing::Overwrite::Yes);
        }
    }
    ~StateFolder() {
        for (const auto& [name, value] : previous_)
            if (value.empty())
                testing::removeEnvironmentVariable(name);
            else
                testing::setEnvironmentVariable(name, value, testing::Overwrite::Yes);
    }

private:
    std::vector<std::pair<std::string, std::string>> previous_;
};

class SessionResumptionTest : public RunnerTest {
protected:
    void SetUp() override {
        RunnerTest::SetUp();
        stateFolder.emplace(scratch.path() / "state");
        testing::onWindowShown([this](const std::string& window) {
            if (window == resultWindowName) {
                testing::click(resultWindowName, resultOkButton);
                return;
            }
            if (window != messageDialogName)
                return;
            const std::string text = GETPROPERTY(messageDialogName, messageText, "Value").text();
            messages.push_back(text);
            // The offer's buttons wait for a quiet moment.
            testing::fireTimer(messageDialogName, messageQuietTimer);
            testing::click(messageDialogName,
                           text.starts_with(offerStart) ? offerAnswer : messageFirstButton);
        });
        makeTest(testing::sampleTaggedText());
    }

    // The test executable of `tagged`, the grid free, two attempts, no
    // automatic advance, with a protocol template.
    void makeTest(const std::string& tagged,
                  const fs::path& protocolTemplate = sourceFolder / "protocol" / "golden" /
                                                     "word_table" / "template.rtf") {
        const PreparedTemplate prepared = CREATEFORMPROT(fromFileSystemPath(protocolTemplate));
        ASSERT_TRUE(prepared.succeeded());
        SettingsFields settings;
        settings.Next = 2;
        settings.Rep = 2;
        settings.Ind = 3;
        settings.Auto = 2;
        executable = (folder / "Physics.exe").string();
        ASSERT_TRUE(testing::makeTestExecutable(
            executable, {testing::storedTestText(settings, tagged), prepared.text, {picture}}));
    }

    void TearDown() override {
        runnerState().sessionRecord.release();
        resetSession();
        RunnerTest::TearDown();
        stateFolder.reset();
    }

    static void resetSession() {
        RunnerState& state = runnerState();
        state.AUSER.clear();
        state.AGRID.clear();
        state.LTEMA = false;
        state.NTMR1 = 0;
        state.ROWQUE = 1;
        state.TIME1.clear();
        state.TIME2.clear();
    }

    // A runner of the test, as a new process would start it.
    void startRunner() {
        testing::releaseAllWindows();
        resetSession();
        if (!processState().PATHTMP.empty())
            removePrivateTemporaryDirectory(processState().PATHTMP);
        startProcess(executable);
        sessionRandom = SeededRandomSource{20261222};
        runnerState().random = &sessionRandom;
        ASSERT_TRUE(PREPARERUNNER(runnerState(), 800, 600));
        ASSERT_TRUE(BUILDRUNNERWINDOW(runnerState()));
        ASSERT_TRUE(testing::showWindow(runnerWindowName));
    }

    // The runner ends as a killed one does: its record stays as it is.
    void killRunner() {
        runnerState().sessionRecord.release();
        testing::releaseAllWindows();
    }

    // The window shows, as RUNTEST shows it: the offer's timer runs and fires.
    static void offer() {
        SETPROPERTY(runnerWindowName, interruptedSessionTimer, "Enabled", true);
        ASSERT_TRUE(testing::fireTimer(runnerWindowName, interruptedSessionTimer));
        EXPECT_FALSE(testing::isTimerRunning(runnerWindowName, interruptedSessionTimer));
    }

    // Seconds of the session with a question open: the question clock and
    // the session's own second both fire.
    static void fireQuestionClock(int seconds) {
        for (int second = 0; second < seconds; ++second) {
            ASSERT_TRUE(testing::fireTimer(runnerWindowName, questionTimer));
            ASSERT_TRUE(testing::fireTimer(runnerWindowName, sessionSecondTimer));
        }
    }

    // The pupil's steps, each ending with a confirmation: a choice right,
    // a text right, a number wrong and then right, a date wrong, an order
    // wrong.
    std::vector<std::function<void()>> answers() {
        const auto typedAnswer = [this](int row, int seconds, std::string entry) {
            return [this, row, seconds, entry] {
                ASSERT_TRUE(openRow(row));
                fireQuestionClock(seconds);
                typeInto(answerBox, entry);
                ASSERT_TRUE(click(confirmButton));
            };
        };
        return {
            [this] {
                ASSERT_TRUE(openRow(1));
                fireQuestionClock(4);
                click(choiceLabel(2));
                click(choiceLabel(4));
                ASSERT_TRUE(click(confirmButton));
            },
            typedAnswer(2, 12, "  moscow "),
            typedAnswer(3, 0, "12"),
            typedAnswer(3, 30, "12.5"),
            typedAnswer(4, 7, "06032010"),
            [this] {
                ASSERT_TRUE(openRow(5));
                click(orderLabel(1));
                click(orderLabel(1));
                ASSERT_TRUE(click(confirmButton));
            },
        };
    }

    void begin() {
        typeInto(groupBox, "ФИ-11");
        startSession("Петров П.П.");
    }

    void answerFrom(std::size_t first, std::size_t end) {
        const std::vector<std::function<void()>> steps = answers();
        for (std::size_t step = first; step < end; ++step)
            steps[step]();
    }

    void stop() { ASSERT_TRUE(click(startButton)); }

    // The protocol and the journal record the session left, with its date
    // and times of day written as placeholders and its interruption note
    // taken out, and the protocol file removed for the next session.
    std::pair<std::string, std::string> takeResults() {
        const fs::path std = folder / "STD";
        std::vector<fs::path> files;
        if (fs::exists(std))
            for (const fs::directory_entry& entry : fs::directory_iterator(std))
                files.push_back(entry.path());
        EXPECT_EQ(files.size(), 1u);
        if (files.size() != 1)
            return {};
        std::string protocol = readWholeFile(files[0]);
        fs::remove(files[0]);
        const fs::path log = folder / "Physics.log";
        std::string journal = readWholeFile(log.string());
        fs::remove(log);
        for (std::string* content : {&protocol, &journal}) {
            replaceAll(*content, DATETEXT(todayDate()), "dd.mm.yyyy");
            replaceAll(*content, runnerState().TIME1.substr(0, 5), "hh:mm");
            replaceAll(*content, runnerState().TIME2.substr(0, 5), "hh:mm");
        }
        for (const std::string& note : {"Сеанс прерывался"_cp1251, "Сеанс прервался"_cp1251}) {
            for (std::size_t at = journal.find(note); at != std::string::npos;
                 at = journal.find(note)) {
                ++notes;
                journal.erase(at, journal.find("\r\n", at) + 2 - at);
            }
        }
        return {windows1251ToUtf8(protocol), windows1251ToUtf8(journal)};
    }

    std::vector<fs::path> records() const {
        std::vector<fs::path> found;
        const fs::path sessions = scratch.path() / "state" / "zolvaro" / "sessions";
        if (fs::exists(sessions))
            for (const fs::directory_entry& entry : fs::directory_iterator(sessions))
                if (entry.path().filename().string().find(".session") != std::string::npos)
                    found.push_back(entry.path());
        return found;
    }

    static std::vector<std::vector<std::string>> gridRows() {
        std::vector<std::vector<std::string>> rows;
        for (int row = 1; row <= get(questionGrid, "ItemCount").integer(); ++row)
            rows.push_back(GETPROPERTY(runnerWindowName, questionGrid, "Item", row).texts());
        return rows;
    }

    std::optional<StateFolder> stateFolder;
    const std::string offerStart = "Продолжить прерванный сеанс: "_cp1251;
    std::string offerAnswer = messageFirstButton;
    std::string executable;
    SeededRandomSource sessionRandom{20261222};
    int notes = 0;
};

TEST_F(SessionResumptionTest, ARecordLastsWhileItsSessionRunsAndGoesWithItsResults) {
    startRunner();
    offer();
    EXPECT_TRUE(messages.empty()) << "nothing to take up";
    begin();
    EXPECT_EQ(records().size(), 1u);
    answerFrom(0, 2);
    stop();
    EXPECT_TRUE(records().empty());
    EXPECT_FALSE(runnerState().sessionRecord.isHeld());
    takeResults();
    EXPECT_EQ(notes, 0);
}

TEST_F(SessionResumptionTest, ASessionTakenUpAfterAnyAnswerEndsAsIfNeverCutOff) {
    startRunner();
    begin();
    answerFrom(0, answers().size());
    stop();
    const auto [protocol, journal] = takeResults();
    for (std::size_t cut = 1; cut < answers().size(); ++cut) {
        SCOPED_TRACE("cut off after answer " + std::to_string(cut));
        startRunner();
        begin();
        answerFrom(0, cut);
        const auto rowsBefore = gridRows();
        const std::string statisticsBefore = caption(rightAnswersLabel);
        killRunner();
        messages.clear();
        startRunner();
        offer();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_TRUE(messages[0].starts_with(offerStart + "Петров П.П., ФИ-11?\r\n"_cp1251))
            << messages[0];
        EXPECT_TRUE(runnerState().LTEMA);
        EXPECT_EQ(caption(startButton), "Stop");
        EXPECT_FALSE(enabled(nameBox));
        EXPECT_EQ(gridRows(), rowsBefore) << "the grid and its colours";
        EXPECT_EQ(caption(rightAnswersLabel), statisticsBefore);
        answerFrom(cut, answers().size());
        stop();
        EXPECT_TRUE(records().empty());
        const auto [resumedProtocol, resumedJournal] = takeResults();
        EXPECT_EQ(resumedProtocol, protocol);
        EXPECT_EQ(resumedJournal, journal);
    }
    EXPECT_EQ(notes, static_cast<int>(answers().size()) - 1) << "each resumed journal says so";
}

TEST_F(SessionResumptionTest, ASessionEndedAfterTheCutGivesTheResultsSoFar) {
    offerAnswer = messageSecondButton;
    for (const std::size_t cut : {1u, 4u}) {
        SCOPED_TRACE("cut off after answer " + std::to_string(cut));
        startRunner();
        begin();
        answerFrom(0, cut);
        stop();
        const auto [protocol, journal] = takeResults();
        startRunner();
        begin();
        answerFrom(0, cut);
        killRunner();
        startRunner();
        offer();
        EXPECT_FALSE(runnerState().LTEMA) << "ended at once";
        EXPECT_TRUE(records().empty());
        const auto [endedProtocol, endedJournal] = takeResults();
        EXPECT_EQ(endedProtocol, protocol);
        EXPECT_EQ(endedJournal, journal);
    }
    EXPECT_EQ(notes, 2);
}

// An interrupted session's results, field by field: the protocol's and the
// journal's note, and its table row (the identifier, one interruption, the
// runner's downtime, the seconds worked, not those the runner was down).
TEST_F(SessionResumptionTest, AnInterruptedSessionsResultsSayItFieldByField) {
    makeTest(testing::sampleTaggedText(),
             fs::path(ZOLVARO_SOURCE_DIR) / "examples" / "protocol.rtf"); // with [INTERRUPTED]
    startRunner();
    begin();
    answerFrom(0, 2); // 4 s and 12 s of questions
    const std::uint64_t identifier = runnerState().continuity.sessionIdentifier;
    killRunner();
    startRunner();
    offer();
    ASSERT_TRUE(runnerState().LTEMA);
    EXPECT_EQ(runnerState().continuity.sessionIdentifier, identifier);
    answerFrom(2, answers().size()); // 0, 30 and 7 s more
    stop();
    const std::string note = "Сеанс прерывался и был продолжен (перерывов: 1, простой: "_cp1251;
    const std::string id = sessionIdentifierText(identifier);
    std::vector<fs::path> protocols;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder / "STD"))
        protocols.push_back(entry.path());
    ASSERT_EQ(protocols.size(), 1u);
    const std::string protocol = readWholeFile(protocols[0]);
    EXPECT_NE(protocol.find(note), std::string::npos);
    EXPECT_NE(protocol.find(id), std::string::npos);
    const std::string journal = readWholeFile((folder / "Physics.log").string());
    const std::size_t at = journal.find(note);
    ASSERT_NE(at, std::string::npos) << windows1251ToUtf8(journal);
    EXPECT_NE(journal.find("; сеанс "_cp1251 + id + "\r\n"), std::string::npos);
    // The table's row: 15 session fields, the identifier, interruptions and
    // downtime after the seconds worked.
    std::string table = readWholeFile((folder / "Physics.csv").string());
    const std::string row = table.substr(table.find("\r\n") + 2);
    std::vector<std::string> fields(1);
    for (const char byte : row.substr(0, row.find("\r\n")))
        if (byte == ';')
            fields.emplace_back();
        else
            fields.back() += byte;
    ASSERT_GE(fields.size(), 15u);
    EXPECT_EQ(fields[11], "53") << "4 + 12 + 30 + 7 seconds of questions";
    EXPECT_EQ(fields[12], id);
    EXPECT_EQ(fields[13], "1");
    EXPECT_EQ(fields[14], "0") << "started again at once";
}

TEST(InterruptedSessionQuestion, NamesThePupilTheGroupOrItsAbsenceAndWhenTheSessionStopped) {
    std::tm local{};
    local.tm_year = 2027 - 1900;
    local.tm_mon = 0;
    local.tm_mday = 2;
    local.tm_hour = 0;
    local.tm_min = 14;
    local.tm_sec = 59;
    local.tm_isdst = -1;
    const std::int64_t stopped = std::mktime(&local);
    struct Case {
        std::string name, group;
        std::int64_t stopped;
        std::string expected;
    };
    const std::string when = "\r\nСеанс прервался 02.01.2027 в 00:14."_cp1251;
    const std::vector<Case> cases = {
        {"Пупкин Антон"_cp1251, "", stopped,
         "Продолжить прерванный сеанс: Пупкин Антон, без группы?"_cp1251 + when},
        {"  Петров П.П. "_cp1251, " ФИ-11  "_cp1251, stopped,
         "Продолжить прерванный сеанс: Петров П.П., ФИ-11?"_cp1251 + when},
        {"Петров П.П."_cp1251, "   ", 0, // no time recorded
         "Продолжить прерванный сеанс: Петров П.П., без группы?"_cp1251},
    };
    for (const Case& one : cases) {
        RestoredSession session;
        session.userName = one.name;
        session.group = one.group;
        session.lastWallClockSeconds = one.stopped;
        EXPECT_EQ(interruptedSessionQuestion(session), one.expected) << one.name;
    }
}

// Enter, Esc and clicks as the offer appears answer nothing; after "Да" the
// focus is in the entry of the question that is open again (its answer box,
// or "OtR" beside the choice buttons), else in the grid, never in the group
// box, so that the next keys go on with the session.
TEST_F(SessionResumptionTest, KeysAsTheOfferAppearsAnswerNothingAndYesFocusesTheSession) {
    struct Case {
        const char* name;
        int openRow; // 0: none open at the cut
        const char* focused;
    };
    const Case cases[] = {
        {"an answer box open", 2, answerBox},
        {"choice buttons open", 1, confirmButton},
        {"no question open", 0, questionGrid},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(one.name);
        startRunner();
        begin();
        answerFrom(0, 1);
        if (one.openRow != 0) {
            ASSERT_TRUE(openRow(one.openRow));
        }
        killRunner();
        startRunner();
        bool answeredEarly = false;
        testing::onWindowShown([&](const std::string& window) {
            if (window != messageDialogName)
                return;
            testing::pressFocusedKey(messageDialogName, testing::SpecialKey::Enter);
            testing::pressFocusedKey(messageDialogName, testing::SpecialKey::Escape);
            testing::click(messageDialogName, messageSecondButton);
            answeredEarly = !ISWINDOWDEFINED(messageDialogName);
            testing::fireTimer(messageDialogName, messageQuietTimer);
            testing::pressFocusedKey(messageDialogName, testing::SpecialKey::Enter); // "Да"
        });
        offer();
        EXPECT_FALSE(answeredEarly);
        ASSERT_TRUE(runnerState().LTEMA);
        EXPECT_EQ(testing::focusedControl(runnerWindowName), one.focused);
        killRunner();
        for (const fs::path& record : records())
            fs::remove(record); // the next case offers its own session
    }
}

// Esc or the question closed by the window manager is "Нет"; an exit asked
// for at the question (Alt+X, Alt+F4, the system ending the program) also
// ends the session as its record left it, with no result window, and then
// the runner as between sessions. Each way leaves one protocol and one
// journal record with the pupil's name and group, and no record behind.
TEST_F(SessionResumptionTest, EveryWayOfClosingTheOfferEndsTheSessionWithItsResults) {
    struct Case {
        const char* name;
        std::function<void()> close;
        bool runnerEnds;
    };
    const std::vector<Case> cases = {
        {"Esc",
         [] {
             testing::fireTimer(messageDialogName, messageQuietTimer);
             testing::pressFocusedKey(messageDialogName, testing::SpecialKey::Escape);
         },
         false},
        {"closed", [] { DOMETHOD(messageDialogName, "", "Release"); }, false},
        {"Alt+X", [] { testing::pressHotKey(runnerWindowName, AltModifier, letterKey('X')); },
         true},
        {"Alt+F4", [] { testing::pressHotKey(runnerWindowName, AltModifier, Key::F4); }, true},
        {"termination", [] { ENDONREQUEST(); }, true},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(one.name);
        startRunner();
        begin();
        answerFrom(0, 2);
        killRunner();
        startRunner();
        bool resultShown = false;
        testing::onWindowShown([&](const std::string& window) {
            if (window == resultWindowName) {
                resultShown = true;
                testing::click(resultWindowName, resultOkButton);
            } else if (window == messageDialogName) {
                one.close();
            }
        });
        offer();
        EXPECT_EQ(ISWINDOWDEFINED(runnerWindowName), !one.runnerEnds);
        EXPECT_EQ(resultShown, !one.runnerEnds);
        EXPECT_FALSE(runnerState().LTEMA);
        EXPECT_TRUE(records().empty());
        const auto [protocol, journal] = takeResults();
        EXPECT_NE(protocol.find("Петров П.П."), std::string::npos) << protocol;
        EXPECT_NE(journal.find("Петров П.П."), std::string::npos) << journal;
        EXPECT_NE(journal.find("ФИ-11"), std::string::npos) << journal;
    }
    EXPECT_EQ(notes, 5) << "each record says how its session ended";
}

TEST_F(SessionResumptionTest, TheQuestionOpenAtTheCutIsOpenAgainWithItsSeconds) {
    startRunner();
    begin();
    answerFrom(0, 1);
    ASSERT_TRUE(openRow(2));
    // The session has run 4 s before; 63 s more make 67, and the clocks were
    // written last at 65 s, with 61 s on the question's clock.
    fireQuestionClock(63);
    killRunner();
    startRunner();
    offer();
    EXPECT_EQ(get(questionGrid, "Value").integer(), 2);
    EXPECT_TRUE(enabled(confirmButton));
    EXPECT_TRUE(exists(answerBox));
    EXPECT_EQ(caption(questionClock), "061") << "the seconds of the last entry";
    EXPECT_EQ(runnerState().AUSER[1].seconds, 61);
    EXPECT_EQ(runnerState().workingSeconds, 65);
}

TEST_F(SessionResumptionTest, TheTestClockGoesOnWithTheMinutesLeftAndEndsATimeThatRanOut) {
    makeTest(testing::sampleTaggedText("Физика:6:2:0"_cp1251)); // two minutes
    startRunner();
    begin();
    answerFrom(0, 1);
    ASSERT_TRUE(testing::fireTimer(runnerWindowName, testTimer));
    EXPECT_EQ(caption(testClock), "001");
    killRunner();
    startRunner();
    offer();
    EXPECT_EQ(caption(testClock), "001") << "the minute counted before the cut stays counted";
    EXPECT_TRUE(testing::isTimerRunning(runnerWindowName, testTimer));
    // The runner is cut off again with "Время вышло !" open: the record holds
    // the last minute, and the session it gives ends as soon as it is taken up.
    const std::string timeIsUp = "Время вышло !"_cp1251;
    const fs::path record = records().at(0);
    std::string recordAtTimeUp;
    testing::onWindowShown([&](const std::string& window) {
        if (window == resultWindowName) {
            testing::click(resultWindowName, resultOkButton);
        } else if (window == messageDialogName) {
            const std::string text = GETPROPERTY(messageDialogName, messageText, "Value").text();
            messages.push_back(text);
            if (text == timeIsUp)
                recordAtTimeUp = readWholeFile(record.string());
            testing::fireTimer(messageDialogName, messageQuietTimer);
            testing::click(messageDialogName, messageFirstButton);
        }
    });
    ASSERT_TRUE(testing::fireTimer(runnerWindowName, testTimer));
    EXPECT_FALSE(runnerState().LTEMA);
    ASSERT_FALSE(recordAtTimeUp.empty());
    takeResults();
    testing::writeWholeFile(record.string(), recordAtTimeUp);
    messages.clear();
    startRunner();
    offer();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1], timeIsUp);
    EXPECT_FALSE(runnerState().LTEMA) << "ended at once";
    EXPECT_TRUE(records().empty());
    takeResults();
}

TEST_F(SessionResumptionTest, AFailedWriteNeverStopsTheSessionAndLeavesTheRecordReadable) {
    for (long failing = 1; failing <= 8; ++failing) {
        SCOPED_TRACE("file operation " + std::to_string(failing) + " fails");
        startRunner();
        begin();
        answerFrom(0, 1);
        FileFaults::failOperation(failing);
        answerFrom(1, 2);
        const bool fired = FileFaults::hasFired();
        FileFaults::disarm();
        EXPECT_TRUE(fired);
        EXPECT_EQ(runnerState().AUSER[1].verdict, Verdict::Right) << "the session went on";
        killRunner();
        messages.clear();
        startRunner();
        offer();
        ASSERT_EQ(messages.size(), 1u) << "the session is offered";
        EXPECT_EQ(runnerState().AUSER[0].verdict, Verdict::Right) << "what came before is kept";
        ASSERT_TRUE(click(startButton));
        killRunner();
        std::error_code ignored;
        fs::remove_all(folder / "STD", ignored);
        fs::remove(folder / "Physics.log", ignored);
    }
}

TEST_F(SessionResumptionTest, DamagedOrHeldRecordsAreNeverTakenUp) {
    startRunner();
    begin();
    answerFrom(0, 1);
    const fs::path record = records().at(0);
    killRunner();
    // Held by a runner that still runs: left alone.
    File holder = File::openForReading(fromFileSystemPath(record));
    ASSERT_EQ(holder.lockForThisProcess(), FileLocking::Locked);
    startRunner();
    offer();
    EXPECT_TRUE(messages.empty());
    EXPECT_FALSE(runnerState().LTEMA);
    holder.close();
    // Damaged at its start: set aside with a message (its path only in the
    // folder's log), and the test starts as ever.
    std::string bytes = readWholeFile(record.string());
    bytes[20] ^= 0x40;
    testing::writeWholeFile(record.string(), bytes);
    killRunner();
    startRunner();
    offer();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Запись прерванного сеанса повреждена, и продолжить его нельзя.\r\n"
                           "Сообщите об этом учителю."_cp1251);
    EXPECT_FALSE(runnerState().LTEMA);
    const std::vector<fs::path> left = records();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_NE(left[0].filename().string().find(".damaged-"), std::string::npos);
    const std::string log = readWholeFile((record.parent_path() / "set-aside.log").string());
    EXPECT_NE(log.find(left[0].filename().string()), std::string::npos);
    begin();
    EXPECT_TRUE(runnerState().LTEMA);
    EXPECT_EQ(records().size(), 2u) << "the new session keeps its own record";
}

// No record can be kept: the state folder cannot be made (its place is taken
// by a file), or the disk refuses the record's first write. The pupil is told
// once, before the session starts, and its results say so; a record that
// stops being written mid-session is told once too.
TEST_F(SessionResumptionTest, ASessionWithoutItsRecordIsToldOnceAndItsResultsSaySo) {
    const std::string unprotected =
        "Запись сеанса вести негде: если программа прервётся, ответы пропадут.\r\n"
        "Сообщите об этом учителю."_cp1251;
    const std::string lost =
        "Запись сеанса больше не ведётся: если программа прервётся, ответы пропадут.\r\n"
        "Сообщите об этом учителю."_cp1251;
    const std::string note = "Сеанс шёл без записи для восстановления"_cp1251;
    const fs::path taken = scratch.path() / "state-is-a-file";
    testing::writeWholeFile(taken.string(), "x");
    stateFolder.reset();
    stateFolder.emplace(taken);
    startRunner();
    offer();
    begin();
    EXPECT_EQ(messages, std::vector<std::string>{unprotected});
    EXPECT_TRUE(runnerState().LTEMA) << "the session runs all the same";
    answerFrom(0, answers().size());
    stop();
    std::string journal = readWholeFile((folder / "Physics.log").string());
    EXPECT_NE(journal.find(note + "\r\n"), std::string::npos);
    fs::remove(folder / "Physics.log");
    fs::remove_all(folder / "STD");

    // A full disk: one file operation of the record's making fails (its
    // opening, lock, write or flush); whichever it is, the session is told.
    stateFolder.reset();
    stateFolder.emplace(scratch.path() / "state");
    int unkept = 0;
    for (long failing = 1; failing <= 8; ++failing) {
        SCOPED_TRACE("file operation " + std::to_string(failing) + " fails");
        messages.clear();
        startRunner();
        FileFaults::failOperation(failing);
        begin();
        FileFaults::disarm();
        const bool kept = runnerState().continuity.recordKept;
        EXPECT_EQ(messages,
                  kept ? std::vector<std::string>{} : std::vector<std::string>{unprotected});
        answerFrom(0, 2);
        stop();
        journal = readWholeFile((folder / "Physics.log").string());
        EXPECT_EQ(journal.find(note) != std::string::npos, !kept);
        unkept += kept ? 0 : 1;
        fs::remove(folder / "Physics.log");
        fs::remove_all(folder / "STD");
        killRunner();
        std::error_code ignored;
        fs::remove_all(scratch.path() / "state", ignored);
    }
    EXPECT_GE(unkept, 3) << "the opening, the write and the flush at least";

    // The record stops being written in the middle: told once.
    messages.clear();
    startRunner();
    begin();
    answerFrom(0, 1);
    FileFaults::failOperation(1);
    answerFrom(1, 3);
    FileFaults::disarm();
    EXPECT_EQ(messages, std::vector<std::string>{lost});
    stop();
    journal = readWholeFile((folder / "Physics.log").string());
    EXPECT_NE(journal.find("Сеанс шёл без записи для восстановления"_cp1251), std::string::npos);
}

} // namespace
} // namespace zolvaro
