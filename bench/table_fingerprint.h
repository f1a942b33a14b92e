// What a target table holds, in two numbers: its row count and the sum of a checksum of
// each row's values. Two tables with the same fingerprint hold the same rows, so the
// three methods can be checked against each other: a method that lost, cut or altered
// values is caught, not only one that lost rows.
#pragma once

#include <cstdint>
#include <string>

#include "bench/bench_client.h"
#include "bench/table_shape.h"

namespace qm::bench {

struct Fingerprint {
    int64_t rows = 0;
    std::string checksum;

    friend bool operator==(const Fingerprint&, const Fingerprint&) = default;
};

// The fingerprint of two tables' rows taken together (counts and checksums added), so that
// a table copied whole can be compared with the parts another method wrote into several
// tables. std::invalid_argument for a checksum that is not a decimal number.
Fingerprint operator+(const Fingerprint& a, const Fingerprint& b);

// The fingerprint of the rows of `table` (of `shape`) whose id (shape.key) is at most
// `upToId`.
Fingerprint fingerprint(BenchClient& client, const TableShape& shape, const std::string& table,
                        int64_t upToId);
// The fingerprint of all rows of `table`; for shapes without an id too.
Fingerprint fingerprint(BenchClient& client, const TableShape& shape, const std::string& table);

}  // namespace qm::bench
