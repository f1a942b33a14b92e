// The SQLite sample source through the same path the wizard uses: the factory, a
// connection, query datasets.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>

#include "db/driver.h"
#include "db/sql_connection.h"
#include "db/sql_dataset.h"
#include "db/sqlite/sqlite_connect.h"
#include "platform/error.h"
#include "platform/system_text.h"
#include "support/driver_options.h"
#include "support/error_of.h"
#include "support/test_env.h"
#include "value_print.h"

namespace qm::db {
namespace {

// kSchema inserts EMP before DEPT, so the expected DEPT, EMP order comes from the "order by" and
// not from the order of insertion.
constexpr const char* kCatalogueQuery =
    "select  table_name   from   user_tables order by table_name";
// The star returns all seven columns of user_tab_columns in their declared order, table_name first
// and column_id last. The EMP rows are inserted with column_id 2, 1, 3, so the sort has work to
// do.
constexpr const char* kColumnQuery =
    "select * from user_tab_columns where table_name = 'EMP' order by column_id";
// The adjacent literals join into one statement, in which Seq_in_index becomes the alias of
// c.column_position. The mixed case of the aliases matters: a test compares the field names letter
// by letter.
constexpr const char* kIndexQuery =
    "select   i.index_name key_name,i.uniqueness,C.Column_Name Column_name,c.column_position  "
    "Seq_in_index  from   user_indexes   i,user_ind_columns   c   where   "
    "i.index_name=c.index_name   and   i.table_name='EMP'   order   by     "
    "i.index_name,c.column_position";

constexpr const char* kSchema = R"sql(
PRAGMA synchronous = OFF;
BEGIN;
CREATE TABLE user_tables(table_name VARCHAR2(128));
CREATE TABLE user_tab_columns(table_name VARCHAR2(128), column_name VARCHAR2(128),
  data_type VARCHAR2(128), data_length NUMBER, data_precision NUMBER, data_scale NUMBER,
  column_id NUMBER);
CREATE TABLE user_indexes(index_name VARCHAR2(128), table_name VARCHAR2(128),
  uniqueness VARCHAR2(9));
CREATE TABLE user_ind_columns(index_name VARCHAR2(128), table_name VARCHAR2(128),
  column_name VARCHAR2(128), column_position NUMBER);
INSERT INTO user_tables VALUES ('EMP'), ('DEPT');
INSERT INTO user_tab_columns VALUES
  ('EMP', 'NAME', 'VARCHAR2', 40, NULL, NULL, 2),
  ('EMP', 'ID', 'NUMBER', 22, 10, 0, 1),
  ('EMP', 'SALARY', 'NUMBER', 22, 12, 2, 3),
  ('DEPT', 'ID', 'NUMBER', 22, NULL, NULL, 1);
INSERT INTO user_indexes VALUES ('EMP_PK', 'EMP', 'UNIQUE'), ('EMP_NS', 'EMP', 'NONUNIQUE'),
  ('DEPT_PK', 'DEPT', 'UNIQUE');
INSERT INTO user_ind_columns VALUES ('EMP_NS', 'EMP', 'SALARY', 2), ('EMP_PK', 'EMP', 'ID', 1),
  ('EMP_NS', 'EMP', 'NAME', 1), ('DEPT_PK', 'DEPT', 'ID', 1);
CREATE TABLE EMP(ID NUMBER(10), NAME VARCHAR2(40), SALARY NUMBER(12,2), HIRED DATE,
  STAMP TIMESTAMP(6), DOC CLOB, PIC BLOB, RATIO BINARY_DOUBLE,
  SPAN "INTERVAL DAY(2) TO SECOND(6)");
INSERT INTO EMP VALUES (7, 'Zo' || char(235) || ' ' || char(128512), 1234.5,
  '2024-02-29 13:45:00', '2024-02-29 13:45:00.123456', 'long text', x'00ff00', 0.1,
  '+01 02:03:04.000000');
INSERT INTO EMP VALUES (8, NULL, 12, NULL, NULL, '', x'', NULL, NULL);
INSERT INTO EMP VALUES (9, '', 0.1, NULL, NULL, NULL, NULL, 'Infinity', NULL);
COMMIT;
)sql";

// Gives each test a fresh database file, a connection already open on it and a dataset attached to
// that connection. The file is written through the plain SQLite API first, so the code under test
// only ever reads what kSchema put there.
class SqliteSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        path_ = scratch_.path() / "sample.db";
        sqlite3* db = nullptr;
        // sqlite3_open takes its file name in UTF-8 on every platform, hence the conversion of the
        // path.
        ASSERT_EQ(sqlite3_open(platform::utf8Of(path_).c_str(), &db), SQLITE_OK);
        char* err = nullptr;
        const int rc = sqlite3_exec(db, kSchema, nullptr, nullptr, &err);
        // The message is copied before sqlite3_free releases it; it stays null when the script
        // succeeds.
        const std::string message = err != nullptr ? err : "";
        sqlite3_free(err);
        // The handle is closed before the result is asserted, because a failed ASSERT returns from
        // SetUp at once.
        sqlite3_close(db);
        ASSERT_EQ(rc, SQLITE_OK) << message;
        // The "sqlite:" prefix of the Database line is what leads to the SQLite driver, even
        // though conn_ is declared with DriverKind::Oracle.
        conn_.params = {"Database=sqlite:" + platform::utf8Of(path_), "User_Name=scott",
                        "Password=tiger"};
        conn_.open();
        ds_.setConnection(&conn_);
    }

    // Every row of `sql`, each field as display text.
    std::vector<std::vector<std::string>> rows(const std::string& sql) {
        // The dataset is closed first so that a test may call this while an earlier query is still
        // open. It is left open afterwards, at the end of the rows, so a test can go back with
        // first() and look at fields and names. A null field comes out as "", the same as an empty
        // text; tests that care ask isNull().
        ds_.close();
        ds_.commandText = sql;
        ds_.open();
        std::vector<std::vector<std::string>> out;
        for (ds_.first(); !ds_.eof(); ds_.next()) {
            std::vector<std::string> row;
            for (size_t i = 0; i < ds_.fieldCount(); ++i)
                row.push_back(ds_.fieldAsText(i));
            out.push_back(row);
        }
        return out;
    }

    // The order of the members matters. conn_ is built from factory_, and destruction runs
    // backwards: the dataset goes first, then the connection, then the factory, and the directory
    // with the file last.
    test::ScratchDir scratch_;
    std::filesystem::path path_;
    DefaultConnectionFactory factory_{test::driverOptions()};
    SqlConnection conn_{"oracleconn", DriverKind::Oracle, factory_};
    SqlDataSet ds_{"oraclesql"};
};

