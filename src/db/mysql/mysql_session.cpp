#include "db/mysql/mysql_session.h"

#include <algorithm>
#include <map>

#include "db/mysql/mysql_alongside.h"
#include "db/mysql/mysql_cursor.h"
#include "db/mysql/mysql_escape.h"
#include "db/mysql/mysql_packet_limit.h"
#include "db/mysql/mysql_row_stream.h"
#include "db/mysql/mysql_sql.h"
#include "db/mysql/mysql_warnings.h"
#include "platform/error.h"

namespace qm::db::mysql {

namespace {

// Strict mode refuses what would be cut; the rest keeps copied data as it was: no zero
// dates, and a 0 stays 0 in an AUTO_INCREMENT column instead of taking the next number.
// Notes are kept whatever the server's default: some changes of a value are only a note.
constexpr const char* kSessionSetup =
    "SET SESSION sql_mode = 'STRICT_ALL_TABLES,NO_ZERO_DATE,NO_ZERO_IN_DATE,"
    "ERROR_FOR_DIVISION_BY_ZERO,NO_ENGINE_SUBSTITUTION,NO_AUTO_VALUE_ON_ZERO', sql_notes = 1";

// Room left in a packet for the protocol's own bytes.
constexpr size_t kPacketMargin = 64 * 1024;
// Bigger statements gain nothing in speed and cost memory.
constexpr size_t kMaxStatementBytes = 16 * 1024 * 1024;

bool isCharsetName(const std::string& name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_';
    });
}

class MysqlSession final : public TargetSession {
public:
    MysqlSession(ConnectionHandle connection, SessionSettings settings)
        : connection_(std::move(connection)),
          charset_(std::move(settings.charset)),
          limits_(settings.limits),
          transport_(std::move(settings.transport)),
          clientPacket_(settings.clientPacket) {
        gate_->install(handle());
        run(kSessionSetup);
        run(lockWaitStatement(limits_));
        checkCharset();
        budget_ = statementBudget();
        loadData_ = settings.path != ApplyPath::Insert && serverAllowsLocalInfile();
        if (settings.path == ApplyPath::LoadData && !loadData_)
            throw Error("The MySQL server does not allow LOAD DATA LOCAL (local_infile is OFF)");
    }

    std::unique_ptr<Cursor> query(const std::string& sql) override {
        return makeCursor(connection_, resultOf(sql, false), clientPacket_);
    }

    std::unique_ptr<Cursor> streamQuery(const std::string& sql) override {
        return makeStreamingCursor(connection_, resultOf(sql, true), clientPacket_);
    }

    // Runs `sql` and takes its result: stored whole, or `streamed` row by row as read.
    ResultHandle resultOf(const std::string& sql, bool streamed) {
        requireIdle();
        run(sql);
        ResultHandle result(streamed ? mysql_use_result(handle()) : mysql_store_result(handle()));
        if (!result && mysql_field_count(handle()) != 0)
            throw Error(lastError(handle()));
        return result;
    }

    void execute(const std::string& sql) override {
        requireIdle();
        transactional_.clear();  // a statement may drop a table or change its engine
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
        if (batch.rows.empty() && (!batch.commit || batch.alongside.empty()))
            return result;
        // A table that cannot roll back keeps every row of a statement before the refused
        // one: one row per statement, so that the rows stored are known exactly.
        const bool undoable = transactional(batch.table);
        run("START TRANSACTION");
        std::optional<std::string> failure;  // not a refusal of a row
        size_t stored = 0;
        const Escaper escape = appendEscaped;
        bool rowNamed = true;  // the refusal's row is known, not just its statement's
        auto refuse = [&](std::string message, size_t row) {
            result.refusal = std::move(message);
            result.refusedRow = row;
        };
        try {
            forEachInsertStatement(
                batch, undoable ? budget_ : 0, escape,
                [&](const std::string& statement, size_t firstRow, size_t rowCount) {
                    if (statement.size() >= sendLimit()) {
                        refuse(tooLargeMessage(batch, firstRow, statement.size()), firstRow);
                        return false;
                    }
                    std::string message;
                    const Sent sent = sendInsert(statement, message);
                    if (sent == Sent::Stored) {
                        stored += rowCount;
                        return true;
                    }
                    if (sent == Sent::Changed && !undoable) {
                        stored += rowCount;
                        message +=
                            " (the row is stored so: the table's engine cannot take it back)";
                    }
                    rowNamed = rowCount == 1 || rowInMessage(message).has_value();
                    const size_t row = rowOf(message, firstRow);
                    refuse(std::move(message), row);
                    return false;
                });
            if (result.refusal && !rowNamed && undoable)
                findRefusedRow(batch, result);
        } catch (const Error& e) {
            failure = e.what();  // the transaction is rolled back below
        }
        if (failure) {
            mysql_real_query(handle(), "ROLLBACK", 8);  // may fail too; the server rolls back
            throw Error(*failure);
        }
        if (result.refusal || !batch.commit) {
            run("ROLLBACK");
            result.committed = undoable ? 0 : stored;
            return result;
        }
        // A table that cannot roll back holds its rows already; the statement follows them.
        if (std::optional<std::string> failed = runAlongside(handle(), batch.alongside, limits_))
            throw AlongsideFailure(*failed);
        const Clock::time_point committing = Clock::now();
        if (mysql_real_query(handle(), "COMMIT", 6) != 0)
            throw Error(commitFailureText(handle(), committing, limits_, batch.rows.size()));
        result.committed = batch.rows.size();
        return result;
    }

