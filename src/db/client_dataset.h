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
//
// An apply may carry a statement of the caller's into the transaction that commits its
// rows ("alongside", e.g. the run's note of how far it got), so that after any crash the
// statement's effect and the rows are both in the database or neither is. On a table that
// cannot roll back (MyISAM) the rows are stored as they go: the statement still follows
// them, but a crash between the two keeps the rows without it.
//
// A caller may also let refused rows be set aside instead of refusing their whole apply
// (setAsideRefusedRows): the refused row is taken out of its batch and the rest goes again
// by INSERT. Only a refused batch pays for it; the others go as they always do.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "db/sql_connection.h"
#include "db/sql_dataset.h"

namespace qm::db {

// A statement that goes into the transaction of a batch, given the rows the batch stores.
// It may be asked more than once for one apply (a batch that goes again, by INSERT or
// without the rows set aside); only the text of the transaction that commits is run.
// `setAside`: the rows of the batch set aside (setAsideRefusedRows), which the statement may
// record with it.
struct SetAsideRow;
using BatchStatement =
    std::function<std::string(size_t rowsStored, std::span<const SetAsideRow> setAside)>;

// A row taken out of its apply because it was refused.
struct SetAsideRow {
    // The row's place in its apply's batch (0 is the first row handed over by that
    // startApply).
    size_t place = 0;
    std::vector<std::string> columns;  // the target columns the row set, in the dataset's order
    std::vector<Value> values;         // one per column
    std::string message;               // the server's refusal, or the value-fit message of post()
};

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
    // buffered rows stay. `alongside` as for startApply.
    int applyUpdates(int maxErrors, BatchStatement alongside = {});
    std::function<void(const std::string&)> onReconcileError;

    // The buffered rows become the apply in flight, and the buffer is empty; where the
    // rows were streamed the call returns before the server has them all. An error while
    // an earlier apply is still in flight (settle it first).
    //
    // `alongside` (when not null and its text not empty) runs in the transaction that
    // commits the apply's rows, after them and before the COMMIT, given the rows it
    // stores: all of them, or fewer when rows were set aside (0 when all were: it then
    // runs alone in its transaction). A refused apply never runs it, not even on a table
    // that cannot roll back, which keeps the rows before the refused one. When it fails,
    // the rows are rolled back and settleApply throws AlongsideFailure (a qm::Error with
    // the server's message, not a refusal). Where the apply runs by INSERT here and now,
    // the other failures of the apply (a lost connection) are thrown by this call, as ever.
    void startApply(BatchStatement alongside = {});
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

    // Off by default (null). With it, each refused row of an apply (refused by the server
    // on either path, or at post() by the value check) is offered to `allowOne`, in the
    // order of the rows: true takes the row out of its batch (kept for takeSetAside) and
    // the rest of the batch goes again by INSERT; false makes the apply refused exactly as
    // without it, with that row's refusal (nothing of that apply committed on a table that
    // can roll back; settleApply returns 1 and onReconcileError gets the message). On a
    // table that cannot roll back, the rows before a refused one are stored already: the
    // apply goes on with the rows after it (a row such a table stored changed, with only a
    // warning, stays stored, and is set aside all the same: its message says so).
    // appliedRows() counts the rows stored.
    void setAsideRefusedRows(std::function<bool()> allowOne) { allowOne_ = std::move(allowOne); }
    // The rows set aside since the last call, in order; rows set aside of an apply that
    // was refused or failed in the end are included (they are not in the table either).
    // Closing the dataset keeps them.
    std::vector<SetAsideRow> takeSetAside() { return std::exchange(setAside_, {}); }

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
        std::exception_ptr failure;          // not a refusal: thrown by settleApply
        BatchStatement alongside;            // for a resend
    };

    void closeForConnection() override;
    void forgetConnection() override;
    void requireActive() const;
    Row& editedRow();  // the row being appended; an error when there is none
    InsertBatch takeBatch(std::vector<Row>& rows, size_t rowCount) const;
    // Sends `batch` (the rows of an apply, in order, none refused at post) by INSERT,
    // committing with `alongside`; with set-aside on, a refusal goes on without the row.
    ApplyResult insertAll(InsertBatch batch, const BatchStatement& alongside);
    // With set-aside on: the apply of `rows`, some of them refused at post.
    ApplyResult applyRefusedAtPost(std::vector<Row>& rows, const BatchStatement& alongside);
    void streamRow(const Row& row);
    bool startStream(const Row& row);
    // The buffered rows applied here and now, the stream's part included.
    ApplyResult applyNow(const BatchStatement& alongside);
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
    std::function<bool()> allowOne_;  // null: no row is set aside
    std::vector<SetAsideRow> setAside_;
};

}  // namespace qm::db
