// From the teacher's document to a student's session: zolvaro-build turns the
// example test (a LibreOffice .doc with three pictures) and its RTF template
// into a test executable; the program is started from that file as a student
// would start it (MAIN, headless), the pictures are unpacked, a session is
// started through the real controls and every question is opened from the
// grid and answered (all but the last, the right answer to all but one);
// every picture a page refers to stands beside it, byte for byte the picture
// the teacher put into the document. The student then stops the session and
// says "Да" in the dialog: the result window follows, the protocol stands in
// STD beside the executable and the journal holds the session's record.
#include "app/main_entry.h"
#include "markup/answer_matching.h"
#include "markup/text.h"
#include "markup/windows1251.h"
#include "platform/child_process.h"
#include "protocol/result_window.h"
#include "runner/runner_controls.h"
#include "runner/runner_fixture.h"
#include "runner/session_recording.h"
#include "shell/message_dialog.h"

#include <filesystem>
#include <map>
#include <set>

namespace zolvaro {
namespace {

namespace fs = std::filesystem;
using testing::readWholeFile;

using BuiltTestSession = RunnerTest;

// The bare picture names that `page` refers to with SRC="...".
std::set<std::string> pictureReferences(const std::string& page) {
    std::set<std::string> names;
    const std::string opening = "SRC=\"";
    for (std::size_t at = page.find(opening); at != std::string::npos;
         at = page.find(opening, at + 1)) {
        const std::size_t start = at + opening.size();
        names.insert(page.substr(start, page.find('"', start) - start));
    }
    return names;
}

// Enters the answer `key` (a question's right answer) into the open question
// through its controls, as a student who knows it would.
void enterAnswer(const QuestionRecord& question, const std::string& key) {
    const std::string window{runnerWindowName};
    switch (answerKindOf(question.answerType)) {
    case AnswerKind::Choice:
        for (std::size_t button = 0; button < key.size(); ++button)
            if (key[button] == '1')
                testing::click(window, choiceLabel(button + 1));
        break;
    case AnswerKind::Text:
        testing::type(window, answerBox, windows1251ToUtf8(key.substr(0, key.find("=="))));
        break;
    case AnswerKind::Number:
        testing::type(window, answerBox, key);
        break;
    case AnswerKind::Date: // typed as digits into the mask "99.99.9999"
        testing::type(window, answerBox, key.substr(0, 2) + key.substr(3, 2) + key.substr(6));
        break;
    case AnswerKind::Order: {
        // Label k shows k at first, and one more (after n: 1) with each click.
        const int itemCount = static_cast<int>(key.size());
        for (int label = 1; label <= itemCount; ++label) {
            const int clicks = (key[label - 1] - '0' - label + itemCount) % itemCount;
            for (int click = 0; click < clicks; ++click)
                testing::click(window, orderLabel(label));
        }
        break;
    }
    }
}

TEST_F(BuiltTestSession, ExampleDocumentIsBuiltStartedAndTakenWithItsPictures) {
    if (findExecutableProgram("soffice").empty())
        GTEST_SKIP() << "soffice is not installed";
    const fs::path examples = fs::path(ZOLVARO_SOURCE_DIR) / "examples";
    ChildRunOptions options;
    options.outputFile = scratch.path() / "build-output.txt";
    options.timeout = std::chrono::milliseconds(180000);
    const ChildOutcome built = runChildProcess(
        fs::path(ZOLVARO_BINARY_DIR) / "bin/zolvaro-build",
        {"--office", "2", "--next", "0", "--template", (examples / "protocol.rtf").string(),
         (examples / "physics.doc").string(), folder.string()},
        options);
    ASSERT_EQ(built.exitCode, 0) << readWholeFile(options.outputFile);
    const std::string executable = (folder / "physics.exe").string();

    // The teacher's pictures, by content.
    std::set<std::string> teacherPictures;
    for (const char* name : {"velocity.png", "circuit.png", "forces.png"})
        teacherPictures.insert(readWholeFile(examples / name));

    struct Seen {
        std::string description;
        std::vector<std::string> unpacked;
        int questionsOpened = 0;
        std::map<std::string, std::string> referenced; // name -> bytes beside the page
        std::vector<std::string> missing;
        std::vector<std::string> messages;
        std::vector<std::string> answers; // the records' answers, in grid order
        std::string resultGrade;
        int right = 0;
    } seen;
    testing::onWindowShown([&](const std::string& window) {
        if (window == messageDialogName) {
            seen.messages.push_back(GETPROPERTY(messageDialogName, messageText, "Value").text());
            testing::click(messageDialogName, messageFirstButton); // "Да" for the Stop question
            return;
        }
        if (window == resultWindowName) {
            seen.resultGrade = GETPROPERTY(resultWindowName, gradeLabel, "Value").text();
            testing::click(resultWindowName, resultOkButton);
            return;
        }
        ASSERT_EQ(window, runnerWindowName);
        // The window takes input once the offer of an interrupted session has run.
        testing::fireTimer(window, interruptedSessionTimer);
        const std::string work = processState().PATHTMP;
        seen.description = shownPage();
        for (const auto& entry : fs::directory_iterator(work)) {
            if (entry.path().extension() == ".png")
                seen.unpacked.push_back(entry.path().filename().string());
        }
        startSession();
        const int rows = get(questionGrid, "ItemCount").integer();
        for (int row = 1; row <= rows; ++row) {
            if (!openRow(row) || !enabled(confirmButton))
                continue;
            ++seen.questionsOpened;
            for (const std::string& name : pictureReferences(readWholeFile(work + "que.htm"))) {
                if (fs::exists(work + name))
                    seen.referenced[name] = readWholeFile(work + name);
                else
                    seen.missing.push_back(name);
            }
            if (row == rows)
                break; // the last question stays unanswered
            const QuestionRecord& question = runnerState().AUSER[row - 1];
            // The first question gets a wrong answer: its key turned round.
            const std::string key =
                row == 1 ? std::string(question.rightAnswer.rbegin(), question.rightAnswer.rend())
                         : question.rightAnswer;
            enterAnswer(question, key);
            click(confirmButton);
        }
        for (const QuestionRecord& question : runnerState().AUSER) {
            seen.answers.push_back(question.answer1);
            seen.right += question.verdict == Verdict::Right ? 1 : 0;
        }
        click(startButton); // Stop
        EXPECT_FALSE(runnerState().LTEMA);
        testing::pressHotKey(window, AltModifier, letterKey('X'));
    });
    EXPECT_EQ(MAIN(executable), 0);

    EXPECT_NE(seen.description.find("Тест проверяет знание основ механики"_cp1251),
              std::string::npos)
        << windows1251ToUtf8(seen.description);
    // A picture is written before the first page that names it: the
    // description names none, the questions' pages find theirs below.
    EXPECT_TRUE(seen.unpacked.empty()) << seen.unpacked.front();
    EXPECT_EQ(seen.questionsOpened, 10); // 10 of the 12 questions are asked
    EXPECT_TRUE(seen.missing.empty()) << seen.missing.front();
    EXPECT_FALSE(seen.referenced.empty());
    for (const auto& [name, bytes] : seen.referenced)
        EXPECT_TRUE(teacherPictures.contains(bytes)) << name;

    // Eight of the nine answers right, the tenth question left.
    EXPECT_EQ(seen.right, 8);
    EXPECT_EQ(seen.messages, std::vector<std::string>{"Вы закончили работу ?"_cp1251});
    EXPECT_EQ(seen.resultGrade, " Оценка - хорошо"_cp1251) << "80%";
    ASSERT_TRUE(fs::exists(folder / "STD"));
    std::vector<fs::path> protocols;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder / "STD"))
        protocols.push_back(entry.path());
    ASSERT_EQ(protocols.size(), 1u);
    EXPECT_EQ(protocols[0].filename(), fs::path(u8"Иванов И И_1.rtf"));
    const std::string protocol = readWholeFile(protocols[0]);
    EXPECT_TRUE(protocol.starts_with("{\\rtf1"));
    for (const std::string& expected : {"Иванов И И"_cp1251, "хорошо"_cp1251})
        EXPECT_NE(protocol.find(expected), std::string::npos) << windows1251ToUtf8(expected);
    for (const std::string& answer : seen.answers)
        EXPECT_NE(protocol.find(answer), std::string::npos) << windows1251ToUtf8(answer);
    EXPECT_EQ(protocol.find("[TABLEA]"), std::string::npos);
    const std::string journal = readWholeFile(folder / "physics.log");
    for (const std::string& line :
         {"Тест: \"Физика, 9 класс\""_cp1251, "Фамилия И О Иванов И И Группа"_cp1251,
          " Верно - 8   Неверно - 1   Осталось - 1"_cp1251,
          " Процент -    80% Оценка - хорошо"_cp1251})
        EXPECT_NE(journal.find(line), std::string::npos) << windows1251ToUtf8(line) << "\n"
                                                         << windows1251ToUtf8(journal);
}

} // namespace
} // namespace zolvaro
