// Conditions that cut the rows of a table into ranges of one numeric column, for reading
// the ranges at the same time on several connections.
//
// The ranges are half-open and the first and last are open-ended, so every row meets
// exactly one condition whatever its value (fractions, values beyond the minimum and
// maximum read when the ranges were planned, rows added since); a NULL goes with the
// first range.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qm::db {

// How a bound is written: by default the plain number. A source whose columns may hold
// numbers as text gives a literal that makes the comparison numeric (see
// SourceSession::numberLiteral); otherwise bounds that rise as numbers need not rise as
// texts, and the ranges would overlap.
using NumberLiteral = std::function<std::string(int64_t)>;

// `parts` conditions (fewer when the span holds fewer whole numbers, none when it holds
// one) on `column`, a name as it is written in SQL, over the values `low` to `high`.
std::vector<std::string> integerRangeConditions(const std::string& column, int64_t low,
                                                int64_t high, int parts,
                                                const NumberLiteral& literal = {});

// The whole number a text of the server's holds ("12", "-3", "12.0"); nothing for another
// text.
bool parseWholeNumber(const std::string& text, int64_t& out);

}  // namespace qm::db
