// The statement a batch carries into its own transaction (InsertBatch::alongside), run
// after the batch's rows and before its COMMIT by both ways of writing rows.
#pragma once

#include <mysql.h>

#include <optional>
#include <string>

#include "db/mysql/mysql_waits.h"

namespace qm::db::mysql {

// Runs `sql` in the open transaction on `connection` (nothing when it is empty); any rows
// it returns are discarded. When it fails, the transaction is rolled back and the
// server's message (failureText) is given back; nothing when it ran.
std::optional<std::string> runAlongside(MYSQL* connection, const std::string& sql,
                                        const WaitLimits& limits);

}  // namespace qm::db::mysql
