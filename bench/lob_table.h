// The LOB shape: an id, a CLOB and a BLOB of about 1 MB each. The CLOB is text in many
// scripts (accented Latin, Greek, Cyrillic, Japanese, an emoji outside the Basic
// Multilingual Plane) with line breaks, tabs, quotes and backslashes; the BLOB holds every
// byte value from 0 to 255 (NUL, tab, line feed, backslash among them) at its start and
// pseudo-random bytes after. Sizes vary a little from row to row, so a value cut short
// or padded shows in the checks.
#pragma once

#include <cstddef>

#include "bench/table_shape.h"

namespace qm::bench {

// The source table's name.
inline constexpr const char* kLobSourceTable = "BENCH_LOB";

// Each LOB is at least this many bytes, and less than 64 KiB more.
inline constexpr size_t kLobBaseBytes = 1'000'000;

}  // namespace qm::bench
