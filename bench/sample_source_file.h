// The benchmark's source: a sample-source file (SQLite) holding one shape's table, or
// several tables, with their rows and the dictionary rows that describe them (columns and
// indexes, and primary keys where asked for), the form the Oracle side of the program
// reads when its service is "sqlite:PATH". A file of one table tells which shape it holds,
// so copy_bench reads the shape back instead of being told it again.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "bench/table_shape.h"

namespace qm::bench {

// Whether a table's dictionary declares a primary key.
//
// Primary: the shape's key column (TableShape::key) is the table's PRIMARY KEY, as Oracle
// lists it: a row of USER_CONSTRAINTS (type P, enabled, validated, not deferrable) named
// TABLE_PK, its column in USER_CONS_COLUMNS, and the unique index TABLE_PK that backs it
// in USER_INDEXES and USER_IND_COLUMNS (its INDEX_NAME), which a run keeping keys and
// constraints makes its MySQL table's primary key, and does not create again. The data
// table gets a real index on that column too, so that a range of the key is read through
// it as Oracle reads one through the key's index. A shape without a key column is refused.
// None: no constraint, and no USER_CONSTRAINTS or USER_CONS_COLUMNS in a file where no
// table declares one, as before these views.
enum class DeclaredKey { None, Primary };

// Writes a new file at `file` (replacing one that is there) with `rows` rows of `shape`.
// Written in one transaction through one prepared insert: a few seconds for millions of
// rows.
void writeSampleSource(const std::filesystem::path& file, const TableShape& shape, int64_t rows,
                       DeclaredKey key = DeclaredKey::None);

// One table of a file of several: rows 1 to `rows` of `shape` under the name `name`, so
// that tables of one shape can share a file. With `order`, the rows go in in that order (the
// order a full scan returns them in), which must hold each of the ids 1 to `rows` once.
struct SourceTable {
    const TableShape* shape = nullptr;
    std::string name;
    int64_t rows = 0;
    std::span<const int64_t> order = {};
    DeclaredKey key = DeclaredKey::None;
};

// Writes a new file at `file` (replacing one that is there) with these tables, in this
// order, each with its shape's indexes in the dictionary (and its primary key, as `key`
// says).
void writeSampleSource(const std::filesystem::path& file, const std::vector<SourceTable>& tables);

// The name index `index` of a table named `table` has in the source, and in MySQL after
// the conversion.
std::string sourceIndexName(const std::string& table, const SourceIndex& index);

// The name of the primary key of a table named `table` in the source (DeclaredKey::Primary),
// and of the unique index that backs it.
std::string sourcePrimaryKeyName(const std::string& table);

struct SampleSource {
    const TableShape* shape = nullptr;
    int64_t rows = 0;
};

// The shape and the row count of an existing file; std::runtime_error when the file is
// missing or holds no table of a known shape.
SampleSource readSampleSource(const std::filesystem::path& file);

}  // namespace qm::bench
