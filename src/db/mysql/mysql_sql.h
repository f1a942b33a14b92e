// The SQL text this program generates for MySQL: quoted names, value literals and the
// multi-row INSERT statements of a row batch.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "db/driver.h"
#include "db/value.h"

namespace qm::db::mysql {

// A name in backticks, a backtick inside it doubled: `ORDER`, `a``b`.
std::string quoteIdentifier(std::string_view name);

// Appends `text` escaped for use between single quotes (without the quotes). The session
// uses appendEscaped (mysql_escape.h), exact for its utf8mb4 connection.
using Escaper = std::function<void(std::string& out, std::string_view text)>;

// Appends the literal of a value. Numbers that came as text (Decimal) and doubles travel
// as quoted text: an unquoted literal with an exponent or more than 65 digits would be
// read as an approximate double by the server, and a quoted exact text converts to the
// column's type without that detour. Bytes travel as hexadecimal, so any byte arrives.
void appendLiteral(std::string& out, const Value& value, const Escaper& escape);

// Builds the INSERT statements for a batch. Each statement holds as many rows as fit into
// `budget` bytes (a single row larger than that goes alone; the caller judges it). `send`
// gets each statement in turn with the place of its first row in the batch and its number
// of rows; returning false stops the building.
using StatementSender =
    std::function<bool(const std::string& statement, size_t firstRow, size_t rowCount)>;
void forEachInsertStatement(const InsertBatch& batch, size_t budget, const Escaper& escape,
                            const StatementSender& send);

}  // namespace qm::db::mysql
