// One pupil of a class that finishes at once: run as a copy of this program
// named like a test executable (the test stores the protocol template in it),
// it waits until its standard input reaches its end, which the test gives all
// forty pupils at the same moment, and then writes its session's outputs
// beside itself as the runner does at a session's end.
//
//   class_pupil PUPIL TEMPORARY-FOLDER
//
// Exit code 0 when the protocol, the journal record and the table row all
// went beside the test; 2 for wrong arguments; 3 when any went elsewhere
// (what went where is printed).
#include "markup/file_system_path.h"
#include "protocol/core/class_session.h"
#include "protocol/core/results_writing.h"
#include "storage/file.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

int main(int argumentCount, char** arguments) {
    using namespace zolvaro;
    if (argumentCount != 3)
        return 2;
    const int pupil = std::stoi(arguments[1]);
    const std::optional<std::string> executable = resolvedFilePath(runningModulePath());
    if (!executable)
        return 2;
    const testing::ClassSession session = testing::classSession(pupil);
    SessionResults results;
    results.AUSER = session.AUSER;
    results.facts = session.facts;
    results.AREZULT = readGradingScale("90=5:70=4:50=3:0=2");
    results.Log = 1;
    results.FILESTARTFULL = *executable;
    results.PATHAPP = fromFileSystemPath(toFileSystemPath(*executable).parent_path()) + "/";
    results.PATHTMP = std::string(arguments[2]) + "/";

    char byte;
    while (::read(0, &byte, 1) > 0) {
    }
    const SessionResultsOutcome outcome = writeSessionResults(results);
    const bool beside = outcome.protocolPlace == ResultPlace::BesideTest &&
                        outcome.journalPlace == ResultPlace::BesideTest &&
                        outcome.tablePlace == ResultPlace::BesideTest;
    if (!beside)
        std::fprintf(stderr, "pupil %d: protocol %d, journal %d, table %d\n", pupil,
                     static_cast<int>(outcome.protocolPlace), static_cast<int>(outcome.journal),
                     static_cast<int>(outcome.table));
    return beside ? 0 : 3;
}
