#include "db/mysql/mysql_row_stream.h"

#include <condition_variable>
#include <cstring>
#include <deque>
#include <optional>
#include <span>
#include <thread>

#include "db/mysql/mysql_alongside.h"
#include "db/mysql/mysql_escape.h"
#include "db/mysql/mysql_packet_limit.h"
#include "db/mysql/mysql_sql.h"
#include "platform/error.h"

namespace qm::db::mysql {

namespace {

// The name the statement asks for; the callbacks refuse any other.
constexpr const char* kStreamName = "quillmere-rows";
// Rows are handed over in chunks of about this size, and the caller waits while more than
// kMaxQueuedBytes wait for the server: tens of milliseconds of the server's work, so that
// the server never runs dry while the reading thread waits for a processor (measured: a
// quarter of a megabyte left the server waiting for rows a few times in every batch).
constexpr size_t kChunkBytes = 32 * 1024;
constexpr size_t kMaxQueuedBytes = 2 * 1024 * 1024;
// The first chunk of a batch goes sooner, so that a server with nothing queued starts on
// the batch after a few dozen rows.
constexpr size_t kFirstChunkBytes = 4 * 1024;

}  // namespace

// The hand-off between the caller (the producer) and the stream's thread: chunks of rows,
// each batch closed by an end mark, and the batches' outcomes on the way back.
class InfileChannel {
public:
    struct Item {
        std::string rows;    // a chunk of rows; empty for an end mark
        bool end = false;    // the end of a batch
        bool commit = true;  // for an end mark: commit, or roll back
        bool report = true;  // for an end mark: the caller waits for an outcome
        // For an end mark: a row of the batch is over the client's limit and was left out;
        // the batch goes again through INSERT, which refuses that row and names the limit.
        bool oversized = false;
        size_t rowCount = 0;
        std::string alongside;  // for an end mark: run before the COMMIT
    };

    struct Outcome {
        ApplyResult result;
        std::optional<std::string> failure;  // not a refusal: thrown to the caller
        bool alongsideFailed = false;        // the failure is that of the alongside statement
    };

    // Waits while the queue is full; once the stream no longer sends, rows are dropped.
    void push(Item item) {
        std::unique_lock lock(mutex_);
        if (!item.end) {
            // Once full, the reader waits until half has gone: it then reads on for a
            // while instead of waking for every chunk the server takes.
            if (queuedBytes_ >= kMaxQueuedBytes)
                spaceFreed_.wait(lock,
                                 [&] { return queuedBytes_ <= kMaxQueuedBytes / 2 || halted_; });
            if (halted_)
                return;
        }
        queuedBytes_ += item.rows.size();
        items_.push_back(std::move(item));
        changed_.notify_all();
    }

    // No more batches: the thread ends once the queue is empty. With `abandon`, the rows
    // of a batch not ended stop at once and that batch is rolled back.
    void close(bool abandon) {
        std::lock_guard lock(mutex_);
        closing_ = true;
        abandon_ = abandon_ || abandon;
        changed_.notify_all();
    }

