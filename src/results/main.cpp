// zolvaro-results: the report of a class's results tables
// (results_command.h).
#include "results/results_command.h"
#include "system/process_environment.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    // Like every program of ours, it starts by removing the scratch folders
    // of our programs that were killed (a build's copy of a test document).
    zolvaro::removeAbandonedPrivateTemporaryDirectories();
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    return zolvaro::results::runResultsCommand(arguments, std::cout, std::cerr);
}
