/*
 * Collects row hashes unsorted, then seal() sorts them once and folds equal ones into counts, so
 * that take() finds a hash by binary search and uses up its occurrences one by one. Adding after
 * the seal, or taking before it, throws.
 */
#include "engine/row_multiset.h"

#include <algorithm>

#include "platform/error.h"

namespace qm::engine {

bool RowMultiset::add(const RowHash& row) {
    if (sealed_)
        throw Error("A row multiset takes no rows once it is sealed");
    if (rows_.size() >= mostRows_)
        return false;
    rows_.push_back(row);
    return true;
}

void RowMultiset::seal() {
    if (sealed_)
        return;
    sealed_ = true;
    std::sort(rows_.begin(), rows_.end());
    size_t distinct = 0;
    for (size_t i = 0; i < rows_.size(); ++i) {
        if (distinct > 0 && rows_[distinct - 1] == rows_[i]) {
            ++counts_.back();
        } else {
            // Compacts in place: `distinct` never passes `i`, so no hash is overwritten before it
            // is read. Sorted hashes A A B become A B with counts 2 and 1.
            rows_[distinct++] = rows_[i];
            counts_.push_back(1);
        }
    }
    rows_.resize(distinct);
    taken_.assign(distinct, 0);
    left_ = 0;
    for (uint32_t n : counts_)
        left_ += n;
}

bool RowMultiset::take(const RowHash& row) {
    if (!sealed_)
        throw Error("A row multiset is sealed before rows are taken from it");
    const auto at = std::lower_bound(rows_.begin(), rows_.end(), row);
    if (at == rows_.end() || *at != row)
        return false;
    const size_t i = static_cast<size_t>(at - rows_.begin());
    if (taken_[i] == counts_[i])
        return false;
    ++taken_[i];
    --left_;
    return true;
}

}  // namespace qm::engine
