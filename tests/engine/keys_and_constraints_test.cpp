// "Keep keys and constraints" against MariaDB: one source schema that holds every kind of
// key and constraint Oracle has, converted with 1 job and with 3, and compared with what
// MySQL's information_schema says the copy holds; and the log of what was not carried.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/text.h"
#include "server_wizard.h"

namespace qm::test {
namespace {

using C = SampleSource;

// Fills a source schema with keys, checks, defaults, an identity column and comments, converts it
// through the wizard window, and compares information_schema and the run's log with what is
// expected. SetUp writes the schema before each test; a test then prepares the window, starts the
// conversion through run or convert, and reads the copy back through the query helpers. Some
// source rows break a key or check on purpose, so a finished run with constraints kept counts
// ORPHANS as failed. Expected counts and log lines follow from the schema, its rows and the list
// of tables, so these have to change together.
class KeysAndConstraintsTest : public ServerWizardTest {
protected:
    void SetUp() override {
        ServerWizardTest::SetUp();
        // A skip or fatal failure in the base SetUp leaves that function alone and comes back here
        // normally. Without this test the schema would be written to a fixture that was not fully
        // set up.
        if (IsSkipped() || HasFatalFailure())
            return;
        schema();
    }

    // A constraint row of USER_CONSTRAINTS and its columns.
    struct Key {
        std::string table;
        std::string name;
        std::string type;
        // In key order: key() numbers the positions from this list. Checks over a whole row leave
        // it empty and get no column rows.
        std::vector<std::string> columns = {};
        // Empty stands for SQL NULL here, as it does for parent and deleteRule.
        std::string condition = {};
        std::string parent = {};      // R: the parent's key
        std::string deleteRule = {};  // R
        // The calls fill this struct by position, so the order of the members matters; members
        // left off the end keep these defaults, an enabled, validated constraint that cannot be
        // deferred.
        std::string status = "ENABLED";
        std::string validated = "VALIDATED";
        std::string deferrable = "NOT DEFERRABLE";
        std::string owner = "QM";
    };
    // Writes the constraint's row, then a row for each of its columns, then the index of a primary
    // or unique key. The inserts name no columns, so the values must keep the order of the table's
    // columns. The last value is the index name, which P and U keys have and other types leave
    // NULL.
    void key(const Key& k) {
        source.exec("insert into user_constraints values('" + k.owner + "'," + sqlQuote(k.table) +
                    "," + sqlQuote(k.name) + "," + sqlQuote(k.type) + "," + sqlQuote(k.status) +
                    "," + sqlQuote(k.deferrable) + "," + sqlQuote(k.validated) + "," +
                    (k.condition.empty() ? "NULL" : sqlQuote(k.condition)) + ",'QM'," +
                    (k.parent.empty() ? "NULL" : sqlQuote(k.parent)) + "," +
                    (k.deleteRule.empty() ? "NULL" : sqlQuote(k.deleteRule)) + "," +
                    (k.type == "P" || k.type == "U" ? sqlQuote(k.name) : "NULL") + ")");
        // Positions count from 1 and advance for keys, while the column of a check gets NULL.
        // CHILD_PK thus stores PARENT_ID at 1 and LINE_NO at 2.
        int position = 1;
        for (const std::string& c : k.columns) {
            source.exec("insert into user_cons_columns values(" + sqlQuote(k.name) + "," +
                        sqlQuote(k.table) + "," + sqlQuote(c) + "," +
                        (k.type == "C" ? std::string("NULL") : std::to_string(position++)) + ")");
        }
        // Oracle backs every key with a unique index of the same name.
        if (k.type == "P" || k.type == "U")
            source.addIndex(k.name, k.table, "UNIQUE", k.columns);
    }
    // Oracle shows NOT NULL in two places, the column's nullable flag and a check constraint, and
    // this writes both. The flag is set by an update, so the table must have been added before;
    // otherwise it changes no row.
    void notNull(const std::string& table, const std::string& column) {
        source.exec("update user_tab_columns set nullable = 'N' where table_name = " +
                    sqlQuote(table) + " and column_name = " + sqlQuote(column));
        // The name is built from table and column, NN_CHILD_NAME for example, and schema() later
        // finds that row by it.
        key({table, "NN_" + table + "_" + column, "C", {column}, "\"" + column + "\" IS NOT NULL"});
    }
    // Stores the default as source text, so a string default brings its own quotes: 'NEW' with its
    // quotes is a literal, while SYSDATE without them is an expression. Like notNull, it updates a
    // column that must already exist.
    void defaultOf(const std::string& table, const std::string& column, const std::string& text) {
        source.exec("update user_tab_columns set data_default = " + sqlQuote(text) +
                    " where table_name = " + sqlQuote(table) +
                    " and column_name = " + sqlQuote(column));
    }

