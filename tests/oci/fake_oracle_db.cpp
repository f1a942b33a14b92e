/*
 * Writes an SQLite file that stands in for an Oracle schema: the data tables plus ordinary tables
 * that play the dictionary views. The constructor starts from an empty file and creates the
 * dictionary; each add method then inserts the rows Oracle would show, and all of them go through
 * exec, which throws on the first SQL error. Indexes and constraints exist as dictionary rows
 * only, so SQLite enforces none of them. addTable has to come before the calls that change a
 * column's rows, since an update that finds no row passes silently.
 */
#include "oci/fake_oracle_db.h"

#include "platform/system_text.h"
#include "support/sample_source.h"

#include <cstdlib>
#include <stdexcept>

namespace qm::test {

namespace {

// An absent precision or scale ends up as NULL in USER_TAB_COLUMNS, which is not the same as 0:
// NUMBER has neither, NUMBER(10) has scale 0.
struct DictionaryFacts {
    std::string dataType;
    long long length = 0;
    std::optional<long long> precision;
    std::optional<long long> scale;
};

DictionaryFacts facts(std::string type, long long length,
                      std::optional<long long> precision = std::nullopt,
                      std::optional<long long> scale = std::nullopt) {
    return {std::move(type), length, precision, scale};
}

// The bare word NULL, without quotes, so that SQLite stores a null and not a text.
std::string number(const std::optional<long long>& v) {
    return v ? std::to_string(*v) : std::string("NULL");
}

std::string textOrNull(const std::optional<std::string>& v) {
    return v ? sqlQuote(*v) : std::string("NULL");
}

// What USER_TAB_COLUMNS says of a column of the declared Oracle type: lengths in bytes,
// NUMBER 22 bytes long, NVARCHAR2 two bytes a character.
DictionaryFacts factsOf(const std::string& declared) {
    // Without a bracket, open is npos and substr returns the whole text, so base equals declared
    // for types such as DATE.
    const size_t open = declared.find('(');
    const std::string base = declared.substr(0, open);
    // -1 stands for "not given". "NUMBER(10,2)" gives 10 and 2, because strtoll stops at the comma
    // and the second call starts behind it; "NUMBER(10)" stops at the bracket and leaves second at
    // -1.
    long long first = -1, second = -1;
    if (open != std::string::npos) {
        char* end = nullptr;
        first = std::strtoll(declared.c_str() + open + 1, &end, 10);
        if (*end == ',')
            second = std::strtoll(end + 1, nullptr, 10);
    }
    if (base == "NUMBER") {
        if (first < 0)
            return facts("NUMBER", 22, std::nullopt, std::nullopt);
        return facts("NUMBER", 22, first, second < 0 ? 0 : second);
    }
    // These types have to be declared with a length, as first goes into the row as it is.
    if (base == "VARCHAR2" || base == "CHAR" || base == "RAW")
        return facts(base, first);
    // NVARCHAR2(20) is 40 bytes long.
    if (base == "NVARCHAR2" || base == "NCHAR")
        return facts(base, 2 * first);
    // Tests declared rather than base, which ends at the bracket and would lose the time zone
    // part. TIMESTAMP(6) WITH TIME ZONE gets length 13 and scale 6; WITH LOCAL TIME ZONE does not
    // contain the searched words and gets 11. The digits must be written out, since first becomes
    // the scale.
    if (declared.starts_with("TIMESTAMP")) {
        const long long length = declared.find("WITH TIME ZONE") != std::string::npos ? 13 : 11;
        return facts(declared, length, std::nullopt, first);
    }
    if (declared.starts_with("INTERVAL YEAR"))
        return facts(declared, 5, first, 0);
    // Only the first bracket is read, so INTERVAL DAY(2) TO SECOND(6) gives precision 2 from the
    // text, while the scale 6 is fixed.
    if (declared.starts_with("INTERVAL DAY"))
        return facts(declared, 11, first, 6);
    if (declared == "DATE")
        return facts(declared, 7);
    if (declared == "BINARY_FLOAT")
        return facts(declared, 4);
    if (declared == "BINARY_DOUBLE")
        return facts(declared, 8);
    if (declared == "CLOB" || declared == "NCLOB" || declared == "BLOB")
        return facts(declared, 4000);
    return facts(declared, 0);  // LONG, LONG RAW
}

}  // namespace

// Returns an SQL expression, not a value: it goes into an INSERT as it stands, without further
// quotes.
std::string exactNumber(const std::string& digits) {
    return "CAST(" + sqlQuote(digits) + " AS BLOB)";
}

FakeOracleDb::FakeOracleDb(std::filesystem::path file, Release release)
    : file_(std::move(file)), release_(release) {
    // A file left from an earlier run would make the CREATE TABLE statements below fail. Removing
    // a file that does not exist is no error.
    std::filesystem::remove(file_);
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open(platform::utf8Of(file_).c_str(), &raw);
    // Taken over before the result is checked, because SQLite usually hands out a connection even
    // when opening fails, and that one has to be closed too.
    db_.reset(raw);
    if (rc != SQLITE_OK)
        throw std::runtime_error("cannot create " + platform::utf8Of(file_));
    // Gives up protection against a crash for speed; the file is rebuilt from nothing each time
    // anyway.
    exec("pragma synchronous=off; pragma journal_mode=memory;");
    // The type texts are quoted so that SQLite takes each as one type name. The inserts in the
    // methods below name no columns, so a change to the order or number of columns here has to be
    // made there as well.
    exec(
        "create table fakeoci_users(username \"VARCHAR2(128)\", password \"VARCHAR2(128)\");"
        "create table user_tables(table_name \"VARCHAR2(128)\");"
        "create table user_tab_columns(table_name \"VARCHAR2(128)\","
        " column_name \"VARCHAR2(128)\", data_type \"VARCHAR2(128)\", data_length NUMBER,"
        " data_precision NUMBER, data_scale NUMBER, nullable \"VARCHAR2(1)\", column_id NUMBER,"
        " data_default LONG, char_length NUMBER);"
        "create table user_indexes(index_name \"VARCHAR2(128)\", index_type \"VARCHAR2(27)\","
        " table_name \"VARCHAR2(128)\", uniqueness \"VARCHAR2(9)\");"
        "create table user_ind_columns(index_name \"VARCHAR2(128)\","
        " table_name \"VARCHAR2(128)\", column_name \"VARCHAR2(4000)\","
        " column_position NUMBER, descend \"VARCHAR2(4)\");"
        // DEFERRABLE is a reserved word in SQLite: the column's name is quoted here, and
        // the fake client quotes it in the queries it is sent.
        "create table user_constraints(owner \"VARCHAR2(128)\","
        " constraint_name \"VARCHAR2(128)\", constraint_type \"VARCHAR2(1)\","
        " table_name \"VARCHAR2(128)\", search_condition LONG, r_owner \"VARCHAR2(128)\","
        " r_constraint_name \"VARCHAR2(128)\", delete_rule \"VARCHAR2(9)\","
        " status \"VARCHAR2(8)\", \"DEFERRABLE\" \"VARCHAR2(14)\", deferred \"VARCHAR2(9)\","
        " validated \"VARCHAR2(13)\", generated \"VARCHAR2(14)\", index_name \"VARCHAR2(128)\");"
        "create table user_cons_columns(owner \"VARCHAR2(128)\","
        " constraint_name \"VARCHAR2(128)\", table_name \"VARCHAR2(128)\","
        " column_name \"VARCHAR2(4000)\", position NUMBER);"
        "create table user_tab_comments(table_name \"VARCHAR2(128)\","
        " table_type \"VARCHAR2(11)\", comments \"VARCHAR2(4000)\");"
        "create table user_col_comments(table_name \"VARCHAR2(128)\","
        " column_name \"VARCHAR2(128)\", comments \"VARCHAR2(4000)\");");
    // Without the table, a query on it fails in SQLite with "no such table", which the fake client
    // turns into ORA-00942.
    if (release_ == Release::From12c) {
        exec(
            "create table user_tab_identity_cols(table_name \"VARCHAR2(128)\","
            " column_name \"VARCHAR2(128)\", generation_type \"VARCHAR2(10)\","
            " sequence_name \"VARCHAR2(128)\", identity_options \"VARCHAR2(298)\");");
    }
}

// Takes several statements separated by semicolons. It stops at the first that fails, and those
// before it stay done unless the caller opened a transaction.
void FakeOracleDb::exec(const std::string& sql) {
    char* message = nullptr;
    if (sqlite3_exec(db_.get(), sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        // Copied before the free, since the exception text needs it afterwards.
        std::string text = message != nullptr ? message : "unknown error";
        sqlite3_free(message);
        throw std::runtime_error("fake Oracle database: " + text + " in: " + sql);
    }
}

// Deleting first keeps a single row when the set is changed again. The table itself does not exist
// until the first call.
void FakeOracleDb::setCharacterSet(const std::string& name) {
    exec(
        "create table if not exists nls_database_parameters(parameter \"VARCHAR2(128)\","
        " value \"VARCHAR2(64)\");"
        "delete from nls_database_parameters where parameter = 'NLS_CHARACTERSET';"
        "insert into nls_database_parameters values('NLS_CHARACTERSET', " +
        sqlQuote(name) + ")");
}

void FakeOracleDb::addUser(const std::string& user, const std::string& password) {
    exec("insert into fakeoci_users values(" + sqlQuote(user) + "," + sqlQuote(password) + ")");
}

void FakeOracleDb::addTable(const std::string& table, const std::vector<Column>& columns) {
    std::string ddl = "create table " + sqlName(table) + "(";
    for (size_t i = 0; i < columns.size(); ++i) {
        // The type text passes through sqlName like the names do, as a text such as "TIMESTAMP(6)
        // WITH TIME ZONE" has to reach SQLite as one type name.
        ddl += (i > 0 ? ", " : "") + sqlName(columns[i].name) + " " + sqlName(columns[i].declared);
    }
    exec(ddl + ")");
    exec("insert into user_tables values(" + sqlQuote(table) + ")");
    exec("insert into user_tab_comments values(" + sqlQuote(table) + ",'TABLE',NULL)");
    long long id = 1;
    for (const Column& c : columns) {
        const DictionaryFacts f = factsOf(c.declared);
        // The values follow the column order of the constructor's CREATE TABLE. The last one,
        // char_length, is NULL for every column.
        exec("insert into user_tab_columns values(" + sqlQuote(table) + "," + sqlQuote(c.name) +
             "," + sqlQuote(f.dataType) + "," + std::to_string(f.length) + "," +
             number(f.precision) + "," + number(f.scale) + "," + (c.nullable ? "'Y'" : "'N'") +
             "," + std::to_string(id++) + "," + textOrNull(c.dataDefault) + ",NULL)");
        exec("insert into user_col_comments values(" + sqlQuote(table) + "," + sqlQuote(c.name) +
             ",NULL)");
    }
}

// Neither the table nor the columns are checked against what addTable made. Columns are numbered
// from 1 in the given order, and each is marked ascending.
void FakeOracleDb::addIndex(const std::string& index, const std::string& table, bool unique,
                            const std::vector<std::string>& columns) {
    exec("insert into user_indexes values(" + sqlQuote(index) + ",'NORMAL'," + sqlQuote(table) +
         "," + sqlQuote(unique ? "UNIQUE" : "NONUNIQUE") + ")");
    long long position = 1;
    for (const std::string& c : columns) {
        exec("insert into user_ind_columns values(" + sqlQuote(index) + "," + sqlQuote(table) +
             "," + sqlQuote(c) + "," + std::to_string(position++) + ",'ASC')");
    }
}

void FakeOracleDb::addConstraint(const Constraint& c) {
    // Checked before the first insert, so an unknown type leaves the dictionary unchanged.
    if (c.type != 'P' && c.type != 'U' && c.type != 'R' && c.type != 'C')
        throw std::invalid_argument("constraint " + c.name + ": no type " + std::string(1, c.type));
    const bool check = c.type == 'C';
    const bool foreign = c.type == 'R';
    const bool key = c.type == 'P' || c.type == 'U';
    // Gives both branches of the conditionals below the same optional type.
    const std::optional<std::string> none;
    // Fields that do not belong to the constraint's type are written as NULL even when the caller
    // set them. A foreign key of SCOTT without a referredOwner gets R_OWNER SCOTT and no index.
    // The name alone decides the GENERATED column: one that starts with SYS_C counts as made by
    // the system.
    exec("insert into user_constraints values(" + sqlQuote(c.owner) + "," + sqlQuote(c.name) + "," +
         sqlQuote(std::string(1, c.type)) + "," + sqlQuote(c.table) + "," +
         textOrNull(check ? c.searchCondition : none) + "," +
         textOrNull(foreign ? std::optional(c.referredOwner.value_or(c.owner)) : none) + "," +
         textOrNull(foreign ? c.referredKey : none) + "," +
         textOrNull(foreign ? std::optional(c.deleteRule) : none) + "," +
         sqlQuote(c.enabled ? "ENABLED" : "DISABLED") + "," +
         sqlQuote(c.deferrable ? "DEFERRABLE" : "NOT DEFERRABLE") + ",'IMMEDIATE'," +
         sqlQuote(c.validated ? "VALIDATED" : "NOT VALIDATED") + "," +
         sqlQuote(c.name.starts_with("SYS_C") ? "GENERATED NAME" : "USER NAME") + "," +
         textOrNull(key ? c.index : none) + ")");
    long long position = 1;
    for (const std::string& column : c.columns) {
        exec("insert into user_cons_columns values(" + sqlQuote(c.owner) + "," + sqlQuote(c.name) +
             "," + sqlQuote(c.table) + "," + sqlQuote(column) + "," +
             (check ? std::string("NULL") : std::to_string(position++)) + ")");
    }
}

void FakeOracleDb::addNotNull(const std::string& name, const std::string& table,
                              const std::string& column) {
    // The fields left out keep their defaults: enabled, validated, not deferrable and owned by
    // kOwner.
    addConstraint({.name = name,
                   .table = table,
                   .type = 'C',
                   .columns = {column},
                   .searchCondition = "\"" + column + "\" IS NOT NULL"});
}

// Replaces the row instead of updating it, so it also works where no row exists. The table type is
// written as TABLE each time.
void FakeOracleDb::setTableComment(const std::string& table, const std::string& comment) {
    exec("delete from user_tab_comments where table_name = " + sqlQuote(table) +
         "; insert into user_tab_comments values(" + sqlQuote(table) + ",'TABLE'," +
         sqlQuote(comment) + ")");
}

void FakeOracleDb::setColumnComment(const std::string& table, const std::string& column,
                                    const std::string& comment) {
    exec("delete from user_col_comments where table_name = " + sqlQuote(table) +
         " and column_name = " + sqlQuote(column) + "; insert into user_col_comments values(" +
         sqlQuote(table) + "," + sqlQuote(column) + "," + sqlQuote(comment) + ")");
}

// Throws before anything is counted or written. The column's row has to exist already, because the
// update below changes nothing otherwise.
void FakeOracleDb::addIdentityColumn(const std::string& table, const std::string& column,
                                     const std::string& generationType) {
    if (release_ == Release::Before12c)
        throw std::logic_error("identity columns came with Oracle 12c");
    ++identities_;
    // The counter keeps the names distinct within one database: the first identity column gets
    // ISEQ$$_70001 and the constraint SYS_C0080001. Only the name is recorded; no sequence is
    // created.
    const std::string sequence = "ISEQ$$_" + std::to_string(70000 + identities_);
    exec("insert into user_tab_identity_cols values(" + sqlQuote(table) + "," + sqlQuote(column) +
         "," + sqlQuote(generationType) + "," + sqlQuote(sequence) +
         ",'START WITH: 1, INCREMENT BY: 1, MAX_VALUE: 9999999999999999999999999999, "
         "MIN_VALUE: 1, CYCLE_FLAG: N, CACHE_SIZE: 20, ORDER_FLAG: N')");
    // Overwrites whatever default addTable stored, for example with
    // "SCOTT"."ISEQ$$_70001".nextval.
    exec("update user_tab_columns set nullable = 'N', data_default = " +
         sqlQuote("\"" + std::string(kOwner) + "\".\"" + sequence + "\".nextval") +
         " where table_name = " + sqlQuote(table) + " and column_name = " + sqlQuote(column));
    // The SYS_C prefix makes addConstraint record the name as generated.
    addNotNull("SYS_C00" + std::to_string(80000 + identities_), table, column);
}

}  // namespace qm::test
