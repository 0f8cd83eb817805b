// The testing journal: its name, the exact bytes of header and record, and
// the appending, which only ever adds whole records at the end.
#include "markup/file_system_path.h"
#include "markup/windows1251.h"
#include "protocol/core/journal_folder.h"
#include "protocol/core/testing_journal.h"
#include "storage/file.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace zolvaro {
namespace {

namespace fs = std::filesystem;
using testing::namesIn;
using testing::readWholeFile;
using testing::writeWholeFile;

// The replacement runs over the whole path, folders included, and is case-sensitive:
// "/tests.exe/Physics.exe" becomes "/tests.log/Physics.log", while "Physics.Exe" matches nothing.
// A path in which nothing was replaced, the empty one among them, has no journal name and gives
// nullopt, so the executable itself can never be taken for its journal.
TEST(JournalPath, ReplacesEveryLowerCaseExeAndNothingElse) {
    const struct {
        std::string executable;
        std::optional<std::string> journal;
    } cases[] = {
        {"/home/teacher/READYTEST/Physics.exe", "/home/teacher/READYTEST/Physics.log"},
        {"/тесты/Физика.exe"_cp1251, "/тесты/Физика.log"_cp1251},
        {"/tests.exe/Physics.exe", "/tests.log/Physics.log"},
        {"/a/Physics.exe.old", "/a/Physics.log.old"},
        {"/a/PHYSICS.EXE", std::nullopt},
        {"/a/Physics.Exe", std::nullopt},
        {"/a/Physics", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(journalPath(testCase.executable), testCase.journal) << testCase.executable;
}

// The missing break at the end matters because a record brings its own in front; a break here as
// well would put an empty line between the header and the first record.
TEST(JournalTexts, HeaderNamesTheTestWithoutALineBreakAtItsEnd) {
    EXPECT_EQ(journalHeader("Физика"_cp1251), "Журнал тестирования\r\nТест: \"Физика\""_cp1251);
    EXPECT_EQ(journalHeader(""), "Журнал тестирования\r\nТест: \"\""_cp1251);
}

// The leading break ends the header's open last line. Between two records it follows the closing
// break of the first, so an empty line parts them.
TEST(JournalTexts, RecordBeginsAndEndsWithALineBreak) {
    const SessionSummary summary{
        .right = 5, .wrong = 2, .missed = 3, .percentage = 50, .grade = "хорошо"_cp1251};
    EXPECT_EQ(windows1251ToUtf8(journalRecord(sessionFacts(), summary)),
              "\r\n"
              "---------------------------------\r\n"
              "Фамилия И О Иванов И.И. Группа ПИ-21\r\n"
              "Дата 05.03.2010 года Время 09:05 - 09:41\r\n"
              "Результат:\r\n"
              " Верно - 5   Неверно - 2   Осталось - 3\r\n"
              " Процент -    50% Оценка - хорошо\r\n");
}

// The note is a line added after the otherwise unchanged record, so `inOneGo` has to be taken
// before the continuity fields are set.
TEST(JournalTexts, RecordOfAnInterruptedSessionEndsWithItsNote) {
    const SessionSummary summary{
        .right = 1, .wrong = 0, .missed = 0, .percentage = 100, .grade = "5"};
    ProtocolFacts facts = sessionFacts();
    const std::string inOneGo = journalRecord(facts, summary);
    facts.continuity.interruption = SessionInterruption::Resumed;
    facts.continuity.interruptions = 1;
    facts.continuity.downtimeSeconds = 12;
    // The top bit is set, so the expected sixteen hexadecimal digits also show that the identifier
    // is written as an unsigned number.
    facts.continuity.sessionIdentifier = 0xfedcba9876543210ull;
    EXPECT_EQ(
        journalRecord(facts, summary),
        inOneGo +
            "Сеанс прерывался и был продолжен (перерывов: 1, простой: 12 с); сеанс fedcba9876543210\r\n"_cp1251);
}

TEST(JournalTexts, RecordOfAnEmptyScaleEndsItsLastLineWithTheBareCaption) {
    const SessionSummary summary{
        .right = 1, .wrong = 0, .missed = 0, .percentage = 100, .grade = ""};
    const std::string record = windows1251ToUtf8(journalRecord(sessionFacts(), summary));
    // The percentage is right-aligned: "100" has three blanks before it where "50" above has four.
    // The blank after the last dash stays although no grade follows.
    const std::string lastLine = " Процент -   100% Оценка - \r\n";
    // Without this check a shorter record would make the unsigned subtraction below wrap round,
    // and substr would throw instead of the test reporting a plain failure.
    ASSERT_GE(record.size(), lastLine.size());
    EXPECT_EQ(record.substr(record.size() - lastLine.size()), lastLine);
}

TEST_F(JournalFolder, HeaderIsWrittenOnlyWhenTheJournalIsCreated) {
    ASSERT_EQ(writeRecord(1, 1), journalAppended);
    ASSERT_EQ(writeRecord(1, 2), journalAppended);
    EXPECT_EQ(readWholeFile(journal()), journalHeader("Физика"_cp1251) + recordOf(1) + recordOf(2));
}

TEST_F(JournalFolder, ExistingJournalGetsNoHeaderAndKeepsItsBytes) {
    // The length 18 is given because the text holds a zero byte, at which a plain literal would
    // end: two bytes of line break, 0xFF, the zero and fourteen characters of text.
    const std::string written = "Журнал тестирования\r\nТест: \"Старое название\""_cp1251 +
                                std::string("\r\n\xFF\0 no line break", 18);
    // An empty file counts as an existing journal too: it gets the record but no header.
    for (const std::string& before : {std::string(), written}) {
        writeWholeFile(journal(), before);
        ASSERT_EQ(writeRecord(1, 1), journalAppended);
        EXPECT_EQ(readWholeFile(journal()), before + recordOf(1));
    }
}

TEST_F(JournalFolder, IsAppendedInPlaceAndNeverReplaced) {
    writeWholeFile(journal(), "old");
    // A hard link is a second name of the same file. Had the journal been written anew and renamed
    // into place, this name would still lead to the bytes "old" alone.
    const fs::path otherName = scratch_.path() / "same file";
    fs::create_hard_link(journal(), otherName);
    ASSERT_EQ(writeRecord(1, 1), journalAppended);
    EXPECT_EQ(readWholeFile(otherName), "old" + recordOf(1));
}

TEST_F(JournalFolder, IsNotTouchedUnlessTheTestKeepsOne) {
    // Of the values tried in these tests only 1 keeps a journal; for the others no file is made,
    // and one already there stays unchanged.
    for (const int Log : {2, 0, 3}) {
        EXPECT_EQ(writeRecord(Log, 1), journalNotKept) << Log;
        EXPECT_FALSE(fs::exists(journal())) << Log;
    }
    writeWholeFile(journal(), "old");
    EXPECT_EQ(writeRecord(2, 1), journalNotKept);
    EXPECT_EQ(readWholeFile(journal()), "old");
}

// journalPath finds no name for "PHYSICS.EXE", which is reported as an outcome of its own. The
// folder is listed whole, so a file under some unexpected name would show as well.
TEST_F(JournalFolder, ExecutableWithAnUpperCaseExtensionKeepsNone) {
    const std::string upperCase = fromFileSystemPath(scratch_.path() / "PHYSICS.EXE");
    EXPECT_EQ(writeJournalRecord(1, upperCase, sessionFacts(), summary(1)), journalWithoutName);
    EXPECT_EQ(namesIn(scratch_.path()), std::set<std::string>{"tmp"});
}

TEST_F(JournalFolder, CyrillicPathNamesTheFileOnTheDisk) {
    // The path is handed over in Windows-1251, but the file is looked up below by its Unicode
    // name, so the test fails if the bytes reach the disk unconverted.
    const std::string physics = fromFileSystemPath(scratch_.path()) + "/Физика.exe"_cp1251;
    ASSERT_EQ(writeJournalRecord(1, physics, sessionFacts(), summary(1)), journalAppended);
    EXPECT_TRUE(fs::is_regular_file(scratch_.path() / u8"Физика.log"));
}

TEST_F(JournalFolder, WhatCannotBeOpenedForAppendingIsLeftAsItIs) {
    // A folder standing under the journal's name makes the opening fail.
    fs::create_directory(journal());
    EXPECT_EQ(writeRecord(1, 1), journalOpenFailed);
    EXPECT_TRUE(fs::is_empty(journal()));
}

// A missing parent folder is reported as a failed creation, not a failed opening, and is not made
// on the way.
TEST_F(JournalFolder, MissingFolderMeansNoJournal) {
    const std::string elsewhere = fromFileSystemPath(scratch_.path() / "gone" / "Physics.exe");
    EXPECT_EQ(writeJournalRecord(1, elsewhere, sessionFacts(), summary(1)), journalCreateFailed);
    EXPECT_FALSE(fs::exists(scratch_.path() / "gone"));
}

TEST_F(JournalFolder, FailedWriteLeavesTheJournalAsItWasAndAFailedNewOneIsNotLeftBehind) {
    const std::string before = journalHeader("Физика"_cp1251) + recordOf(1);
    writeWholeFile(journal(), before);
    // The opening, the check that it is a plain file, the record lock, then
    // the first write fails.
    FileFaults::failOperation(4);
    EXPECT_EQ(appendJournalRecord(journalText(), "header", recordOf(2)), journalWriteFailed);
    FileFaults::disarm();
    EXPECT_EQ(readWholeFile(journal()), before);

    // The journal has to be gone first: with it in place the third operation would be the record
    // lock and not the first write.
    fs::remove(journal());
    // The opening finds none, the new file beside is made, then its first
    // write fails: neither it nor the journal is left.
    FileFaults::failOperation(3);
    EXPECT_EQ(writeRecord(1, 1), journalWriteFailed);
    FileFaults::disarm();
    EXPECT_FALSE(fs::exists(journal()));
    for (const auto& entry : fs::directory_iterator(scratch_.path()))
        EXPECT_EQ(entry.path(), scratch_.temporary()) << "left behind";
}

} // namespace
} // namespace zolvaro
