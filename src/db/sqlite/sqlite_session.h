// A session on an opened sample file: its queries, and the source's row counts and rowid
// ranges.
#pragma once

#include <memory>

#include "db/driver.h"
#include "db/sqlite/sqlite_handle.h"

namespace qm::db::sqlite {

std::unique_ptr<SourceSession> startSession(DatabaseHandle db);

}  // namespace qm::db::sqlite
