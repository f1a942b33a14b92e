// The two yardsticks CopyRows is measured against, on the benchmark's own connection:
// LOAD DATA LOCAL INFILE, about the fastest way rows reach the server, and one plain
// INSERT statement per row, the naive way.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "bench/bench_client.h"
#include "bench/measurement.h"
#include "bench/table_shape.h"

namespace qm::bench {

// Loads the TSV file of `shape` (see tsv_file.h) into the empty table `table`. The client must
// allow LOCAL INFILE. With LOCAL the server turns bad values into warnings instead of errors, so
// any warning, and any row count other than `expectedRows`, is an error here.
Measurement measureLoadData(BenchClient& client, const TableShape& shape,
                            const std::filesystem::path& tsv, const std::string& table,
                            int64_t expectedRows);

// Inserts rows 1 to `rows` of `shape` into the empty table `table`, one INSERT statement
// per row as plain text (BLOBs as hexadecimal literals), committing every 5 000 rows.
Measurement measurePerRowInsert(BenchClient& client, const TableShape& shape,
                                const std::string& table, int64_t rows);

// Waits until the server has written its changed pages to disk, so that one method does
// not pay for the writing the previous one left behind. Gives up after `maxSeconds`.
void letServerSettle(BenchClient& client, double maxSeconds = 120);

}  // namespace qm::bench
