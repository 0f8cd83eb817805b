// zolvaro-build: builds a test executable from a test document without the
// creator window (build_command_line.h).
#include "creator/build/build_command_line.h"
#include "system/process_environment.h"
#include "system/termination_request.h"

#include <iostream>
#include <string>
#include <vector>

// Asked to end (SIGTERM, SIGHUP, Ctrl+C), the command cancels the build in
// hand, removes its scratch folders (the copy of the teacher's document with
// its answer keys among them) and ends the office suite before it ends as
// asked; one killed outright leaves them until the next start of any of our
// programs, which begins by removing them.
int main(int argc, char** argv) {
    zolvaro::catchTerminationRequests();
    zolvaro::removeAbandonedPrivateTemporaryDirectories();
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const int exitCode = zolvaro::runBuildCommand(arguments, zolvaro::runningExecutablePath(),
                                                  std::cout, std::cerr, std::cin);
    if (zolvaro::terminationRequested())
        zolvaro::endAsTerminationRequested();
    return exitCode;
}