    // The order counts: tables come first because notNull and defaultOf update their columns, then
    // the constraint views that key() inserts into, then the constraints.
    void schema() {
        source.addTable("PARENT", {C::number("ID", 6, 0), C::varchar2("CODE", 10),
                                   C::plain("CREATED", "DATE", 7), C::varchar2("STATUS", 10),
                                   C::varchar2("NOTE", 40)});
        // OTHER_ID has no precision and maps to bigint(22), while the PARENT.ID it refers to is
        // NUMBER(6) and would map to decimal(6,0). That difference forces a change of type when
        // the foreign key is kept.
        source.addTable("CHILD", {C::number("PARENT_ID", 6, 0), C::number("LINE_NO", 4, 0),
                                  C::number("OTHER_ID"), C::varchar2("NAME", 20)});
        source.addTable("EMP", {C::number("ID", 6, 0), C::number("MANAGER_ID", 6, 0),
                                C::number("DEPT_ID", 4, 0)});
        source.addTable("DEPT", {C::number("ID", 4, 0), C::number("HEAD_ID", 6, 0)});
        source.addTable("ORPHANS", {C::number("ID", 6, 0), C::number("PARENT_ID", 6, 0)});
        source.addTable("OUTSIDE", {C::number("ID", 6, 0), C::number("FAR_ID", 6, 0)});
        source.addTable("FAR", {C::number("ID", 6, 0)});
        source.addTable("IDENT", {C::number("ID"), C::varchar2("LABEL", 10),
                                  C::plain("FLAG", "CHAR", 1), C::plain("KIND", "CHAR", 3)});
        source.addTable("Odd`Name", {C::number("Sel\"ect", 6, 0), C::varchar2("GROUP", 10)});
        sourceTable("BIG", 3000);  // converted by the test of ranges only
        // Has to come before the first key() or notNull() call, since both insert into
        // user_constraints.
        source.addConstraintViews();

        // This name does not reach the copy: MySQL calls the primary key of any table PRIMARY,
        // which is what the tests look for.
        key({"PARENT", "PARENT_PK", "P", {"ID"}});
        key({"PARENT", "PARENT_CODE_UK", "U", {"CODE"}});
        notNull("PARENT", "ID");
        notNull("PARENT", "STATUS");
        // The line break here, like the blank after 'NEW' below, belongs to the stored default.
        // Both defaults must still be recognised and carried over.
        defaultOf("PARENT", "CREATED", "SYSDATE\n");
        defaultOf("PARENT", "STATUS", "'NEW' ");
        // Neither a literal nor the current time, so this default is expected in the log as not
        // carried.
        defaultOf("PARENT", "NOTE", "upper(user)");
        key({"PARENT", "PARENT_STATUS_CK", "C", {}, "status in ('NEW','DONE')"});
        key({"PARENT", "PARENT_FN_CK", "C", {}, "upper(code) = code"});
        // Both rows of PARENT, with IDs 1 and 2, would break this condition, so creating the
        // disabled check by mistake would fail the table.
        key({"PARENT", "PARENT_OFF_CK", "C", {}, "id < 0", {}, {}, "DISABLED"});
        // The table comment holds an apostrophe and the one of ID holds double quotes, to test
        // quoting. The comment of CODE has 1100 characters, past MySQL's limit of 1024 for a
        // column comment, and must be left out and logged.
        source.exec(
            "insert into user_tab_comments values('PARENT', 'The parent''s table');"
            "insert into user_col_comments values('PARENT', 'ID', 'Its \"key\"');"
            "insert into user_col_comments values('PARENT', 'CODE', '" +
            std::string(1100, 'c') + "');");

        key({"CHILD", "CHILD_PK", "P", {"PARENT_ID", "LINE_NO"}});
        notNull("CHILD", "PARENT_ID");
        notNull("CHILD", "LINE_NO");
        key({"CHILD", "CHILD_PARENT_FK", "R", {"PARENT_ID"}, {}, "PARENT_PK", "CASCADE"});
        // NUMBER → bigint(22) against the parent's NUMBER(6) → decimal(6,0).
        key({"CHILD", "CHILD_OTHER_FK", "R", {"OTHER_ID"}, {}, "PARENT_PK", "SET NULL"});
        key({"CHILD", "CHILD_LINE_CK", "C", {}, "line_no between 1 and 99"});
        // Never validated, and a row breaks it.
        notNull("CHILD", "NAME");
        // notNull() writes its constraint as validated, so the state is changed afterwards. The
        // CHILD row with a null NAME would make a real NOT NULL fail.
        source.exec(
            "update user_constraints set validated = 'NOT VALIDATED' where constraint_name = "
            "'NN_CHILD_NAME'");

        key({"EMP", "EMP_PK", "P", {"ID"}});
        key({"DEPT", "DEPT_PK", "P", {"ID"}});
        // EMP refers to itself, and EMP and DEPT refer to each other. No order of the tables puts
        // each parent before its child, so these keys cannot all be made together with their
        // tables.
        key({"EMP", "EMP_MANAGER_FK", "R", {"MANAGER_ID"}, {}, "EMP_PK", "NO ACTION"});
        key({"EMP", "EMP_DEPT_FK", "R", {"DEPT_ID"}, {}, "DEPT_PK", "NO ACTION"});
        key({"DEPT",
             "DEPT_HEAD_FK",
             "R",
             {"HEAD_ID"},
             {},
             "EMP_PK",
             "NO ACTION",
             "ENABLED",
             "VALIDATED",
             "DEFERRABLE"});

        key({"ORPHANS", "ORPHANS_PK", "P", {"ID"}});
        // The row (2, 999) has no parent, so MySQL refuses this key once the rows are in. The log
        // has to name the value 999.
        key({"ORPHANS",
             "ORPHANS_PARENT_FK",
             "R",
             {"PARENT_ID"},
             {},
             "PARENT_PK",
             "NO ACTION",
             "ENABLED",
             "NOT VALIDATED"});
        // Never validated in Oracle, and a row breaks it.
        key({"ORPHANS", "ORPHANS_ID_CK", "C", {}, "id < 2", {}, {}, "ENABLED", "NOT VALIDATED"});
        // FAR is in the source but not in the list of converted tables, so the foreign key of
        // OUTSIDE has no parent in the copy.
        key({"FAR", "FAR_PK", "P", {"ID"}});
        key({"OUTSIDE", "OUTSIDE_FAR_FK", "R", {"FAR_ID"}, {}, "FAR_PK", "NO ACTION"});

        key({"IDENT", "IDENT_PK", "P", {"ID"}});
        notNull("IDENT", "ID");
        // An identity column shows its sequence as the default. Together with the row in
        // user_tab_identity_cols it has to become auto_increment, not a default that is reported
        // as lost.
        defaultOf("IDENT", "ID", "\"QM\".\"ISEQ$$_7\".nextval");
        source.exec("insert into user_tab_identity_cols values('IDENT', 'ID', 'BY DEFAULT')");
        // A CHAR default as long as its column reads the same; a shorter one Oracle pads.
        defaultOf("IDENT", "FLAG", "'Y'");
        defaultOf("IDENT", "KIND", "'A'");

        // Backtick, double quote and apostrophe in these names, and the reserved word GROUP as a
        // column, break any statement that quotes a name wrongly.
        key({"Odd`Name", "Odd\"PK", "P", {"Sel\"ect"}});
        key({"BIG", "BIG_PK", "P", {"ID"}});
        notNull("BIG", "ID");
        key({"Odd`Name", "Odd'CK", "C", {}, "\"GROUP\" <> 'x'"});

        // The tests count on these rows. IDENT's highest ID is 7, so the next generated one is 8.
        // CHILD has one row under parent 2 and two under parent 1, and ORPHANS row 2 breaks both
        // its foreign key and its check.
        source.exec(
            "insert into PARENT values (1, 'A', '2024-01-02 03:04:05', 'NEW', null),"
            " (2, 'B', '2024-01-03 00:00:00', 'DONE', 'n');"
            "insert into CHILD values (1, 1, 2, 'one'), (1, 2, null, 'two'), (2, 1, 1, null);"
            "insert into EMP values (1, null, 10), (2, 1, 10), (3, 2, 20);"
            "insert into DEPT values (10, 1), (20, 3);"
            "insert into ORPHANS values (1, 1), (2, 999);"
            "insert into FAR values (5);"
            "insert into OUTSIDE values (1, 5);"
            "insert into IDENT values (1, 'a', 'N', 'B  '), (7, 'b', 'Y', 'C  ');"
            "insert into \"Odd`Name\" values (1, 'y');");
    }