    // A refusal of a multi-row statement that names no row ("Duplicate entry '5' for key
    // 'PRIMARY'"): the rows go again one by one in a transaction that is rolled back, and
    // the first one refused is the one reported. Costs a second pass on refusals only.
    void findRefusedRow(const InsertBatch& batch, ApplyResult& result) {
        run("ROLLBACK");
        run("START TRANSACTION");
        const Escaper escape = appendEscaped;
        forEachInsertStatement(batch, 0, escape,
                               [&](const std::string& statement, size_t row, size_t) {
                                   if (statement.size() >= sendLimit())
                                       return false;  // refused already for its size
                                   std::string message;
                                   if (sendInsert(statement, message) == Sent::Stored)
                                       return true;
                                   result.refusal = std::move(message);
                                   result.refusedRow = row;
                                   return false;
                               });
    }

    enum class Sent { Stored, Refused, Changed };

    // Sends one INSERT. Stored: the server stored its rows as sent. Refused: the server
    // refused a row (`message` says why). Changed: the rows were stored, but a warning
    // says a value is not the one sent (`message` is the warning). A failure of the
    // table itself (the connection, a lock wait) is thrown.
    Sent sendInsert(const std::string& statement, std::string& message) {
        const Clock::time_point started = Clock::now();
        if (mysql_real_query(handle(), statement.data(), statement.size()) != 0) {
            const unsigned code = mysql_errno(handle());
            message = failureText(handle(), started, limits_);
            if (failsTheTable(code))
                throw Error(message);
            return Sent::Refused;
        }
        if (mysql_warning_count(handle()) == 0)
            return Sent::Stored;
        std::optional<ServerWarning> changed = firstValueChange(handle());
        if (!changed)
            return Sent::Stored;
        message = std::move(changed->message);
        return Sent::Changed;
    }

    bool alive() override {
        if (gate_->busy())
            return true;
        return mysql_ping(handle()) == 0;
    }

    bool rollsBack(const std::string& table) override {
        requireIdle();
        return transactional(table);
    }

    std::unique_ptr<RowStream> openRowStream(const std::string& table,
                                             const std::vector<std::string>& columns) override {
        requireIdle();
        if (!loadData_ || columns.empty() || !transactional(table))
            return nullptr;
        return openLoadDataStream(connection_, gate_, table, columns, limits_, clientPacket_);
    }

    std::string transportDescription() const override { return transport_; }

    std::string declaredCharset() const override { return charset_; }

private:
    MYSQL* handle() const { return connection_.get(); }

    void requireIdle() const {
        if (gate_->busy())
            throw Error("The MySQL connection is busy sending rows");
    }

    // Whether a refused batch can be rolled back. The stream relies on that (it loads,
    // then rolls back a batch the server changed or skipped rows of), so only such tables
    // are streamed; the others get one INSERT per row, so that the rows stored before a
    // refusal are known exactly.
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
        const Clock::time_point started = Clock::now();
        if (mysql_real_query(handle(), sql.data(), sql.size()) != 0)
            throwFailure(handle(), started, limits_);
    }

    // The row a refusal names, as its place in the batch: the statement's own row count
    // from 1 turned into the batch's, or the statement's first row when none is named.
    static size_t rowOf(const std::string& message, size_t firstRow) {
        const std::optional<size_t> row = rowInMessage(message);
        return row ? firstRow + *row - 1 : firstRow;
    }

    // The largest statement that may be sent: under the server's max_allowed_packet and
    // the user's own limit for the client.
    size_t sendLimit() const { return std::min(packet_, clientPacket_.value_or(packet_)); }

    // A statement the server would not even read: refused here, before it is sent,
    // since the server answers it by closing the connection. Or one over the limit the
    // user set for the client, which the client library does not keep on what it sends.
    std::string tooLargeMessage(const InsertBatch& batch, size_t row, size_t bytes) const {
        const std::vector<Value>& values = batch.rows[row];
        auto length = [](const Value& v) {
            switch (v.kind()) {
                case Value::Kind::Null:
                case Value::Kind::Integer:
                case Value::Kind::Double:
                    return v.toText().size();
                default:
                    return v.asString().size();
            }
        };
        size_t largest = 0;
        for (size_t c = 1; c < values.size(); ++c) {
            if (length(values[c]) > length(values[largest]))
                largest = c;
        }
        std::string message =
            clientPacket_ && *clientPacket_ < packet_
                ? statementOverLimitMessage(bytes, *clientPacket_)
                : "Row too large for the MySQL server: its INSERT statement needs " +
                      std::to_string(bytes) + " bytes, and max_allowed_packet is " +
                      std::to_string(packet_) + " bytes";
        if (!values.empty() && largest < batch.columns.size()) {
            message += "; column " + batch.columns[largest] + " alone holds " +
                       std::to_string(length(values[largest])) + " bytes";
        }
        return message;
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
        if (cursor->fetch() && cursor->value(0).kind() == Value::Kind::Integer) {
            packet_ = static_cast<size_t>(cursor->value(0).asInteger());
        }
        const size_t limit = sendLimit();
        const size_t budget = limit > 2 * kPacketMargin ? limit - kPacketMargin : limit / 2;
        return std::min(budget, kMaxStatementBytes);
    }

    ConnectionHandle connection_;
    std::shared_ptr<LocalInfileGate> gate_ = std::make_shared<LocalInfileGate>();
    std::string charset_;
    WaitLimits limits_;
    std::string transport_;
    size_t packet_ = 1024 * 1024;         // the server's max_allowed_packet
    std::optional<size_t> clientPacket_;  // the user's max-allowed-packet for the client
    size_t budget_ = 0;
    bool loadData_ = false;
    std::map<std::string, bool> transactional_;  // per target table: may be streamed
};

}  // namespace

std::unique_ptr<TargetSession> startSession(ConnectionHandle connection, SessionSettings settings) {
    return std::make_unique<MysqlSession>(std::move(connection), std::move(settings));
}

}  // namespace qm::db::mysql
