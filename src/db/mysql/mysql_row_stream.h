// Rows streamed into a table with LOAD DATA LOCAL from memory. One thread of the stream's
// own runs the statements: for each batch a transaction and a LOAD DATA that pulls the
// batch's rows through the client library's local-infile callbacks, then the commit. The
// caller meanwhile goes on reading its source and queues rows, those of the next batch
// included, so that the server goes from one batch to the next without waiting for it.
//
// LOAD DATA differs from INSERT in two ways that matter here, both handled:
// - With LOCAL the server turns refused values into warnings and skips a row whose key is
//   taken (IGNORE), counting it only as a warning. So a batch whose statement fails,
//   warns or stores fewer rows than were sent is rolled back and asks for its rows again
//   through INSERT, which refuses exactly what it should, with the message the INSERT
//   path gives. Refusals cost a second pass; good rows do not. The stream sends nothing
//   after such a batch. (REPLACE would turn refused values into errors, but a row equal
//   to a stored one replaces it without a trace in the statement's counts.)
// A batch's alongside statement (RowStream::endBatch) runs on the stream's thread in the
// batch's transaction, once its LOAD DATA took every row and before its COMMIT.
// - A server may ask the client for any file. The session installs callbacks that only
//   ever hand out the rows of the stream that is open, under the name the stream used,
//   and refuse everything else: no file is ever read for the server.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "db/driver.h"
#include "db/mysql/mysql_handle.h"
#include "db/mysql/mysql_waits.h"

namespace qm::db::mysql {

class InfileChannel;

// What the session and its open stream share: the channel that the local-infile
// callbacks may read from (none when no stream is open).
class LocalInfileGate {
public:
    // Installs the callbacks on `connection`; the gate must outlive the connection's use.
    void install(MYSQL* connection);
    bool busy() const;

    void open(InfileChannel* channel);
    void close();

private:
    static int init(void** state, const char* fileName, void* userData);
    static int read(void* state, char* buffer, unsigned int length);
    static void end(void* state);
    static int error(void* state, char* message, unsigned int length);

    mutable std::mutex mutex_;
    InfileChannel* channel_ = nullptr;
};

// A stream into `columns` of `table`; the session belongs to it until it is destroyed.
// A row whose values take more than `rowLimit` (the user's max-allowed-packet,
// mysql_packet_limit.h) is not sent: its batch is reported for INSERT, which refuses it.
std::unique_ptr<RowStream> openLoadDataStream(ConnectionHandle connection,
                                              std::shared_ptr<LocalInfileGate> gate,
                                              const std::string& table,
                                              const std::vector<std::string>& columns,
                                              const WaitLimits& limits,
                                              std::optional<size_t> rowLimit);

}  // namespace qm::db::mysql
