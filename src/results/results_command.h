// zolvaro-results: the class's results tables in, one report (or one merged
// table) out.
//
//   zolvaro-results [--history] [--json | --csv] [--output FILE] TABLE-OR-FOLDER...
//
// Every argument is a results table or a folder, in which every ".csv" file,
// in subfolders too, is read as one (as a teacher collects them from the
// pupils' computers). The output (the HTML report, or with --csv the merged
// table) goes to FILE, or to the standard output without --output. With
// --history the tables may be of several tests and the page is the pupils'
// history; with --json the page's figures are written as JSON instead.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace zolvaro::results {

// Runs the command with `arguments` (argv[1] onwards, file names in UTF-8,
// as zolvaro-build takes them). Messages for the user (UTF-8) go to `errors`, among
// them a progress line while many files are read, the output to `output`
// unless --output names a file. Exit codes: 0 when the output was written;
// 1 when it could not be: a table named on the command line is not ours or
// cannot be read, no table was found, the tables are of different tests
// (without --history or --csv), or
// the output file cannot be written; 2 for arguments that make no command.
// A ".csv" file found in a folder that is not ours is reported and passed
// over.
int runResultsCommand(const std::vector<std::string>& arguments, std::ostream& output,
                      std::ostream& errors);

} // namespace zolvaro::results
