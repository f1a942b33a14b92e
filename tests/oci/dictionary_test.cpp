// The engine's dictionary queries, sent as the engine sends them, read through the
// data-access layer by field name as the engine reads them; and the flashback reads,
// the SCN they are read at and the read-only transaction they run in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/sql_connection.h"
#include "db/sql_dataset.h"
#include "oci/oci_fixture.h"
#include "platform/error.h"

namespace qm::test {
namespace {

using Lines = std::vector<std::string>;

// The fixtures fill a fake Oracle database and read it back through the OCI driver, so the tests
// check the fake's dictionary views and the driver's fetching together. The dictionary tests send
// their SQL through read(), which opens a data set and turns each row into one line of text. The
// flashback tests use a session directly and also look at the counters of the shared fake client.
// The expected lines follow from what the SetUp methods add, so a table, key or comment added
// there changes the results of several tests.
class DictionaryTest : public OciTest {
protected:
    void SetUp() override {
        OciTest::SetUp();
        db.addTable("EMP", {{"ID", "NUMBER"},
                            {"NAME", "VARCHAR2(40)", "'n/a'"},
                            {"HIRED", "DATE", "SYSDATE "},
                            {"SALARY", "NUMBER(10,2)"},
                            {"NOTES", "NCLOB"}});
        db.addTable("DEPT", {{"ID", "NUMBER(4)"}});
        db.addIndex("EMP_PK", "EMP", true, {"ID"});
        db.addIndex("EMP_NAME_HIRED", "EMP", false, {"NAME", "HIRED"});
        db.addIndex("DEPT_PK", "DEPT", true, {"ID"});
        connection.params = lines(service(), "scott", "tiger");
        connection.open();
        dictionary.setConnection(&connection);
    }
    void releaseAll() override { connection.close(); }

    // Each row's named fields as text, NULL as "(null)".
    Lines read(const std::string& sql, const std::vector<const char*>& fields) {
        // If an earlier read threw between open and close, the data set is still open; closing it
        // first lets the new command text start from a closed one.
        dictionary.close();
        dictionary.commandText = sql;
        dictionary.open();
        Lines out;
        // A query without rows is at its end at once and gives an empty list.
        for (dictionary.first(); !dictionary.eof(); dictionary.next()) {
            std::string line;
            for (const char* f : fields) {
                const db::Value& v = dictionary.fieldByName(f);
                // The bar goes in front of a field only once the line has text, so ID and NUMBER
                // become "ID|NUMBER".
                line += (line.empty() ? "" : "|") + (v.isNull() ? "(null)" : v.toText());
            }
            out.push_back(line);
        }
        dictionary.close();
        return out;
    }

