// Writers per table: what k LOAD DATA LOCAL streams at once gain when they all write into
// ONE table, the rows of that table cut into k ranges of its key, (a) into a table without
// any key or index (as the program's new tables are while their rows load), (b) into a
// table whose PRIMARY KEY (ID) exists before the rows; and the program copying that one
// table with --jobs k and a split_rows low enough that it may cut it whatever the jobs, (c)
// into a new table, which has no key while its rows load, as (a), and (d) merged into the
// table made beforehand with its primary key, as (b).
#pragma once

#include "bench/parallel_context.h"
#include "bench/width_report.h"

namespace qm::bench {

// Measured at each of `widths`, every table checked against the first stream's rows, and
// its tables dropped.
WidthSection measureWriters(ParallelContext& c, const std::vector<int>& widths, unsigned cores);

}  // namespace qm::bench
