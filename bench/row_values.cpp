/*
 * Hashes row ids and writes decimals and dates as text for the generated rows. Amounts and times
 * stay integers throughout, so no rounding can creep in. Both formatters replace the contents of
 * the caller's string, which can therefore be used again for the next value.
 */
#include "bench/row_values.h"

#include <chrono>
#include <cstdio>

namespace qm::bench {

// Unsigned arithmetic wraps around, which the mixing relies on. Changing a constant or a shift
// changes every generated row.
uint64_t mix(uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

void formatDecimal(int64_t unscaled, int scale, std::string& out) {
    const bool negative = unscaled < 0;
    // Negated as unsigned, because the smallest int64_t has no positive counterpart.
    const uint64_t magnitude =
        negative ? 0 - static_cast<uint64_t>(unscaled) : static_cast<uint64_t>(unscaled);
    uint64_t divisor = 1;
    for (int i = 0; i < scale; ++i)
        divisor *= 10;
    char buffer[48];
    int n = 0;
    if (scale > 0) {
        // The remainder is padded with zeros to `scale` digits: 5 with scale 2 gives "0.05", and
        // -123450 gives "-1234.50".
        n = std::snprintf(buffer, sizeof buffer, "%s%llu.%0*llu", negative ? "-" : "",
                          static_cast<unsigned long long>(magnitude / divisor), scale,
                          static_cast<unsigned long long>(magnitude % divisor));
    } else {
        n = std::snprintf(buffer, sizeof buffer, "%s%llu", negative ? "-" : "",
                          static_cast<unsigned long long>(magnitude));
    }
    out.assign(buffer, static_cast<size_t>(n));
}

void formatDateTime(int64_t secondsFrom2010, std::string& out) {
    using namespace std::chrono;
    const sys_seconds at = sys_days{year{2010} / January / 1} + seconds{secondsFrom2010};
    // floor rounds towards the past, so the time of day is not negative even for moments before
    // 1970.
    const sys_days day = floor<days>(at);
    const year_month_day date{day};
    const hh_mm_ss time{at - day};
    char buffer[32];
    const int n = std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02u %02lld:%02lld:%02lld",
                                static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                                static_cast<unsigned>(date.day()),
                                static_cast<long long>(time.hours().count()),
                                static_cast<long long>(time.minutes().count()),
                                static_cast<long long>(time.seconds().count()));
    out.assign(buffer, static_cast<size_t>(n));
}

}  // namespace qm::bench