    // Members are built in the order they are declared, so the factory has to stand before the
    // connection that is given it.
    db::DefaultConnectionFactory factory{options};
    db::SqlConnection connection{"oracleconn", db::DriverKind::Oracle, factory};
    db::SqlDataSet dictionary{"oracledata"};
};

// EMP was added first, so DEPT in front shows that the order by took effect.
TEST_F(DictionaryTest, TheCatalogueListsTheUsersTables) {
    EXPECT_EQ(read("select  table_name   from   user_tables order by table_name", {"TABLE_NAME"}),
              (Lines{"DEPT", "EMP"}));
}

// A plain NUMBER has length 22 and no precision or scale, while NUMBER(10,2) shows 10 and 2. The
// blank after SYSDATE has to survive, as the default is kept as it was written. The field names
// are asked for in both cases, so the lookup must not depend on case.
TEST_F(DictionaryTest, TheColumnQueryGivesEveryColumnInOrderWithItsLongDefault) {
    EXPECT_EQ(read("select * from user_tab_columns where table_name = 'EMP' order by column_id",
                   {"column_name", "data_type", "data_length", "data_precision", "data_scale",
                    "DATA_DEFAULT"}),
              (Lines{"ID|NUMBER|22|(null)|(null)|(null)", "NAME|VARCHAR2|40|(null)|(null)|'n/a'",
                     "HIRED|DATE|7|(null)|(null)|SYSDATE ", "SALARY|NUMBER|22|10|2|(null)",
                     "NOTES|NCLOB|4000|(null)|(null)|(null)"}));
}

// Rows are sorted by index name and then by position, so NAME comes before HIRED. DEPT_PK is left
// out by the condition on the table.
TEST_F(DictionaryTest, TheIndexQueryGivesEachIndexsColumnsInPosition) {
    EXPECT_EQ(read("select   i.index_name key_name,i.uniqueness,C.Column_Name "
                   "Column_name,c.column_position  Seq_in_index  from   user_indexes   "
                   "i,user_ind_columns   c   where   i.index_name=c.index_name   and   "
                   "i.table_name='EMP'   order   by     i.index_name,c.column_position",
                   {"key_name", "uniqueness", "Column_name", "Seq_in_index"}),
              (Lines{"EMP_NAME_HIRED|NONUNIQUE|NAME|1", "EMP_NAME_HIRED|NONUNIQUE|HIRED|2",
                     "EMP_PK|UNIQUE|ID|1"}));
}

// Keys, constraints, comments and identity columns, as a schema owner's dictionary
// shows them: a table of badges that refers to EMP.
class KeysDictionaryTest : public DictionaryTest {
protected:
    // The base SetUp has already opened the connection; what is added here is still seen, because
    // the tests send their queries later.
    void SetUp() override {
        DictionaryTest::SetUp();
        db.addTable("BADGES", {{.name = "BADGE_NO", .declared = "NUMBER(10)", .nullable = false},
                               {"EMP_ID", "NUMBER"},
                               {.name = "CODE",
                                .declared = "VARCHAR2(8)",
                                .dataDefault = "'NEW'",
                                .nullable = false}});
        db.addIndex("BADGES_PK", "BADGES", true, {"BADGE_NO"});
        db.addIndex("BADGES_CODE_UK", "BADGES", true, {"CODE"});
        // A constraint without a type is a primary key, as the P in the expected rows shows.
        db.addConstraint({.name = "EMP_PK", .table = "EMP", .columns = {"ID"}, .index = "EMP_PK"});
        db.addConstraint({.name = "BADGES_PK",
                          .table = "BADGES",
                          .columns = {"BADGE_NO"},
                          .index = "BADGES_PK"});
        db.addConstraint({.name = "BADGES_CODE_UK",
                          .table = "BADGES",
                          .type = 'U',
                          .columns = {"CODE"},
                          .index = "BADGES_CODE_UK"});
        // The foreign key names the key it refers to, EMP_PK, and not the table. It has no index
        // of its own, so its index_name is expected as NULL.
        db.addConstraint({.name = "BADGES_EMP_FK",
                          .table = "BADGES",
                          .type = 'R',
                          .columns = {"EMP_ID"},
                          .referredKey = "EMP_PK",
                          .deleteRule = "CASCADE",
                          .deferrable = true});
        // The column's nullable flag sets what the column query shows; the check under this name
        // is a separate entry.
        db.addNotNull("BADGES_CODE_NN", "BADGES", "CODE");
        // This is the one constraint that is both disabled and not validated, so the status
        // columns are seen with their other values too.
        db.addConstraint({.name = "BADGES_CODE_CK",
                          .table = "BADGES",
                          .type = 'C',
                          .columns = {"CODE", "EMP_ID"},
                          .searchCondition = "code <> 'X' or emp_id is null",
                          .enabled = false,
                          .validated = false});
        // Makes BADGE_NO's default the nextval of a generated sequence, which the column query
        // below expects to see in DATA_DEFAULT.
        db.addIdentityColumn("BADGES", "BADGE_NO");
        // The apostrophe here and the Japanese text below show that comments pass through quoting
        // and character conversion unchanged.
        db.setTableComment("BADGES", "Who's got which badge");
        db.setColumnComment("BADGES", "CODE", "Printed on the badge: 日本");
    }
};

// A NOT NULL comes back as type C with a condition such as "CODE" IS NOT NULL, so by type alone it
// looks like the written check BADGES_CODE_CK. The foreign key is the one row with a referred
// owner, a referred key and a delete rule. DEPT has an index but no constraint, and so no row.
TEST_F(KeysDictionaryTest, TheConstraintQueryGivesEveryKeyAndCheckWithWhatOracleKeepsOfIt) {
    EXPECT_EQ(
        read("select owner, table_name, constraint_name, constraint_type, status, deferrable, "
             "validated, search_condition, r_owner, r_constraint_name, delete_rule, index_name "
             "from user_constraints where constraint_type in ('P','U','R','C') order by "
             "table_name, constraint_name",
             {"owner", "table_name", "constraint_name", "constraint_type", "status", "deferrable",
              "validated", "search_condition", "r_owner", "r_constraint_name", "delete_rule",
              "index_name"}),
        (Lines{
            "SCOTT|BADGES|BADGES_CODE_CK|C|DISABLED|NOT DEFERRABLE|NOT VALIDATED|code <> 'X' or "
            "emp_id is null|(null)|(null)|(null)|(null)",
            "SCOTT|BADGES|BADGES_CODE_NN|C|ENABLED|NOT DEFERRABLE|VALIDATED|\"CODE\" IS NOT "
            "NULL|(null)|(null)|(null)|(null)",
            "SCOTT|BADGES|BADGES_CODE_UK|U|ENABLED|NOT DEFERRABLE|VALIDATED|(null)|(null)|(null)|"
            "(null)|BADGES_CODE_UK",
            "SCOTT|BADGES|BADGES_EMP_FK|R|ENABLED|DEFERRABLE|VALIDATED|(null)|SCOTT|EMP_PK|"
            "CASCADE|(null)",
            "SCOTT|BADGES|BADGES_PK|P|ENABLED|NOT DEFERRABLE|VALIDATED|(null)|(null)|(null)|"
            "(null)|BADGES_PK",
            "SCOTT|BADGES|SYS_C0080001|C|ENABLED|NOT DEFERRABLE|VALIDATED|\"BADGE_NO\" IS NOT "
            "NULL|(null)|(null)|(null)|(null)",
            "SCOTT|EMP|EMP_PK|P|ENABLED|NOT DEFERRABLE|VALIDATED|(null)|(null)|(null)|(null)|"
            "EMP_PK"}));
}

TEST_F(KeysDictionaryTest, AQueryOfOneTablesConstraintsGivesOnlyThose) {
    EXPECT_EQ(read("select constraint_name, constraint_type from user_constraints where "
                   "constraint_type in ('P','U','R','C') and table_name = 'EMP' order by "
                   "table_name, constraint_name",
                   {"constraint_name", "constraint_type"}),
              (Lines{"EMP_PK|P"}));
}

// Key columns are numbered from 1, while the columns of a check have no position. The two rows of
// BADGES_CODE_CK show that a check over two columns is listed once for each.
TEST_F(KeysDictionaryTest, TheConstraintColumnQueryGivesKeysInPositionAndChecksWithoutOne) {
    EXPECT_EQ(read("select constraint_name, table_name, column_name, position from "
                   "user_cons_columns order by constraint_name, position",
                   {"constraint_name", "table_name", "column_name", "position"}),
              (Lines{"BADGES_CODE_CK|BADGES|CODE|(null)", "BADGES_CODE_CK|BADGES|EMP_ID|(null)",
                     "BADGES_CODE_NN|BADGES|CODE|(null)", "BADGES_CODE_UK|BADGES|CODE|1",
                     "BADGES_EMP_FK|BADGES|EMP_ID|1", "BADGES_PK|BADGES|BADGE_NO|1",
                     "EMP_PK|EMP|ID|1", "SYS_C0080001|BADGES|BADGE_NO|(null)"}));
}

// An identity column has a default like any other column, the nextval of its sequence. A reader
// that copied defaults as they stand would take that text for an ordinary one.
TEST_F(KeysDictionaryTest, TheColumnQueryGivesNullabilityAndTheDefaultAsWritten) {
    EXPECT_EQ(read("select * from user_tab_columns where table_name = 'BADGES' order by column_id",
                   {"column_name", "NULLABLE", "data_default"}),
              (Lines{"BADGE_NO|N|\"SCOTT\".\"ISEQ$$_70001\".nextval", "EMP_ID|Y|(null)",
                     "CODE|N|'NEW'"}));
}

// The last count covers the columns of the three tables, with or without a comment: 5 of EMP, 1 of
// DEPT and 3 of BADGES make 9.
TEST_F(KeysDictionaryTest, TheCommentQueriesGiveOnlyTheCommentsThatAreSet) {
    EXPECT_EQ(read("select table_name, comments from user_tab_comments where comments is not null",
                   {"table_name", "comments"}),
              (Lines{"BADGES|Who's got which badge"}));
    EXPECT_EQ(read("select table_name, column_name, comments from user_col_comments where "
                   "comments is not null",
                   {"table_name", "column_name", "comments"}),
              (Lines{"BADGES|CODE|Printed on the badge: 日本"}));
    // Oracle has a row for every table and column, NULL where there is no comment.
    EXPECT_EQ(read("select count(*) n from user_col_comments", {"n"}), (Lines{"9"}));
}

TEST_F(KeysDictionaryTest, TheIdentityQueryGivesEachIdentityColumnAndHowItIsGenerated) {
    EXPECT_EQ(read("select table_name, column_name, generation_type from user_tab_identity_cols",
                   {"table_name", "column_name", "generation_type"}),
              (Lines{"BADGES|BADGE_NO|BY DEFAULT"}));
}

// A database from before 12c: no identity columns, and no view to list them.
class Before12cDictionaryTest : public OciTest {
protected:
    // A second database in a file of its own, next to the one the base fixture provides; the
    // session below has to be pointed at it by its path.
    FakeOracleDb old{scratch.path() / "fake-oracle-11g.sqlite", FakeOracleDb::Release::Before12c};
};

TEST_F(Before12cDictionaryTest, TheIdentityViewIsMissingAndTheOtherViewsAreThere) {
    // This database is built here and not by the base fixture, so the user has to be added before
    // the login can work.
    old.addUser("SCOTT", "tiger");
    old.addTable("T", {{.name = "ID", .declared = "NUMBER", .nullable = false}});
    old.addConstraint({.name = "T_PK", .table = "T", .columns = {"ID"}});
    // Asking the old release for an identity column is a mistake in the test itself, so the fake
    // answers with std::logic_error and not with an Oracle message.
    EXPECT_THROW(old.addIdentityColumn("T", "ID"), std::logic_error);
    // The factory is a temporary that is gone after this statement, so the session has to work
    // without it. The file's path stands where the service name otherwise goes.
    std::unique_ptr<db::SourceSession> session =
        db::DefaultConnectionFactory(options).connectSource(
            lines(platform::utf8Of(old.file()), "scott", "tiger"));
    // A try block is used because the message matters as well as the type. FAIL() records the
    // failure and returns from the test, so it does not end up in the catch below.
    try {
        session->query(
            "select table_name, column_name, generation_type from user_tab_identity_cols");
        FAIL() << "the identity view was read";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "ORA-00942: table or view does not exist");
    }
    // The failed query leaves the session usable. The one row is T_PK: declaring ID as not
    // nullable adds no constraint row by itself.
    EXPECT_EQ(readAll(*session, "select constraint_name from user_constraints").size(), 1u);
}

// The flashback reads: the SCN, rows as of it, the read-only transaction, and the
// refusals a server may answer them with.
class FlashbackTest : public OciTest {
protected:
    void SetUp() override {
        OciTest::SetUp();
        db.addTable("T", {{"ID", "NUMBER(10)"}, {"NAME", "VARCHAR2(20)"}});
        // The third name contains "as of scn 7" on purpose: the tests below check that the fake
        // does not take quoted text for a flashback clause.
        db.exec("insert into T values(1, 'one'), (2, 'two'), (3, 'three as of scn 7')");
        session = connect();
    }
    void releaseAll() override { session.reset(); }

