// The typical shape: an ordinary business table of six columns, about 115 bytes a row. A
// whole-number key, a name, a money amount, a date, a free-text note of about 60
// characters and a mostly empty column. Names and notes carry quotes, backslashes and
// non-ASCII letters now and then, so the escaping of every path is exercised, not only
// its speed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "bench/table_shape.h"

namespace qm::bench {

// The source table's name, in the sample source and in the progress line.
inline constexpr const char* kSourceTable = "BENCH";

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

}  // namespace qm::bench
