// The order in which the jobs of a parallel run take the tables, and how many of them work
// on one table at once.
//
// Whole tables first, largest first (by the source's own row figure): N jobs copy N
// different tables, each into a target table of its own, which the server takes in
// parallel. More writers into one table help only where its rows load into a clustered
// key (see below): such a table is cut into ranges for every job, the jobs free when it
// starts take their ranges at once (more of them at the tail, when fewer tables are left
// than free jobs), and its other ranges wait for the jobs that finish once no whole table
// is left to start. A table without such a key is copied in one stream.
// Measured on MariaDB 10.11 (15 cores, 2 M rows, bench/): into a table without a key, as
// every table the run creates is while its rows load (its indexes follow them), 2, 4 and 8
// LOAD DATA streams at once gave 0.77, 0.76 and 0.70 times one stream, since every row
// goes to the end of one hidden clustered index; into a table whose primary key exists
// before the rows, ranges of that key gave 1.26, 2.12 and 2.90 times.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace qm::engine {

class TableOrder {
public:
    struct Table {
        std::string name;
        std::optional<long long> rows;  // the source's figure, when it keeps one
    };
    // Largest first; a table without a figure after those with one; otherwise as listed.
    explicit TableOrder(const std::vector<Table>& tables);

    struct Pick {
        size_t index;  // in the list the order was made of
        size_t jobs;   // the most jobs it may take: 1 unless the run is at its tail
    };
    // The next table, for a job that is free now with `freeJobs` free in all (1 or more):
    // more than one job only when it and the tables after it are fewer than the free jobs,
    // each later table keeping one.
    std::optional<Pick> next(size_t freeJobs);

    // How many tables have not been taken.
    size_t left() const { return order_.size() - taken_; }

private:
    std::vector<size_t> order_;  // list positions, in the order they are taken
    size_t taken_ = 0;
};

// The most ranges measured to help in one target table with a clustered key.
constexpr size_t kMostRangesOfOneTable = 8;

// How many ranges of one table `jobs` free jobs copy at once: one into a target without a
// clustered key (more writers there are slower), up to kMostRangesOfOneTable into one with.
int rangesWorthCopying(size_t jobs, bool targetHasClusteredKey);

}  // namespace qm::engine
