#include "db/mysql/mysql_session.h"

#include <algorithm>
#include <cstdlib>
#include <map>

#include "db/mysql/mysql_escape.h"
#include "db/mysql/mysql_handle.h"
#include "db/mysql/mysql_options.h"
#include "db/mysql/mysql_result.h"
#include "db/mysql/mysql_row_stream.h"
#include "db/mysql/mysql_sql.h"
#include "platform/error.h"

namespace qm::db::mysql {

namespace {

// Strict mode refuses what would be cut; the rest keeps copied data as it was: no zero
// dates, and a 0 stays 0 in an AUTO_INCREMENT column instead of taking the next number.
constexpr const char* kSessionSetup =
    "SET SESSION sql_mode = 'STRICT_ALL_TABLES,NO_ZERO_DATE,NO_ZERO_IN_DATE,"
    "ERROR_FOR_DIVISION_BY_ZERO,NO_ENGINE_SUBSTITUTION,NO_AUTO_VALUE_ON_ZERO'";

// Room left in a packet for the protocol's own bytes.
constexpr size_t kPacketMargin = 64 * 1024;
// Bigger statements gain nothing in speed and cost memory.
constexpr size_t kMaxStatementBytes = 16 * 1024 * 1024;

enum class ApplyPath { Auto, Insert, LoadData };

// QUILLMERE_APPLY_PATH forces how rows are applied, for the tests and the benchmark:
// "insert" (multi-row INSERT only) or "load-data" (rows streamed with LOAD DATA LOCAL,
// an error at connect when the server does not allow it). Unset or "auto": LOAD DATA
// when the server allows it, INSERT otherwise.
ApplyPath applyPathFromEnvironment() {
    const char* v = std::getenv("QUILLMERE_APPLY_PATH");
    const std::string path = v != nullptr ? v : "";
    if (path.empty() || path == "auto")
        return ApplyPath::Auto;
    if (path == "insert")
        return ApplyPath::Insert;
    if (path == "load-data")
        return ApplyPath::LoadData;
    throw Error("QUILLMERE_APPLY_PATH '" + path + "' is not one of auto, insert, load-data");
}

bool isCharsetName(const std::string& name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_';
    });
}

class MysqlSession final : public Session {
public:
    MysqlSession(ConnectionHandle connection, std::string charset, ApplyPath path)
        : connection_(std::move(connection)), charset_(std::move(charset)) {
        gate_->install(handle());
        run(kSessionSetup);
        checkCharset();
        budget_ = statementBudget();
        loadData_ = path != ApplyPath::Insert && serverAllowsLocalInfile();
        if (path == ApplyPath::LoadData && !loadData_)
            throw Error("The MySQL server does not allow LOAD DATA LOCAL (local_infile is OFF)");
    }

    std::unique_ptr<Cursor> query(const std::string& sql) override {
        requireIdle();
        run(sql);
        ResultHandle result(mysql_store_result(handle()));
        if (!result && mysql_field_count(handle()) != 0)
            throw Error(lastError(handle()));
        return makeCursor(connection_, std::move(result));
    }

    void execute(const std::string& sql) override {
        requireIdle();
        run(sql);
        // A statement that returns rows anyway must be read to the end, or the connection
        // would refuse the next command.
        ResultHandle result(mysql_store_result(handle()));
        if (!result && mysql_field_count(handle()) != 0)
            throw Error(lastError(handle()));
    }

    ApplyResult insertRows(const InsertBatch& batch) override {
        requireIdle();
        ApplyResult result;
        if (batch.rows.empty())
            return result;
        run("START TRANSACTION");
        std::optional<std::string> clientFailure;
        const Escaper escape = appendEscaped;
        forEachInsertStatement(batch, budget_, escape, [&](const std::string& statement) {
            if (mysql_real_query(handle(), statement.data(), statement.size()) == 0)
                return true;
            const unsigned code = mysql_errno(handle());
            if (isClientError(code)) {
                clientFailure = lastError(handle());
            } else {
                result.refusal = lastError(handle());
            }
            return false;
        });
        if (clientFailure) {
            mysql_real_query(handle(), "ROLLBACK", 8);  // may fail too; the server rolls back
            throw Error(*clientFailure);
        }
        if (result.refusal || !batch.commit) {
            run("ROLLBACK");
            return result;
        }
        run("COMMIT");
        result.committed = batch.rows.size();
        return result;
    }

