// LOAD DATA LOCAL INFILE of some of the rows of one LOAD DATA file: the client library
// takes the bytes of those rows from the file itself, through a LOCAL-file handler of the
// benchmark's, so that k streams can each send a range of one file without a file of its
// own per range. The server receives what it would from a file of those rows alone, in
// the same 4 KiB pieces the library's own handler sends.
#pragma once

#include <cstdint>
#include <string>

#include "bench/bench_client.h"
#include "bench/table_shape.h"
#include "bench/tsv_row_index.h"

namespace qm::bench {

// Loads the slice into `table` on `client`, which must allow LOCAL INFILE. As with the
// whole file, any warning, and any row count other than `expectedRows`, is an error.
void loadSlice(BenchClient& client, const TableShape& shape, const RowSlice& slice,
               const std::string& table, int64_t expectedRows);

}  // namespace qm::bench
