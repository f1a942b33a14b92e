// The benchmark's own MySQL connection, for what the engine does not do: creating and
// dropping the tables, the two reference methods (LOAD DATA, one INSERT per row) and the
// checks afterwards. Plain Connector/C, so the references carry none of the engine's
// costs.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <mysql.h>

#include "bench/server_settings.h"

namespace qm::bench {

class BenchClient {
public:
    // Connects over TCP in utf8mb4 with the same strict SQL mode the engine's session
    // uses, so every method is held to the same rules. `localInfile` allows LOAD DATA
    // LOCAL INFILE on this connection.
    BenchClient(const ServerSettings& server, bool localInfile);

    // Runs a statement; std::runtime_error with the server's message and the statement's
    // beginning when it fails. A result it returns is read and dropped.
    void exec(std::string_view sql);
    // The first row of a query's result as texts ("" for NULL); error when there is none.
    std::vector<std::string> firstRow(std::string_view sql);
    // The same with NULL kept apart from the empty text; values are the bytes the server
    // sent, BLOBs included.
    std::vector<std::optional<std::string>> firstRowValues(std::string_view sql);
    // Rows the last statement wrote, and its warnings.
    unsigned long long affectedRows();
    unsigned warningCount();
    // The server's text of the last statement's warnings, one a line.
    std::string warnings();

    // `text` as a single-quoted literal, escaped for this connection's character set.
    std::string literal(std::string_view text);
    // Appends the escaped text (without quotes) to `out`; no allocation when it has room.
    void appendEscaped(std::string& out, std::string_view text);

    pid_t serverPid() const { return serverPid_; }
    // The connection itself, for what this class does not wrap (the LOCAL-file handler).
    MYSQL* handle() { return mysql_.get(); }

private:
    struct Closer {
        void operator()(MYSQL* m) const { mysql_close(m); }
    };
    [[noreturn]] void fail(std::string_view sql);

    std::unique_ptr<MYSQL, Closer> mysql_;
    pid_t serverPid_;
};

}  // namespace qm::bench
