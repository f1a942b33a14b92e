// The tables the benchmark can copy. A shape is a source table: its name, its columns as
// the Oracle dictionary lists them, and its rows, made the same way on every run so that
// every method can be fed, and checked against, exactly the same data.
//
//   typical  BENCH       6 columns, about 115 bytes a row (typical_table.h)
//   wide     BENCH_WIDE  40 columns of an order-line table, about 500 bytes (wide_table.h)
//   lob      BENCH_LOB   an id, a CLOB and a BLOB of about 1 MB each (lob_table.h)
//
// Every one of these shapes' first column is the whole-number key ID, numbered from 1: the
// checks select rows by it. The sales shape (sales_table.h), a fact table with five indexes
// for the parallel benchmark, has no such key and is kept apart from them, as is its keyed
// form, whose first column is the row id SALE_ID.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qm::bench {

struct SourceColumn {
    std::string name;
    std::string dataType;
    std::optional<int64_t> length;
    std::optional<int64_t> precision;
    std::optional<int64_t> scale;
};

// A non-unique or unique index as the dictionary (user_indexes, user_ind_columns) lists it.
// Oracle names indexes per schema, so in a source its name is the table's name, '_' and
// `suffix`: two tables of one shape get indexes of their own.
struct SourceIndex {
    std::string suffix;
    std::vector<std::string> columns;
    bool unique = false;
};

// One row in column order: NULL, or the value's bytes (text in UTF-8, numbers and dates
// as the text the target column gives back, BLOBs as raw bytes).
using RowFields = std::vector<std::optional<std::string>>;

struct TableShape {
    std::string name;         // as make_source --shape takes it
    std::string sourceTable;  // in the sample source and in the progress line
    std::vector<SourceColumn> columns;
    // Fills `fields` with row `id` (1, 2, ...): the same id always gives the same row.
    // The fields' buffers are reused, so a loop over millions of rows allocates little.
    void (*makeRow)(int64_t id, RowFields& fields);
    std::vector<SourceIndex> indexes = {};
    // The whole-number column that holds the row's id, by which the checks select rows;
    // empty when the rows have none.
    std::string key = "ID";
};

const TableShape& typicalShape();
const TableShape& wideShape();
const TableShape& lobShape();
const std::vector<const TableShape*>& tableShapes();
// Not among tableShapes(): its rows have no ID key (see above).
const TableShape& salesShape();
// The sales rows with a row id in front, SALE_ID (1, 2, ...), as a fact table filled from a
// sequence has it; no other index. Not among tableShapes() either.
const TableShape& keyedSalesShape();

// nullptr when no shape has that name (or source table).
const TableShape* shapeNamed(std::string_view name);
const TableShape* shapeOfSourceTable(std::string_view table);

// "typical, wide, lob", for messages.
std::string shapeNames();

// A BLOB column: its values are bytes, not text.
bool isBinary(const SourceColumn& column);

// The CREATE TABLE statement the conversion issues for `shape` under `mysqlName`: the
// column types come from the engine's own type table, so the benchmark writes into the
// very column types a real run writes into. With `primaryKey`, the table is created with
// PRIMARY KEY on that column.
std::string createTableSql(const TableShape& shape, const std::string& mysqlName,
                           const std::string& primaryKey = {});

// "`ID`,`NAME`,..." for INSERT, LOAD DATA and SELECT statements.
std::string mysqlColumnList(const TableShape& shape);

}  // namespace qm::bench
