// Ownership of the SQLite handles. The database is shared by its session and the cursors
// read from it, so that a cursor outliving its session never points into a closed file.
#pragma once

#include <sqlite3.h>

#include <memory>
#include <string>

#include "platform/error.h"

namespace qm::db::sqlite {

using DatabaseHandle = std::shared_ptr<sqlite3>;

struct StatementDeleter {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using StatementHandle = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

// SQLite's message as qm::Error; a missing table as NoSuchTable.
[[noreturn]] inline void throwError(const std::string& message) {
    if (message.starts_with("no such table"))
        throw NoSuchTable(message);
    throw Error(message);
}

}  // namespace qm::db::sqlite
