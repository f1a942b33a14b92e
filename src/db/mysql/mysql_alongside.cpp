#include "db/mysql/mysql_alongside.h"

#include "db/mysql/mysql_handle.h"

namespace qm::db::mysql {

std::optional<std::string> runAlongside(MYSQL* connection, const std::string& sql,
                                        const WaitLimits& limits) {
    if (sql.empty())
        return std::nullopt;
    const Clock::time_point started = Clock::now();
    bool failed = mysql_real_query(connection, sql.data(), sql.size()) != 0;
    if (!failed) {
        // A result must be read to its end, or the COMMIT would be refused.
        const ResultHandle result(mysql_store_result(connection));
        failed = !result && mysql_field_count(connection) != 0;
    }
    if (!failed)
        return std::nullopt;
    std::string message = failureText(connection, started, limits);
    mysql_real_query(connection, "ROLLBACK", 8);  // may fail too; the server rolls back
    return message;
}

}  // namespace qm::db::mysql
