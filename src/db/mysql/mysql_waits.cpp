/*
 * Builds the statement that bounds lock waits, sorts error codes into kinds of failure and words
 * the messages. The texts start from the handle's last error, so they must be asked for before
 * another call on that connection replaces it. failureText is the base that throwFailure and
 * commitFailureText extend.
 */
#include "db/mysql/mysql_waits.h"

#include <errmsg.h>

#include "db/mysql/mysql_handle.h"
#include "platform/error.h"

namespace qm::db::mysql {

namespace {

constexpr unsigned kLockWaitTimeout = 1205;  // ER_LOCK_WAIT_TIMEOUT

}  // namespace

std::string lockWaitStatement(const WaitLimits& limits) {
    // One number bounds both waits: lock_wait_timeout covers metadata locks, such as another
    // session's ALTER TABLE, and innodb_lock_wait_timeout covers row locks.
    const std::string s = std::to_string(limits.lockWaitSeconds);
    return "SET SESSION lock_wait_timeout = " + s + ", innodb_lock_wait_timeout = " + s;
}

bool failsTheTable(unsigned code) {
    // The lock wait needs its own test because 1205 is a server code, outside the client library's
    // range.
    return isClientError(code) || code == kLockWaitTimeout;
}

bool connectionGone(unsigned code) {
    return code == CR_SERVER_GONE_ERROR || code == CR_SERVER_LOST ||
           code == CR_SERVER_LOST_EXTENDED;
}

std::string failureText(MYSQL* connection, Clock::time_point started, const WaitLimits& limits) {
    const unsigned code = mysql_errno(connection);
    std::string message = lastError(connection);
    if (code == kLockWaitTimeout) {
        message += " (waited " + std::to_string(limits.lockWaitSeconds) +
                   " s for a lock that another session holds on the table)";
    } else if (connectionGone(code)) {
        const auto waited =
            std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - started);
        // The cast drops fractions, so a wait of 899.6 s counts as 899; the added second lets it
        // reach a limit of 900. A connection lost sooner gets no such note.
        if (waited.count() + 1 >= static_cast<long long>(limits.networkSeconds)) {
            message += " (the server gave no answer within " +
                       std::to_string(limits.networkSeconds) + " s)";
        }
    }
    return message;
}

void throwFailure(MYSQL* connection, Clock::time_point started, const WaitLimits& limits) {
    const bool lockWait = mysql_errno(connection) == kLockWaitTimeout;
    std::string message = failureText(connection, started, limits);
    if (lockWait)
        throw LockWaitTimeout(message);
    throw Error(message);
}

std::string commitFailureText(MYSQL* connection, Clock::time_point started,
                              const WaitLimits& limits, size_t rows) {
    const bool lost = connectionGone(mysql_errno(connection));
    std::string message = failureText(connection, started, limits);
    // This note can follow the one about the network timeout, when the commit's answer never came.
    if (lost) {
        message += " (the connection was lost during the commit of the last " +
                   std::to_string(rows) + " rows: the server may have stored them)";
    }
    return message;
}

}  // namespace qm::db::mysql
