// Keeps values from being rounded on their way into a target column.
//
// MariaDB and MySQL round silently, even in strict mode, a fraction stored into an
// integer column ('3.5' into BIGINT becomes 4) and extra decimals stored into a DECIMAL
// column or a FLOAT(M,D) or DOUBLE(M,D) one. The row buffer therefore checks every value against
// the column it goes to and refuses the row instead; the server's strict mode refuses the rest (too
// long, out of range, not a number).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "db/driver.h"
#include "db/value.h"

namespace qm::db {

// The number of decimals that a number written as text needs ("3.140" -> 2, "35E-1" -> 1,
// "1E+5" -> 0); nothing when the text is not a number.
std::optional<long long> neededDecimals(std::string_view number);

// Makes `value` fit `column`. Zeros of fractional seconds beyond what a date-time column
// keeps are dropped. Gives the refusal message when the value would be rounded or cut,
// for example "Value '3.14' for column ID would be rounded", "Value '2024-01-15
// 10:30:00.5' for column T would lose digits of its fractional seconds" (the row transfer
// adds the row and the table).
std::optional<std::string> fitToColumn(Value& value, const Column& column);

}  // namespace qm::db
