// The parallel copy at widths k = 1, 2, 4, 8: tables of the typical shape copied by the
// program with --jobs k, against k LOAD DATA LOCAL streams at once of the same rows (the
// server's own ceiling at that width). Three sets of tables: eight equal ones, one eight
// times larger than seven small ones, and one big table alone. With the options' keys,
// every table has its primary key ID before its rows, in the program's copy (kept from the
// source's dictionary) and in the yardstick's tables alike.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bench/parallel_context.h"
#include "bench/sample_source_file.h"
#include "bench/stream_loads.h"
#include "bench/stream_shares.h"
#include "bench/width_report.h"

namespace qm::bench {

struct TableSet {
    std::string part;  // as --only names it; also the files' names
    std::string title;
    std::vector<SourceTable> tables;  // of the typical shape, each rows 1 to N
};

// BENCH_A to BENCH_H, `rows` each.
TableSet equalTables(int64_t rows);
// BENCH_A to BENCH_G with `smallRows` each, then BENCH_H with 8 x `smallRows`: last in the
// list, so that an order by the list would start it last.
TableSet unevenTables(int64_t smallRows);
// BENCH alone.
TableSet bigTable(int64_t rows);

// Measured at each of `widths`, checked (every copy against the yardstick's rows) and its
// tables dropped.
WidthSection measureWidths(ParallelContext& c, const TableSet& set, const std::vector<int>& widths,
                           unsigned cores);

}  // namespace qm::bench
