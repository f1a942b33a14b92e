// The benchmark's source: a sample-source file (SQLite) holding one shape's table, or
// several tables, with their rows and the dictionary rows that describe them (columns and
// indexes), the form the Oracle side of the program reads when its service is
// "sqlite:PATH". A file of one table tells which shape it holds, so copy_bench reads the
// shape back instead of being told it again.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "bench/table_shape.h"

namespace qm::bench {

// Writes a new file at `file` (replacing one that is there) with `rows` rows of `shape`.
// Written in one transaction through one prepared insert: a few seconds for millions of
// rows.
void writeSampleSource(const std::filesystem::path& file, const TableShape& shape, int64_t rows);

// One table of a file of several: rows 1 to `rows` of `shape` under the name `name`, so
// that tables of one shape can share a file. With `order`, the rows go in in that order (the
// order a full scan returns them in), which must hold each of the ids 1 to `rows` once.
struct SourceTable {
    const TableShape* shape = nullptr;
    std::string name;
    int64_t rows = 0;
    std::span<const int64_t> order = {};
};

// Writes a new file at `file` (replacing one that is there) with these tables, in this
// order, each with its shape's indexes in the dictionary.
void writeSampleSource(const std::filesystem::path& file, const std::vector<SourceTable>& tables);

// The name index `index` of a table named `table` has in the source, and in MySQL after
// the conversion.
std::string sourceIndexName(const std::string& table, const SourceIndex& index);

struct SampleSource {
    const TableShape* shape = nullptr;
    int64_t rows = 0;
};

// The shape and the row count of an existing file; std::runtime_error when the file is
// missing or holds no table of a known shape.
SampleSource readSampleSource(const std::filesystem::path& file);

}  // namespace qm::bench
