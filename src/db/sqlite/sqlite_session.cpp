#include "db/sqlite/sqlite_session.h"

#include <sqlite3.h>
#include <utility>

#include "db/range_conditions.h"
#include "db/sqlite/sqlite_cursor.h"
#include "platform/error.h"
#include "platform/text.h"

namespace qm::db::sqlite {

namespace {

class SqliteSession final : public SourceSession {
public:
    explicit SqliteSession(DatabaseHandle db) : db_(std::move(db)) {}

    std::unique_ptr<Cursor> query(const std::string& sql) override {
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v2(db_.get(), sql.c_str(), static_cast<int>(sql.size()) + 1, &raw,
                               nullptr) != SQLITE_OK) {
            sqlite3_finalize(raw);
            throwError(sqlite3_errmsg(db_.get()));
        }
        return openCursor(db_, StatementHandle(raw));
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
        // An empty table still gives one row, holding two nulls, whose text is "".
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

    // The file of the sample source has no change numbers; a transaction keeps one state
    // of it for this connection (its shared lock holds off writers).
    std::string currentChangeNumber() override {
        throw Error("the sample source has no system change number");
    }
    void beginReadOnly() override { execute("begin"); }
    void endReadOnly() override { execute("commit"); }

    void execute(const std::string& sql) override {
        char* message = nullptr;
        if (sqlite3_exec(db_.get(), sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
            std::string text = message != nullptr ? message : sqlite3_errmsg(db_.get());
            sqlite3_free(message);
            throwError(text);
        }
    }

private:
    DatabaseHandle db_;
};

}  // namespace

std::unique_ptr<SourceSession> startSession(DatabaseHandle db) {
    return std::make_unique<SqliteSession>(std::move(db));
}

}  // namespace qm::db::sqlite
