// The client dataset (`oracledata`, `mysqldata`): a query dataset inside, and a buffer of
// new rows that are written to the query's table in one go.
//
// For the target, open() runs a query that returns no rows ("select * from `T` where
// 1=0"); the result tells the columns and the table. Rows are then appended, their
// fields set by name, posted into the buffer, and applyUpdates() sends the buffer as one
// transaction. The first refused row stops the apply and rolls the whole batch back:
// nothing of that apply reaches the table, and `onReconcileError` gets the refusal.
//
// Where the driver offers it, the rows of a batch are streamed to the server as they are
// posted (TargetSession::openRowStream), so the server works while the caller reads its
// next rows; the apply then only ends the batch and commits. The rows stay buffered all
// the same, and go again through an INSERT when the stream cannot be used for the batch
// (rows setting different fields) or cannot vouch for what the server refused. Rows are
// written only through a target connection: on a source one the apply is an error.
//
// A caller that reads on while the server finishes a batch splits the apply in two:
// startApply() hands the buffered rows over and returns at once, settleApply() later
// waits for the outcome. Between the two the caller may close, reopen and fill the buffer
// again (the next batch streams behind the first); at most one apply is in flight.
//
// No value may be rounded on the way: at post() every value is checked against its
// column (see value_fit.h); a row that would be rounded is refused at the apply with a
// message naming the table, the column and the value.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/sql_connection.h"
#include "db/sql_dataset.h"

namespace qm::db {

class ClientDataSet : public ConnectionUser {
public:
    explicit ClientDataSet(std::string name);
    ~ClientDataSet();
    ClientDataSet(const ClientDataSet&) = delete;
    ClientDataSet& operator=(const ClientDataSet&) = delete;

    SqlDataSet& dataSet() { return dataSet_; }
    void setConnection(SqlConnection* connection);

    // Runs the inner query (its rows stay readable through dataSet()) and takes the
    // columns and the table of its result; does nothing when already open.
    void open();
    // Empties the buffer, un-posted rows with it.
    void close();
    bool active() const { return active_; }

    const std::vector<Column>& columns() const { return columns_; }
    // The table the result's columns come from; "" when the result does not tell one.
    const std::string& tableName() const { return table_; }

    // Starts a new row (posting a row still being edited). Its fields are unset: a field
    // never set is left out of the insert and takes the column's default.
    void append();
    // Sets a field of the new row; names are matched without regard to letter case, and a
    // name the target lacks is qm::Error "Field 'NAME' not found".
    void setField(std::string_view name, Value value);
    // The same by the field's position in columns(), for a caller that matched the names
    // once: fieldIndex() throws the "not found" error setField(name) throws.
    size_t fieldIndex(std::string_view name) const;
    void setField(size_t index, Value value);
    // Puts the new row into the buffer.
    void post();

    // Sends the buffered rows in one transaction and empties the buffer. Returns the
    // number of rows refused: 0, or 1 when a row was refused, `onReconcileError` got the
    // refusal and nothing of this apply was committed (on a table that cannot roll back:
    // nothing after the rows appliedRows() counts). The apply always stops at the first
    // refused row, whatever `maxErrors` says. Throws qm::Error for failures that are not a
    // refusal (the connection lost, no connection, no table to write to). An apply still
    // in flight is settled first; when it was refused, that refusal is returned and the
    // buffered rows stay.
    int applyUpdates(int maxErrors);
    std::function<void(const std::string&)> onReconcileError;

    // The buffered rows become the apply in flight, and the buffer is empty; where the
    // rows were streamed the call returns before the server has them all. An error while
    // an earlier apply is still in flight (settle it first).
    void startApply();
    // Waits for the apply in flight, if any; the rest as applyUpdates. The rows it stored
    // are appliedRows() afterwards.
    int settleApply();
    bool applyInFlight() const { return inFlight_.has_value(); }
    // True when settleApply() would not wait.
    bool applyFinished() const;
    // The rows the last settled apply stored in the table: after a refusal 0, or on a
    // table that cannot roll back the rows stored before the refused one.
    size_t appliedRows() const { return appliedRows_; }
    // The place in its batch (0 for the first row) of the row the last settled apply
    // refused, when known.
    std::optional<size_t> refusedRow() const { return refusedRow_; }

    // Takes back what was streamed of the buffered rows and gives the connection free for
    // other statements; the rows stay buffered and a later apply sends them by INSERT. An
    // apply in flight is finished first; its outcome still comes from settleApply().
    void stopStreaming();

    size_t bufferedRows() const { return rows_.size(); }
    // Roughly the memory the buffered rows take, so the caller can bound a batch by bytes.
    size_t bufferedBytes() const { return bytes_; }

    const std::string& name() const { return name_; }

private:
    struct Row {
        std::vector<Value> values;
        std::vector<bool> set;
        std::optional<std::string> refusal;  // found at post: the row would be rounded
    };

    // The rows of an apply handed over: kept until its outcome is known, for a resend.
    struct InFlight {
        std::vector<Row> rows;
        std::optional<ApplyResult> outcome;  // known: decided at the start, or resolved
        std::optional<std::string> failure;  // not a refusal: thrown by settleApply
    };

    void closeForConnection() override;
    void forgetConnection() override;
    void requireActive() const;
    Row& editedRow();  // the row being appended; an error when there is none
    InsertBatch takeBatch(std::vector<Row>& rows, size_t rowCount) const;
    void streamRow(const Row& row);
    bool startStream(const Row& row);
    // The buffered rows applied here and now, the stream's part included.
    ApplyResult applyNow();
    // Waits for the outcome of the apply in flight and resends its rows by INSERT when the
    // stream asks; failures are kept for settleApply.
    void resolveInFlight();
    // Ends the stream: rows it took of the buffered batch go by INSERT instead.
    void dropStream();
    void resetBatchState();

    std::string name_;
    SqlDataSet dataSet_;
    SqlConnection* connection_ = nullptr;  // not owned
    bool active_ = false;
    std::vector<Column> columns_;
    std::string table_;
    std::optional<Row> pending_;
    std::vector<Row> rows_;
    size_t bytes_ = 0;
    std::string openedQuery_;  // the query of the last open that ran
    std::unique_ptr<RowStream> stream_;
    std::string streamTable_;
    std::vector<size_t> streamColumns_;  // the columns the stream's rows set
    // The buffered batch and the stream:
    bool streamedRows_ = false;  // the stream holds rows of this batch
    bool streamUsable_ = true;   // false: this batch goes through insertRows
    bool streamTaking_ = true;   // false: a row was refused at post, none follows
    std::optional<InFlight> inFlight_;
    size_t appliedRows_ = 0;
    std::optional<size_t> refusedRow_;
};

}  // namespace qm::db
