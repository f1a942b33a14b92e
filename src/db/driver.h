// What a database driver offers the data-access layer, one interface per concern.
//
// A `Session` is one open connection. It runs queries (`Cursor`, forward only) and
// executes statements: what every connection does, the target's too (it is read for the
// verification and the existence tests). A session plays one of two roles. The source
// (`SourceSession`: the Oracle client, the SQLite sample) is only read, and says how its
// tables can be cut into ranges; the target (`TargetSession`: MySQL) also applies a batch
// of rows to a table as one transaction. Drivers report failures as qm::Error carrying
// the server's or client library's own message, so that the user reads what the server
// said.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "db/driver_options.h"
#include "db/value.h"
#include "platform/error.h"

namespace qm::db {

enum class ColumnType { Integer, Decimal, Float, Text, Binary, DateTime, Date, Time, Other };

struct Column {
    std::string name;
    std::string table;  // the table the column comes from, when the driver knows it
    ColumnType type = ColumnType::Other;
    std::string typeName;  // the driver's own name of the type
    int64_t length = 0;
    int precision = 0;
    int scale = 0;  // decimals of a number; digits of the second's fraction of a date-time
    bool isUnsigned = false;
};

// A forward-only result. Before the first fetch() there is no current row.
class Cursor {
public:
    virtual ~Cursor() = default;
    virtual const std::vector<Column>& columns() const = 0;
    // Moves to the next row; false when there is none (the cursor is then at its end).
    virtual bool fetch() = 0;
    // A field of the current row; valid until the next fetch().
    virtual const Value& value(size_t index) const = 0;
    // Hands a field of the current row over to the caller instead of copying it; the
    // field reads as Null afterwards, until the next fetch().
    virtual Value take(size_t index) { return value(index); }
};

// A cursor that holds the current row as values: the drivers fill `row_` at each fetch.
class RowCursor : public Cursor {
public:
    const Value& value(size_t index) const final;
    Value take(size_t index) final;

protected:
    std::vector<Value> row_;
};

struct InsertBatch {
    std::string table;
    std::vector<std::string> columns;
    std::vector<std::vector<Value>> rows;  // each row has one value per column
    // Cells that were never set and take the column's default instead of their value:
    // either empty (every cell is set) or one flag vector per row, one flag per column.
    std::vector<std::vector<bool>> unset = {};
    // false: every row is sent and checked by the server, and then the transaction is
    // rolled back all the same (used when a later row of the batch is already known to
    // be refused, so that a refusal of an earlier row is still the one reported).
    bool commit = true;
    // A statement of the caller's run in the batch's own transaction, after its rows and
    // before the COMMIT, so that its effect and the rows are stored together or not at all;
    // run only when the batch commits ("" for none). A batch without rows that commits
    // runs it alone in a transaction. On a table that cannot roll back it still runs after
    // the rows, but the rows are stored already: a failure then keeps the rows without it.
    std::string alongside = {};
};

// The statement carried alongside a batch's rows failed (the server's message): the
// batch was rolled back. Not a refusal of a row.
class AlongsideFailure : public Error {
public:
    using Error::Error;
};

struct ApplyResult {
    // Rows now stored in the table: all of them, or 0 after a refusal; on a table that
    // cannot roll back, exactly the rows stored before the refusal.
    size_t committed = 0;
    std::optional<std::string> refusal;  // the server's message for the first refused row
    std::optional<size_t> refusedRow;    // its place in the batch (0 is the first), if known
    // Only from RowStream::finish: the server took the rows but could not be trusted to
    // have refused exactly what an INSERT refuses (it warned, or a row replaced another);
    // nothing was committed and the rows must go again through insertRows.
    bool resend = false;
};

// The rows of consecutive applies into one table, sent to the server while the caller is
// still reading the next ones, so that the server works at the same time as the source.
// Each batch is one transaction, as with insertRows; its rows reach the table only when the
// batch is ended and the server has committed it. The caller may end a batch and go on
// adding the rows of the next one while the server still works on the first: the batches
// are applied one after the other, and once one fails no later one is committed.
class RowStream {
public:
    // Batches already ended are still applied; the rows of one not ended are rolled back.
    virtual ~RowStream() = default;
    // Queues one row: the values row[columns[0]], row[columns[1]], ... for the columns the
    // stream was opened with, in that order. Waits while the server is behind, so that only
    // a bounded amount of rows is in flight.
    virtual void add(std::span<const Value> row, std::span<const size_t> columns) = 0;
    // Ends the rows of the current batch: the server commits them once it has them all
    // (or rolls them back when `commit` is false). Returns at once; the rows added next
    // form the next batch. `alongside` is run in the batch's transaction before its COMMIT,
    // as with InsertBatch::alongside, only when the server took every row and commits; when
    // it fails the batch is rolled back and result() throws AlongsideFailure.
    virtual void endBatch(bool commit, std::string alongside) = 0;
    // Ends the current batch without an outcome: its rows are rolled back.
    virtual void abandonBatch() = 0;
    // The outcome of the oldest ended batch not yet reported, waiting for it: that of
    // insertRows for the same rows, or `resend` (also for every batch ended after a failed
    // one, which the stream no longer sends). Throws qm::Error only for failures that are
    // not a refusal.
    virtual ApplyResult result() = 0;
    // True when result() has an outcome ready and would not wait.
    virtual bool resultReady() const = 0;