    // The first value of the first row, as text.
    std::string first(const std::string& sql) {
        const std::vector<std::vector<db::Value>> rows = readAll(*session, sql);
        return rows.empty() || rows[0].empty() ? "(no row)" : rows[0][0].toText();
    }

    // The server's message for `sql`, or "(ran)" when it ran.
    std::string refusal(const std::string& sql) {
        // Reading the rows to the end matters, since a statement may be refused at the fetch and
        // not only when it is sent. An exception of another type is not caught and fails the test.
        try {
            readAll(*session, sql);
            return "(ran)";
        } catch (const Error& e) {
            return e.what();
        }
    }

    std::unique_ptr<db::SourceSession> session;
};

// The first check sees the number the fake starts with. The one set afterwards needs more than 32
// bits, and it is compared as a decimal, so a value cut short or rounded on the way would be
// noticed.
TEST_F(FlashbackTest, BothScnQueriesGiveTheDatabasesScnAsANumber) {
    EXPECT_EQ(first("select dbms_flashback.get_system_change_number from dual"), "4242000");
    FakeClient::get().setScn(9876543210123);
    // The same query in capitals, with double blanks and a line break must be recognised too;
    // V$DATABASE is the other way to ask.
    for (const char* sql : {"select dbms_flashback.get_system_change_number from dual",
                            "SELECT  DBMS_FLASHBACK.GET_SYSTEM_CHANGE_NUMBER\n FROM DUAL",
                            "select current_scn from v$database"}) {
        SCOPED_TRACE(sql);
        const std::unique_ptr<db::Cursor> cursor = session->query(sql);
        ASSERT_EQ(cursor->columns().size(), 1u);
        EXPECT_EQ(cursor->columns()[0].typeName, "NUMBER");
        ASSERT_TRUE(cursor->fetch());
        EXPECT_EQ(cursor->value(0), db::Value::decimal("9876543210123"));
        EXPECT_FALSE(cursor->fetch());
    }
    // Asking for the number is not a read at it, so the counter stays at 0.
    EXPECT_EQ(FakeClient::get().asOfReads(), 0);
}

TEST_F(FlashbackTest, RowsReadAsOfAnScnAreTheTablesRowsAndEachReadIsCounted) {
    struct Case {
        const char* sql;
        const char* first;
        long long scn;
    };
    // The cases vary what stands around the clause: a condition after it, capitals, tabs and line
    // breaks, and a quoted pattern with the same words. 4242000 is the database's own number and
    // is still accepted. The pattern '%as of scn%' matches only the third name, so that count is
    // 1.
    const Case cases[] = {
        {"select * from \"T\" as of scn 123456", "1", 123456},
        {"select * from \"T\" as of scn 4242000 where \"ID\" > 1 order by \"ID\"", "2", 4242000},
        {"select count(*) from \"T\" AS OF SCN 77", "3", 77},
        {"select min(\"ID\"), max(\"ID\") from \"T\"\n  as  of\tscn 5", "1", 5},
        {"select count(*) from T as of scn 6 where NAME like '%as of scn%'", "1", 6},
    };
    int reads = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(first(c.sql), c.first);
        // The expected count goes up by one with each case, so a statement counted twice, or not
        // at all, fails at its own case.
        EXPECT_EQ(FakeClient::get().asOfReads(), ++reads);
        EXPECT_EQ(FakeClient::get().lastAsOfScn(), c.scn);
    }
    // Quoted text is the text: nothing taken out of it, no flashback read.
    EXPECT_EQ(first("select count(*) from \"T\" where NAME = 'three as of scn 7'"), "1");
    EXPECT_EQ(FakeClient::get().asOfReads(), reads);
}

