// The sample source: an SQLite file that stands in for an Oracle schema.
//
// The file holds the data tables and four dictionary tables with Oracle's names
// (user_tables, user_tab_columns, user_indexes, user_ind_columns), so the catalogue,
// column and index queries run against it unchanged. It is opened read-only.
#pragma once

#include <memory>
#include <string>

#include "db/driver.h"

namespace qm::db::sqlite {

// Throws qm::Error with SQLite's message when the file cannot be opened.
std::unique_ptr<Session> open(const std::string& path);

}  // namespace qm::db::sqlite
