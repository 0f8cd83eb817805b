// zolvaro-build: builds a test executable from a test document without the
// creator window (build_command_line.h).
#include "creator/build_command_line.h"
#include "platform/process_environment.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    return zolvaro::runBuildCommand(arguments, zolvaro::runningExecutablePath(), std::cout,
                                    std::cerr, std::cin);
}
