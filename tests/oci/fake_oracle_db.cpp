/*
 * Builds an SQLite file with data tables, Oracle-style dictionary tables and accounts. The
 * constructor starts from a new file and creates the empty dictionary tables; after that addUser,
 * addTable and addIndex insert their rows through exec, which runs SQL on the one connection and
 * throws on failure. addTable works out the dictionary figures of each column from its declared
 * type text with factsOf.
 */
#include "oci/fake_oracle_db.h"

#include "platform/system_text.h"
#include "support/sample_source.h"

#include <cstdlib>
#include <stdexcept>

namespace qm::test {

namespace {

// An absent precision or scale is stored as SQL NULL, which is different from 0: NUMBER has no
// scale, NUMBER(10) has scale 0.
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

// The result is pasted into the SQL unquoted, so an absent value becomes the keyword NULL.
std::string number(const std::optional<long long>& v) {
    return v ? std::to_string(*v) : std::string("NULL");
}

// What USER_TAB_COLUMNS says of a column of the declared Oracle type: lengths in bytes,
// NUMBER 22 bytes long, NVARCHAR2 two bytes a character.
DictionaryFacts factsOf(const std::string& declared) {
    // Without a parenthesis open is npos and substr returns the whole text. "NUMBER(10,2)" gives
    // base NUMBER, first 10 and second 2. The comparisons below are case-sensitive, so types must
    // be declared in capitals.
    const size_t open = declared.find('(');
    const std::string base = declared.substr(0, open);
    long long first = -1, second = -1;
    if (open != std::string::npos) {
        char* end = nullptr;
        first = std::strtoll(declared.c_str() + open + 1, &end, 10);
        // The comma must follow the first number directly, without a blank.
        if (*end == ',')
            second = std::strtoll(end + 1, nullptr, 10);
    }
    if (base == "NUMBER") {
        if (first < 0)
            return facts("NUMBER", 22, std::nullopt, std::nullopt);
        return facts("NUMBER", 22, first, second < 0 ? 0 : second);
    }
    // These types need their length written out, since first is -1 without it and is used as the
    // length unchanged.
    if (base == "VARCHAR2" || base == "CHAR" || base == "RAW")
        return facts(base, first);
    if (base == "NVARCHAR2" || base == "NCHAR")
        return facts(base, 2 * first);
    // The whole text, digits included, stays as the data type, and the digits go into the scale.
    // "WITH LOCAL TIME ZONE" does not contain "WITH TIME ZONE", so it gets length 11: TIMESTAMP(6)
    // WITH TIME ZONE gives 13 and scale 6.
    if (declared.starts_with("TIMESTAMP")) {
        const long long length = declared.find("WITH TIME ZONE") != std::string::npos ? 13 : 11;
        return facts(declared, length, std::nullopt, first);
    }
    if (declared.starts_with("INTERVAL YEAR"))
        return facts(declared, 5, first, 0);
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

std::string exactNumber(const std::string& digits) {
    return "CAST(" + sqlQuote(digits) + " AS BLOB)";
}

FakeOracleDb::FakeOracleDb(std::filesystem::path file) : file_(std::move(file)) {
    // A file left from an earlier run would make the create statements below fail; removing one
    // that does not exist is no error.
    std::filesystem::remove(file_);
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open(platform::utf8Of(file_).c_str(), &raw);
    // SQLite usually returns a handle even when opening fails, and it must still be closed, so db_
    // takes it before the result is checked.
    db_.reset(raw);
    if (rc != SQLITE_OK)
        throw std::runtime_error("cannot create " + platform::utf8Of(file_));
    // Gives up durability after a crash for speed.
    exec("pragma synchronous=off; pragma journal_mode=memory;");
    // The double quotes make SQLite take a text such as VARCHAR2(128) as one type name,
    // parentheses included.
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
        " column_position NUMBER, descend \"VARCHAR2(4)\");");
}

void FakeOracleDb::exec(const std::string& sql) {
    char* message = nullptr;
    // SQLite allocates the message, so it is copied and freed before the throw. Statements that
    // ran before the failing one in the same text stay in effect.
    if (sqlite3_exec(db_.get(), sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        std::string text = message != nullptr ? message : "unknown error";
        sqlite3_free(message);
        throw std::runtime_error("fake Oracle database: " + text + " in: " + sql);
    }
}

// Deleting before inserting lets a later call replace the earlier name. The table is created here
// and not in the constructor, so it does not exist until this is called.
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
        // The declared text goes through sqlName too, because a type such as INTERVAL DAY(2) TO
        // SECOND(6) does not fit SQLite's syntax for a bare type name.
        ddl += (i > 0 ? ", " : "") + sqlName(columns[i].name) + " " + sqlName(columns[i].declared);
    }
    exec(ddl + ")");
    exec("insert into user_tables values(" + sqlQuote(table) + ")");
    long long id = 1;
    for (const Column& c : columns) {
        const DictionaryFacts f = factsOf(c.declared);
        // Every column is recorded as nullable, with char_length NULL; column_id counts from 1 in
        // the order of the vector.
        exec("insert into user_tab_columns values(" + sqlQuote(table) + "," + sqlQuote(c.name) +
             "," + sqlQuote(f.dataType) + "," + std::to_string(f.length) + "," +
             number(f.precision) + "," + number(f.scale) + ",'Y'," + std::to_string(id++) + "," +
             (c.dataDefault ? sqlQuote(*c.dataDefault) : std::string("NULL")) + ",NULL)");
    }
}

// Writes dictionary rows only and creates no SQLite index, so uniqueness is not enforced and the
// table and columns are not checked. The order of the columns becomes column_position, from 1.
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

}  // namespace qm::test
