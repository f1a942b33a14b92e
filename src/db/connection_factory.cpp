/*
 * Picks the driver for each role and gives it its own copy of the parameter lines and the stored
 * options, so one factory can open several sessions.
 */
#include "db/connect_request.h"
#include "db/driver.h"
#include "db/mysql/mysql_connect.h"
#include "db/mysql/mysql_option_files.h"
#include "db/oci/oci_connect.h"
#include "db/params.h"
#include "db/sqlite/sqlite_connect.h"

namespace qm::db {

std::unique_ptr<SourceSession> DefaultConnectionFactory::connectSource(
    const std::vector<std::string>& paramLines) {
    const std::string service = paramValue(paramLines, "Database").value_or("");
    // A missing Database line counts as empty text, so it goes to Oracle like other values without
    // the prefix.
    if (service.starts_with(sqlite::kServicePrefix))
        return sqlite::connect({paramLines, options_});
    return oci::connect({paramLines, options_});
}

std::unique_ptr<TargetSession> DefaultConnectionFactory::connectTarget(
    const std::vector<std::string>& paramLines) {
    return mysql::connect({paramLines, options_});
}

std::string DefaultConnectionFactory::defaultDatabase(DriverKind kind) {
    return kind == DriverKind::MySQL ? mysql::defaultDatabase(options_.mysql) : std::string();
}

}  // namespace qm::db