    // The current batch ended and its outcome waited for.
    ApplyResult finish(bool commit, std::string alongside = {}) {
        endBatch(commit, std::move(alongside));
        return result();
    }
};

class Session {
public:
    virtual ~Session() = default;
    virtual std::unique_ptr<Cursor> query(const std::string& sql) = 0;
    // The same for a result too large to hold: rows come from the server as they are
    // read, and the session serves nothing else until the cursor is read to its end or
    // destroyed. By default, query().
    virtual std::unique_ptr<Cursor> streamQuery(const std::string& sql) { return query(sql); }
    // Runs a statement without preparing it; any rows it returns are discarded.
    virtual void execute(const std::string& sql) = 0;
    // False when the server can no longer be reached on this session (it went away, the
    // connection was cut): every further statement would fail the same way.
    virtual bool alive() { return true; }
};

// A session on the schema the tables are copied from: read only.
class SourceSession : public Session {
public:
    // About how many rows `table` holds, when the source keeps a figure (Oracle's
    // statistics, NUM_ROWS); for progress only, never for a decision. By default none.
    virtual std::optional<long long> estimatedRows(const std::string& /*table*/) {
        return std::nullopt;
    }
    // Conditions that cut the rows of `table` into about `parts` ranges by where the rows
    // are stored (Oracle's ROWID, SQLite's rowid), so that the ranges can be read at the
    // same time on several sessions; every row meets exactly one. Empty when the driver
    // has none for the table; qm::Error with the reason when they cannot be read.
    virtual std::vector<std::string> storageRanges(const std::string& /*table*/, int /*parts*/) {
        return {};
    }
    // A whole number as a bound of a range condition on any column of this source. By
    // default the plain number; SQLite compares a column of text affinity with a plain
    // number as text ('9' > '10'), so its literal carries a numeric type of its own.
    virtual std::string numberLiteral(int64_t value) const { return std::to_string(value); }

    // The point in time every session of the source can read the tables at (Oracle's
    // system change number), for one consistent read of a whole run; qm::Error with the
    // reason when the source has none or refuses it.
    virtual std::string currentChangeNumber() {
        throw Error("the source has no system change number");
    }
    // Begins a transaction in which this session sees the source as it is now until
    // endReadOnly(); qm::Error when the source cannot.
    virtual void beginReadOnly() { execute("set transaction read only"); }
    virtual void endReadOnly() { execute("commit"); }
};

// A session on the database the tables are copied into.
class TargetSession : public Session {
public:
    // Inserts the rows in one transaction. The first refused row stops it and rolls the
    // whole batch back (committed 0, refusal = the server's message verbatim). Throws
    // qm::Error only for failures that are not a refusal, such as a lost connection, and
    // AlongsideFailure when the batch's alongside statement fails.
    virtual ApplyResult insertRows(const InsertBatch& batch) = 0;
    // Whether a refused batch into `table` is rolled back whole; false for a table whose
    // engine keeps the rows stored before the refused one (ApplyResult::committed). By
    // default true.
    virtual bool rollsBack(const std::string& /*table*/) { return true; }
    // A stream of rows into `columns` of `table`, or null when the driver or the server
    // offers none (the caller then uses insertRows). While a stream is open the session
    // belongs to it: any other call on the session is an error.
    virtual std::unique_ptr<RowStream> openRowStream(const std::string& /*table*/,
                                                     const std::vector<std::string>& /*columns*/) {
        return nullptr;
    }
    // How the session reaches its server, for the log: "MySQL connection encrypted
    // (TLSv1.3, ...)" or "... not encrypted"; "" when the driver says nothing.
    virtual std::string transportDescription() const { return {}; }
    // The character set the connection parameters named for new tables ("" when none).
    virtual std::string declaredCharset() const { return {}; }
};

// The two connections of a conversion: the Oracle source and the MySQL target.
enum class DriverKind { Oracle, MySQL };

class ConnectionFactory {
public:
    virtual ~ConnectionFactory() = default;
    // Opens a session in its role from "key=value" parameter lines; qm::Error with the
    // driver's message when it cannot.
    virtual std::unique_ptr<SourceSession> connectSource(
        const std::vector<std::string>& paramLines) = 0;
    virtual std::unique_ptr<TargetSession> connectTarget(
        const std::vector<std::string>& paramLines) = 0;
    // The database a connection of `kind` opens when its "Database=" line is empty, as
    // the driver finds it now; empty when there is none. By default none.
    virtual std::string defaultDatabase(DriverKind /*kind*/) { return {}; }
};

// The target goes to the MariaDB Connector/C driver. A source whose "Database=" is of the
// form "sqlite:PATH" opens the SQLite sample source at PATH; any other source needs the
// Oracle client library. Each driver gets the lines and the options as one ConnectRequest.
class DefaultConnectionFactory : public ConnectionFactory {
public:
    explicit DefaultConnectionFactory(DriverOptions options) : options_(std::move(options)) {}

    std::unique_ptr<SourceSession> connectSource(
        const std::vector<std::string>& paramLines) override;
    std::unique_ptr<TargetSession> connectTarget(
        const std::vector<std::string>& paramLines) override;
    // For MySQL, `database` of the MySQL option files.
    std::string defaultDatabase(DriverKind kind) override;

private:
    DriverOptions options_;
};

}  // namespace qm::db
