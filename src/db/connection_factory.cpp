#include "db/driver.h"
#include "db/mysql/mysql_session.h"
#include "db/oracle_client.h"
#include "db/params.h"
#include "db/sqlite/sqlite_session.h"

namespace qm::db {

namespace {
constexpr std::string_view kSqlitePrefix = "sqlite:";
}

std::unique_ptr<Session> DefaultConnectionFactory::connect(
    DriverKind kind, const std::vector<std::string>& paramLines) {
    if (kind == DriverKind::MySQL)
        return mysql::connect(paramLines, options_.mysql);
    const std::string service = paramValue(paramLines, "Database").value_or("");
    if (service.starts_with(kSqlitePrefix)) {
        return sqlite::open(service.substr(kSqlitePrefix.size()));
    }
    return connectOracleClient(paramLines, options_.oracle);
}

std::string DefaultConnectionFactory::defaultDatabase(DriverKind kind) {
    return kind == DriverKind::MySQL ? mysql::defaultDatabase(options_.mysql) : std::string();
}

}  // namespace qm::db