    // On the stream's thread: waits for the first item of the next batch; false when the
    // stream is closed and nothing is left.
    bool waitForBatch() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return !items_.empty() || closing_; });
        return !items_.empty();
    }

    // On the stream's thread, while the statement runs: the next bytes of the batch, 0 at
    // its end mark (which stays queued for finishBatch).
    int read(char* buffer, unsigned int length) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return !items_.empty() || abandon_; });
        if (items_.empty() || items_.front().end)
            return 0;
        const std::string& front = items_.front().rows;
        const size_t n = std::min<size_t>(length, front.size() - offset_);
        std::memcpy(buffer, front.data() + offset_, n);
        offset_ += n;
        if (offset_ == front.size()) {
            queuedBytes_ -= front.size();
            items_.pop_front();
            offset_ = 0;
            freedSome();
        }
        return static_cast<int>(n);
    }

    // On the stream's thread, after the statement: drops what is left of the batch and
    // takes its end mark (none when the batch was abandoned before it ended).
    std::optional<Item> takeEnd() {
        std::unique_lock lock(mutex_);
        while (true) {
            changed_.wait(lock, [&] { return !items_.empty() || abandon_; });
            if (items_.empty())
                return std::nullopt;
            Item item = std::move(items_.front());
            queuedBytes_ -= item.rows.size();
            items_.pop_front();
            offset_ = 0;
            freedSome();
            if (item.end)
                return item;
        }
    }

    // On the stream's thread: nothing after a failed batch is sent; every batch already
    // ended, or ended later, is reported as not sent.
    void halt() {
        std::lock_guard lock(mutex_);
        halted_ = true;
        for (Item& item : items_) {
            if (item.end && item.report)
                outcomes_.push_back(notSent());
        }
        items_.clear();
        queuedBytes_ = 0;
        offset_ = 0;
        changed_.notify_all();
        spaceFreed_.notify_all();
    }

    bool halted() const {
        std::lock_guard lock(mutex_);
        return halted_;
    }

    // The end mark of a batch after a halt: reported at once.
    bool endAfterHalt(const Item& item) {
        std::lock_guard lock(mutex_);
        if (!halted_)
            return false;
        if (item.report)
            outcomes_.push_back(notSent());
        changed_.notify_all();
        return true;
    }

    void report(Outcome outcome) {
        std::lock_guard lock(mutex_);
        outcomes_.push_back(std::move(outcome));
        changed_.notify_all();
    }

    Outcome nextOutcome() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return !outcomes_.empty(); });
        Outcome outcome = std::move(outcomes_.front());
        outcomes_.pop_front();
        return outcome;
    }

    bool outcomeReady() const {
        std::lock_guard lock(mutex_);
        return !outcomes_.empty();
    }

private:
    void freedSome() {
        if (queuedBytes_ <= kMaxQueuedBytes / 2)
            spaceFreed_.notify_all();
    }

    static Outcome notSent() {
        Outcome o;
        o.result.resend = true;
        return o;
    }

    mutable std::mutex mutex_;
    std::condition_variable changed_;     // items, outcomes, closing
    std::condition_variable spaceFreed_;  // the reader may queue rows again
    std::deque<Item> items_;
    size_t queuedBytes_ = 0;
    size_t offset_ = 0;  // into the front chunk
    bool closing_ = false;
    bool abandon_ = false;
    bool halted_ = false;
    std::deque<Outcome> outcomes_;
};

void LocalInfileGate::install(MYSQL* connection) {
    mysql_set_local_infile_handler(connection, &LocalInfileGate::init, &LocalInfileGate::read,
                                   &LocalInfileGate::end, &LocalInfileGate::error, this);
}

bool LocalInfileGate::busy() const {
    std::lock_guard lock(mutex_);
    return channel_ != nullptr;
}

void LocalInfileGate::open(InfileChannel* channel) {
    std::lock_guard lock(mutex_);
    channel_ = channel;
}

void LocalInfileGate::close() {
    std::lock_guard lock(mutex_);
    channel_ = nullptr;
}

int LocalInfileGate::init(void** state, const char* fileName, void* userData) {
    auto* gate = static_cast<LocalInfileGate*>(userData);
    std::lock_guard lock(gate->mutex_);
    if (gate->channel_ == nullptr || fileName == nullptr ||
        std::strcmp(fileName, kStreamName) != 0) {
        *state = nullptr;
        return 1;
    }
    *state = gate->channel_;
    return 0;
}

int LocalInfileGate::read(void* state, char* buffer, unsigned int length) {
    if (state == nullptr)
        return -1;
    return static_cast<InfileChannel*>(state)->read(buffer, length);
}

void LocalInfileGate::end(void* /*state*/) {}

int LocalInfileGate::error(void* state, char* message, unsigned int length) {
    if (state == nullptr && length > 0) {
        std::snprintf(message, length, "%s",
                      "The server asked for a file the program does not send");
    }
    return 2000;  // CR_UNKNOWN_ERROR: a client-side failure
}

