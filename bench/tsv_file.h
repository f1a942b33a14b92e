// The rows as a file in LOAD DATA's default format: fields separated by a tab, rows ended
// by a line feed, a backslash escaping the tab, line feed, carriage return, NUL and the
// backslash itself, and \N standing for NULL. Every other byte stands for itself, so the
// format carries the bytes of a BLOB as well as text.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "bench/table_shape.h"

namespace qm::bench {

void appendTsvField(std::string& out, std::string_view text);
// One line, with its line feed, in column order.
void appendTsvRow(std::string& out, const RowFields& row);

// Writes rows 1 to `rows` of `shape` to `file`, replacing it. Returns the bytes of the
// values written (before escaping; NULL counts nothing): the data a method moves.
int64_t writeTsvFile(const std::filesystem::path& file, const TableShape& shape, int64_t rows);
// The same with the rows of `ids`, in that order.
int64_t writeTsvFile(const std::filesystem::path& file, const TableShape& shape,
                     std::span<const int64_t> ids);

}  // namespace qm::bench
