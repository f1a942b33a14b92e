// The wide shape: forty columns of an order-line table as an ERP system keeps it, about
// 500 bytes a row. NUMBER keys (with and without precision) and NUMBER(p,s) quantities,
// prices, rates and amounts; VARCHAR2 from 10 to 4000 bytes (the last one becomes a text
// column); dates; CHAR codes, one of them blank-padded; and columns that are NULL in
// most rows (a second address line, the payment date, a reference, a cancel reason,
// comments). Comments hold line breaks, tabs, quotes and backslashes now and then.
#pragma once

#include "bench/table_shape.h"

namespace qm::bench {

// The source table's name.
inline constexpr const char* kWideSourceTable = "BENCH_WIDE";

}  // namespace qm::bench
