#include "db/mysql/mysql_row_stream.h"

#include <condition_variable>
#include <cstring>
#include <deque>
#include <span>
#include <thread>

#include "db/mysql/mysql_escape.h"
#include "db/mysql/mysql_sql.h"
#include "platform/error.h"

namespace qm::db::mysql {

namespace {

// The name the statement asks for; the callbacks refuse any other.
constexpr const char* kStreamName = "quillmere-rows";
// Rows are handed over in chunks of about this size, and at most kMaxChunks of them wait
// for the server. Small chunks let the server start on a batch a few hundred rows after
// it began; the queue is enough to keep the server busy and little next to one batch.
constexpr size_t kChunkBytes = 32 * 1024;
// The first chunk of a stream goes sooner, so that the server, idle since the previous
// batch's commit, starts on the new batch after a few dozen rows.
constexpr size_t kFirstChunkBytes = 4 * 1024;
constexpr size_t kMaxChunks = 8;

}  // namespace

// The hand-off between the caller (the producer) and the statement's thread.
class InfileChannel {
public:
    // Waits while the queue is full; once the server has ended the statement the rows
    // have nowhere to go and are dropped.
    void push(std::string chunk) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return chunks_.size() < kMaxChunks || serverDone_; });
        if (serverDone_)
            return;
        chunks_.push_back(std::move(chunk));
        changed_.notify_all();
    }

    void endOfRows() {
        std::lock_guard lock(mutex_);
        ended_ = true;
        changed_.notify_all();
    }

    void serverDone() {
        std::lock_guard lock(mutex_);
        serverDone_ = true;
        changed_.notify_all();
    }

    // Called on the statement's thread; 0 at the end of the rows.
    int read(char* buffer, unsigned int length) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return !chunks_.empty() || ended_; });
        if (chunks_.empty())
            return 0;
        const std::string& front = chunks_.front();
        const size_t n = std::min<size_t>(length, front.size() - offset_);
        std::memcpy(buffer, front.data() + offset_, n);
        offset_ += n;
        if (offset_ == front.size()) {
            chunks_.pop_front();
            offset_ = 0;
            changed_.notify_all();
        }
        return static_cast<int>(n);
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::string> chunks_;
    size_t offset_ = 0;
    bool ended_ = false;
    bool serverDone_ = false;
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

// "Records: 3  Deleted: 0  Skipped: 0  Warnings: 0"
unsigned long long deletedCount(const std::string& info) {
    const size_t at = info.find("Deleted: ");
    if (at == std::string::npos)
        return 0;
    return std::strtoull(info.c_str() + at + 9, nullptr, 10);
}

class LoadDataStream final : public RowStream {
public:
    LoadDataStream(ConnectionHandle connection, std::shared_ptr<LocalInfileGate> gate,
                   std::string statement)
        : connection_(std::move(connection)), gate_(std::move(gate)) {
        gate_->open(&channel_);
        writer_ =
            std::thread([this, statement = std::move(statement)] { runStatement(statement); });
        chunk_.reserve(kChunkBytes + 4096);
    }

    ~LoadDataStream() override {
        if (finished_)
            return;
        try {
            finish(false);
        } catch (const Error&) {
            // Nothing of the stream was committed; the connection's own failure shows at
            // its next use.
        }
    }

    void add(std::span<const Value> row, std::span<const size_t> columns) override {
        for (size_t i = 0; i < columns.size(); ++i) {
            if (i > 0)
                chunk_.push_back('\t');
            appendLoadField(chunk_, row[columns[i]]);
        }
        chunk_.push_back('\n');
        ++rows_;
        if (chunk_.size() >= chunkLimit_) {
            flush();
            chunkLimit_ = kChunkBytes;
        }
    }

    ApplyResult finish(bool commit) override {
        finished_ = true;
        flush();
        channel_.endOfRows();
        writer_.join();
        gate_->close();

        ApplyResult result;
        if (failed_) {
            if (isClientError(errorCode_)) {
                mysql_real_query(handle(), "ROLLBACK", 8);  // may fail too; the server rolls back
                throw Error(errorText_);
            }
        }
        // LOAD DATA words some refusals its own way ("NULL supplied to NOT NULL column"):
        // the INSERT that follows gives the message every other path gives.
        if (failed_ || warnings_ > 0 || deleted_ > 0) {
            run("ROLLBACK");
            result.resend = true;
            return result;
        }
        if (!commit) {
            run("ROLLBACK");
            return result;
        }
        run("COMMIT");
        result.committed = rows_;
        return result;
    }

private:
    MYSQL* handle() const { return connection_.get(); }

    void run(std::string_view sql) {
        if (mysql_real_query(handle(), sql.data(), sql.size()) != 0)
            throw Error(lastError(handle()));
    }

    void flush() {
        if (chunk_.empty())
            return;
        std::string full;
        full.reserve(kChunkBytes + 4096);
        full.swap(chunk_);
        channel_.push(std::move(full));
    }

    // On the writer thread: the only use of the connection until finish() joins it.
    void runStatement(const std::string& statement) {
        if (mysql_real_query(handle(), statement.data(), statement.size()) != 0) {
            failed_ = true;
            errorCode_ = mysql_errno(handle());
            errorText_ = lastError(handle());
        } else {
            warnings_ = mysql_warning_count(handle());
            const char* info = mysql_info(handle());
            deleted_ = deletedCount(info != nullptr ? info : "");
        }
        channel_.serverDone();
    }

    ConnectionHandle connection_;
    std::shared_ptr<LocalInfileGate> gate_;
    InfileChannel channel_;
    std::string chunk_;
    size_t chunkLimit_ = kFirstChunkBytes;
    size_t rows_ = 0;
    bool finished_ = false;
    // Written by the writer thread, read after join().
    bool failed_ = false;
    unsigned errorCode_ = 0;
    std::string errorText_;
    unsigned warnings_ = 0;
    unsigned long long deleted_ = 0;
    std::thread writer_;
};

}  // namespace

std::unique_ptr<RowStream> openLoadDataStream(ConnectionHandle connection,
                                              std::shared_ptr<LocalInfileGate> gate,
                                              const std::string& table,
                                              const std::vector<std::string>& columns) {
    // The rows are utf8mb4 like the session: text columns take them without a conversion
    // (measurably cheaper for the server than a binary file), and binary columns take the
    // bytes as they are.
    std::string statement = std::string("LOAD DATA LOCAL INFILE '") + kStreamName +
                            "' REPLACE INTO TABLE " + quoteIdentifier(table) +
                            " CHARACTER SET utf8mb4 (";
    for (size_t i = 0; i < columns.size(); ++i) {
        if (i > 0)
            statement.push_back(',');
        statement.append(quoteIdentifier(columns[i]));
    }
    statement.push_back(')');
    if (mysql_real_query(connection.get(), "START TRANSACTION", 17) != 0)
        throw Error(lastError(connection.get()));
    return std::make_unique<LoadDataStream>(std::move(connection), std::move(gate),
                                            std::move(statement));
}

}  // namespace qm::db::mysql
