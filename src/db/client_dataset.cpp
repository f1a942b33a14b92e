#include "db/client_dataset.h"

#include <algorithm>

#include "db/set_aside_apply.h"
#include "db/value_fit.h"
#include "platform/error.h"
#include "platform/text.h"

namespace qm::db {

namespace {

std::string statementFor(const BatchStatement& alongside, size_t rowsStored) {
    return alongside ? alongside(rowsStored, {}) : std::string();
}

}  // namespace

ClientDataSet::ClientDataSet(std::string name)
    : name_(std::move(name)), dataSet_(name_ + ".dataSet") {}

ClientDataSet::~ClientDataSet() {
    if (connection_ != nullptr)
        connection_->detach(this);
}

void ClientDataSet::setConnection(SqlConnection* connection) {
    close();
    if (connection_ != nullptr)
        connection_->detach(this);
    connection_ = connection;
    if (connection_ != nullptr)
        connection_->attach(this);
    dataSet_.setConnection(connection);
}

void ClientDataSet::forgetConnection() {
    stopStreaming();
    close();
    connection_ = nullptr;
}

void ClientDataSet::closeForConnection() {
    stopStreaming();
    close();
}

void ClientDataSet::requireActive() const {
    if (!active_)
        throw Error("Dataset '" + name_ + "' is closed");
}

void ClientDataSet::open() {
    if (active_)
        return;
    if (stream_ && dataSet_.commandText == openedQuery_ && !columns_.empty()) {
        // The connection is still sending the rows of an apply and cannot answer a query;
        // the same query a moment ago gave these fields.
        active_ = true;
        return;
    }
    dataSet_.close();
    dataSet_.open();
    openedQuery_ = dataSet_.commandText;
    columns_ = dataSet_.columns();
    table_.clear();
    if (!columns_.empty()) {
        table_ = columns_.front().table;
        for (const Column& c : columns_) {
            if (c.table != table_)
                table_.clear();  // a join: no single table to write to
        }
    }
    active_ = true;
}

void ClientDataSet::close() {
    if (stream_) {
        if (streamedRows_)
            stream_->abandonBatch();  // rolls back what it sent of the buffered rows
        if (!inFlight_)
            stream_.reset();
    }
    resetBatchState();
    dataSet_.close();
    active_ = false;
    pending_.reset();
    rows_.clear();
    rows_.shrink_to_fit();
    bytes_ = 0;
}

void ClientDataSet::resetBatchState() {
    streamedRows_ = false;
    streamUsable_ = true;
    streamTaking_ = true;
}

size_t ClientDataSet::fieldIndex(std::string_view name) const {
    for (size_t i = 0; i < columns_.size(); ++i) {
        if (text::iequals(columns_[i].name, name))
            return i;
    }
    throw Error("Field '" + std::string(name) + "' not found");
}

void ClientDataSet::append() {
    requireActive();
    if (pending_)
        post();
    pending_ = Row{std::vector<Value>(columns_.size()), std::vector<bool>(columns_.size()), {}};
}

ClientDataSet::Row& ClientDataSet::editedRow() {
    requireActive();
    if (!pending_)
        throw Error("Dataset '" + name_ + "' is not in insert mode");
    return *pending_;
}

void ClientDataSet::setField(std::string_view name, Value value) {
    editedRow();
    setField(fieldIndex(name), std::move(value));
}

void ClientDataSet::setField(size_t index, Value value) {
    Row& row = editedRow();
    if (index >= columns_.size()) {
        throw Error("Field index " + std::to_string(index) + " out of range in dataset '" + name_ +
                    "'");
    }
    row.values[index] = std::move(value);
    row.set[index] = true;
}

void ClientDataSet::post() {
    Row row = std::move(editedRow());
    pending_.reset();
    for (size_t i = 0; i < columns_.size(); ++i) {
        if (!row.set[i])
            continue;
        std::optional<std::string> refusal = fitToColumn(row.values[i], columns_[i]);
        if (refusal && !row.refusal)
            row.refusal = std::move(refusal);
        bytes_ += row.values[i].byteSize();
    }
    streamRow(row);
    rows_.push_back(std::move(row));
}

void ClientDataSet::streamRow(const Row& row) {
    if (!streamUsable_ || !streamTaking_)
        return;
    if (row.refusal) {
        // Neither it nor a later row is sent: the batch is refused at the apply anyway.
        streamTaking_ = false;
        streamUsable_ = streamedRows_;
        return;
    }
    if (!streamedRows_ && !startStream(row)) {
        streamUsable_ = false;
        return;
    }
    // Unset fields take the column's default, which the stream cannot say per row.
    size_t setCount = 0;
    for (bool b : row.set)
        setCount += b ? 1 : 0;
    bool same = setCount == streamColumns_.size();
    for (size_t c : streamColumns_)
        same = same && row.set[c];
    if (!same) {
        streamUsable_ = false;
        return;
    }
    stream_->add(row.values, streamColumns_);
    streamedRows_ = true;
}

// The first row of a batch: the stream of the earlier batches goes on if it writes the
// same columns of the same table, or a new one starts.
bool ClientDataSet::startStream(const Row& row) {
    // Only a target takes rows; on a source the apply says so.
    if (!rows_.empty() || connection_ == nullptr || table_.empty() ||
        connection_->kind() != DriverKind::MySQL)
        return false;
    std::vector<size_t> columns;
    for (size_t c = 0; c < columns_.size(); ++c) {
        if (row.set[c])
            columns.push_back(c);
    }
    if (stream_)
        return streamTable_ == table_ && streamColumns_ == columns;
    std::vector<std::string> names;
    for (size_t c : columns)
        names.push_back(columns_[c].name);
    stream_ = connection_->target().openRowStream(table_, names);
    if (!stream_)
        return false;
    streamTable_ = table_;
    streamColumns_ = std::move(columns);
    return true;
}

void ClientDataSet::dropStream() {
    stream_.reset();
    if (streamedRows_)
        streamUsable_ = false;
    streamedRows_ = false;
}

void ClientDataSet::stopStreaming() {
    if (inFlight_)
        resolveInFlight();
    dropStream();
}

// The first `rowCount` of `rows` as one batch over the columns any of them set.
InsertBatch ClientDataSet::takeBatch(std::vector<Row>& rows, size_t rowCount) const {
    InsertBatch batch;
    batch.table = table_;
    std::vector<bool> used(columns_.size());
    for (size_t r = 0; r < rowCount; ++r) {
        for (size_t c = 0; c < columns_.size(); ++c) {
            if (rows[r].set[c])
                used[c] = true;
        }
    }
    std::vector<size_t> picked;
    for (size_t c = 0; c < columns_.size(); ++c) {
        if (used[c]) {
            picked.push_back(c);
            batch.columns.push_back(columns_[c].name);
        }
    }
    bool anyUnset = false;
    std::vector<std::vector<bool>> unset;
    batch.rows.reserve(rowCount);
    for (size_t r = 0; r < rowCount; ++r) {
        Row& row = rows[r];
        std::vector<Value> values;
        std::vector<bool> rowUnset;
        values.reserve(picked.size());
        for (size_t c : picked) {
            values.push_back(std::move(row.values[c]));
            rowUnset.push_back(!row.set[c]);
            anyUnset = anyUnset || !row.set[c];
        }
        batch.rows.push_back(std::move(values));
        unset.push_back(std::move(rowUnset));
    }
    if (anyUnset)
        batch.unset = std::move(unset);
    return batch;
}

int ClientDataSet::applyUpdates(int /*maxErrors*/, BatchStatement alongside) {
    requireActive();
    if (const int earlier = settleApply(); earlier != 0)
        return earlier;
    startApply(std::move(alongside));
    return settleApply();
}

void ClientDataSet::startApply(BatchStatement alongside) {
    requireActive();
    if (inFlight_)
        throw Error("Dataset '" + name_ + "' is still applying rows");
    if (pending_)
        post();
    if (rows_.empty())
        return;
    if (table_.empty()) {
        throw Error("Dataset '" + name_ + "' cannot tell which table its rows belong to");
    }
    if (connection_ == nullptr)
        throw Error("Dataset '" + name_ + "' has no connection");
    const bool refusedAtPost =
        std::any_of(rows_.begin(), rows_.end(), [](const Row& r) { return r.refusal; });
    if (streamedRows_ && streamUsable_ && !refusedAtPost) {
        stream_->endBatch(true, statementFor(alongside, rows_.size()));
        inFlight_ = InFlight{std::move(rows_), std::nullopt, nullptr, std::move(alongside)};
        rows_ = {};
        bytes_ = 0;
        resetBatchState();
        return;
    }
    InFlight done;
    try {
        done.outcome = applyNow(alongside);
    } catch (const AlongsideFailure&) {
        // Rolled back with the rows; reported where the outcome of any apply is.
        done.failure = std::current_exception();
        rows_.clear();
        bytes_ = 0;
        resetBatchState();
    }
    inFlight_ = std::move(done);
}

ApplyResult ClientDataSet::applyNow(const BatchStatement& alongside) {
    // Rows up to the first one already refused at post are still sent, so that a refusal
    // of the server for an earlier row is the one reported; the batch is then rolled back.
    size_t firstRefused = 0;
    while (firstRefused < rows_.size() && !rows_[firstRefused].refusal)
        ++firstRefused;
    std::optional<std::string> refusal =
        firstRefused < rows_.size() ? rows_[firstRefused].refusal : std::nullopt;

    std::optional<ApplyResult> streamed;
    if (streamedRows_) {
        const bool usable = streamUsable_;
        const bool commit = usable && !refusal;
        ApplyResult result;
        try {
            result = stream_->finish(commit, commit ? statementFor(alongside, rows_.size()) : "");
        } catch (const Error&) {
            dropStream();
            throw;
        }
        if (usable && !result.resend)
            streamed = std::move(result);
    }
    // The connection is needed for INSERTs, and is free only without a stream; the next
    // batch starts a new one.
    stream_.reset();
    resetBatchState();

    ApplyResult outcome;
    if (refusal && allowOne_) {
        outcome = applyRefusedAtPost(rows_, alongside);
        rows_.clear();
        bytes_ = 0;
        return outcome;
    }
    if (streamed) {
        outcome = std::move(*streamed);
    } else if (!refusal) {
        outcome = insertAll(takeBatch(rows_, rows_.size()), alongside);
    } else {
        InsertBatch batch = takeBatch(rows_, firstRefused);
        batch.commit = false;
        if (!batch.rows.empty())
            outcome = connection_->target().insertRows(batch);
    }
    rows_.clear();
    bytes_ = 0;
    if (!outcome.refusal && refusal) {
        // The rows before it were sent and rolled back, or, on a table that cannot roll
        // back, stored: `committed` says which.
        outcome.refusal = std::move(refusal);
        outcome.refusedRow = firstRefused;
    }
    return outcome;
}

ApplyResult ClientDataSet::insertAll(InsertBatch batch, const BatchStatement& alongside) {
    batch.commit = true;
    batch.alongside = statementFor(alongside, batch.rows.size());
    TargetSession& target = connection_->target();
    ApplyResult result = target.insertRows(batch);
    if (!result.refusal || !allowOne_)
        return result;
    SetAsideApply apply;
    apply.places.resize(batch.rows.size());
    for (size_t i = 0; i < apply.places.size(); ++i)
        apply.places[i] = i;
    apply.batch = std::move(batch);
    apply.firstTry = std::move(result);
    const std::function<bool()> allowOne = allowOne_;  // the caller's may replace it meanwhile
    return applySettingAside(target, std::move(apply), alongside, allowOne, setAside_);
}

ApplyResult ClientDataSet::applyRefusedAtPost(std::vector<Row>& rows,
                                              const BatchStatement& alongside) {
    SetAsideApply apply;
    std::vector<Row> judged;
    judged.reserve(rows.size());
    for (size_t place = 0; place < rows.size(); ++place) {
        Row& row = rows[place];
        if (!row.refusal) {
            apply.places.push_back(place);
            judged.push_back(std::move(row));
            continue;
        }
        SetAsideRow refused;
        refused.place = place;
        refused.message = std::move(*row.refusal);
        for (size_t c = 0; c < columns_.size(); ++c) {
            if (row.set[c]) {
                refused.columns.push_back(columns_[c].name);
                refused.values.push_back(std::move(row.values[c]));
            }
        }
        apply.refusedAtPost.push_back(std::move(refused));
    }
    apply.batch = takeBatch(judged, judged.size());
    const std::function<bool()> allowOne = allowOne_;  // the caller's may replace it meanwhile
    return applySettingAside(connection_->target(), std::move(apply), alongside, allowOne,
                             setAside_);
}

void ClientDataSet::resolveInFlight() {
    InFlight& batch = *inFlight_;
    if (batch.outcome || batch.failure)
        return;
    try {
        ApplyResult result = stream_->result();
        if (result.resend) {
            // The stream sends nothing after this batch: its rows go again by INSERT, and
            // the rows of the next batch that it took go by INSERT at their apply.
            dropStream();
            if (connection_ == nullptr)
                throw Error("Dataset '" + name_ + "' has no connection");
            result = insertAll(takeBatch(batch.rows, batch.rows.size()), batch.alongside);
        }
        batch.outcome = std::move(result);
    } catch (const Error&) {
        dropStream();
        batch.failure = std::current_exception();
    }
    batch.rows.clear();
}

int ClientDataSet::settleApply() {
    appliedRows_ = 0;
    refusedRow_.reset();
    if (!inFlight_)
        return 0;
    resolveInFlight();
    InFlight batch = std::move(*inFlight_);
    inFlight_.reset();
    // Without rows of its own in it, the stream gives the connection free.
    if (stream_ && !streamedRows_)
        stream_.reset();
    if (batch.failure)
        std::rethrow_exception(batch.failure);
    appliedRows_ = batch.outcome->committed;
    if (!batch.outcome->refusal)
        return 0;
    refusedRow_ = batch.outcome->refusedRow;
    if (onReconcileError)
        onReconcileError(*batch.outcome->refusal);
    return 1;
}

bool ClientDataSet::applyFinished() const {
    if (!inFlight_ || inFlight_->outcome || inFlight_->failure)
        return true;
    return stream_ != nullptr && stream_->resultReady();
}

}  // namespace qm::db
