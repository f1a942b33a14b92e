// How long a session waits for the server, and what a failed wait says.
//
// Left to the server's defaults, a table locked by another session holds a run for up to
// a day (lock_wait_timeout), and a frozen server holds it for ever. Every session bounds
// both: lock waits end after lockWaitSeconds (300 s unless the program says otherwise),
// and a read or write that gets no answer ends after networkSeconds (900 s), far more
// than the largest batch or statement takes. The failure then says what was waited for.
#pragma once

#include <mysql.h>

#include <chrono>
#include <string>

#include "db/driver_options.h"

namespace qm::db::mysql {

using WaitLimits = MySqlWaitLimits;

// The statement that sets the session's lock waits.
std::string lockWaitStatement(const WaitLimits& limits);

// When a statement started, so that a failure can tell whether a wait ran out.
using Clock = std::chrono::steady_clock;

// The client library's last message on `connection`, with what was waited for when the
// failure was a wait that ran out: a lock wait (1205), or no answer from the server
// within the network timeout.
std::string failureText(MYSQL* connection, Clock::time_point started, const WaitLimits& limits);

// Throws the failure of the last statement on `connection`, with failureText's message:
// LockWaitTimeout when a lock wait ran out, otherwise qm::Error.
[[noreturn]] void throwFailure(MYSQL* connection, Clock::time_point started,
                               const WaitLimits& limits);

// The failure of the COMMIT of `rows` rows. When the connection was lost during it, the
// server may have committed before the answer went missing, so the rows are in doubt: the
// message says so, as the count of rows stored cannot include them.
std::string commitFailureText(MYSQL* connection, Clock::time_point started,
                              const WaitLimits& limits, size_t rows);

// True for the client's codes of a connection that is gone (2006, 2013, 2055).
bool connectionGone(unsigned code);

// True when a failed statement failed the table rather than refused a row: the client
// library failed (the connection, a timeout), or a lock wait ran out. Such a failure is
// not retried row by row, which would only wait again.
bool failsTheTable(unsigned code);

}  // namespace qm::db::mysql
