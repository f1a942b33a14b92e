// A result set read from MySQL: its column descriptions and its rows as values.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>

#include "db/driver.h"
#include "db/mysql/mysql_handle.h"

namespace qm::db::mysql {

Column describeField(const MYSQL_FIELD& field);

// The value of one field as the text protocol delivers it (nullptr for NULL).
Value fieldValue(const Column& column, unsigned charsetNumber, const char* data,
                 unsigned long length);

// A cursor over a stored result; `result` may be null for a statement without rows. With
// `rowLimit` (the user's max-allowed-packet, mysql_packet_limit.h) a row larger than it
// fails the fetch with a message naming the limit.
std::unique_ptr<Cursor> makeCursor(ConnectionHandle connection, ResultHandle result,
                                   std::optional<size_t> rowLimit = std::nullopt);
// A cursor over a result the server sends as it is read (mysql_use_result): a failure
// while reading, such as a lost connection, is thrown instead of ending the rows early.
std::unique_ptr<Cursor> makeStreamingCursor(ConnectionHandle connection, ResultHandle result,
                                            std::optional<size_t> rowLimit = std::nullopt);

}  // namespace qm::db::mysql
