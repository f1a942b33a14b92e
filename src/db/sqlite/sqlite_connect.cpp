/*
 * Turns a connection request into a read-only SQLite session: it takes the path out of the
 * parameter lines, opens the file and hands the database handle on to startSession().
 */
#include "db/sqlite/sqlite_connect.h"

#include <sqlite3.h>

#include <string>
#include <utility>

#include "db/params.h"
#include "db/sqlite/sqlite_handle.h"
#include "db/sqlite/sqlite_session.h"
#include "platform/error.h"

namespace qm::db::sqlite {

std::unique_ptr<SourceSession> connect(const ConnectRequest& request) {
    const std::string service = paramValue(request.paramLines, "Database").value_or("");
    if (!service.starts_with(kServicePrefix))
        throw Error("No SQLite file named: the source's Database is '" + service +
                    "', not \"sqlite:PATH\"");
    const std::string path = service.substr(kServicePrefix.size());
    if (path.empty())
        throw Error("No SQLite file given after \"sqlite:\"");
    sqlite3* raw = nullptr;
    // A session is used by one thread at a time: SQLite need not lock around every call.
    const int rc =
        sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    // Takes ownership before rc is looked at, because sqlite3_open_v2 can give a handle even when
    // it fails, and that handle must be closed too.
    DatabaseHandle db(raw, sqlite3_close_v2);
    if (rc != SQLITE_OK) {
        // Copied into a string because the text belongs to the handle, which the throw closes.
        const std::string message = raw != nullptr ? sqlite3_errmsg(raw) : "out of memory";
        throw Error(message + ": " + path);
    }
    return startSession(std::move(db));
}

}  // namespace qm::db::sqlite
