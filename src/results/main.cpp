// zolvaro-results: the report of a class's results tables
// (results_command.h).
#include "results/results_command.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    return zolvaro::results::runResultsCommand(arguments, std::cout, std::cerr);
}
