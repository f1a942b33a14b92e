// A query's rows read from MySQL as a cursor: stored whole, or as the server sends them.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>

#include "db/driver.h"
#include "db/mysql/mysql_handle.h"

namespace qm::db::mysql {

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
