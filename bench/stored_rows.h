// Rows read back from a target table and compared with the rows the generator makes.
// The fingerprints only show that the methods agree with each other; this shows that
// what they agree on is the data itself, so a fault every method shares (a BLOB taken
// for text and converted, a character the server could not store) is caught too.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bench/bench_client.h"
#include "bench/table_shape.h"

namespace qm::bench {

// The ids worth reading back in a table of `rows` rows: the first, one in the middle
// and the last.
std::vector<int64_t> sampleIds(int64_t rows);

// Reads each row of `ids` from `table` and compares every value with the generator's
// row; std::runtime_error naming the table, the row, the column and where the values
// part when one differs.
void checkStoredRows(BenchClient& client, const TableShape& shape, const std::string& table,
                     const std::vector<int64_t>& ids);

// "" when `stored` is `made`, else how they differ (NULL, length, first differing byte).
std::string valueDifference(const std::optional<std::string>& made,
                            const std::optional<std::string>& stored);

}  // namespace qm::bench
