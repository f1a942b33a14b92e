/*
 * Holds one MySQL connection and runs statements on it one at a time, turning each failed call it
 * checks into an exception. The constructor sets the options, connects and then fixes the
 * session's SQL mode, so a finished object is ready for use. Error text, affected rows and warning
 * count live in the shared handle and describe the latest statement, so they have to be read
 * before the next one is sent. Results are fetched whole, which leaves the connection free again.
 */
#include "bench/bench_client.h"

#include <stdexcept>

namespace qm::bench {

namespace {

// The engine's session mode (strict, no zero dates): a value the column cannot hold is
// refused, never cut, whichever method sends it.
constexpr std::string_view kSessionSetup =
    "SET SESSION sql_mode = 'STRICT_ALL_TABLES,NO_ZERO_DATE,NO_ZERO_IN_DATE,"
    "ERROR_FOR_DIVISION_BY_ZERO,NO_ENGINE_SUBSTITUTION,NO_AUTO_VALUE_ON_ZERO'";

// Frees the result on every way out of a function, a throw from fail included.
struct ResultFree {
    void operator()(MYSQL_RES* r) const { mysql_free_result(r); }
};
using Result = std::unique_ptr<MYSQL_RES, ResultFree>;

}  // namespace

BenchClient::BenchClient(const ServerSettings& server, bool localInfile)
    : mysql_(mysql_init(nullptr)), serverPid_(server.pid) {
    if (!mysql_)
        throw std::runtime_error("the MySQL client library could not be initialised");
    MYSQL* m = mysql_.get();
    // These options act on the connection being made, so they must be set before
    // mysql_real_connect.
    mysql_optionsv(m, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    // Without this the client library would take the Unix socket for the host "localhost".
    unsigned protocol = MYSQL_PROTOCOL_TCP;
    mysql_optionsv(m, MYSQL_OPT_PROTOCOL, &protocol);
    unsigned infile = localInfile ? 1 : 0;
    mysql_optionsv(m, MYSQL_OPT_LOCAL_INFILE, &infile);
    if (mysql_real_connect(m, server.host.c_str(), server.user.c_str(), server.password.c_str(),
                           server.database.c_str(), server.port, nullptr, 0) == nullptr) {
        // mysql_ is already a complete member, so its Closer still runs when the constructor
        // throws here.
        throw std::runtime_error("cannot connect to MySQL at " + server.host + ":" +
                                 std::to_string(server.port) + ": " + mysql_error(m));
    }
    exec(kSessionSetup);
}

// Must follow the failed call directly: another call on the handle could replace the error text.
void BenchClient::fail(std::string_view sql) {
    constexpr size_t kShown = 120;
    std::string shown(sql.substr(0, kShown));
    if (sql.size() > kShown)
        shown += "...";
    throw std::runtime_error(std::string(mysql_error(mysql_.get())) + " (in: " + shown + ")");
}

void BenchClient::exec(std::string_view sql) {
    MYSQL* m = mysql_.get();
    if (mysql_real_query(m, sql.data(), sql.size()) != 0)
        fail(sql);
    Result result(mysql_store_result(m));
    // No result is normal for an INSERT or a CREATE. It is an error only when the statement has
    // columns, so that rows were due.
    if (!result && mysql_field_count(m) != 0)
        fail(sql);
}

std::vector<std::string> BenchClient::firstRow(std::string_view sql) {
    std::vector<std::string> texts;
    for (std::optional<std::string>& value : firstRowValues(sql))
        texts.push_back(value ? std::move(*value) : std::string());
    return texts;
}

std::vector<std::optional<std::string>> BenchClient::firstRowValues(std::string_view sql) {
    MYSQL* m = mysql_.get();
    if (mysql_real_query(m, sql.data(), sql.size()) != 0)
        fail(sql);
    Result result(mysql_store_result(m));
    if (!result)
        fail(sql);
    MYSQL_ROW row = mysql_fetch_row(result.get());
    if (row == nullptr)
        throw std::runtime_error("no row from: " + std::string(sql.substr(0, 120)));
    const unsigned fields = mysql_num_fields(result.get());
    // A BLOB may contain zero bytes, so the text's end cannot be found by looking for one.
    const unsigned long* lengths = mysql_fetch_lengths(result.get());
    std::vector<std::optional<std::string>> values;
    for (unsigned i = 0; i < fields; ++i) {
        if (row[i] != nullptr) {
            values.emplace_back(std::string(row[i], lengths[i]));
        } else {
            values.emplace_back(std::nullopt);
        }
    }
    return values;
}

unsigned long long BenchClient::affectedRows() {
    return mysql_affected_rows(mysql_.get());
}

unsigned BenchClient::warningCount() {
    return mysql_warning_count(mysql_.get());
}

// Sends a statement of its own, so affectedRows must be read before this is called.
std::string BenchClient::warnings() {
    MYSQL* m = mysql_.get();
    constexpr std::string_view sql = "SHOW WARNINGS LIMIT 5";
    if (mysql_real_query(m, sql.data(), sql.size()) != 0)
        fail(sql);
    Result result(mysql_store_result(m));
    std::string text;
    while (MYSQL_ROW row = result ? mysql_fetch_row(result.get()) : nullptr) {
        // SHOW WARNINGS gives level, code and message; index 2 is the message.
        if (row[2] != nullptr)
            text += std::string(row[2]) + "\n";
    }
    return text;
}

std::string BenchClient::literal(std::string_view text) {
    std::string out = "'";
    appendEscaped(out, text);
    out.push_back('\'');
    return out;
}

void BenchClient::appendEscaped(std::string& out, std::string_view text) {
    const size_t at = out.size();
    // At worst every byte becomes two, and the library adds a zero byte: O'B needs room for 7. It
    // is written as 4 bytes, and the last resize cuts the rest off.
    out.resize(at + 2 * text.size() + 1);
    const unsigned long n =
        mysql_real_escape_string(mysql_.get(), out.data() + at, text.data(), text.size());
    out.resize(at + n);
}

}  // namespace qm::bench