namespace {

class LoadDataStream final : public RowStream {
public:
    LoadDataStream(ConnectionHandle connection, std::shared_ptr<LocalInfileGate> gate,
                   std::string statement, const WaitLimits& limits, std::optional<size_t> rowLimit)
        : connection_(std::move(connection)),
          gate_(std::move(gate)),
          statement_(std::move(statement)),
          limits_(limits),
          rowLimit_(rowLimit) {
        gate_->open(&channel_);
        chunk_.reserve(kChunkBytes + 4096);
        writer_ = std::thread([this] { runBatches(); });
    }

    ~LoadDataStream() override {
        // Ended batches are applied; the rows of the current one are not.
        channel_.close(true);
        writer_.join();
        gate_->close();
    }

    void add(std::span<const Value> row, std::span<const size_t> columns) override {
        ++rows_;
        if (rowLimit_ && overLimit(row, columns)) {
            oversized_ = true;
            return;
        }
        for (size_t i = 0; i < columns.size(); ++i) {
            if (i > 0)
                chunk_.push_back('\t');
            appendLoadField(chunk_, row[columns[i]]);
        }
        chunk_.push_back('\n');
        if (chunk_.size() >= chunkLimit_) {
            flush();
            chunkLimit_ = kChunkBytes;
        }
    }

    void endBatch(bool commit, std::string alongside) override {
        end(commit, true, std::move(alongside));
    }

    void abandonBatch() override {
        if (rows_ > 0 || !chunk_.empty())
            end(false, false, {});
    }

    ApplyResult result() override {
        InfileChannel::Outcome outcome = channel_.nextOutcome();
        if (outcome.failure && outcome.alongsideFailed)
            throw AlongsideFailure(*outcome.failure);
        if (outcome.failure)
            throw Error(*outcome.failure);
        return outcome.result;
    }

    bool resultReady() const override { return channel_.outcomeReady(); }

private:
    MYSQL* handle() const { return connection_.get(); }

    bool overLimit(std::span<const Value> row, std::span<const size_t> columns) const {
        size_t bytes = 0;
        for (size_t c : columns)
            bytes += valuePacketBytes(row[c]);
        return bytes > *rowLimit_;
    }

    void flush() {
        if (chunk_.empty())
            return;
        InfileChannel::Item item;
        item.rows.reserve(kChunkBytes + 4096);
        item.rows.swap(chunk_);
        channel_.push(std::move(item));
    }

    void end(bool commit, bool report, std::string alongside) {
        flush();
        InfileChannel::Item mark;
        mark.end = true;
        mark.commit = commit;
        mark.report = report;
        mark.alongside = std::move(alongside);
        mark.oversized = oversized_;
        mark.rowCount = rows_;
        channel_.push(std::move(mark));
        rows_ = 0;
        oversized_ = false;
        chunkLimit_ = kFirstChunkBytes;
    }

    // The stream's thread: the only user of the connection while the stream lives. Without
    // autocommit every LOAD DATA opens the batch's transaction itself, one round trip less
    // per batch; the session gets autocommit back when the stream ends.
    void runBatches() {
        const bool manual = mysql_real_query(handle(), "SET autocommit=0", 16) == 0;
        if (!manual) {
            reportFailure(lastError(handle()));
            channel_.halt();
        }
        while (channel_.waitForBatch()) {
            if (channel_.halted()) {
                // Nothing is sent after a failed batch: wait for the end marks and report.
                std::optional<InfileChannel::Item> mark = channel_.takeEnd();
                if (mark)
                    channel_.endAfterHalt(*mark);
                continue;
            }
            if (!runBatch())
                channel_.halt();
        }
        if (manual)
            mysql_real_query(handle(), "SET autocommit=1", 16);  // a failure shows at the next use
    }

    // A failure before any batch ran: the first batch ended reports it.
    void reportFailure(const std::string& message) {
        std::optional<InfileChannel::Item> mark = channel_.takeEnd();
        if (mark && mark->report) {
            InfileChannel::Outcome outcome;
            outcome.failure = message;
            channel_.report(std::move(outcome));
        }
    }

