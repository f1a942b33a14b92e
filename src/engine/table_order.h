// The order in which the jobs of a parallel run take the tables, and how many of them work
// on one table at once.
//
// Whole tables first, largest first (by the source's own row figure): N jobs copy N
// different tables, each into its own target, which the server takes in parallel. A table
// is cut into ranges only at the tail of the run, when fewer tables are left than free
// jobs, and then into no more ranges than writers into one table help: ranges of one table
// all append to the same target table (it has no key while its rows load; its indexes
// follow them), and past a few writers the server gains nothing.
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
    explicit TableOrder(std::vector<Table> tables);

    // The most ranges of one table worth copying at once.
    static constexpr int kMostRangesOfOneTable = 2;

    struct Pick {
        size_t index;  // in the list the order was made of
        int ranges;    // 1: copied whole
    };
    // The next table, for a job that is free now with `freeJobs` free in all (1 or more):
    // in ranges only when it and the tables after it are fewer than the free jobs.
    std::optional<Pick> next(size_t freeJobs);

    // How many tables have not been taken.
    size_t left() const { return order_.size() - taken_; }

private:
    std::vector<size_t> order_;  // list positions, in the order they are taken
    size_t taken_ = 0;
};

}  // namespace qm::engine