using Rows = std::vector<std::vector<std::string>>;

TEST_F(SqliteSourceTest, CatalogueQueryListsTheTablesInOrder) {
    EXPECT_EQ(rows(kCatalogueQuery), (Rows{{"DEPT"}, {"EMP"}}));
}

TEST_F(SqliteSourceTest, ColumnQueryGivesTheColumnsInColumnOrder) {
    EXPECT_EQ(rows(kColumnQuery), (Rows{{"EMP", "ID", "NUMBER", "22", "10", "0", "1"},
                                        {"EMP", "NAME", "VARCHAR2", "40", "", "", "2"},
                                        {"EMP", "SALARY", "NUMBER", "22", "12", "2", "3"}}));
    // rows() has run to the end, so the dataset must return to the first row before its fields are
    // read.
    ds_.first();
    // A NUMBER column gives a decimal and not an integer. The three lookups here use upper, lower
    // and mixed case, so field names are found without regard to case.
    EXPECT_EQ(ds_.fieldByName("DATA_PRECISION"), Value::decimal("10"));
    ds_.next();
    // The second row is NAME, whose scale is NULL in kSchema; rows() showed it as "" above.
    EXPECT_TRUE(ds_.fieldByName("data_scale").isNull());
    EXPECT_EQ(ds_.fieldByName("Column_Name"), Value::text("NAME"));
}

