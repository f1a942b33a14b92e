#include "bench/sample_source_file.h"

#include <sqlite3.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "bench/bench_table.h"

namespace qm::bench {

namespace {

struct DatabaseCloser {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using Database = std::unique_ptr<sqlite3, DatabaseCloser>;

struct StatementFinalizer {
    void operator()(sqlite3_stmt* st) const { sqlite3_finalize(st); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

Database openFile(const std::filesystem::path& file, int flags) {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(file.c_str(), &raw, flags, nullptr);
    Database db(raw);
    if (rc != SQLITE_OK) {
        throw std::runtime_error("cannot open " + file.string() + ": " +
                                 (raw != nullptr ? sqlite3_errmsg(raw) : "out of memory"));
    }
    return db;
}

void exec(sqlite3* db, const std::string& sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        const std::string text = message != nullptr ? message : sqlite3_errmsg(db);
        sqlite3_free(message);
        throw std::runtime_error("sample source: " + text + " in: " + sql);
    }
}

Statement prepare(sqlite3* db, const std::string& sql) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &raw, nullptr) != SQLITE_OK) {
        sqlite3_finalize(raw);
        throw std::runtime_error("sample source: " + std::string(sqlite3_errmsg(db)) +
                                 " in: " + sql);
    }
    return Statement(raw);
}

void bindText(sqlite3_stmt* st, int index, const std::string& text) {
    sqlite3_bind_text(st, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

void bindOptional(sqlite3_stmt* st, int index, const std::optional<int64_t>& value) {
    if (value) {
        sqlite3_bind_int64(st, index, *value);
    } else {
        sqlite3_bind_null(st, index);
    }
}

void step(sqlite3* db, sqlite3_stmt* st) {
    if (sqlite3_step(st) != SQLITE_DONE)
        throw std::runtime_error("sample source: " + std::string(sqlite3_errmsg(db)));
    sqlite3_reset(st);
}

// The data table declares each column with its Oracle type text: the sample driver reads
// values by the declared type.
std::string declaredType(const SourceColumn& c) {
    if (c.precision)
        return c.dataType + "(" + std::to_string(*c.precision) + "," +
               std::to_string(c.scale.value_or(0)) + ")";
    if (c.dataType == "VARCHAR2" && c.length)
        return c.dataType + "(" + std::to_string(*c.length) + ")";
    return c.dataType;
}

void writeDictionary(sqlite3* db) {
    exec(db,
         "create table user_tables(table_name text);"
         "create table user_tab_columns(table_name text, column_name text, data_type text,"
         " data_length integer, data_precision integer, data_scale integer,"
         " column_id integer);"
         "create table user_indexes(index_name text, table_name text, uniqueness text);"
         "create table user_ind_columns(index_name text, table_name text, column_name text,"
         " column_position integer);");
    Statement table = prepare(db, "insert into user_tables values(?)");
    bindText(table.get(), 1, kSourceTable);
    step(db, table.get());

    Statement column = prepare(db, "insert into user_tab_columns values(?,?,?,?,?,?,?)");
    int id = 1;
    for (const SourceColumn& c : benchColumns()) {
        bindText(column.get(), 1, kSourceTable);
        bindText(column.get(), 2, c.name);
        bindText(column.get(), 3, c.dataType);
        bindOptional(column.get(), 4, c.length);
        bindOptional(column.get(), 5, c.precision);
        bindOptional(column.get(), 6, c.scale);
        sqlite3_bind_int(column.get(), 7, id++);
        step(db, column.get());
    }
}

void writeRows(sqlite3* db, int64_t rows) {
    std::string ddl = std::string("create table \"") + kSourceTable + "\"(";
    std::string placeholders;
    for (const SourceColumn& c : benchColumns()) {
        if (!placeholders.empty()) {
            ddl += ", ";
            placeholders += ",";
        }
        ddl += "\"" + c.name + "\" " + declaredType(c);
        placeholders += "?";
    }
    exec(db, ddl + ")");

    Statement insert = prepare(
        db, std::string("insert into \"") + kSourceTable + "\" values(" + placeholders + ")");
    sqlite3_stmt* st = insert.get();
    BenchRow row;
    for (int64_t id = 1; id <= rows; ++id) {
        makeRow(id, row);
        sqlite3_bind_int64(st, 1, row.id);
        bindText(st, 2, row.name);
        // Bound as text like every value a script would insert; the NUMBER column's
        // affinity stores it as a number, as the shipped sample schema does.
        bindText(st, 3, row.amount);
        bindText(st, 4, row.created);
        bindText(st, 5, row.note);
        if (row.optional) {
            bindText(st, 6, *row.optional);
        } else {
            sqlite3_bind_null(st, 6);
        }
        step(db, st);
    }
}

}  // namespace

void writeSampleSource(const std::filesystem::path& file, int64_t rows) {
    if (rows < 1)
        throw std::invalid_argument("the source needs at least one row");
    std::filesystem::remove(file);
    Database db = openFile(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    // A file made again on every run needs no journal and no waiting for the disk.
    exec(db.get(), "pragma synchronous=off; pragma journal_mode=off;");
    exec(db.get(), "begin");
    writeDictionary(db.get());
    writeRows(db.get(), rows);
    exec(db.get(), "commit");
}

int64_t sampleSourceRows(const std::filesystem::path& file) {
    if (!std::filesystem::is_regular_file(file))
        throw std::runtime_error("no sample source at " + file.string());
    Database db = openFile(file, SQLITE_OPEN_READONLY);
    Statement count =
        prepare(db.get(), std::string("select count(*) from \"") + kSourceTable + "\"");
    if (sqlite3_step(count.get()) != SQLITE_ROW)
        throw std::runtime_error("sample source: " + std::string(sqlite3_errmsg(db.get())));
    return sqlite3_column_int64(count.get(), 0);
}

}  // namespace qm::bench
