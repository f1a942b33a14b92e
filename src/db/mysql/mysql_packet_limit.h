// The client's max-allowed-packet, kept by the driver itself.
//
// Connector/C applies its max_allowed_packet only to what it receives, and a larger packet
// makes it drop the connection with "Lost connection to server during query", as if the
// server had gone away. Rows it sends are not bounded at all. So the library always gets
// the protocol's own limit, and a limit the user sets (`max-allowed-packet` in the MySQL
// option files) is kept here, alike on every path and with a message that names it:
// - an INSERT statement is never larger than the limit (a row that needs a larger one is
//   refused before it is sent);
// - a row streamed with LOAD DATA whose values take more than the limit is refused too
//   (through the INSERT that the stream hands it to), so that every row the copy stores
//   can be read back under the same limit;
// - a row read that is larger fails the query, and the connection stays usable.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "db/value.h"

namespace qm::db::mysql {

// The largest packet of the protocol; what the client library is told.
inline constexpr size_t kProtocolPacketLimit = 1024ul * 1024 * 1024;

// A row read may take this much more per column than the same row sent: the server's text
// of a number or date-time ("1" in a DECIMAL(65,30) column) is longer than the one sent.
inline constexpr size_t kReadSlackPerColumn = 64;

// The bytes of one field of a row in the protocol: its length prefix and its bytes.
size_t fieldPacketBytes(size_t length);

// The bytes a value takes in a row of the protocol, as the text or bytes sent for it (a
// NULL one byte).
size_t valuePacketBytes(const Value& value);

// The failure of a row read over `limit`: "A row of table T is N bytes, over the
// client's max-allowed-packet of M bytes (...)". `table` may be empty.
std::string rowOverLimitMessage(const std::string& table, size_t bytes, size_t limit);

// The refusal of a row whose INSERT statement needs `bytes`, over `limit`.
std::string statementOverLimitMessage(size_t bytes, size_t limit);

}  // namespace qm::db::mysql