TEST_F(SqliteSourceTest, IndexQueryRunsWithItsBlanksAndAliases) {
    // EMP_NS has its second column inserted before its first, so NAME ahead of SALARY proves the
    // sort by position. DEPT_PK is kept out by the filter on table_name.
    EXPECT_EQ(rows(kIndexQuery), (Rows{{"EMP_NS", "NONUNIQUE", "NAME", "1"},
                                       {"EMP_NS", "NONUNIQUE", "SALARY", "2"},
                                       {"EMP_PK", "UNIQUE", "ID", "1"}}));
    std::vector<std::string> names;
    for (size_t i = 0; i < ds_.fieldCount(); ++i)
        names.push_back(ds_.fieldName(i));
    // Names keep the spelling of the aliases, while the lookup below finds "seq_in_index" all the
    // same.
    EXPECT_EQ(names,
              (std::vector<std::string>{"key_name", "uniqueness", "Column_name", "Seq_in_index"}));
    ds_.first();
    EXPECT_EQ(ds_.fieldByName("seq_in_index"), Value::decimal("1"));
}

TEST_F(SqliteSourceTest, RowQueryMapsValuesByTheDeclaredOracleType) {
    ds_.commandText = "select * from \"EMP\"";
    ds_.open();
    // The declared type decides the kind of value, not SQLite's storage: HIRED is stored as text
    // but arrives as a date, and SALARY is stored as a floating number but arrives as the decimal
    // 1234.5. PIC needs its explicit length of 3, since as a C string it would end at its first
    // zero byte.
    const std::vector<std::pair<const char*, Value>> first = {
        {"ID", Value::decimal("7")},
        {"NAME", Value::text("Zo\xC3\xAB \xF0\x9F\x98\x80")},
        {"SALARY", Value::decimal("1234.5")},
        {"HIRED", Value::dateTime("2024-02-29 13:45:00")},
        {"STAMP", Value::dateTime("2024-02-29 13:45:00.123456")},
        {"DOC", Value::text("long text")},
        {"PIC", Value::bytes(std::string("\0\xff\0", 3))},
        {"RATIO", Value::real(0.1)},
        {"SPAN", Value::text("+01 02:03:04.000000")},
    };
    for (const auto& [name, value] : first)
        EXPECT_EQ(ds_.fieldByName(name), value) << name;
    ds_.next();
    // In row 8 NULL stays null, while the empty DOC and PIC stay empty values. The two must not be
    // merged, or a copy would turn one into the other.
    EXPECT_TRUE(ds_.fieldByName("NAME").isNull());
    EXPECT_EQ(ds_.fieldByName("SALARY"), Value::decimal("12"));
    EXPECT_EQ(ds_.fieldByName("DOC"), Value::text(""));
    EXPECT_EQ(ds_.fieldByName("PIC"), Value::bytes(""));
    ds_.next();
    EXPECT_EQ(ds_.fieldByName("NAME"), Value::text(""));
    EXPECT_EQ(ds_.fieldByName("SALARY"), Value::decimal("0.1"));  // never 0.10000000000000001
    // The column holds the text 'Infinity', which SQLite cannot convert to a number; the
    // BINARY_DOUBLE declaration makes it a real infinity.
    EXPECT_EQ(ds_.fieldByName("RATIO"), Value::real(std::numeric_limits<double>::infinity()));
    ds_.next();
    EXPECT_TRUE(ds_.eof());
}

TEST_F(SqliteSourceTest, ColumnsAreDescribedFromTheDeclaredTypes) {
    ds_.commandText = "select ID, NAME, SALARY, HIRED, STAMP, PIC, RATIO from EMP";
    ds_.open();
    const std::vector<Column>& cols = ds_.columns();
    ASSERT_EQ(cols.size(), 7u);
    EXPECT_EQ(cols[0].type, ColumnType::Decimal);
    EXPECT_EQ(cols[0].precision, 10);
    // The table is known because each selected item is a plain column; an expression has no table
    // behind it.
    EXPECT_EQ(cols[0].table, "EMP");
    EXPECT_EQ(cols[1].type, ColumnType::Text);
    EXPECT_EQ(cols[1].length, 40);
    EXPECT_EQ(cols[2].typeName, "NUMBER(12,2)");
    EXPECT_EQ(cols[2].scale, 2);
    EXPECT_EQ(cols[3].type, ColumnType::DateTime);
    // For a TIMESTAMP the scale is the number of fractional digits of the second, here the 6 of
    // TIMESTAMP(6).
    EXPECT_EQ(cols[4].scale, 6);
    EXPECT_EQ(cols[5].type, ColumnType::Binary);
    EXPECT_EQ(cols[6].type, ColumnType::Float);
}

