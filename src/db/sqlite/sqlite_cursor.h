// A query's rows read from the SQLite sample source, stepped one by one.
#pragma once

#include <memory>

#include "db/driver.h"
#include "db/sqlite/sqlite_handle.h"

namespace qm::db::sqlite {

// A cursor over the prepared `statement` of `db`; its columns are described by their
// declared types (sqlite_types.h).
std::unique_ptr<Cursor> openCursor(DatabaseHandle db, StatementHandle statement);

}  // namespace qm::db::sqlite
