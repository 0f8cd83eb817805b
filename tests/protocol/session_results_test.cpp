// A whole session from the first answer to its outputs: answers judged by the
// runner's checking, the clocks counted, then the results step with a
// template packed into a test executable as the creator packs it. The
// protocol and the journal of the known session are compared with golden
// files; the other cases check which outputs a session gets.
//
// tests/protocol/session_golden holds protocol.rtf and journal.log. With
// ZOLVARO_UPDATE_GOLDEN=1 in the environment they are written instead of
// compared; read every changed one before committing it.
#include "markup/file_system_path.h"
#include "markup/windows1251.h"
#include "protocol/protocol_template.h"
#include "protocol/result_window.h"
#include "protocol/results_table.h"
#include "runner/answer_checking.h"
#include "runner/session_clocks.h"
#include "shell/message_dialog.h"
#include "shell/shell_fixture.h"
#include "storage/compressed_text.h"
#include "storage/resource_store.h"
#include "support/environment.h"
#include "support/scratch_directory.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace zolvaro {
namespace {

namespace fs = std::filesystem;

// Plays whole sessions against a scratch folder and looks at what they leave behind. A test packs
// a template into the fake executable, fills results.AUSER, lets answer() count seconds and
// confirm entries, and then runs PROTOCOL, which takes everything from `results` and leaves its
// report in `outcome`. The order matters: the template must be packed and the answers given before
// PROTOCOL runs. Windows are answered by a callback, which has to be registered before the call.
// The last test needs none of this and checks the grade lookup alone.
const fs::path sourceFolder = fs::path(ZOLVARO_SOURCE_DIR) / "tests/protocol";

// A file that cannot be opened reads as an empty string, the same as an empty file. Where the
// difference matters, fs::exists has to be checked as well.
std::string contentOf(const fs::path& file) {
    std::ifstream stream(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

QuestionRecord question(int sourceNumber, std::string answerType, std::string rightAnswer) {
    QuestionRecord record;
    record.sourceNumber = sourceNumber;
    record.answerType = std::move(answerType);
    record.rightAnswer = std::move(rightAnswer);
    return record;
}

class SessionResultsTest : public ShellTest {
protected:
    // Builds a complete set of inputs that the tests then adjust. The attempt and hint settings
    // are given both to `settings`, which the answer checking reads, and to the facts, which the
    // outputs read; the facts copy Ind and Rep from `settings` so that the two cannot drift apart.
    void SetUp() override {
        ShellTest::SetUp();
        settings.Rep = 2;
        settings.Ind = 3;
        settings.Auto = 0;
        executable = scratch.path() / u8"Физика.exe";
        std::ofstream(executable, std::ios::binary) << "MZ the program's own bytes";
        // A temporary directory whose name is not ASCII.
        temporaryFolder = scratch.path() / "tmp" / u8"временная";
        // Only the last level is created here, so the "tmp" folder must already exist at this
        // point; otherwise the call throws and the test fails in its set-up.
        fs::create_directory(temporaryFolder);
        results.FILESTARTFULL = fromFileSystemPath(executable);
        // Both folder paths end with "/", unlike the path of the executable.
        results.PATHAPP = fromFileSystemPath(scratch.path()) + "/";
        results.PATHTMP = fromFileSystemPath(temporaryFolder) + "/";
        results.testModulePath = results.FILESTARTFULL;
        results.AREZULT = readGradingScale(
            "90=отлично:70=хорошо:50=удовлетворительно:0=неудовлетворительно"_cp1251);
        results.Log = 1;
        ProtocolFacts& facts = results.facts;
        // The blanks around the name are deliberate input: the protocol's file name loses both,
        // while the text filled in for SURNAME keeps the leading one and drops the trailing one.
        facts.userName = " Петров П.П. "_cp1251;
        facts.group = "ФИ-11"_cp1251;
        facts.date = {.day = 22, .month = 12, .year = 2026};
        facts.TIME1 = "10:15:07";
        facts.TIME2 = "10:31:44";
        facts.title = "Физика"_cp1251;
        facts.questionCount = 6;
        facts.askedCount = 5;
        facts.timeLimitMinutes = 20;
        facts.Mix = 3;
        facts.Ind = settings.Ind;
        facts.Timer = 1;
        facts.Rep = settings.Rep;
        facts.Hint = 1;
    }

    // Stores `templateText` as the creator's packaging does.
    void packTemplate(std::string_view templateText) {
        // The result 0 means stored. A failed ASSERT leaves only this helper, so the calling test
        // goes on and fails further at its own checks.
        ASSERT_EQ(STRINGTORES(results.FILESTARTFULL, "PROT", "TDATA", COMPRESSTEXT(templateText)),
                  0);
    }

    // The question at `row` is open for `seconds` and then confirmed with
    // each of `entries` in turn.
    void answer(int row, int seconds, const std::vector<std::string>& entries) {
        // The seconds are counted before the first confirmation. `row` counts from 1 in the order
        // of AUSER and is not the question's source number. An empty list of entries leaves a
        // question that was opened but never confirmed.
        for (int second = 0; second < seconds; ++second)
            countQuestionSecond(results.AUSER, row);
        for (const std::string& entry : entries)
            confirmAnswer(results.AUSER, row, entry, settings);
    }

    // Five of six questions, every kind of answer; the session is stopped
    // with question 4 never answered.
    void runKnownSession() {
        // The source numbers are out of order, so a mix-up of row and number shows in the golden
        // files: row 1 holds question 4, and the unanswered row 4 holds question 2.
        results.AUSER = {
            question(4, "S", "Москва==Moscow"_cp1251),
            question(1, "N", "12.50"),
            question(6, "0", "0101"),
            question(2, "D", "05.03.2010"),
            question(3, "R", "3142"),
        };
        // Counts as right: neither the blanks nor the letter case matter, and "==" separates the
        // accepted alternatives.
        answer(1, 12, {"  moscow "});
        answer(2, 30, {"12.00", "12.50"}); // wrong, then right at the second attempt
        answer(3, 25, {"0000", "0111"});   // nothing pressed, then wrong
        answer(4, 7, {});                  // opened, never confirmed
        answer(5, 1000, {"3142"});
    }

    // Runs PROTOCOL, answering the result window; whether it was shown.
    bool runProtocol() {
        bool shown = false;
        testing::onWindowShown([&](const std::string& window) {
            shown = window == resultWindowName;
            resultGrade = GETPROPERTY(resultWindowName, gradeLabel, "Value").text();
            testing::click(resultWindowName, resultOkButton);
        });
        outcome = PROTOCOL(results);
        return shown;
    }

    fs::path protocolFile(int number) const {
        return scratch.path() / "STD" /
               toFileSystemPath("Петров П.П._"_cp1251 + std::to_string(number) + ".rtf");
    }
    fs::path journalFile() const { return scratch.path() / u8"Физика.log"; }
    fs::path tableFile() const { return scratch.path() / u8"Физика.csv"; }

    testing::ScratchDirectory scratch{testing::TemporaryFolder::Private};
    fs::path executable;
    fs::path temporaryFolder;
    TestSettings settings;
    SessionResults results;
    SessionResultsOutcome outcome;
    std::string resultGrade;
};

TEST_F(SessionResultsTest, KnownSessionGivesTheGoldenProtocolJournalAndResultWindow) {
    const PreparedTemplate prepared =
        CREATEFORMPROT(fromFileSystemPath(sourceFolder / "golden" / "word_table" / "template.rtf"));
    ASSERT_TRUE(prepared.succeeded());
    packTemplate(prepared.text);
    runKnownSession();
    ASSERT_TRUE(runProtocol());

    // Rows 1, 2 and 5 are right, row 3 wrong and row 4 missed. Three of five asked is 60 %, which
    // reaches the scale's row 50 but not 70.
    EXPECT_EQ(outcome.summary.right, 3);
    EXPECT_EQ(outcome.summary.wrong, 1);
    EXPECT_EQ(outcome.summary.missed, 1);
    EXPECT_EQ(outcome.summary.grade, "удовлетворительно"_cp1251);
    EXPECT_EQ(resultGrade, " Оценка - удовлетворительно"_cp1251);
    EXPECT_TRUE(outcome.templateRead);
    EXPECT_EQ(outcome.journal, journalAppended);
    ASSERT_TRUE(outcome.protocol.has_value());
    EXPECT_EQ(outcome.protocol->failure, protocolFileWritten);
    EXPECT_EQ(outcome.protocol->file, protocolFile(1));
    EXPECT_TRUE(fs::is_empty(temporaryFolder)) << "the template's copy is gone";

    const fs::path golden = sourceFolder / "session_golden";
    if (std::getenv("ZOLVARO_UPDATE_GOLDEN") != nullptr) {
        fs::copy_file(protocolFile(1), golden / "protocol.rtf",
                      fs::copy_options::overwrite_existing);
        fs::copy_file(journalFile(), golden / "journal.log", fs::copy_options::overwrite_existing);
    }
    // Both sides are converted to UTF-8, so that a mismatch is printed as readable text instead of
    // Windows-1251 bytes.
    EXPECT_EQ(windows1251ToUtf8(contentOf(protocolFile(1))),
              windows1251ToUtf8(contentOf(golden / "protocol.rtf")));
    EXPECT_EQ(windows1251ToUtf8(contentOf(journalFile())),
              windows1251ToUtf8(contentOf(golden / "journal.log")));

    // The same user again: a second protocol, a second record, one header.
    ASSERT_TRUE(runProtocol());
    EXPECT_EQ(outcome.protocol->file, protocolFile(2));
    EXPECT_EQ(contentOf(protocolFile(2)), contentOf(protocolFile(1)));
    const std::string first = contentOf(golden / "journal.log");
    // A record begins with a line break and a dashed line, so everything from the first such place
    // on is the record without the header. The expected journal is therefore header, record,
    // record.
    EXPECT_EQ(contentOf(journalFile()), first + first.substr(first.find("\r\n---")))
        << "the header once, then both records";
}

TEST_F(SessionResultsTest, SessionWithoutAnswersLeavesNothing) {
    packTemplate("{\\rtf1 SURNAME}");
    results.AUSER = {question(1, "S", "A"), question(2, "0", "01")};
    answer(1, 40, {});
    answer(2, 3, {"00", "00"}); // refused confirmations answer nothing
    // With no question answered PROTOCOL stops before the result window, and neither the STD
    // folder nor the journal is created, although time was counted on both questions.
    EXPECT_FALSE(runProtocol());
    EXPECT_FALSE(outcome.answered);
    EXPECT_FALSE(fs::exists(scratch.path() / "STD"));
    EXPECT_FALSE(fs::exists(journalFile()));
}

TEST_F(SessionResultsTest, WhichOutputsASessionGets) {
    const struct {
        const char* name;
        std::optional<std::string> storedTemplate; // none: no "PROT" resource at all
        int Log;
        bool protocolFile;
        std::string protocol;
        bool journal;
    } cases[] = {
        {"a template", "{\\rtf1 SURNAME: PERCENT}", 1, true,
         "{\\rtf1  Петров П.П.:     20%}"_cp1251, true},
        {"no template", "NOTPROT", 1, false, "", true},
        {"no PROT resource", std::nullopt, 1, true, "", true},
        {"no journal", "{\\rtf1 x}", 2, true, "{\\rtf1 x}", false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        fs::remove_all(scratch.path() / "STD");
        fs::remove(journalFile());
        fs::remove(tableFile());
        std::ofstream(executable, std::ios::binary | std::ios::trunc) << "MZ";
        if (test.storedTemplate)
            packTemplate(*test.storedTemplate);
        results.Log = test.Log;
        results.AUSER = {question(1, "S", "A"), question(2, "S", "B")};
        answer(1, 1, {"a"});
        answer(2, 1, {"a"});
        EXPECT_TRUE(runProtocol()) << "the result window follows in every case";
        EXPECT_EQ(outcome.templateRead, test.storedTemplate.has_value());
        EXPECT_EQ(fs::exists(protocolFile(1)), test.protocolFile);
        if (test.protocolFile) {
            EXPECT_EQ(contentOf(protocolFile(1)), test.protocol);
        }
        EXPECT_EQ(fs::exists(journalFile()), test.journal);
        // The table follows the journal.
        EXPECT_EQ(fs::exists(tableFile()), test.journal);
        EXPECT_TRUE(fs::is_empty(temporaryFolder));
    }
}

// The test's own places taken by what cannot be written into: the results go
// to the user's folder, or are reported lost when that cannot be written
// either; the user is told before the result window.
TEST_F(SessionResultsTest, ResultsThatCannotBeWrittenBesideTheTestAreKeptOrReported) {
    const fs::path home = scratch.path() / "home";
    const fs::path fallback = home / "Zolvaro" / "STD" / u8"Физика";
    const struct {
        const char* name;
        bool homeWritable;
        ResultPlace place;
        std::string told;
    } cases[] = {
        {"the user's folder takes them", true, ResultPlace::FallbackFolder,
         "Результаты не удалось записать рядом с тестом.\r\nПротокол записан в вашу папку.\r\n"
         "Запись журнала сделана в вашей папке.\r\n"
         "Строка таблицы результатов записана в вашей папке.\r\n\r\nВаша папка:\r\n"_cp1251 +
             fromFileSystemPath(fallback) + "\r\n\r\nСообщите об этом учителю."_cp1251},
        {"nothing takes them", false, ResultPlace::Lost,
         "Результаты не удалось записать рядом с тестом.\r\nПротокол не записан !\r\n"
         "Запись в журнал не сделана !\r\nСтрока в таблицу результатов не записана !\r\n"
         "\r\nСообщите об этом учителю."_cp1251},
    };
    const char* variable = testing::homeFolderVariable();
    const char* previousHome = std::getenv(variable);
    const std::string previous = previousHome != nullptr ? previousHome : "";
    testing::setEnvironmentVariable(variable, home.string());
    std::ofstream(scratch.path() / "STD") << "a file in the folder's place";
    fs::create_directory(journalFile()); // and folders in the journal's
    fs::create_directory(tableFile());   // and the table's
    packTemplate("{\\rtf1 SURNAME}");
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        fs::remove_all(home);
        fs::create_directory(home);
        if (!test.homeWritable)
            std::ofstream(home / "Zolvaro") << "a file in the folder's place";
        results.AUSER = {question(1, "S", "A")};
        answer(1, 1, {"a"});
        std::vector<std::string> windows;
        std::string told;
        testing::onWindowShown([&](const std::string& window) {
            windows.push_back(window);
            if (window == messageDialogName) {
                told = GETPROPERTY(messageDialogName, messageText, "Value").text();
                DOMETHOD(messageDialogName, "", "Release");
            } else {
                testing::click(window, resultOkButton);
            }
        });
        outcome = PROTOCOL(results);
        EXPECT_EQ(windows, (std::vector<std::string>{messageDialogName, resultWindowName}));
        EXPECT_EQ(windows1251ToUtf8(told), windows1251ToUtf8(test.told));
        EXPECT_EQ(outcome.protocolPlace, test.place);
        EXPECT_EQ(outcome.journalPlace, test.place);
        EXPECT_EQ(outcome.tablePlace, test.place);
        EXPECT_EQ(contentOf(scratch.path() / "STD"), "a file in the folder's place");
        EXPECT_TRUE(fs::is_empty(journalFile()));
        if (test.homeWritable) {
            EXPECT_EQ(contentOf(fallback / u8"Петров П.П._1.rtf"), "{\\rtf1  Петров П.П.}"_cp1251);
            EXPECT_EQ(contentOf(fallback / u8"Физика.log").find("Журнал тестирования"_cp1251), 0u);
            // The table's header, whatever number of questions it names.
            const std::string header = resultsTableHeader(0);
            EXPECT_EQ(
                contentOf(fallback / u8"Физика.csv").find(header.substr(0, header.size() - 2)), 0u);
        }
    }
    if (previousHome != nullptr)
        testing::setEnvironmentVariable(variable, previous);
    else
        testing::removeEnvironmentVariable(variable);
}

TEST_F(SessionResultsTest, ATemplateThatDoesNotExpandCountsAsEmpty) {
    // The header promises 100 bytes; the stream ends long before.
    const std::string damaged = std::string("\x64\x00\x00\x00", 4) + "\xFF{\\rtf1";
    // The bytes go in without COMPRESSTEXT, so storing succeeds and only the expanding fails. The
    // outcome is then that of a missing resource: template not read, protocol empty.
    ASSERT_EQ(STRINGTORES(results.FILESTARTFULL, "PROT", "TDATA", damaged), 0);
    results.AUSER = {question(1, "S", "A")};
    answer(1, 1, {"a"});
    EXPECT_TRUE(runProtocol());
    EXPECT_FALSE(outcome.templateRead);
    EXPECT_EQ(contentOf(protocolFile(1)), "") << "not the packed bytes";
    EXPECT_TRUE(fs::is_empty(temporaryFolder));
}

TEST(GradedSummary, LooksTheGradeUpWithTheOneDecimalPercentage) {
    // Two of three right is 66.7 %: below a row "67=", whatever the whole
    // percentage shown elsewhere (67) would suggest.
    const struct {
        const char* scale;
        int right;
        std::string grade;
    } cases[] = {
        {"67=5:1=2", 2, "2"},   {"66.7=5:1=2", 2, "5"}, {"66.8=5:1=2", 2, "2"},
        {"33.3=5:1=2", 1, "5"}, {"33.4=5:1=2", 1, "2"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.scale);
        std::vector<QuestionRecord> records(3);
        for (int k = 0; k < 3; ++k)
            records[static_cast<std::size_t>(k)].verdict =
                k < test.right ? Verdict::Right : Verdict::Wrong;
        // 66.7 misses the row 67 and falls to the row 1, grade 2, while a row of exactly 66.7 is
        // reached: a row's limit belongs to it.
        EXPECT_EQ(gradedSummary(records, 3, readGradingScale(test.scale)).grade, test.grade);
    }
}

} // namespace
} // namespace zolvaro
