/*
 * Builds a SQLite file that poses as an Oracle source. Ordinary tables sit beside tables named
 * like Oracle's dictionary views, which describe them. The constructor creates the basic
 * dictionary, addTable creates a table and its description, and addIndex adds a description only.
 * service() gives the name under which the file is opened as a source, and every statement runs
 * through exec, which turns an SQLite error into an exception.
 */
#include "support/sample_source.h"

#include <sqlite3.h>

#include <stdexcept>

#include "platform/system_text.h"

namespace qm::test {

namespace {
// The result goes into SQL text as it is, so a missing number becomes an unquoted NULL.
std::string optionalNumber(const std::optional<int64_t>& v) {
    return v ? std::to_string(*v) : std::string("NULL");
}

// Gives the type as written in the DDL: precision 10 without a scale becomes NUMBER(10,0), and
// VARCHAR2 of length 20 becomes VARCHAR2(20). A scale without a precision is dropped, and other
// types ignore their length, so a DATE stays DATE.
std::string declaredType(const SampleSource::ColumnDef& c) {
    if (c.dataType == "NUMBER" && c.precision) {
        return "NUMBER(" + std::to_string(*c.precision) + "," +
               std::to_string(c.scale.value_or(0)) + ")";
    }
    if ((c.dataType == "VARCHAR2" || c.dataType == "CHAR" || c.dataType == "RAW") && c.length) {
        return c.dataType + "(" + std::to_string(*c.length) + ")";
    }
    return c.dataType;
}

}  // namespace

// Quotes an identifier, which keeps its case and odd characters; an inner double quote is doubled,
// so a"b becomes "a""b".
std::string sqlName(const std::string& name) {
    std::string out = "\"";
    for (char c : name) {
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + "\"";
}

// Quotes a text literal by doubling single quotes: it's becomes 'it''s'.
std::string sqlQuote(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        if (c == '\'')
            out += '\'';
        out += c;
    }
    return out + "'";
}

SampleSource::SampleSource(std::filesystem::path file) : file_(std::move(file)) {
    // SQLite would open an existing file with its old tables, and the create statements below
    // would then fail. Removing a file that does not exist is no error.
    std::filesystem::remove(file_);
    if (sqlite3_open(platform::utf8Of(file_).c_str(), &db_) != SQLITE_OK) {
        throw std::runtime_error("cannot create " + platform::utf8Of(file_));
    }
    // Test files need no durability; without this every insert waits for the disk.
    exec("pragma synchronous=off; pragma journal_mode=memory;");
    exec(
        "create table user_tables(table_name text);"
        "create table user_tab_columns(table_name text, column_name text, data_type text,"
        " data_length integer, data_precision integer, data_scale integer, column_id integer);"
        "create table user_indexes(index_name text, table_name text, uniqueness text);"
        "create table user_ind_columns(index_name text, table_name text, column_name text,"
        " column_position integer);");
}

std::string SampleSource::service() const {
    return "sqlite:" + platform::utf8Of(file_);
}

// Only the connection is closed; the file stays on disk until someone removes it or another
// SampleSource is made at the same path.
SampleSource::~SampleSource() {
    sqlite3_close(db_);
}

void SampleSource::exec(const std::string& sql) {
    char* message = nullptr;
    // One string may hold several statements; SQLite runs them in order and stops at the first
    // that fails.
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        // The message is copied first because sqlite3_free releases the buffer.
        std::string text = message != nullptr ? message : "unknown error";
        sqlite3_free(message);
        throw std::runtime_error("sample source: " + text + " in: " + sql);
    }
}

// Describes a table without creating it. Column ids count from 1 in the order given.
void SampleSource::addDictionaryColumns(const std::string& table,
                                        const std::vector<ColumnDef>& columns) {
    exec("insert into user_tables values(" + sqlQuote(table) + ")");
    int id = 1;
    for (const ColumnDef& c : columns) {
        // The columns are named so that this insert still fits after addConstraintViews has
        // widened the table.
        exec(
            "insert into user_tab_columns (table_name, column_name, data_type, data_length, "
            "data_precision, data_scale, column_id) values(" +
            sqlQuote(table) + "," + sqlQuote(c.name) + "," + sqlQuote(c.dataType) + "," +
            optionalNumber(c.length) + "," + optionalNumber(c.precision) + "," +
            optionalNumber(c.scale) + "," + std::to_string(id++) + ")");
    }
}

// Adds the dictionary parts for constraints, comments and identity columns. It works before or
// after addTable, since columns described earlier or later both get nullable 'Y' and a NULL
// data_default. A second call throws, as the added columns already exist.
void SampleSource::addConstraintViews() {
    exec(
        "alter table user_tab_columns add column nullable text default 'Y';"
        "alter table user_tab_columns add column data_default text;"
        "create table user_constraints(owner text, table_name text, constraint_name text,"
        " constraint_type text, status text, \"deferrable\" text, validated text,"
        " search_condition text, r_owner text, r_constraint_name text, delete_rule text,"
        " index_name text);"
        "create table user_cons_columns(constraint_name text, table_name text,"
        " column_name text, position integer);"
        "create table user_tab_comments(table_name text, comments text);"
        "create table user_col_comments(table_name text, column_name text, comments text);"
        "create table user_tab_identity_cols(table_name text, column_name text,"
        " generation_type text);");
}

void SampleSource::addTable(const std::string& table, const std::vector<ColumnDef>& columns) {
    std::string ddl = "create table " + sqlName(table) + "(";
    for (size_t i = 0; i < columns.size(); ++i) {
        if (i > 0)
            ddl += ", ";
        ddl += sqlName(columns[i].name) + " " + declaredType(columns[i]);
    }
    // The table comes first, so a definition SQLite rejects, such as an empty column list, throws
    // before the dictionary mentions it.
    exec(ddl + ")");
    addDictionaryColumns(table, columns);
}

// Only the dictionary learns of the index: SQLite builds none and enforces no uniqueness. Without
// a uniqueness the entry holds NULL, and column positions count from 1.
void SampleSource::addIndex(const std::string& index, const std::string& table,
                            std::optional<std::string> uniqueness,
                            const std::vector<std::string>& columns) {
    exec("insert into user_indexes values(" + sqlQuote(index) + "," + sqlQuote(table) + "," +
         (uniqueness ? sqlQuote(*uniqueness) : std::string("NULL")) + ")");
    int position = 1;
    for (const std::string& c : columns) {
        exec("insert into user_ind_columns values(" + sqlQuote(index) + "," + sqlQuote(table) +
             "," + sqlQuote(c) + "," + std::to_string(position++) + ")");
    }
}

// The length is the same for every precision and reaches only the dictionary, because declaredType
// does not use it for NUMBER.
SampleSource::ColumnDef SampleSource::number(std::string name, std::optional<int64_t> precision,
                                             std::optional<int64_t> scale) {
    return {std::move(name), "NUMBER", 22, precision, scale};
}

SampleSource::ColumnDef SampleSource::varchar2(std::string name, int64_t length) {
    return {std::move(name), "VARCHAR2", length, std::nullopt, std::nullopt};
}

// For types without precision and scale, which the dictionary then shows as NULL. The length
// appears in the DDL only for CHAR, RAW and VARCHAR2.
SampleSource::ColumnDef SampleSource::plain(std::string name, std::string dataType,
                                            int64_t length) {
    return {std::move(name), std::move(dataType), length, std::nullopt, std::nullopt};
}

}  // namespace qm::test