    // One batch: false when it failed, and nothing more may be sent.
    bool runBatch() {
        const Clock::time_point started = Clock::now();
        const bool statementFailed =
            mysql_real_query(handle(), statement_.data(), statement_.size()) != 0;
        const unsigned code = statementFailed ? mysql_errno(handle()) : 0;
        const std::string message =
            statementFailed ? failureText(handle(), started, limits_) : std::string();
        const unsigned warnings = statementFailed ? 0 : mysql_warning_count(handle());
        const my_ulonglong stored = statementFailed ? 0 : mysql_affected_rows(handle());
        const std::optional<InfileChannel::Item> mark = channel_.takeEnd();
        const size_t sent = mark ? mark->rowCount : 0;

        InfileChannel::Outcome outcome;
        bool ok = true;
        if (statementFailed && failsTheTable(code)) {
            mysql_real_query(handle(), "ROLLBACK", 8);  // may fail too; the server rolls back
            outcome.failure = message;
            ok = false;
        } else if (statementFailed || warnings > 0 || stored != sent || (mark && mark->oversized)) {
            // LOAD DATA words some refusals its own way ("NULL supplied to NOT NULL
            // column"), and a skipped duplicate is only a warning: the INSERT that follows
            // gives the message every other path gives.
            rollback(outcome);
            outcome.result.resend = true;
            ok = false;
        } else if (!mark || !mark->commit) {
            ok = rollback(outcome);
        } else if (std::optional<std::string> failed =
                       runAlongside(handle(), mark->alongside, limits_)) {
            // Rolled back: neither the rows nor the statement's effect stay.
            outcome.failure = std::move(failed);
            outcome.alongsideFailed = true;
            ok = false;
        } else if (const Clock::time_point committing = Clock::now();
                   mysql_real_query(handle(), "COMMIT", 6) != 0) {
            outcome.failure = commitFailureText(handle(), committing, limits_, sent);
            ok = false;
        } else {
            outcome.result.committed = sent;
        }
        if (mark && mark->report)
            channel_.report(std::move(outcome));
        return ok;
    }

    bool rollback(InfileChannel::Outcome& outcome) {
        if (mysql_real_query(handle(), "ROLLBACK", 8) == 0)
            return true;
        outcome.failure = lastError(handle());
        return false;
    }

    ConnectionHandle connection_;
    std::shared_ptr<LocalInfileGate> gate_;
    const std::string statement_;
    const WaitLimits limits_;
    const std::optional<size_t> rowLimit_;  // the user's max-allowed-packet
    InfileChannel channel_;
    // The caller's side.
    std::string chunk_;
    size_t chunkLimit_ = kFirstChunkBytes;
    size_t rows_ = 0;         // in the current batch
    bool oversized_ = false;  // a row of the current batch was left out for its size
    std::thread writer_;
};

}  // namespace

std::unique_ptr<RowStream> openLoadDataStream(ConnectionHandle connection,
                                              std::shared_ptr<LocalInfileGate> gate,
                                              const std::string& table,
                                              const std::vector<std::string>& columns,
                                              const WaitLimits& limits,
                                              std::optional<size_t> rowLimit) {
    // The rows are utf8mb4 like the session: text columns take them without a conversion
    // (measurably cheaper for the server than a binary file), and binary columns take the
    // bytes as they are.
    std::string statement = std::string("LOAD DATA LOCAL INFILE '") + kStreamName +
                            "' IGNORE INTO TABLE " + quoteIdentifier(table) +
                            " CHARACTER SET utf8mb4 (";
    for (size_t i = 0; i < columns.size(); ++i) {
        if (i > 0)
            statement.push_back(',');
        statement.append(quoteIdentifier(columns[i]));
    }
    statement.push_back(')');
    return std::make_unique<LoadDataStream>(std::move(connection), std::move(gate),
                                            std::move(statement), limits, rowLimit);
}

}  // namespace qm::db::mysql