TEST_F(SqliteSourceTest, UntypedResultsFollowTheStorageClass) {
    // SQLite reports no declared type for an expression, so only the value's own storage class is
    // left to go by: 1 is an integer here, whereas the 7 in the NUMBER column ID is a decimal.
    ds_.commandText = "select 1, 2.5, 'x', x'00', null";
    ds_.open();
    EXPECT_EQ(ds_.field(0), Value::integer(1));
    EXPECT_EQ(ds_.field(1), Value::real(2.5));
    EXPECT_EQ(ds_.field(2), Value::text("x"));
    // Built from a count and a character, because a literal "\0" would give an empty string
    // instead of one zero byte.
    EXPECT_EQ(ds_.field(3), Value::bytes(std::string(1, '\0')));
    EXPECT_TRUE(ds_.field(4).isNull());
}

TEST_F(SqliteSourceTest, ATakenFieldIsHandedOverOnceUntilTheNextRow) {
    ds_.commandText = "select 'a' union all select 'b'";
    ds_.open();
    EXPECT_EQ(ds_.takeField(0), Value::text("a"));
    // Taking a field moves it out, so reading or taking it again on the same row gives null.
    // Moving to the next row fills it anew.
    EXPECT_TRUE(ds_.field(0).isNull());
    EXPECT_TRUE(ds_.takeField(0).isNull());
    ds_.next();
    EXPECT_EQ(ds_.takeField(0), Value::text("b"));
    ds_.next();
    EXPECT_TRUE(ds_.takeField(0).isNull());  // past the end
    // An index outside the columns is an error even past the end, where a valid index just gives
    // null.
    EXPECT_THROW(ds_.takeField(1), Error);
}

TEST_F(SqliteSourceTest, AMissingFieldNameIsAnError) {
    ds_.commandText = kCatalogueQuery;
    ds_.open();
    try {
        ds_.fieldByName("TABLE_OWNER");
        // FAIL returns from the test and throws nothing, so the handler below sees only what
        // fieldByName throws.
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "Field 'TABLE_OWNER' not found");
    }
    EXPECT_THROW(ds_.field(1), Error);
}

TEST_F(SqliteSourceTest, FirstRunsTheQueryAgainOnlyAfterMoving) {
    ds_.commandText = kCatalogueQuery;
    ds_.open();
    ds_.first();
    EXPECT_EQ(ds_.fieldAsText(0), "DEPT");
    ds_.next();
    EXPECT_EQ(ds_.fieldAsText(0), "EMP");
    // The dataset stands on the second row, and first() has to bring DEPT back.
    ds_.first();
    EXPECT_EQ(ds_.fieldAsText(0), "DEPT");
    ds_.next();
    // The catalogue has two rows, so the second step from DEPT leaves the last row and reaches the
    // end.
    ds_.next();
    EXPECT_TRUE(ds_.eof());
    EXPECT_TRUE(ds_.field(0).isNull());
    ds_.next();  // past the end stays there
    EXPECT_TRUE(ds_.eof());
}

TEST_F(SqliteSourceTest, QueryErrorsCarrySqlitesMessageAndLeaveTheDatasetClosed) {
    ds_.commandText = "select * from NO_SUCH_TABLE";
    try {
        ds_.open();
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "no such table: NO_SUCH_TABLE");
    }
    // A failed open must not leave the dataset looking active, or a caller would read fields that
    // were never fetched.
    EXPECT_FALSE(ds_.active());
}

TEST_F(SqliteSourceTest, TheSourceIsReadOnly) {
    ds_.commandText = "delete from EMP";
    EXPECT_THROW(ds_.execSQL(), Error);
    // The error alone would not prove that nothing was deleted, so the three rows of kSchema are
    // counted again.
    EXPECT_EQ(rows("select count(*) from EMP"), (Rows{{"3"}}));
}

