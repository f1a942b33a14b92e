/*
 * Writes benchmark tables into a SQLite file that imitates an Oracle schema, and finds out again
 * which table such a file holds. Writing checks the arguments, starts a new file and, in one
 * transaction, creates tables named like Oracle's dictionary views, then describes and fills the
 * tables one after the other. The dictionary rows and the real data table come from the same
 * shape, so a reader of the dictionary finds the columns it describes. SQLite errors become
 * exceptions, and the handles are closed by their owners on the way out.
 */
#include "bench/sample_source_file.h"

#include <sqlite3.h>

#include <charconv>
#include <memory>
#include <stdexcept>
#include <string>

namespace qm::bench {

namespace {

// Statements must be finalized before this runs, because sqlite3_close refuses to close a
// connection that still has some. The functions here declare the Database before its Statements,
// and C++ destroys them in reverse order.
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
    // Owned before the result is looked at: SQLite usually hands out a handle even when opening
    // fails, which carries the message and still has to be closed. It is null when there was no
    // memory for it.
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
        // Copied before sqlite3_free, since SQLite allocated the message and the exception needs
        // the text afterwards.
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

// SQLite copies the text here, so the caller's string may change before the statement runs.
// bindField's texts and BLOBs are not copied.
void bindText(sqlite3_stmt* st, int index, const std::string& text) {
    sqlite3_bind_text(st, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// Text as text and a BLOB as bytes. A NUMBER goes in as the number the decimal text
// stands for: a column declared NUMBER stores numbers anyway, but SQLite's own reading of
// a decimal text is not always the nearest double (0.687722 becomes 0.6877219999999999
// with 3.40), and the copy would then rightly refuse a value that no longer fits its
// scale. The nearest double reads back as the same decimal text.
void bindField(sqlite3_stmt* st, int index, const SourceColumn& column,
               const std::optional<std::string>& value) {
    if (!value) {
        sqlite3_bind_null(st, index);
        return;
    }
    const char* begin = value->data();
    const char* end = begin + value->size();
    if (isBinary(column)) {
        // SQLite keeps a pointer to the value, so the field must stay unchanged until the
        // statement has run; writeRows steps before it makes the next row. The pointer of an empty
        // std::string is not null, so an empty value is stored as empty and not as NULL.
        sqlite3_bind_blob64(st, index, begin, value->size(), SQLITE_STATIC);
        return;
    }
    if (column.dataType == "NUMBER") {
        // Integers come first so that they stay exact beyond 2^53, where a double can no longer
        // hold each one. The whole text has to be used up: "13" is bound as 13, while "6.40" stops
        // at the point and is read as a double below.
        int64_t whole = 0;
        if (const auto [at, ec] = std::from_chars(begin, end, whole);
            ec == std::errc() && at == end) {
            sqlite3_bind_int64(st, index, whole);
            return;
        }
        double number = 0;
        if (const auto [at, ec] = std::from_chars(begin, end, number);
            ec == std::errc() && at == end) {
            sqlite3_bind_double(st, index, number);
            return;
        }
        throw std::logic_error("not a number for " + column.name + ": " + *value);
    }
    sqlite3_bind_text64(st, index, begin, value->size(), SQLITE_STATIC, SQLITE_UTF8);
}

void bindOptional(sqlite3_stmt* st, int index, const std::optional<int64_t>& value) {
    if (value) {
        sqlite3_bind_int64(st, index, *value);
    } else {
        sqlite3_bind_null(st, index);
    }
}

// Runs a statement that returns no rows and makes it ready for the next use. The reset keeps the
// bound values, so a parameter not bound again carries its old value into the next row.
void step(sqlite3* db, sqlite3_stmt* st) {
    if (sqlite3_step(st) != SQLITE_DONE)
        throw std::runtime_error("sample source: " + std::string(sqlite3_errmsg(db)));
    sqlite3_reset(st);
}

// The data table declares each column with its Oracle type text: the sample driver reads
// values by the declared type.
std::string declaredType(const SourceColumn& c) {
    // Precision 10 and scale 2 give NUMBER(10,2), a missing scale counts as 0, and no precision
    // leaves plain NUMBER. A length is written for the two character types only: a DATE of length
    // 7 stays DATE.
    if (c.precision)
        return c.dataType + "(" + std::to_string(*c.precision) + "," +
               std::to_string(c.scale.value_or(0)) + ")";
    if ((c.dataType == "VARCHAR2" || c.dataType == "CHAR") && c.length)
        return c.dataType + "(" + std::to_string(*c.length) + ")";
    return c.dataType;
}

// The two constraint tables exist only if some table declares a key; a source without keys lacks
// them altogether instead of having them empty.
void createDictionary(sqlite3* db, bool constraints) {
    exec(db,
         "create table user_tables(table_name text);"
         "create table user_tab_columns(table_name text, column_name text, data_type text,"
         " data_length integer, data_precision integer, data_scale integer,"
         " column_id integer);"
         "create table user_indexes(index_name text, table_name text, uniqueness text);"
         "create table user_ind_columns(index_name text, table_name text, column_name text,"
         " column_position integer);");
    // Oracle's columns of these views that the conversion reads. DEFERRABLE is a reserved
    // word in SQLite: the conversion names the column in double quotes, as it is made here.
    if (constraints) {
        exec(db,
             "create table user_constraints(owner text, table_name text, constraint_name text,"
             " constraint_type text, status text, \"deferrable\" text, validated text,"
             " search_condition text, r_owner text, r_constraint_name text, delete_rule text,"
             " index_name text);"
             "create table user_cons_columns(constraint_name text, table_name text,"
             " column_name text, position integer);");
    }
}

// Enters an index in the dictionary without building one in SQLite: one row for the index and one
// per column, with positions from 1.
void addIndex(sqlite3* db, const std::string& name, const std::string& table, bool unique,
              const std::vector<std::string>& columns) {
    Statement index = prepare(db, "insert into user_indexes values(?,?,?)");
    Statement indexColumn = prepare(db, "insert into user_ind_columns values(?,?,?,?)");
    bindText(index.get(), 1, name);
    bindText(index.get(), 2, table);
    bindText(index.get(), 3, unique ? "UNIQUE" : "NONUNIQUE");
    step(db, index.get());
    int position = 1;
    for (const std::string& c : columns) {
        bindText(indexColumn.get(), 1, name);
        bindText(indexColumn.get(), 2, table);
        bindText(indexColumn.get(), 3, c);
        sqlite3_bind_int(indexColumn.get(), 4, position++);
        step(db, indexColumn.get());
    }
}

// The enabled, validated, immediate primary key of the table's key column, backed by the
// unique index of the same name, as Oracle makes one for ALTER TABLE ... ADD PRIMARY KEY.
void declarePrimaryKey(sqlite3* db, const SourceTable& t) {
    // Constraint and index share one name, SALES_PK for SALES, and writeRows gives it to the real
    // index too. The key is a single column, hence the fixed position 1 below.
    const std::string name = sourcePrimaryKeyName(t.name);
    Statement key = prepare(db,
                            "insert into user_constraints values('BENCH',?,?,'P','ENABLED',"
                            "'NOT DEFERRABLE','VALIDATED',NULL,NULL,NULL,NULL,?)");
    bindText(key.get(), 1, t.name);
    bindText(key.get(), 2, name);
    bindText(key.get(), 3, name);
    step(db, key.get());
    Statement column = prepare(db, "insert into user_cons_columns values(?,?,?,1)");
    bindText(column.get(), 1, name);
    bindText(column.get(), 2, t.name);
    bindText(column.get(), 3, t.shape->key);
    step(db, column.get());
    addIndex(db, name, t.name, true, {t.shape->key});
}

// Uses t.name rather than the shape's own table name, so one shape can appear as several tables.
// Column ids count from 1 in the shape's order, in which writeRows also creates and fills the
// columns.
void describeTable(sqlite3* db, const SourceTable& t) {
    Statement table = prepare(db, "insert into user_tables values(?)");
    bindText(table.get(), 1, t.name);
    step(db, table.get());

    Statement column = prepare(db, "insert into user_tab_columns values(?,?,?,?,?,?,?)");
    int id = 1;
    for (const SourceColumn& c : t.shape->columns) {
        bindText(column.get(), 1, t.name);
        bindText(column.get(), 2, c.name);
        bindText(column.get(), 3, c.dataType);
        bindOptional(column.get(), 4, c.length);
        bindOptional(column.get(), 5, c.precision);
        bindOptional(column.get(), 6, c.scale);
        sqlite3_bind_int(column.get(), 7, id++);
        step(db, column.get());
    }

    for (const SourceIndex& i : t.shape->indexes)
        addIndex(db, sourceIndexName(t.name, i), t.name, i.unique, i.columns);
    if (t.key == DeclaredKey::Primary)
        declarePrimaryKey(db, t);
}

void writeRows(sqlite3* db, const SourceTable& t) {
    const TableShape& shape = *t.shape;
    std::string ddl = "create table \"" + t.name + "\"(";
    std::string placeholders;
    for (const SourceColumn& c : shape.columns) {
        if (!placeholders.empty()) {
            ddl += ", ";
            placeholders += ",";
        }
        ddl += "\"" + c.name + "\" " + declaredType(c);
        placeholders += "?";
    }
    exec(db, ddl + ")");

    Statement insert = prepare(db, "insert into \"" + t.name + "\" values(" + placeholders + ")");
    sqlite3_stmt* st = insert.get();
    RowFields fields;
    for (int64_t position = 0; position < t.rows; ++position) {
        // Without an order the ids run 1, 2, 3 and so on; with the order 3, 1, 2 row 3 is written
        // first. A plain SQLite scan follows the rowid, so the rows are read back as written here.
        const int64_t id = t.order.empty() ? position + 1 : t.order[static_cast<size_t>(position)];
        shape.makeRow(id, fields);
        for (size_t i = 0; i < shape.columns.size(); ++i)
            bindField(st, static_cast<int>(i) + 1, shape.columns[i], fields[i]);
        step(db, st);
    }
    // Made after the rows, in one sort: much faster than kept up to date row by row.
    if (t.key == DeclaredKey::Primary) {
        // Fails on a repeated key value, so with a key such as SALE_ID an order that holds an id
        // twice is refused here.
        exec(db, "create unique index \"" + sourcePrimaryKeyName(t.name) + "\" on \"" + t.name +
                     "\"(\"" + shape.key + "\")");
    }
}

}  // namespace

// The suffix PROD_BIX on SALES gives SALES_PROD_BIX. The sales case names and checks its MySQL
// indexes with this function, so a change here also changes what it expects of the copy.
std::string sourceIndexName(const std::string& table, const SourceIndex& index) {
    return table + "_" + index.suffix;
}

std::string sourcePrimaryKeyName(const std::string& table) {
    return table + "_PK";
}

void writeSampleSource(const std::filesystem::path& file, const TableShape& shape, int64_t rows,
                       DeclaredKey key) {
    writeSampleSource(file, {{&shape, shape.sourceTable, rows, {}, key}});
}

void writeSampleSource(const std::filesystem::path& file, const std::vector<SourceTable>& tables) {
    // The whole list is checked before the old file is removed, so wrong arguments leave that file
    // as it was.
    if (tables.empty())
        throw std::invalid_argument("the source needs at least one table");
    bool constraints = false;
    for (const SourceTable& t : tables) {
        if (t.rows < 1)
            throw std::invalid_argument("the source needs at least one row");
        if (!t.order.empty() && t.order.size() != static_cast<size_t>(t.rows))
            throw std::invalid_argument("the order of " + t.name + " is not of its rows");
        if (t.key == DeclaredKey::Primary && t.shape->key.empty())
            throw std::invalid_argument("the " + t.shape->name + " shape has no key column for " +
                                        t.name + "'s primary key");
        constraints |= t.key == DeclaredKey::Primary;
    }
    // An old file would be opened with its contents, and creating the dictionary tables again
    // would fail. It is no error if there is no file.
    std::filesystem::remove(file);
    Database db = openFile(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    // A file made again on every run needs no journal and no waiting for the disk.
    exec(db.get(), "pragma synchronous=off; pragma journal_mode=off;");
    exec(db.get(), "begin");
    createDictionary(db.get(), constraints);
    for (const SourceTable& t : tables) {
        describeTable(db.get(), t);
        writeRows(db.get(), t);
    }
    exec(db.get(), "commit");
}

SampleSource readSampleSource(const std::filesystem::path& file) {
    if (!std::filesystem::is_regular_file(file))
        throw std::runtime_error("no sample source at " + file.string());
    Database db = openFile(file, SQLITE_OPEN_READONLY);
    SampleSource source;
    // The first listed table whose name belongs to a benchmark shape is taken, and others before
    // it are passed over. A file without user_tables already fails at this prepare.
    Statement tables = prepare(db.get(), "select table_name from user_tables");
    while (sqlite3_step(tables.get()) == SQLITE_ROW) {
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(tables.get(), 0));
        if (name != nullptr && (source.shape = shapeOfSourceTable(name)) != nullptr)
            break;
    }
    if (source.shape == nullptr)
        throw std::runtime_error(file.string() + " holds no benchmark table (" + shapeNames() +
                                 "); write it with make_source");
    Statement count =
        prepare(db.get(), "select count(*) from \"" + source.shape->sourceTable + "\"");
    if (sqlite3_step(count.get()) != SQLITE_ROW)
        throw std::runtime_error("sample source: " + std::string(sqlite3_errmsg(db.get())));
    source.rows = sqlite3_column_int64(count.get(), 0);
    return source;
}

}  // namespace qm::bench
