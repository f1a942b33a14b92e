/*
 * Sorts table positions once by row count, then hands them out one by one, giving spare jobs to
 * the last tables.
 */
#include "engine/table_order.h"

#include <algorithm>
#include <numeric>

namespace qm::engine {

TableOrder::TableOrder(const std::vector<Table>& tables) : order_(tables.size()) {
    std::iota(order_.begin(), order_.end(), size_t{0});
    std::stable_sort(order_.begin(), order_.end(), [&tables](size_t a, size_t b) {
        return tables[a].rows.value_or(-1) > tables[b].rows.value_or(-1);
    });
}

std::optional<TableOrder::Pick> TableOrder::next(size_t freeJobs) {
    if (taken_ == order_.size())
        return std::nullopt;
    // Counted before taken_ moves on, so it includes the table being picked.
    const size_t tablesLeft = left();
    const size_t index = order_[taken_++];
    if (tablesLeft >= freeJobs)
        return Pick{index, 1};
    // With 3 tables left and 5 free jobs this one gets 3, and the other two keep one each.
    return Pick{index, freeJobs - tablesLeft + 1};
}

int rangesWorthCopying(size_t jobs, bool targetHasClusteredKey) {
    if (!targetHasClusteredKey)
        return 1;
    return static_cast<int>(std::clamp<size_t>(jobs, 1, kMostRangesOfOneTable));
}

}  // namespace qm::engine
