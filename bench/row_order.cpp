#include "bench/row_order.h"

#include <numeric>
#include <utility>

#include "bench/row_values.h"

namespace qm::bench {

std::vector<int64_t> shuffledIds(int64_t rows) {
    std::vector<int64_t> ids(static_cast<size_t>(rows > 0 ? rows : 0));
    std::iota(ids.begin(), ids.end(), int64_t{1});
    // Fisher-Yates, each choice from the row values' own hash: std::shuffle may choose
    // otherwise with another standard library.
    constexpr uint64_t kSeed = 0x5EED0F0BE4C5ull;
    for (size_t i = ids.size(); i > 1; --i)
        std::swap(ids[i - 1], ids[mix(kSeed ^ i) % i]);
    return ids;
}

}  // namespace qm::bench
