// The MySQL / MariaDB driver, on MariaDB Connector/C.
//
// Every session talks utf8mb4 with the server, whatever character set the parameters
// name, so text arrives byte for byte; it runs in strict SQL mode, so that a value a
// column cannot hold is refused instead of cut. Query results are read whole before the
// first row is handed out (only small queries run on the target), so a query left open
// never blocks the next statement on the same connection.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "db/driver.h"
#include "db/driver_options.h"

namespace qm::db::mysql {

// Connects from the parameter lines HostName, Port, Database, User_Name, Password and
// ServerCharSet, with the option files, way of writing rows and wait limits of `options`.
// Throws qm::Error with the server's or client library's message, or with the options'
// invalid setting.
std::unique_ptr<Session> connect(const std::vector<std::string>& paramLines,
                                 const MySqlOptions& options);

// The database connect() opens when the lines name none: `database` of the MySQL option
// files of `options`, as they are now; empty when they name none. Throws qm::Error as
// connect() does for a file that cannot be used.
std::string defaultDatabase(const MySqlOptions& options);

}  // namespace qm::db::mysql
