// One pupil of a class whose sessions end at the same moment, for the class
// end benchmark (class_end_benchmark.cpp). Run as a copy of this program named
// like a test executable, the protocol template stored in it, in the class's
// shared folder:
//
//   class_end_pupil WAY PUPIL TEMPORARY-FOLDER
//
// WAY is how the session's end is written:
//   runner  the runner's own writes at a session's end, through its own code:
//           the finishing entry of the session record, the protocol read from
//           the test and written into "STD", the journal record and the
//           results table's row appended under the record lock, the finished
//           entry and the record removed (what writeResultsOfEndedSession and
//           finishSessionRecord do, less the window's controls);
//   bare    the same bytes, worked out beforehand, written into the same
//           files by plain opens, appends and closes: no lock, nothing
//           handed to the disk;
//   synced  the bare writes with every file handed to the disk once
//           (fdatasync) and the protocol's folder once (fsync).
// The session record is kept in XDG_STATE_HOME, which the benchmark gives each
// pupil apart, as each computer of a class has its own.
//
// The pupil begins its session (its record's start and answers), writes "r"
// to its standard output, waits until its standard input reaches its end
// (which the benchmark gives every pupil at once), ends the session, writes
// "d" and exits: 0 when everything went beside the test, 2 for wrong
// arguments, 3 when anything went elsewhere or failed.
#include "markup/file_system_path.h"
#include "markup/grading_scale.h"
#include "markup/windows1251.h"
#include "protocol/core/protocol_file.h"
#include "protocol/core/results_table.h"
#include "protocol/core/results_writing.h"
#include "runner/session/record_file.h"
#include "storage/file.h"
#include "storage/test_package.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace zolvaro {
namespace {

constexpr int questionsAsked = 20;
constexpr std::uint64_t testIdentity = 0xc1a55e4d;
constexpr std::string_view gradingScale = "90=5:70=4:50=3:0=2";

// Pupil n: the even ones share one name (their protocols take its numbers
// one after another), the odd ones have names of their own.
SessionResults pupilResults(int pupil, const std::string& executable,
                            const std::string& temporaryFolder) {
    SessionResults results;
    ProtocolFacts& facts = results.facts;
    facts.userName =
        pupil % 2 == 0 ? "Иванов И И"_cp1251 : "Ученик "_cp1251 + std::to_string(pupil);
    facts.group = "7Б"_cp1251;
    facts.date = {.day = 22, .month = 12, .year = 2026};
    facts.TIME1 = "10:00:00";
    facts.TIME2 = "10:40:00";
    facts.title = "Физика"_cp1251;
    facts.questionCount = 40;
    facts.askedCount = questionsAsked;
    facts.workingSeconds = 2400;
    for (int number = 1; number <= questionsAsked; ++number) {
        QuestionRecord record;
        record.sourceNumber = number * 2;
        record.verdict = (pupil + number) % 4 == 0 ? Verdict::Wrong : Verdict::Right;
        record.attempts = 1;
        record.seconds = 30 + number;
        record.answer1 = "ответ "_cp1251 + std::to_string(pupil);
        results.AUSER.push_back(record);
    }
    results.AREZULT = readGradingScale(gradingScale);
    results.Log = 1;
    results.FILESTARTFULL = executable;
    results.PATHAPP = fromFileSystemPath(toFileSystemPath(executable).parent_path()) + "/";
    results.PATHTMP = temporaryFolder + "/";
    results.testModulePath = executable;
    return results;
}

SessionEntry entryOf(const SessionResults& results, EntryKind kind) {
    SessionEntry entry;
    entry.kind = kind;
    entry.wallClockSeconds = std::time(nullptr);
    entry.workingSeconds = results.facts.workingSeconds.value_or(0);
    for (const QuestionRecord& record : results.AUSER)
        entry.questionSeconds.push_back(record.seconds);
    return entry;
}

SessionEntry startEntry(const SessionResults& results) {
    SessionEntry start = entryOf(results, EntryKind::Start);
    start.testIdentity = testIdentity;
    start.sessionIdentifier = 0x5e55104;
    start.userName = results.facts.userName;
    start.group = results.facts.group;
    start.TIME1 = results.facts.TIME1;
    for (const QuestionRecord& record : results.AUSER)
        start.sourceNumbers.push_back(record.sourceNumber);
    return start;
}

SessionEntry confirmationEntry(const SessionResults& results, int row) {
    const QuestionRecord& record = results.AUSER[static_cast<std::size_t>(row) - 1];
    SessionEntry entry = entryOf(results, EntryKind::Confirmation);
    entry.row = row;
    entry.attempts = record.attempts;
    entry.verdict = record.verdict;
    entry.answer = record.answer1;
    entry.verdictDigit.assign(1, record.verdict == Verdict::Right ? '1' : '0');
    return entry;
}

SessionEntry finishingEntry(const SessionResults& results) {
    SessionEntry entry = entryOf(results, EntryKind::Finishing);
    entry.TIME2 = results.facts.TIME2;
    entry.resultsPlace = results.FILESTARTFULL;
    entry.userName = results.facts.userName;
    entry.group = results.facts.group;
    return entry;
}

// Tells the benchmark a step is done ("r" ready, "d" done).
void tell(char step) {
    while (::write(STDOUT_FILENO, &step, 1) < 0 && errno == EINTR) {
    }
}

void waitForTheClass() {
    char byte;
    while (::read(STDIN_FILENO, &byte, 1) > 0) {
    }
}

int endAsTheRunner(const SessionResults& results) {
    SessionRecordFile record;
    if (!record.begin(startEntry(results)))
        return 3;
    for (int row = 1; row <= questionsAsked; ++row)
        record.append(confirmationEntry(results, row));
    tell('r');
    waitForTheClass();
    record.append(finishingEntry(results));
    const SessionResultsOutcome outcome = writeSessionResults(results);
    const bool beside = outcome.protocolPlace == ResultPlace::BesideTest &&
                        outcome.journalPlace == ResultPlace::BesideTest &&
                        outcome.tablePlace == ResultPlace::BesideTest;
    record.finish();
    tell('d');
    return beside ? 0 : 3;
}

enum class Durability { NothingHandedToDisk, EachFileHandedToDisk };

// Writes `bytes` into the file `path` opened with `flags`; false on any
// failure.
bool writeFile(const std::string& path, int flags, std::string_view bytes, Durability durability) {
    const int descriptor = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
    if (descriptor < 0)
        return false;
    bool written =
        ::write(descriptor, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    if (durability == Durability::EachFileHandedToDisk)
        written = ::fdatasync(descriptor) == 0 && written;
    return ::close(descriptor) == 0 && written;
}

void flushFolder(const std::string& folder) {
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor >= 0) {
        ::fsync(descriptor);
        ::close(descriptor);
    }
}

int endByBareWrites(int pupil, const SessionResults& results, Durability durability) {
    // Everything but the writing is done before the class ends.
    const std::optional<std::string> folder = SessionRecordFile::folder();
    if (!folder)
        return 3;
    std::filesystem::create_directories(toFileSystemPath(*folder));
    const std::string record = *folder + "/bare-record.session";
    std::string recordStart = encodedSessionEntry(startEntry(results), 0);
    for (int row = 1; row <= questionsAsked; ++row)
        recordStart +=
            encodedSessionEntry(confirmationEntry(results, row), static_cast<std::uint32_t>(row));
    SessionEntry finished;
    finished.kind = EntryKind::Finished;
    const std::string finishingFrame =
        encodedSessionEntry(finishingEntry(results), questionsAsked + 1);
    const std::string finishedFrame = encodedSessionEntry(finished, questionsAsked + 2);
    const SessionSummary summary =
        gradedSummary(results.AUSER, questionsAsked, readGradingScale(gradingScale));
    const std::optional<std::string> protocol = fillProtocol(
        readPackedText(results.testModulePath, PackagePart::ProtocolTemplate).value_or(""),
        results.facts, summary, results.AUSER);
    const std::string protocolFolder =
        fromFileSystemPath(toFileSystemPath(results.PATHAPP) / std::string(protocolFolderName));
    const std::string protocolPath =
        protocolFolder + "/" +
        protocolFileName(results.facts.userName, pupil % 2 == 0 ? pupil / 2 + 1 : 1);
    const std::string journal = *journalPath(results.FILESTARTFULL);
    const std::string journalBytes = journalRecord(results.facts, summary);
    const std::string table = *resultsTablePath(results.FILESTARTFULL);
    const std::string row = resultsTableRow(results.facts, summary, results.AUSER);
    if (!protocol || !writeFile(record, O_WRONLY | O_CREAT | O_TRUNC, recordStart,
                                Durability::NothingHandedToDisk))
        return 3;
    tell('r');
    waitForTheClass();
    const int appending = O_WRONLY | O_APPEND;
    bool written = writeFile(record, appending, finishingFrame, durability) &&
                   writeFile(protocolPath, O_WRONLY | O_CREAT | O_EXCL, *protocol, durability);
    if (durability == Durability::EachFileHandedToDisk)
        flushFolder(protocolFolder);
    written = written && writeFile(journal, appending, journalBytes, durability) &&
              writeFile(table, appending, row, durability) &&
              writeFile(record, appending, finishedFrame, Durability::NothingHandedToDisk) &&
              ::unlink(record.c_str()) == 0;
    tell('d');
    return written ? 0 : 3;
}

} // namespace
} // namespace zolvaro

int main(int argumentCount, char** arguments) {
    using namespace zolvaro;
    if (argumentCount != 4)
        return 2;
    const std::string way = arguments[1];
    const int pupil = std::stoi(arguments[2]);
    const std::optional<std::string> executable = resolvedFilePath(runningModulePath());
    if (!executable)
        return 2;
    const SessionResults results = pupilResults(pupil, *executable, arguments[3]);
    if (way == "runner")
        return endAsTheRunner(results);
    if (way == "bare")
        return endByBareWrites(pupil, results, Durability::NothingHandedToDisk);
    if (way == "synced")
        return endByBareWrites(pupil, results, Durability::EachFileHandedToDisk);
    return 2;
}
