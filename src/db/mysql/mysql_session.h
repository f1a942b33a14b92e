// A MySQL / MariaDB session on a connected handle: the target's statements, batches of
// rows and row streams.
//
// Every session talks utf8mb4 with the server, whatever character set the parameters
// name, so text arrives byte for byte; it runs in strict SQL mode, so that a value a
// column cannot hold is refused instead of cut. Query results are read whole before the
// first row is handed out (only small queries run on the target), so a query left open
// never blocks the next statement on the same connection.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "db/driver.h"
#include "db/driver_options.h"
#include "db/mysql/mysql_handle.h"
#include "db/mysql/mysql_waits.h"

namespace qm::db::mysql {

// What connect() chose for the session.
struct SessionSettings {
    std::string charset;  // ServerCharSet: the tables' DEFAULT CHARSET, "" when none
    ApplyPath path = ApplyPath::Auto;
    WaitLimits limits = {};
    std::string transport;               // the session's transportDescription()
    std::optional<size_t> clientPacket;  // the user's max-allowed-packet for the client
};

// Sets the connected `connection` up (SQL mode, lock waits, the character set checked, the
// way of writing rows) and gives the session on it. Throws qm::Error with the server's
// message, or when `settings` ask for LOAD DATA LOCAL and the server refuses it.
std::unique_ptr<TargetSession> startSession(ConnectionHandle connection, SessionSettings settings);

}  // namespace qm::db::mysql
