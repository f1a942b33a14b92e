// The sample source: an SQLite file that stands in for an Oracle schema.
//
// The file holds the data tables and dictionary tables with Oracle's names (user_tables,
// user_tab_columns, user_indexes, user_ind_columns; and, in samples made since, the views
// of keys, constraints, comments and identity columns), so the program's dictionary
// queries run against it unchanged. It is opened read-only.
#pragma once

#include <memory>
#include <string_view>

#include "db/connect_request.h"
#include "db/driver.h"

namespace qm::db::sqlite {

// How a source's "Database=" line names a sample file instead of an Oracle service:
// "Database=sqlite:PATH".
inline constexpr std::string_view kServicePrefix = "sqlite:";

// Opens the file the request's "Database=sqlite:PATH" line names. Throws qm::Error with
// SQLite's message when the file cannot be opened, and when the line names no file.
std::unique_ptr<SourceSession> connect(const ConnectRequest& request);

}  // namespace qm::db::sqlite