TEST_F(SqliteSourceTest, ClosingTheConnectionClosesItsDatasets) {
    ds_.commandText = kCatalogueQuery;
    ds_.open();
    conn_.close();
    EXPECT_FALSE(ds_.active());
    EXPECT_FALSE(conn_.connected());
    // Opening a dataset does not reopen its connection; that has to be done on the connection
    // itself.
    EXPECT_THROW(ds_.open(), Error);
    EXPECT_THROW(conn_.session(), Error);
    conn_.open();
    // The dataset kept its connection and its commandText through the close, so it opens again
    // without being set up anew.
    ds_.open();
    EXPECT_EQ(ds_.fieldAsText(0), "DEPT");
}

TEST_F(SqliteSourceTest, ADatasetOutlivingItsConnectionForgetsIt) {
    auto conn = std::make_unique<SqlConnection>("c", DriverKind::Oracle, factory_);
    conn->params = conn_.params;
    conn->open();
    SqlDataSet ds("d");
    ds.setConnection(conn.get());
    ds.commandText = kCatalogueQuery;
    ds.open();
    // Destroys the connection while `ds` is still open and alive. The dataset must drop its
    // pointer, since using it afterwards would touch freed memory.
    conn.reset();
    EXPECT_FALSE(ds.active());
    EXPECT_EQ(ds.connection(), nullptr);
    EXPECT_THROW(ds.open(), Error);
}

TEST(SqliteOpenTest, AMissingFileFailsAndTheConnectionStaysClosed) {
    DefaultConnectionFactory factory(test::driverOptions());
    SqlConnection conn("oracleconn", DriverKind::Oracle, factory);
    // The directory does not exist either, so SQLite could not create the file even if it were
    // asked to.
    conn.params = {"Database=sqlite:/nonexistent/dir/sample.db"};
    try {
        conn.open();
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "unable to open database file: /nonexistent/dir/sample.db");
    }
    EXPECT_FALSE(conn.connected());
}

// The driver finds its file in the request's lines, wherever the Database line stands; a
// request that names no file is refused with what it named.
TEST_F(SqliteSourceTest, TheDriverTakesItsFileFromTheRequestsDatabaseLine) {
    const std::string file = platform::utf8Of(path_);
    struct Case {
        std::vector<std::string> lines;
        std::string failure;  // "" when the file opens
    };
    // The second case has the Database line in the middle and in lower case, and it must still be
    // found. The last two differ in what the message quotes: the name that was given, or '' when
    // the request has no such line.
    const std::vector<Case> cases = {
        {{"Database=sqlite:" + file}, ""},
        {{"User_Name=scott", "database=sqlite:" + file, "Password=tiger"}, ""},
        {{"Database=sqlite:"}, "No SQLite file given after \"sqlite:\""},
        {{"Database=ORCL"},
         "No SQLite file named: the source's Database is 'ORCL', not \"sqlite:PATH\""},
        {{"User_Name=scott"},
         "No SQLite file named: the source's Database is '', not \"sqlite:PATH\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.lines));
        if (!c.failure.empty()) {
            // sqlite::connect is called directly, past the factory and SqlConnection, so the
            // messages compared are the driver's own.
            EXPECT_EQ(test::errorOf([&] { sqlite::connect({c.lines}); }), c.failure);
            continue;
        }
        const std::unique_ptr<SourceSession> session = sqlite::connect({c.lines});
        const std::unique_ptr<Cursor> cursor = session->query(kCatalogueQuery);
        ASSERT_TRUE(cursor->fetch());
        EXPECT_EQ(cursor->value(0), Value::text("DEPT"));
        // kSchema puts three rows into EMP.
        EXPECT_EQ(session->estimatedRows("EMP"), 3);
    }
}

TEST(OracleClientTest, ARealOracleServiceNeedsTheClientLibrary) {
    DefaultConnectionFactory factory(test::driverOptions());
    try {
        // Without the "sqlite:" prefix the factory turns to Oracle's client. The message must name
        // the library file of the platform it runs on.
        factory.connectSource({"Database=ORCL", "User_Name=scott"});
        FAIL() << "no error";
    } catch (const Error& e) {
        const std::string message = e.what();
#ifdef _WIN32
        EXPECT_NE(message.find("oci.dll"), std::string::npos) << message;
#else
        EXPECT_NE(message.find("libclntsh.so"), std::string::npos) << message;
#endif
        EXPECT_NE(message.find("Instant Client"), std::string::npos) << message;
    }
}

}  // namespace
}  // namespace qm::db
