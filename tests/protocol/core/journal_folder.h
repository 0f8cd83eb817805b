// The fixture of the journal tests: the facts of a session, and a folder
// beside which the test executable "Physics.exe" would lie.
#pragma once

#include "markup/file_system_path.h"
#include "markup/windows1251.h"
#include "protocol/core/testing_journal.h"
#include "support/scratch_directory.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace zolvaro {

// The blanks around the name and the group are part of the facts, so a record built from them
// shows how such blanks are treated.
inline ProtocolFacts sessionFacts() {
    ProtocolFacts facts;
    facts.userName = "  Иванов И.И.  "_cp1251;
    facts.group = " ПИ-21 "_cp1251;
    facts.date = {.day = 5, .month = 3, .year = 2010};
    facts.TIME1 = "09:05:30";
    facts.TIME2 = "09:41:02";
    facts.title = "Физика"_cp1251;
    return facts;
}

class JournalFolder : public ::testing::Test {
protected:
    std::string executable() const { return fromFileSystemPath(scratch_.path() / "Physics.exe"); }
    std::filesystem::path journal() const { return scratch_.path() / "Physics.log"; }
    // Gives the path of the journal as text, not what the file holds.
    std::string journalText() const { return fromFileSystemPath(journal()); }

    // Only the right answers vary; the percentage stays 50 whatever the count, so two summaries
    // differ in one number alone.
    static SessionSummary summary(int right) {
        return {.right = right, .wrong = 1, .missed = 0, .percentage = 50, .grade = "3"};
    }
    static std::string recordOf(int right) { return journalRecord(sessionFacts(), summary(right)); }
    // Takes the same facts and summary as recordOf, so what writeRecord(1, 7) appends can be
    // compared with recordOf(7).
    JournalOutcome writeRecord(int Log, int right) const {
        return writeJournalRecord(Log, executable(), sessionFacts(), summary(right));
    }

    testing::ScratchDirectory scratch_{testing::TemporaryFolder::Private};
};

} // namespace zolvaro
