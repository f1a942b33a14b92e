#include "db/sqlite/sqlite_session.h"

#include <sqlite3.h>
#include <utility>

#include "db/range_conditions.h"
#include "db/sqlite/sqlite_types.h"
#include "platform/error.h"
#include "platform/text.h"

namespace qm::db::sqlite {

namespace {

using DatabaseHandle = std::shared_ptr<sqlite3>;

struct StatementDeleter {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using StatementHandle = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

class SqliteCursor final : public Cursor {
public:
    SqliteCursor(DatabaseHandle db, StatementHandle statement)
        : db_(std::move(db)), statement_(std::move(statement)) {
        const int n = sqlite3_column_count(statement_.get());
        for (int i = 0; i < n; ++i) {
            const char* name = sqlite3_column_name(statement_.get(), i);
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
        if (done_)
            return false;
        const int rc = sqlite3_step(statement_.get());
        if (rc == SQLITE_DONE) {
            done_ = true;
            return false;
        }
        if (rc != SQLITE_ROW)
            throw Error(sqlite3_errmsg(db_.get()));
        for (size_t i = 0; i < row_.size(); ++i) {
            row_[i] = readValue(statement_.get(), static_cast<int>(i), classes_[i]);
        }
        return true;
    }

    const Value& value(size_t index) const override {
        if (index >= row_.size())
            throw Error("Field index out of range");
        return row_[index];
    }

    Value take(size_t index) override {
        if (index >= row_.size())
            throw Error("Field index out of range");
        return std::exchange(row_[index], Value());
    }

private:
    DatabaseHandle db_;  // declared first: the statement must be finalised before the close
    StatementHandle statement_;
    std::vector<Column> columns_;
    std::vector<ValueClass> classes_;
    std::vector<Value> row_;
    bool done_ = false;
};

class SqliteSession final : public Session {
public:
    explicit SqliteSession(DatabaseHandle db) : db_(std::move(db)) {}

    std::unique_ptr<Cursor> query(const std::string& sql) override {
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v2(db_.get(), sql.c_str(), static_cast<int>(sql.size()) + 1, &raw,
                               nullptr) != SQLITE_OK) {
            sqlite3_finalize(raw);
            throw Error(sqlite3_errmsg(db_.get()));
        }
        return std::make_unique<SqliteCursor>(db_, StatementHandle(raw));
    }

    // The sample source counts its rows: a file of its own, the count is quick.
    std::optional<long long> estimatedRows(const std::string& table) override {
        const std::unique_ptr<Cursor> cursor =
            query("select count(*) from " + text::quoted(table, '"'));
        if (!cursor->fetch() || cursor->value(0).isNull())
            return std::nullopt;
        return std::stoll(cursor->value(0).toText());
    }

    // The rowid, the key every ordinary SQLite table is stored by.
    std::vector<std::string> storageRanges(const std::string& table, int parts) override {
        const std::unique_ptr<Cursor> cursor =
            query("select min(rowid), max(rowid) from " + text::quoted(table, '"'));
        int64_t low = 0;
        int64_t high = 0;
        if (!cursor->fetch() || !parseWholeNumber(cursor->value(0).toText(), low) ||
            !parseWholeNumber(cursor->value(1).toText(), high))
            return {};
        return integerRangeConditions("rowid", low, high, parts);
    }

    // A CAST has the affinity of its type: compared with it, a column of text affinity is
    // compared as a number ('000007' is 7), and a text that is no number sorts after every
    // number, so ranges of such bounds still hold each row once. A column of numeric
    // affinity is compared as with a plain number, and its index still serves.
    std::string numberLiteral(int64_t value) const override {
        return "cast(" + std::to_string(value) + " as integer)";
    }

    void execute(const std::string& sql) override {
        char* message = nullptr;
        if (sqlite3_exec(db_.get(), sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
            std::string text = message != nullptr ? message : sqlite3_errmsg(db_.get());
            sqlite3_free(message);
            throw Error(text);
        }
    }

    ApplyResult insertRows(const InsertBatch& /*batch*/) override {
        throw Error("The SQLite sample source is read-only; rows cannot be written to it");
    }

private:
    DatabaseHandle db_;
};

}  // namespace

std::unique_ptr<Session> open(const std::string& path) {
    if (path.empty())
        throw Error("No SQLite file given after \"sqlite:\"");
    sqlite3* raw = nullptr;
    // A session is used by one thread at a time: SQLite need not lock around every call.
    const int rc =
        sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    DatabaseHandle db(raw, sqlite3_close_v2);
    if (rc != SQLITE_OK) {
        const std::string message = raw != nullptr ? sqlite3_errmsg(raw) : "out of memory";
        throw Error(message + ": " + path);
    }
    return std::make_unique<SqliteSession>(std::move(db));
}

}  // namespace qm::db::sqlite
