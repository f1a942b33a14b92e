/*
 * Turns a client library result into rows of values, for stored and streamed results alike. The
 * constructor describes the columns once and sizes the row; a fetch then checks the raw row
 * against the user's limit before converting it, so an oversized row fails before any current
 * value is replaced.
 */
#include "db/mysql/mysql_cursor.h"

#include <optional>
#include <utility>

#include "db/mysql/mysql_packet_limit.h"
#include "db/mysql/mysql_types.h"
#include "platform/error.h"

namespace qm::db::mysql {

namespace {

class MysqlCursor final : public RowCursor {
public:
    MysqlCursor(ConnectionHandle connection, ResultHandle result, bool streaming,
                std::optional<size_t> rowLimit)
        : connection_(std::move(connection)),
          result_(std::move(result)),
          streaming_(streaming),
          rowLimit_(rowLimit) {
        // A statement without rows leaves the columns empty, and fetch() then reports the end at
        // once.
        if (!result_)
            return;
        const unsigned n = mysql_num_fields(result_.get());
        const MYSQL_FIELD* fields = mysql_fetch_fields(result_.get());
        for (unsigned i = 0; i < n; ++i) {
            columns_.push_back(describeField(fields[i]));
            charsets_.push_back(fields[i].charsetnr);
        }
        row_.resize(n);
    }

    const std::vector<Column>& columns() const override { return columns_; }

    bool fetch() override {
        if (!result_)
            return false;
        MYSQL_ROW row = mysql_fetch_row(result_.get());
        if (row == nullptr) {
            // A null row means either the end or a failure. A stored result is already whole in
            // memory; a streamed one can break off here, and without this test a lost connection
            // would pass for a shorter table.
            if (streaming_ && mysql_errno(connection_.get()) != 0)
                throw Error(lastError(connection_.get()));
            return false;
        }
        const unsigned long* lengths = mysql_fetch_lengths(result_.get());
        if (rowLimit_)
            requireWithinLimit(row, lengths);
        for (size_t i = 0; i < row_.size(); ++i) {
            row_[i] = fieldValue(columns_[i], charsets_[i], row[i], lengths[i]);
        }
        return true;
    }

private:
    // The client library read the row under the protocol's limit; the user's own limit
    // fails the query here, with the connection still in step with the server.
    void requireWithinLimit(MYSQL_ROW row, const unsigned long* lengths) const {
        size_t bytes = 0;
        std::string table;
        for (size_t i = 0; i < row_.size(); ++i) {
            bytes += row[i] == nullptr ? 1 : fieldPacketBytes(lengths[i]);
            if (table.empty())
                table = columns_[i].table;
        }
        // The allowance grows with the column count, so a row slightly over the limit still
        // passes; one exactly at the sum does too.
        if (bytes > *rowLimit_ + kReadSlackPerColumn * row_.size())
            throw Error(rowOverLimitMessage(table, bytes, *rowLimit_));
    }

    // Declared before the result so that it is destroyed after it: freeing a streamed result still
    // reads its remaining rows from the connection.
    ConnectionHandle connection_;  // keeps the connection alive while the result is read
    ResultHandle result_;
    bool streaming_ = false;
    std::optional<size_t> rowLimit_;  // the user's max-allowed-packet
    std::vector<Column> columns_;
    std::vector<unsigned> charsets_;
};

}  // namespace

std::unique_ptr<Cursor> makeCursor(ConnectionHandle connection, ResultHandle result,
                                   std::optional<size_t> rowLimit) {
    return std::make_unique<MysqlCursor>(std::move(connection), std::move(result), false, rowLimit);
}

std::unique_ptr<Cursor> makeStreamingCursor(ConnectionHandle connection, ResultHandle result,
                                            std::optional<size_t> rowLimit) {
    return std::make_unique<MysqlCursor>(std::move(connection), std::move(result), true, rowLimit);
}

}  // namespace qm::db::mysql
