// The sales shape: a fact table like Oracle's sample SH.SALES, seven numeric and date
// columns and no key of its own, with a non-unique index on each of its five dimension
// columns. It measures what indexes cost a copy: built after the rows, or kept up to date
// row by row.
//
// Row i is always the same row, with the cardinalities of the original: 72 products,
// 7 000 customers, 1 460 days, 5 channels and 4 promotions. Days follow the row numbers
// (about 685 rows a day, starting over after 1 460 days), as a fact table is loaded day
// after day and read back in that order; the other dimensions are spread by a hash of the
// row number, unevenly where the original is (most sales go without a promotion, over
// the direct channel).
//
// SH.SALES has no primary key, and its five dimensions together do not tell its rows
// apart. Its keyed form (keyedSalesShape) puts a row id before them, SALE_ID, numbered
// from 1 as a sequence fills it: the key a SALES table with a primary key has.
#pragma once

#include <cstdint>

#include "bench/table_shape.h"

namespace qm::bench {

// The source table's name.
inline constexpr const char* kSalesSourceTable = "SALES";
// The row id of the keyed form.
inline constexpr const char* kSalesRowIdColumn = "SALE_ID";

inline constexpr int kSalesProducts = 72;
inline constexpr int kSalesCustomers = 7000;
inline constexpr int kSalesDays = 1460;
inline constexpr int kSalesRowsPerDay = 685;

}  // namespace qm::bench
