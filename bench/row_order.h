// The order in which a table's rows reach the target. An Oracle full scan of a table that a
// sequence filled gives its rows in key order; one filled otherwise, or reorganised, gives
// them in an order unrelated to the key. The benchmark writes its sources and LOAD DATA
// files in either order, the same order on every run.
#pragma once

#include <cstdint>
#include <vector>

namespace qm::bench {

// The ids 1 to `rows`, each once, in an order that depends on nothing but `rows`: the
// same on every run and every machine (its own shuffle, not the library's).
std::vector<int64_t> shuffledIds(int64_t rows);

}  // namespace qm::bench
