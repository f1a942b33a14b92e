// The primary-key part of the parallel benchmark: a table that gets a PRIMARY KEY, (a)
// created with its key before the rows are loaded, against (b) created without a key,
// loaded, and given its key by ALTER TABLE ... ADD PRIMARY KEY, which rebuilds it. Both with
// the server's own bulk load (LOAD DATA LOCAL INFILE, one stream), for rows in key order
// and shuffled; and (c) the program's own copy (one job, Merge) into either table, the
// keyless one followed by the same ALTER TABLE.
#pragma once

#include "bench/parallel_context.h"
#include "bench/primary_key_report.h"

namespace qm::bench {

// The rows a case names: the typical shape (key ID), or the keyed form of sales (SALE_ID).
// std::invalid_argument for another name.
const TableShape& keyCaseShape(const KeyCase& keyCase);

// Measures every table of the options' keyCases; every table is checked (its rows, their
// values, exactly its primary key) and dropped.
KeySection measurePrimaryKey(ParallelContext& c, unsigned cores);

}  // namespace qm::bench
