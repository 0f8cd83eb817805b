// Reads any bytes as a results table, whole and in small pieces alike (the
// two readings must be the same). Whatever is accepted must sum up and
// report without failing, and its merged table must read back as the same
// rows with none left out; a table merged with itself keeps every row once.
#include "results/class_results.h"
#include "results/results_report.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

using namespace zolvaro;

namespace {

void check(bool condition) {
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const results::TableReading reading = results::readResultsTable(bytes);
    check(reading.table.has_value() == reading.error.empty());
    // Read in small pieces, as a file is, the bytes give the same reading.
    const std::size_t pieceSize = 1 + size % 5;
    std::size_t given = 0;
    const std::optional<results::TableReading> pieces =
        results::readResultsTable([&](char* into, std::size_t capacity) {
            const std::size_t count = std::min({pieceSize, capacity, size - given});
            std::copy_n(bytes.data() + given, count, into);
            given += count;
            return long(count);
        });
    check(pieces && pieces->error == reading.error && pieces->badRows == reading.badRows &&
          pieces->table.has_value() == reading.table.has_value());
    if (reading.table)
        check(pieces->table->header == reading.table->header &&
              pieces->table->rows == reading.table->rows);
    if (!reading.table)
        return 0;
    const results::ClassResults merged = results::mergeTables({*reading.table, *reading.table});
    check(merged.rows.size() + merged.repeatedRows == 2 * reading.table->rows.size());
    const std::string report = results::resultsReport(merged);
    check(report.find("<script") == std::string::npos);
    const results::TableReading again = results::readResultsTable(results::mergedTable(merged));
    check(again.table.has_value());
    check(again.badRows.empty());
    check(again.table->rows.size() == merged.rows.size());
    for (std::size_t at = 0; at < merged.rows.size(); ++at)
        check(again.table->rows[at] == merged.rows[at]);
    return 0;
}
