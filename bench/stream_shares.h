// How the yardstick of a parallel copy spreads rows over k LOAD DATA streams: the rows of
// the case's tables, one table after the other, cut into k shares of the same size, so that
// no stream waits for another and the k streams show what the server takes at that width.
// A share covers whole tables where the cuts fall between tables, else parts of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qm::bench {

// Rows `first` to `last` (from 1) of table `table` (its place in the list).
struct Segment {
    size_t table = 0;
    int64_t first = 0;
    int64_t last = 0;

    int64_t rows() const { return last - first + 1; }
    friend bool operator==(const Segment&, const Segment&) = default;
};

// The tables' rows (each table rows 1 to tableRows[i]) cut into `streams` shares whose sizes
// differ by at most one row, each share its segments in table order. A share is empty only
// when there are fewer rows than streams. std::invalid_argument for no stream, or a table of
// no rows.
std::vector<std::vector<Segment>> cutIntoShares(const std::vector<int64_t>& tableRows, int streams);

// One LOAD DATA statement of a stream: rows `first` to `last` of the case's LOAD DATA file
// into `table`.
struct StreamLoad {
    std::string table;
    int64_t first = 0;
    int64_t last = 0;

    friend bool operator==(const StreamLoad&, const StreamLoad&) = default;
};

// A table of rows 1 to `rows`, by its name.
struct NamedRows {
    std::string name;
    int64_t rows = 0;
};

// The yardstick's statements at width k: the tables' rows cut into k shares, each part of a
// table into a table of its own, TABLE_LD1, TABLE_LD2, ..., so that no two streams write
// into one table.
struct StreamPlan {
    std::vector<std::vector<StreamLoad>> streams;  // one per stream
    std::vector<std::vector<StreamLoad>> partsOf;  // per table, in row order
};
StreamPlan planStreams(const std::vector<NamedRows>& tables, int streams);

}  // namespace qm::bench
