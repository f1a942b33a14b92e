#include "db/client_dataset.h"

#include "db/value_fit.h"
#include "platform/error.h"
#include "platform/text.h"

namespace qm::db {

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
    close();
    connection_ = nullptr;
}

void ClientDataSet::requireActive() const {
    if (!active_)
        throw Error("Dataset '" + name_ + "' is closed");
}

void ClientDataSet::open() {
    if (active_)
        return;
    dataSet_.close();
    dataSet_.open();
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
    stream_.reset();  // rolls back whatever it sent
    streamUsable_ = true;
    streamTaking_ = true;
    dataSet_.close();
    active_ = false;
    pending_.reset();
    rows_.clear();
    rows_.shrink_to_fit();
    bytes_ = 0;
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
        std::optional<std::string> refusal = fitToColumn(row.values[i], columns_[i], table_);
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
        streamUsable_ = stream_ != nullptr;
        return;
    }
    if (!stream_) {
        if (!rows_.empty() || connection_ == nullptr || table_.empty()) {
            streamUsable_ = false;
            return;
        }
        streamColumns_.clear();
        std::vector<std::string> names;
        for (size_t c = 0; c < columns_.size(); ++c) {
            if (row.set[c]) {
                streamColumns_.push_back(c);
                names.push_back(columns_[c].name);
            }
        }
        stream_ = connection_->session().openRowStream(table_, names);
        if (!stream_) {
            streamUsable_ = false;
            return;
        }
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
}

void ClientDataSet::stopStreaming() {
    if (!stream_)
        return;
    stream_.reset();  // rolls back
    streamUsable_ = false;
}

std::optional<ApplyResult> ClientDataSet::finishStream(bool commit) {
    if (!stream_) {
        streamUsable_ = true;
        streamTaking_ = true;
        return std::nullopt;
    }
    std::unique_ptr<RowStream> stream = std::move(stream_);
    const bool usable = streamUsable_;
    streamUsable_ = true;
    streamTaking_ = true;
    ApplyResult result = stream->finish(usable && commit);
    if (!usable || result.resend)
        return std::nullopt;
    return result;
}

// The first `rowCount` buffered rows as one batch over the columns any of them set.
InsertBatch ClientDataSet::takeBatch(size_t rowCount) {
    InsertBatch batch;
    batch.table = table_;
    std::vector<bool> used(columns_.size());
    for (size_t r = 0; r < rowCount; ++r) {
        for (size_t c = 0; c < columns_.size(); ++c) {
            if (rows_[r].set[c])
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
        Row& row = rows_[r];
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

int ClientDataSet::applyUpdates(int /*maxErrors*/) {
    requireActive();
    if (pending_)
        post();
    if (rows_.empty())
        return 0;
    if (table_.empty()) {
        throw Error("Dataset '" + name_ + "' cannot tell which table its rows belong to");
    }
    if (connection_ == nullptr)
        throw Error("Dataset '" + name_ + "' has no connection");
    Session& session = connection_->session();

    // Rows up to the first one already refused at post are still sent, so that a refusal
    // of the server for an earlier row is the one reported; the batch is then rolled back.
    size_t firstRefused = 0;
    while (firstRefused < rows_.size() && !rows_[firstRefused].refusal)
        ++firstRefused;
    std::optional<std::string> refusal =
        firstRefused < rows_.size() ? rows_[firstRefused].refusal : std::nullopt;

    std::optional<ApplyResult> streamed = finishStream(!refusal);
    if (streamed) {
        rows_.clear();
        bytes_ = 0;
        if (streamed->refusal)
            refusal = std::move(streamed->refusal);
    }
    InsertBatch batch = streamed ? InsertBatch{} : takeBatch(firstRefused);
    batch.commit = !refusal;
    rows_.clear();
    bytes_ = 0;
    if (!batch.rows.empty()) {
        ApplyResult result = session.insertRows(batch);
        if (result.refusal)
            refusal = std::move(result.refusal);
    }
    if (!refusal)
        return 0;
    if (onReconcileError)
        onReconcileError(*refusal);
    return 1;
}

}  // namespace qm::db
