// Ownership of the Connector/C handles. A connection is shared by its session and the
// results read from it, so that a result outliving its session never points into a
// closed connection.
#pragma once

#include <mysql.h>

#include <memory>
#include <string>

namespace qm::db::mysql {

using ConnectionHandle = std::shared_ptr<MYSQL>;

struct ResultDeleter {
    void operator()(MYSQL_RES* r) const { mysql_free_result(r); }
};
using ResultHandle = std::unique_ptr<MYSQL_RES, ResultDeleter>;

// The client library's last message on the connection, as it gave it.
inline std::string lastError(MYSQL* m) {
    return mysql_error(m);
}

// Failures the client library itself reports (lost connection, out of sync, ...), as
// opposed to statements the server refused.
inline bool isClientError(unsigned code) {
    return (code >= 2000 && code < 3000) || (code >= 5000 && code < 6000);
}

}  // namespace qm::db::mysql
