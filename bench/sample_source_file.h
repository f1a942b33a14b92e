// The benchmark's source: a sample-source file (SQLite) holding the table BENCH with its
// rows and the dictionary rows that describe it, the form the Oracle side of the program
// reads when its service is "sqlite:PATH".
#pragma once

#include <cstdint>
#include <filesystem>

namespace qm::bench {

// Writes a new file at `file` (replacing one that is there) with `rows` rows. Written in
// one transaction through one prepared insert: a few seconds for millions of rows.
void writeSampleSource(const std::filesystem::path& file, int64_t rows);

// The number of rows of BENCH in an existing file; std::runtime_error when the file is
// missing or holds no such table.
int64_t sampleSourceRows(const std::filesystem::path& file);

}  // namespace qm::bench
