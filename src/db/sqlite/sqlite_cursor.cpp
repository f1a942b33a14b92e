/*
 * Steps a prepared SQLite statement forward and turns its rows into typed values. The constructor
 * settles each column's description and value class once; fetch() then reads by those classes into
 * one row buffer, which the next row overwrites.
 */
#include "db/sqlite/sqlite_cursor.h"

#include <utility>

#include "db/sqlite/sqlite_types.h"
#include "platform/error.h"

namespace qm::db::sqlite {

namespace {

class SqliteCursor final : public RowCursor {
public:
    SqliteCursor(DatabaseHandle db, StatementHandle statement)
        : db_(std::move(db)), statement_(std::move(statement)) {
        const int n = sqlite3_column_count(statement_.get());
        for (int i = 0; i < n; ++i) {
            const char* name = sqlite3_column_name(statement_.get(), i);
            // Null for a column that is an expression, such as count(*); describeDeclared() then
            // gets an empty table name.
            const char* table = sqlite3_column_table_name(statement_.get(), i);
            DeclaredColumn d =
                describeDeclared(name != nullptr ? name : "", table != nullptr ? table : "",
                                 sqlite3_column_decltype(statement_.get(), i));
            columns_.push_back(std::move(d.column));
            classes_.push_back(d.valueClass);
        }
        row_.resize(columns_.size());
    }

    const std::vector<Column>& columns() const override { return columns_; }

    bool fetch() override {
        // Stepping a finished statement again would run the query from the start, so the end is
        // remembered and later calls return false without a step.
        if (done_)
            return false;
        const int rc = sqlite3_step(statement_.get());
        if (rc == SQLITE_DONE) {
            done_ = true;
            return false;
        }
        if (rc != SQLITE_ROW)
            throwError(sqlite3_errmsg(db_.get()));
        for (size_t i = 0; i < row_.size(); ++i) {
            row_[i] = readValue(statement_.get(), static_cast<int>(i), classes_[i]);
        }
        return true;
    }

private:
    DatabaseHandle db_;  // declared first: the statement must be finalised before the close
    StatementHandle statement_;
    std::vector<Column> columns_;
    std::vector<ValueClass> classes_;
    bool done_ = false;
};

}  // namespace

std::unique_ptr<Cursor> openCursor(DatabaseHandle db, StatementHandle statement) {
    return std::make_unique<SqliteCursor>(std::move(db), std::move(statement));
}

}  // namespace qm::db::sqlite