// One above the fake's own number 4242000, so this is the first number to be refused.
TEST_F(FlashbackTest, AReadAsOfAnScnNotReachedYetIsRefused) {
    EXPECT_EQ(refusal("select * from \"T\" as of scn 4242001"),
              "ORA-08181: specified number is not a valid system change number");
}

// The second spelling, with capitals and two blanks, has to be recognised as the same statement
// for the count to reach 2.
TEST_F(FlashbackTest, SetTransactionReadOnlyIsAcceptedAndCounted) {
    session->execute("set transaction read only");
    session->execute("SET TRANSACTION  READ ONLY");
    EXPECT_EQ(FakeClient::get().readOnlyTransactions(), 2);
}

TEST_F(FlashbackTest, ARefusedStatementFailsWithTheCodeGivenUntilTheReset) {
    // The text to refuse is found in the statement whatever its case: "DBMS_FLASHBACK" stops a
    // query written in small letters.
    struct Case {
        const char* containing;
        int code;
        const char* sql;
        const char* message;
    };
    // The messages are Oracle's texts with their parameters left empty, which is why ORA-01555 has
    // two blanks after "number" and an empty name.
    const Case cases[] = {
        {"DBMS_FLASHBACK", 904, "select dbms_flashback.get_system_change_number from dual",
         "ORA-00904: invalid identifier"},
        {"v$database", 942, "select current_scn from v$database",
         "ORA-00942: table or view does not exist"},
        {"set transaction", 1031, "set transaction read only",
         "ORA-01031: insufficient privileges"},
        {"as of scn", 8180, "select * from \"T\" as of scn 1",
         "ORA-08180: no snapshot found based on specified time"},
        {"\"T\" AS OF", 1555, "select count(*) from \"T\" as of scn 2",
         "ORA-01555: snapshot too old: rollback segment number  with name \"\" too small"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        FakeClient::get().reset();
        // The statement has to work before it is refused, or the refusal would prove nothing. This
        // run also counts as a read where the statement has an "as of scn" clause.
        EXPECT_EQ(refusal(c.sql), "(ran)");
        // Taken after the run that worked, so the comparison below covers just the two refused
        // attempts.
        const int reads = FakeClient::get().asOfReads();
        FakeClient::get().refuseSql(c.containing, c.code);
        EXPECT_EQ(refusal(c.sql), c.message);
        EXPECT_EQ(refusal(c.sql), c.message) << "a refusal lasts";
        EXPECT_EQ(FakeClient::get().asOfReads(), reads) << "a refused read is not counted";
        // This statement reads the same table but contains none of the refused texts, not even "T"
        // AS OF, so it has to go through.
        EXPECT_EQ(refusal("select count(*) from \"T\""), "(ran)")
            << "only what it names is refused";
        // The reset lifts the refusal on the session that is already open; no new connection is
        // needed.
        FakeClient::get().reset();
        EXPECT_EQ(refusal(c.sql), "(ran)");
    }
}

}  // namespace
}  // namespace qm::test