    // Eight tables, the 8 in the expected "1 of 8 tables" line. FAR and BIG are left out on
    // purpose.
    const Lines tables = {"PARENT",  "CHILD",   "EMP",   "DEPT",
                          "ORPHANS", "OUTSIDE", "IDENT", "Odd`Name"};

    // Acts on the window that is open now, so a new window or copy options must be set up before
    // the call.
    void run(int jobs) {
        (*this)["chkconstraints"].checked = true;
        (*this)["edtjobs"].text = std::to_string(jobs);
        form->form().setItemIndex("processtable", 0);  // Overwrite: a second run replaces
        convert(tables);
    }

    Lines logLines() { return (*this)["sc"].items; }
    // Compares whole lines, so a blank at the end counts, as in "Create constraints of table
    // ORPHANS... ".
    bool logHas(const std::string& line) {
        const Lines all = logLines();
        return std::find(all.begin(), all.end(), line) != all.end();
    }
    std::string one(const std::string& sql) {
        const Lines l = texts(sql);
        return l.empty() ? std::string("<none>") : l.front();
    }
    std::string columnFact(const std::string& what, const std::string& table,
                           const std::string& column) {
        return one("select ifnull(" + what +
                   ", '<null>') from information_schema.columns where table_schema = database() "
                   "and table_name = " +
                   sqlQuote(table) + " and column_name = " + sqlQuote(column));
    }
    // "NAME TYPE" of every constraint of the table, sorted.
    Lines constraintsOf(const std::string& table) {
        // NOT NULL has no row in table_constraints, which is why the tests read it from
        // is_nullable instead.
        Lines l = texts(
            "select concat(constraint_name, ' ', constraint_type) from "
            "information_schema.table_constraints where table_schema = database() and "
            "table_name = " +
            sqlQuote(table));
        // The query sets no order, so sorting here lets the tests compare with a fixed list.
        std::sort(l.begin(), l.end());
        return l;
    }
    // A foreign key column reads "PARENT_ID>PARENT.ID". For a primary or unique key the referenced
    // names are NULL, which makes the inner concat NULL, and ifnull leaves the bare column name.
    Lines keyColumns(const std::string& table, const std::string& constraint) {
        return texts(
            "select concat(column_name, ifnull(concat('>', referenced_table_name, '.', "
            "referenced_column_name), '')) from information_schema.key_column_usage where "
            "table_schema = database() and table_name = " +
            sqlQuote(table) + " and constraint_name = " + sqlQuote(constraint) +
            " order by ordinal_position");
    }
};

// Both runs must give the same copy and the same log lines. The insert and delete made by the
// checks of the first round do not disturb the second, because its run overwrites the tables.
TEST_F(KeysAndConstraintsTest, EveryKindArrivesOrIsNamedWithOneJobAndWithThree) {
    for (int jobs : {1, 3}) {
        SCOPED_TRACE("jobs " + std::to_string(jobs));
        makeWizard();  // a new window: the second run replaces the first one's linked tables
        run(jobs);
        // The last step is reached although ORPHANS fails: a constraint that cannot be made does
        // not end the run.
        ASSERT_EQ(form->step(), 6) << "errors: " << ui.errors.size();

        // Keys, NOT NULL, defaults, identity, comments.
        EXPECT_EQ(constraintsOf("PARENT"), (Lines{"PARENT_CODE_UK UNIQUE", "PARENT_STATUS_CK CHECK",
                                                  "PRIMARY PRIMARY KEY"}));
        EXPECT_EQ(keyColumns("CHILD", "PRIMARY"), (Lines{"PARENT_ID", "LINE_NO"}));
        EXPECT_EQ(columnFact("is_nullable", "PARENT", "STATUS"), "NO");
        EXPECT_EQ(columnFact("is_nullable", "PARENT", "CODE"), "YES");
        EXPECT_EQ(columnFact("is_nullable", "CHILD", "NAME"), "YES");
        // MariaDB gives a default as SQL text, so a string keeps its quotes and a nullable column
        // without a default reads NULL.
        EXPECT_EQ(columnFact("column_default", "PARENT", "STATUS"), "'NEW'");
        EXPECT_EQ(text::toLowerAscii(columnFact("column_default", "PARENT", "CREATED")),
                  "current_timestamp()");
        EXPECT_EQ(columnFact("column_default", "PARENT", "NOTE"), "NULL");
        EXPECT_EQ(columnFact("column_comment", "PARENT", "ID"), "Its \"key\"");
        // A comment that is too long is dropped whole, not cut to 1024 characters.
        EXPECT_EQ(columnFact("column_comment", "PARENT", "CODE"), "");
        EXPECT_EQ(one("select table_comment from information_schema.tables where table_schema = "
                      "database() and table_name = 'PARENT'"),
                  "The parent's table");
        EXPECT_EQ(columnFact("extra", "IDENT", "ID"), "auto_increment");
        EXPECT_EQ(columnFact("column_default", "IDENT", "FLAG"), "'Y'");
        EXPECT_EQ(columnFact("column_default", "IDENT", "KIND"), "NULL");
        // Leaves ID out, so the value must come from auto_increment and continue after the copied
        // 7.
        exec("insert into IDENT (LABEL) values ('next')");
        EXPECT_EQ(one("select ID from IDENT where LABEL = 'next'"), "8");
        EXPECT_EQ(constraintsOf("ODD`NAME"), (Lines{"Odd'CK CHECK", "PRIMARY PRIMARY KEY"}));

        // Foreign keys: cascade and set null, a self-reference, a cycle, a changed type.
        EXPECT_EQ(keyColumns("CHILD", "CHILD_PARENT_FK"), (Lines{"PARENT_ID>PARENT.ID"}));
        EXPECT_EQ(one("select group_concat(concat(constraint_name, ':', delete_rule) order by "
                      "constraint_name) from information_schema.referential_constraints where "
                      "constraint_schema = database() and table_name = 'CHILD'"),
                  "CHILD_OTHER_FK:SET NULL,CHILD_PARENT_FK:CASCADE");
        // InnoDB wants both ends of an integer or decimal foreign key to have the same type.
        // bigint(22) holds any six-digit number, so the parent is widened to it rather than the
        // child narrowed.
        EXPECT_EQ(columnFact("column_type", "CHILD", "OTHER_ID"), "bigint(22)");
        EXPECT_EQ(columnFact("column_type", "PARENT", "ID"), "bigint(22)");
        EXPECT_EQ(keyColumns("EMP", "EMP_MANAGER_FK"), (Lines{"MANAGER_ID>EMP.ID"}));
        EXPECT_EQ(keyColumns("EMP", "EMP_DEPT_FK"), (Lines{"DEPT_ID>DEPT.ID"}));
        EXPECT_EQ(keyColumns("DEPT", "DEPT_HEAD_FK"), (Lines{"HEAD_ID>EMP.ID"}));
        // Neither the foreign key nor the check could be made, yet the primary key and both rows
        // stay.
        EXPECT_EQ(constraintsOf("ORPHANS"), (Lines{"PRIMARY PRIMARY KEY"}));
        EXPECT_EQ(rowCount("`ORPHANS`"), 2);
        EXPECT_EQ(constraintsOf("OUTSIDE"), (Lines{}));
        // The keys hold: a child without its parent is refused, a cascade deletes.
        EXPECT_ANY_THROW(exec("insert into CHILD values (9, 1, null, 'no parent')"));
        EXPECT_ANY_THROW(exec("insert into PARENT (ID, STATUS) values (3, 'OTHER')"));
        // Of the three CHILD rows, (2, 1) goes with its parent by cascade. Row (1, 1) pointed to
        // parent 2 through OTHER_ID and stays, as that key sets null, so two are left.
        exec("delete from PARENT where ID = 2");
        EXPECT_EQ(rowCount("`CHILD`"), 2);

        // Six foreign keys are tried: two of CHILD, two of EMP, one each of DEPT and ORPHANS.
        // ORPHANS fails, which gives 5 of 6; the key of OUTSIDE is dropped earlier and is not
        // counted.
        for (const std::string& line : {
                 std::string("Not carried: default of column NOTE of table PARENT: "
                             "upper(user) is not a literal or the current time"),
                 std::string("Not carried: check PARENT_OFF_CK of table PARENT: it is disabled "
                             "in Oracle"),
                 std::string("Not carried: comment of column CODE of table PARENT: 1100 "
                             "characters, and MySQL keeps at most 1024"),
                 std::string("Changed: column ID of table PARENT is bigint(22) instead of "
                             "decimal(6,0), to match foreign key CHILD_OTHER_FK"),
                 std::string("Not carried: default of column KIND of table IDENT: Oracle pads "
                             "it with blanks to the column's length, which MySQL does not"),
                 std::string("Not carried: NOT NULL of column NAME of table CHILD: Oracle has not "
                             "validated it on the rows"),
                 std::string("Not carried: foreign key OUTSIDE_FAR_FK of table OUTSIDE: its "
                             "parent table FAR is not in this run"),
                 std::string("Note: foreign key DEPT_HEAD_FK of table DEPT is deferrable in "
                             "Oracle; MySQL checks it at once"),
                 std::string("Foreign key ORPHANS_PARENT_FK of table ORPHANS was not created: "
                             "the row with PARENT_ID = 999 has no parent row in table PARENT "
                             "(the rows are stored)"),
                 std::string("Create foreign keys...5 of 6 created"),
                 std::string("Create constraints of table ORPHANS... "),
                 std::string("The conversion ended with errors: 1 of 8 tables did not convert "
                             "completely (see the messages above)."),
             }) {
            EXPECT_TRUE(logHas(line)) << line << "\nlog:\n" << text::join(logLines(), "\n");
        }
        // The next two lines carry a reason that is not compared, so just their fixed beginning,
        // and for the second its end, are matched.
        const Lines all = logLines();
        EXPECT_TRUE(std::any_of(all.begin(), all.end(), [](const std::string& l) {
            return l.starts_with("Not carried: check PARENT_FN_CK of table PARENT: ");
        })) << text::join(all, "\n");
        EXPECT_TRUE(std::any_of(all.begin(), all.end(), [](const std::string& l) {
            return l.starts_with("The check ORPHANS_ID_CK of table ORPHANS was not created: ") &&
                   l.ends_with(" (the rows are stored)");
        })) << text::join(all, "\n");
    }
}

// A table created with its primary key loads into that key, so with several jobs it is
// cut into a range for each; the ranges beyond the free jobs wait for the jobs that finish
// the other tables, and the copy holds the source's rows (verified).
TEST_F(KeysAndConstraintsTest, ATableCreatedWithItsKeyIsCopiedInRangesByTheJobsThatComeFree) {
    Lines all = tables;
    all.insert(all.begin(), "BIG");
    makeWizard();
    // With 3000 rows in BIG, 1000 rows to a range gives the three ranges the log must name.
    form->setSplitRows(1000);
    (*this)["chkverify"].checked = true;
    (*this)["chkconstraints"].checked = true;
    (*this)["edtjobs"].text = "3";
    form->form().setItemIndex("processtable", 0);
    convert(all);
    ASSERT_EQ(form->step(), 6);
    EXPECT_TRUE(logHas("Table BIG is copied in 3 ranges of its key ID at once"))
        << text::join(logLines(), "\n");
    EXPECT_TRUE(logHas("Verify table BIG 3000 Rows ...Done"));
    EXPECT_EQ(rowCount("`BIG`"), 3000);
    EXPECT_EQ(constraintsOf("BIG"), (Lines{"PRIMARY PRIMARY KEY"}));
    EXPECT_EQ(form->failedTables(), 1);  // ORPHANS, as in every run of the fixture
}

// Table options and kept keys together: the keys, checks and foreign keys follow renamed
// tables and columns, and a key over a column the copy leaves out is named as not carried.
TEST_F(KeysAndConstraintsTest, KeysFollowRenamedColumnsAndLeaveOutWhatLosesAColumn) {
    makeWizard();
    // The options use source names throughout: PARENT.ID is still written with PARENT although
    // that table is renamed too. The new name gr`p holds a backtick, so the rewritten check has to
    // quote it correctly.
    form->setCopyOptions({{"rename1", "PARENT -> MOTHER"},
                          {"rename2", "PARENT.ID -> PARENT_KEY"},
                          {"rename3", "CHILD.PARENT_ID -> MOTHER_ID"},
                          {"rename4", "\"Odd`Name\".\"GROUP\" -> \"gr`p\""},
                          {"leave_out1", "PARENT.CODE"},
                          {"leave_out2", "CHILD.OTHER_ID"}});
    (*this)["chkverify"].checked = true;
    run(3);
    ASSERT_EQ(form->step(), 6) << text::join(logLines(), "\n");
    EXPECT_EQ(constraintsOf("MOTHER"), (Lines{"PARENT_STATUS_CK CHECK", "PRIMARY PRIMARY KEY"}));
    EXPECT_EQ(keyColumns("MOTHER", "PRIMARY"), (Lines{"PARENT_KEY"}));
    EXPECT_EQ(keyColumns("CHILD", "PRIMARY"), (Lines{"MOTHER_ID", "LINE_NO"}));
    // Both ends are renamed, the child's column as well as the parent's table and key.
    EXPECT_EQ(keyColumns("CHILD", "CHILD_PARENT_FK"), (Lines{"MOTHER_ID>MOTHER.PARENT_KEY"}));
    EXPECT_EQ(constraintsOf("ODD`NAME"), (Lines{"Odd'CK CHECK", "PRIMARY PRIMARY KEY"}));
    // ID 9 is not in use, so the primary key cannot be what refuses the row; the check must have
    // followed GROUP to its new name.
    EXPECT_THROW(exec("insert into `ODD``NAME` values (9, 'x')"), Error) << "the check holds";
    EXPECT_TRUE(
        logHas("Not carried: unique key PARENT_CODE_UK of table PARENT: its column "
               "CODE is left out of the copy"))
        << text::join(logLines(), "\n");
    EXPECT_TRUE(
        logHas("Not carried: foreign key CHILD_OTHER_FK of table CHILD: it names a column "
               "that its MySQL table does not have: OTHER_ID"));
    // The log names the table as the source does, PARENT, although the copy is called MOTHER.
    EXPECT_TRUE(logHas("Verify table PARENT 2 Rows ...Done"));
    EXPECT_TRUE(logHas("Verify table CHILD 3 Rows ...Done"));
    EXPECT_EQ(form->failedTables(), 1);  // ORPHANS, as in every run of the fixture
}

// A confirmed Stop while the foreign keys are made: the keys left are not made, and their
// tables do not count as converted.
TEST_F(KeysAndConstraintsTest, AStopAmongTheForeignKeysLeavesTheRestAndSaysSo) {
    // Queued before the run as the yes to the question that the Stop button asks.
    ui.answers.push_back(true);
    bool pressed = false;
    // The log's last line shows when the foreign keys begin. The flag is set before the click, so
    // events handled during the click cannot press the button a second time.
    ui.onProcessEvents = [&] {
        if (!pressed && form->runLog().last() == "Create foreign keys... ") {
            pressed = true;
            form->click("btcancel");
        }
    };
    run(1);
    // If the line never came up, nothing was stopped and the checks below would prove nothing.
    ASSERT_TRUE(pressed);
    EXPECT_TRUE(logHas("Operation aborted")) << text::join(logLines(), "\n");
    EXPECT_TRUE(logHas("Create foreign keys...0 of 6 created"));
    EXPECT_EQ(one("select count(*) from information_schema.referential_constraints where "
                  "constraint_schema = database()"),
              "0");
    // The six keys not made belong to these four tables. OUTSIDE is not among them, since its key
    // was never to be made.
    EXPECT_GE(form->failedTables(), 4);  // CHILD, EMP, DEPT, ORPHANS
}

// Unticked, the same schema converts as it always did: columns, types and unique indexes.
TEST_F(KeysAndConstraintsTest, WithTheBoxUntickedTheTablesHaveTheirColumnsAndIndexesOnly) {
    // The box is not touched, so this also relies on a window opening with it unticked.
    form->form().setItemIndex("processtable", 0);
    convert(tables);
    ASSERT_EQ(form->step(), 6);
    // The keys arrive through Oracle's backing indexes, as plain unique indexes under their Oracle
    // names and not as PRIMARY.
    EXPECT_EQ(constraintsOf("PARENT"), (Lines{"PARENT_CODE_UK UNIQUE", "PARENT_PK UNIQUE"}));
    EXPECT_EQ(constraintsOf("CHILD"), (Lines{"CHILD_PK UNIQUE"}));
    EXPECT_EQ(columnFact("is_nullable", "PARENT", "ID"), "YES");
    // Without foreign keys there is no other end to match, so the type stays as mapped.
    EXPECT_EQ(columnFact("column_type", "PARENT", "ID"), "decimal(6,0)");
    EXPECT_EQ(columnFact("column_default", "PARENT", "STATUS"), "NULL");
    EXPECT_EQ(columnFact("extra", "IDENT", "ID"), "");
    for (const std::string& line : logLines()) {
        EXPECT_FALSE(line.starts_with("Not carried") || line.starts_with("Create foreign") ||
                     line.starts_with("The source") || line.starts_with("Source read"))
            << line;
    }
    // The message is the last line but one. On a log of fewer than two lines the index wraps to a
    // huge number and at() throws instead of reading outside the list.
    EXPECT_EQ(logLines().at(logLines().size() - 2),
              "Wizard has migrated your Oracle database to MySQL server successfully.");
}

}  // namespace
}  // namespace qm::test
