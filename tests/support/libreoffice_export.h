// What a real word processor makes of our files, for the tests that check it:
// a document exported by LibreOffice headless, and the export's lines.
//
// soffice runs without a shell, in a private profile inside the test's
// folder. Its exit code says nothing about success, so only its output file
// counts.
#pragma once

#include "office/child_process.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace zolvaro::testing {

// The content of `source` exported by LibreOffice with `format` (for example
// "txt:Text (encoded):MS_1251") into `folder` as its stem plus `extension`;
// the empty text when no output appeared. What soffice printed is in
// folder/soffice.log.
inline std::string exportedByLibreOffice(const std::filesystem::path& source,
                                         const std::string& format, const std::string& extension,
                                         const std::filesystem::path& folder) {
    ChildRunOptions options;
    options.outputFile = folder / "soffice.log";
    options.timeout = std::chrono::seconds(120);
    runChildProcess(findExecutableProgram("soffice"),
                    {"-env:UserInstallation=file://" + (folder / "profile").string(), "--headless",
                     "--convert-to", format, "--outdir", folder.string(), source.string()},
                    options);
    std::ifstream output(folder / (source.stem().string() + "." + extension), std::ios::binary);
    return {std::istreambuf_iterator<char>(output), std::istreambuf_iterator<char>()};
}

// The lines of `text` without the blanks (and CR) around them.
inline std::vector<std::string> linesWithoutSurroundingBlanks(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        const auto first = line.find_first_not_of(" \r");
        const auto last = line.find_last_not_of(" \r");
        lines.push_back(first == std::string::npos ? "" : line.substr(first, last - first + 1));
    }
    return lines;
}

} // namespace zolvaro::testing
