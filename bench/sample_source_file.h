// The benchmark's source: a sample-source file (SQLite) holding one shape's table with
// its rows and the dictionary rows that describe it, the form the Oracle side of the
// program reads when its service is "sqlite:PATH". The file tells which shape it holds,
// so the benchmark reads the shape back instead of being told it again.
#pragma once

#include <cstdint>
#include <filesystem>

#include "bench/table_shape.h"

namespace qm::bench {

// Writes a new file at `file` (replacing one that is there) with `rows` rows of `shape`.
// Written in one transaction through one prepared insert: a few seconds for millions of
// rows.
void writeSampleSource(const std::filesystem::path& file, const TableShape& shape, int64_t rows);

struct SampleSource {
    const TableShape* shape = nullptr;
    int64_t rows = 0;
};

// The shape and the row count of an existing file; std::runtime_error when the file is
// missing or holds no table of a known shape.
SampleSource readSampleSource(const std::filesystem::path& file);

}  // namespace qm::bench
