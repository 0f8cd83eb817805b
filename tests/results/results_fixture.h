// The fixture of the results tests: the tables of one class as a teacher
// collects them from two computers (tests/results/fixtures/class: five
// sessions, one of them on both computers, and a spreadsheet of the
// teacher's own that is no results table).
#pragma once

#include "results/class_results.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace zolvaro::results::testing {

inline const std::filesystem::path fixtureFolder =
    std::filesystem::path(ZOLVARO_SOURCE_DIR) / "tests/results/fixtures/class";

inline std::string fileContent(const std::filesystem::path& file) {
    std::ifstream stream(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

inline std::filesystem::path computerTable(int computer) {
    return fixtureFolder / ("computer-" + std::to_string(computer)) / u8"Физика.csv";
}

// The class of the two computers' tables.
inline ClassResults fixtureClass() {
    std::vector<ResultsTable> tables;
    for (int computer = 1; computer <= 2; ++computer)
        tables.push_back(readResultsTable(fileContent(computerTable(computer))).table.value());
    return mergeTables(tables);
}

// `row` with field `at` replaced by `text`.
inline SessionRow withField(const SessionRow& row, std::size_t at, const std::string& text) {
    std::vector<std::string> fields = row.fieldTexts();
    fields.at(at) = text;
    return SessionRow(fields);
}

} // namespace zolvaro::results::testing
