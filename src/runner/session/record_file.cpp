// The session record's file; see record_file.h.
#include "runner/session/record_file.h"

#include "markup/file_system_path.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>

namespace zolvaro {

namespace {

// Copies of one test that may keep a session at once.
constexpr int slotCount = 8;

std::string hexadecimal(std::uint64_t value) {
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(value));
    return digits;
}

// The record's bytes, at most largestSessionRecord and one more (so that the
// reader sees a longer one as too long) of them.
std::optional<std::string> boundedContent(File& file) {
    const std::optional<std::uint64_t> size = file.size();
    if (!size)
        return std::nullopt;
    const std::uint64_t read = std::min<std::uint64_t>(*size, largestSessionRecord + 1);
    std::string bytes(static_cast<std::size_t>(read), '\0');
    if (!bytes.empty() && !file.readAt(0, bytes.data(), bytes.size()))
        return std::nullopt;
    return bytes;
}

// Notes a record set aside in the folder's log, for whoever looks into why.
void noteSetAside(const std::string& aside, const std::string& damage) {
    const std::optional<std::string> records = SessionRecordFile::folder();
    if (!records)
        return;
    const std::string path = *records + "/set-aside.log";
    OpeningFailure failure = OpeningFailure::None;
    File log = File::openForAppending(path, Appending::ExistingOnly, failure);
    if (failure == OpeningFailure::Missing)
        log = File::openForAppending(path, Appending::CreateNew, failure);
    const std::string line = std::to_string(static_cast<long long>(std::time(nullptr))) + " " +
                             aside + ": " + damage + "\n";
    if (log.isOpen())
        log.writeAll(line.data(), line.size());
}

bool exists(const std::string& path) {
    std::error_code error;
    return std::filesystem::exists(toFileSystemPath(path), error);
}

} // namespace

std::optional<std::string> SessionRecordFile::folder() {
    const std::optional<std::string> state = userStateFolder();
    if (!state)
        return std::nullopt;
    return *state + "/zolvaro/sessions";
}

std::vector<std::string> SessionRecordFile::slotPaths(std::uint64_t testIdentity) {
    std::vector<std::string> paths;
    const std::optional<std::string> records = folder();
    if (!records)
        return paths;
    const std::string stem = *records + "/" + hexadecimal(testIdentity);
    paths.push_back(stem + ".session");
    for (int slot = 2; slot <= slotCount; ++slot)
        paths.push_back(stem + "-" + std::to_string(slot) + ".session");
    return paths;
}

bool SessionRecordFile::claim(const std::string& path) {
    File file = File::openOrCreateForReadingAndWriting(path);
    // The name is checked after the lock: a runner that removed the file
    // between the opening and the lock left this one holding a file nobody
    // will find.
    if (file.lockForThisProcess() != FileLocking::Locked || !file.isNamed(path))
        return false;
    file_ = std::move(file);
    path_ = path;
    end_ = 0;
    nextSequence_ = 0;
    broken_ = false;
    clocks_ = RecordedClocks{};
    return true;
}

InterruptedSessionSearch
SessionRecordFile::findInterrupted(const RecordExpectations& expectations) {
    InterruptedSessionSearch search;
    if (isHeld())
        return search;
    for (const std::string& path : slotPaths(expectations.testIdentity)) {
        if (!exists(path) || !claim(path))
            continue;
        const std::optional<std::string> bytes = boundedContent(file_);
        if (!bytes) {
            release();
            continue;
        }
        const SessionRecordReading reading = readSessionRecord(*bytes, expectations);
        if (reading.state == RecordState::Unfinished || reading.state == RecordState::Finishing) {
            const std::optional<std::uint64_t> size = file_.size();
            if ((!size || reading.wholeLength < *size) &&
                (!file_.truncate(reading.wholeLength) || !file_.flushDataToDisk())) {
                release();
                continue;
            }
            end_ = reading.wholeLength;
            nextSequence_ = reading.nextSequence;
            clocks_.takeEvery(reading.session.records, reading.session.openRow);
            search.session = reading.session;
            search.state = reading.state;
            search.damaged = reading.damaged;
            return search;
        }
        if (reading.state == RecordState::Damaged) {
            const std::string aside =
                path + ".damaged-" + std::to_string(static_cast<long long>(std::time(nullptr)));
            if (renameFile(path, aside)) {
                search.setAside.push_back(aside);
                noteSetAside(aside, reading.damage);
            }
        } else {
            removeFile(path);
        }
        release();
    }
    return search;
}

bool SessionRecordFile::begin(const SessionEntry& start) {
    release();
    const std::optional<std::string> records = folder();
    if (!records)
        return false;
    std::error_code ignored;
    std::filesystem::create_directories(toFileSystemPath(*records), ignored);
    for (const std::string& path : slotPaths(start.testIdentity)) {
        if (!claim(path))
            continue;
        // A record another session left is not written over: it waits for
        // the next start of the test.
        const std::optional<std::uint64_t> size = file_.size();
        if (size && *size == 0) {
            // No question is current before the session's first opening.
            clocks_.takeEvery(start.questionSeconds, 0);
            return append(start);
        }
        release();
    }
    return false;
}

bool SessionRecordFile::append(const SessionEntry& entry) {
    if (!isHeld() || broken_)
        return false;
    const std::string frame = encodedSessionEntry(entry, nextSequence_);
    if (!file_.seek(end_) || !file_.writeAll(frame.data(), frame.size()) ||
        !file_.flushDataToDisk()) {
        // Where the record ends is unknown now: nothing more is written, so
        // that what it holds stays readable.
        broken_ = true;
        return false;
    }
    end_ += frame.size();
    ++nextSequence_;
    return true;
}

void SessionRecordFile::finish() {
    if (!isHeld())
        return;
    // The results are on the disk already; the finished entry and the
    // removal need not wait for it. Should the computer stop before they
    // reach it, the record comes back finishing (or finished), and the next
    // start of the test finds its results written and only removes it.
    SessionEntry finished;
    finished.kind = EntryKind::Finished;
    const std::string frame = encodedSessionEntry(finished, nextSequence_);
    if (!broken_ && file_.seek(end_))
        file_.writeAll(frame.data(), frame.size());
    removeFile(path_);
    release();
}

void SessionRecordFile::release() {
    file_.close();
    path_.clear();
    end_ = 0;
    nextSequence_ = 0;
    broken_ = false;
    clocks_ = RecordedClocks{};
}

} // namespace zolvaro
