// The sales part of the parallel benchmark: a table with five indexes built after its rows,
// against LOAD DATA followed by the same indexes and against the rows going into the
// indexed table (the old order).
#pragma once

#include "bench/parallel_context.h"
#include "bench/parallel_report.h"

namespace qm::bench {

// Measured, checked (rows, values, the five indexes) and its tables dropped.
ReportSection measureSales(ParallelContext& c);

}  // namespace qm::bench
