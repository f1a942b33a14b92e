// The table the benchmark copies: its columns as the Oracle dictionary lists them, and its
// rows, made the same way on every run so that every method can be fed, and checked
// against, exactly the same data.
//
// The shape is that of an ordinary business table: a whole-number key, a name, a money
// amount, a date, a free-text note of about 60 characters and a mostly empty column.
// Names and notes carry quotes, backslashes and non-ASCII letters now and then, so the
// escaping of every path is exercised, not only its speed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qm::bench {

// The source table's name, in the sample source and in the progress line.
inline constexpr const char* kSourceTable = "BENCH";

struct SourceColumn {
    std::string name;
    std::string dataType;
    std::optional<int64_t> length;
    std::optional<int64_t> precision;
    std::optional<int64_t> scale;
};

const std::vector<SourceColumn>& benchColumns();

struct BenchRow {
    int64_t id = 0;
    std::string name;
    std::string amount;   // two decimals, as a text: "-1234.50"
    std::string created;  // "YYYY-MM-DD HH:MM:SS"
    std::string note;
    std::optional<std::string> optional;  // set in one row of eight
};

// Row `id` (1, 2, ...): the same id always gives the same row. Fills `row` in place so a
// loop over millions of rows reuses its buffers.
void makeRow(int64_t id, BenchRow& row);

// The CREATE TABLE statement the conversion issues for this table under `mysqlName`:
// the column types come from the engine's own type table, so the benchmark writes into
// the very column types a real run writes into.
std::string createTableSql(const std::string& mysqlName);

// "`ID`,`NAME`,..." for INSERT and SELECT statements.
std::string mysqlColumnList();

}  // namespace qm::bench
