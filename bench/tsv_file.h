// The rows as a file in LOAD DATA's default format: fields separated by a tab, rows ended
// by a line feed, a backslash escaping the tab, line feed, carriage return, NUL and the
// backslash itself, and \N standing for NULL.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "bench/bench_table.h"

namespace qm::bench {

void appendTsvField(std::string& out, std::string_view text);
// One line, with its line feed, in the column order of benchColumns().
void appendTsvRow(std::string& out, const BenchRow& row);

// Writes rows 1 to `rows` to `file`, replacing it.
void writeTsvFile(const std::filesystem::path& file, int64_t rows);

}  // namespace qm::bench