    std::unique_ptr<RowStream> openRowStream(const std::string& table,
                                             const std::vector<std::string>& columns) override {
        requireIdle();
        if (!loadData_ || columns.empty() || !transactional(table))
            return nullptr;
        return openLoadDataStream(connection_, gate_, table, columns);
    }

    std::string declaredCharset() const override { return charset_; }

private:
    MYSQL* handle() const { return connection_.get(); }

    void requireIdle() const {
        if (gate_->busy())
            throw Error("The MySQL connection is busy sending rows");
    }

    // The stream loads with REPLACE and relies on rolling the batch back when a row would
    // have replaced another; only a transactional table can undo that, so any other table
    // is written with plain INSERTs, which never touch the rows already there.
    bool transactional(const std::string& table) {
        const auto known = transactional_.find(table);
        if (known != transactional_.end())
            return known->second;
        std::string sql =
            "SELECT ENGINE FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() "
            "AND TABLE_NAME = '";
        appendEscaped(sql, table);
        sql += "'";
        auto cursor = query(sql);
        const bool innodb =
            cursor->fetch() && !cursor->value(0).isNull() && cursor->value(0).toText() == "InnoDB";
        transactional_.emplace(table, innodb);
        return innodb;
    }

    bool serverAllowsLocalInfile() {
        auto cursor = query("SELECT @@local_infile");
        return cursor->fetch() && cursor->value(0).kind() == Value::Kind::Integer &&
               cursor->value(0).asInteger() == 1;
    }

    void run(std::string_view sql) {
        if (mysql_real_query(handle(), sql.data(), sql.size()) != 0) {
            throw Error(lastError(handle()));
        }
    }

    // The chosen character set only names the tables' DEFAULT CHARSET later; a name the
    // server does not know is better refused now than at the first CREATE TABLE.
    void checkCharset() {
        if (charset_.empty())
            return;
        if (!isCharsetName(charset_))
            throw Error("Unknown character set: '" + charset_ + "'");
        query("SELECT CONVERT('' USING " + charset_ + ")");
    }

    size_t statementBudget() {
        auto cursor = query("SELECT @@max_allowed_packet");
        size_t packet = 1024 * 1024;
        if (cursor->fetch() && cursor->value(0).kind() == Value::Kind::Integer) {
            packet = static_cast<size_t>(cursor->value(0).asInteger());
        }
        const size_t budget = packet > 2 * kPacketMargin ? packet - kPacketMargin : packet / 2;
        return std::min(budget, kMaxStatementBytes);
    }

    ConnectionHandle connection_;
    std::shared_ptr<LocalInfileGate> gate_ = std::make_shared<LocalInfileGate>();
    std::string charset_;
    size_t budget_ = 0;
    bool loadData_ = false;
    std::map<std::string, bool> transactional_;  // per target table: may be streamed
};

}  // namespace

std::unique_ptr<Session> connect(const std::vector<std::string>& paramLines) {
    const ConnectOptions o = parseConnectOptions(paramLines);
    const ApplyPath path = applyPathFromEnvironment();
    MYSQL* raw = mysql_init(nullptr);
    if (raw == nullptr)
        throw Error("The MySQL client library could not be initialised");
    ConnectionHandle connection(raw, mysql_close);
    mysql_optionsv(raw, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    unsigned protocol = MYSQL_PROTOCOL_TCP;
    mysql_optionsv(raw, MYSQL_OPT_PROTOCOL, &protocol);
    // The session's own callbacks answer every file request (see mysql_row_stream.h).
    unsigned localInfile = path == ApplyPath::Insert ? 0 : 1;
    mysql_optionsv(raw, MYSQL_OPT_LOCAL_INFILE, &localInfile);
    if (mysql_real_connect(raw, o.host.empty() ? nullptr : o.host.c_str(), o.user.c_str(),
                           o.password.c_str(), o.database.empty() ? nullptr : o.database.c_str(),
                           o.port, nullptr, 0) == nullptr) {
        throw Error(lastError(raw));
    }
    return std::make_unique<MysqlSession>(std::move(connection), o.charset, path);
}

}  // namespace qm::db::mysql
