// The rows of one side of a verification as a multiset of their hashes (row_digest.h), to
// find each row of the other side among them by its whole value when no key tells which
// row is which: rows whose unique key holds a NULL, which MySQL lets any number of rows
// share. A row found takes one occurrence, so a row that is there twice must be found
// twice.
//
// Memory: 16 bytes a row and 8 a distinct row, up to a bound given at the start; past it
// the multiset says so instead of growing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/row_digest.h"

namespace qm::engine {

class RowMultiset {
public:
    explicit RowMultiset(size_t mostRows) : mostRows_(mostRows) {}

    // Adds one occurrence of a row; false, adding nothing, when `mostRows` are held.
    bool add(const RowHash& row);
    // Ends the adding; take() and left() work only after it.
    void seal();
    // Takes one occurrence of `row` not yet taken; false when there is none left.
    bool take(const RowHash& row);
    // The occurrences not taken.
    uint64_t left() const { return left_; }

private:
    size_t mostRows_;
    std::vector<RowHash> rows_;     // sorted and distinct once sealed
    std::vector<uint32_t> counts_;  // occurrences of each distinct row
    std::vector<uint32_t> taken_;   // of them taken
    uint64_t left_ = 0;
    bool sealed_ = false;
};

}  // namespace qm::engine
