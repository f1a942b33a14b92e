// Verification of copied tables against MariaDB: a table of every type copies and
// verifies equal, and each kind of change made to the target behind the copy's back is
// caught and named by key; without a key the counts and contents are reported; a merge
// into rows already there is checked for the source's rows only.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/sql_text.h"
#include "engine/verify_rows.h"
#include "server_wizard.h"

namespace qm::test {
namespace {

using SS = SampleSource;

class VerifyRowsTest : public ServerWizardTest {
protected:
    // A source table of every type of the type table, with a unique key on ID when
    // `keyed`, copied into MySQL as the run copies it.
    void copyEveryType(const std::string& table, bool keyed) {
        source.addTable(
            table, {SS::number("ID", 10, 0), SS::number("AMOUNT", 12, 2), SS::number("COUNTED"),
                    SS::varchar2("NAME", 40), SS::plain("NV", "NVARCHAR2", 40),
                    SS::plain("CODE", "CHAR", 4), SS::plain("BORN", "DATE"),
                    SS::plain("AT", "TIMESTAMP(6)"), SS::plain("PAYLOAD", "BLOB"),
                    SS::plain("NOTE", "CLOB"), SS::plain("RATIO", "BINARY_DOUBLE"),
                    SS::plain("TAG", "RAW", 16), SS::plain("TXT", "LONG")});
        source.exec("insert into \"" + table +
                    "\" values"
                    " (1, 1.5, 12345678901, 'naïve ☃', 'Ωμέγα', 'ab  ', '2024-03-01 12:34:56',"
                    "  '2024-03-01 12:34:56.123456', X'00FF10', 'a CLOB ✓', 3.25, X'7F01', 'long'),"
                    " (2, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),"
                    " (3, -0.05, 0, 'x', 'y', 'z', '1999-12-31 23:59:59', '2000-01-01 00:00:00',"
                    "  X'', '', -0.125, X'00', '')");
        if (keyed)
            source.addIndex(table + "_PK", table, "UNIQUE", {"ID"});
        ASSERT_FALSE(targetTables.create(form->oracledata, form->mysqlexec, table, table, ""));
        ASSERT_TRUE(
            targetTables.createIndexes(form->oracledata, form->mysqlexec, table, table).empty());
        form->runLog().append("Insert table " + table + "... ");
        ASSERT_FALSE(
            form->copyRows(form->oracledata, form->mysqldata, table, table, form->runLog()));
    }

    // Drops `table` on both sides, so that a case can make it afresh.
    void dropBoth(const std::string& table) {
        exec("drop table if exists " + engine::mysqlName(table));
        const std::string name = sqlQuote(table);
        source.exec("drop table if exists " + sqlName(table) +
                    "; delete from user_tables where table_name = " + name +
                    "; delete from user_tab_columns where table_name = " + name +
                    "; delete from user_indexes where table_name = " + name +
                    "; delete from user_ind_columns where table_name = " + name);
    }

    // The source's rows of `table` added to the MySQL table of that name as it is, as a
    // run with "Merge" adds them.
    void mergeRows(const std::string& table) {
        form->runLog().append("Insert table " + table + "... ");
        ASSERT_FALSE(
            form->copyRows(form->oracledata, form->mysqldata, table, table, form->runLog()));
    }

    // The verification's log lines (after the copy's), and whether it passed.
    std::pair<Lines, bool> verify(const std::string& table, bool merged = false) {
        const size_t before = log().size();
        const engine::VerifyRequest request{form->oracleconn.session(),
                                            form->mysqlconnect.session(), table, table, merged};
        const bool equal =
            !engine::verifyTable(request, form->runLog(), engine::VerifyContext{}).has_value();
        const Lines after = log();
        return {Lines(after.begin() + static_cast<long>(before), after.end()), equal};
    }
};

TEST_F(VerifyRowsTest, ChangesBehindTheCopyAreCaughtAndNamedByKey) {
    struct Case {
        const char* what;
        const char* change;  // on the target table T
        Lines expected;
    };
    const Case cases[] = {
        {"nothing changed", "", {"Verify table T 3 Rows ...Done"}},
        {"one byte of a BLOB",
         "update T set PAYLOAD = X'00FF11' where ID = 1",
         {"Verify table T 3 Rows ...differs: the contents differ",
          "  Row with ID=1: column PAYLOAD differs (0x00FF10 in the source, 0x00FF11 in the "
          "target)"}},
        {"the last digit of a decimal",
         "update T set AMOUNT = 1.51 where ID = 1",
         {"Verify table T 3 Rows ...differs: the contents differ",
          "  Row with ID=1: column AMOUNT differs (1.5 in the source, 1.51 in the target)"}},
        {"NULL made ''",
         "update T set NAME = '' where ID = 2",
         {"Verify table T 3 Rows ...differs: the contents differ",
          "  Row with ID=2: column NAME differs (NULL in the source, '' in the target)"}},
        {"a row deleted",
         "delete from T where ID = 3",
         {"Verify table T 3 Rows ...differs: the target holds 2 rows",
          "  Row with ID=3: missing in target"}},
        {"a row added",
         "insert into T (ID) values (4)",
         {"Verify table T 3 Rows ...differs: the target holds 4 rows",
          "  Row with ID=4: extra in target"}},
        {"a datetime moved by a second",
         "update T set AT = AT + interval 1 second where ID = 1",
         {"Verify table T 3 Rows ...differs: the contents differ",
          "  Row with ID=1: column AT differs ('2024-03-01 12:34:56.123456' in the source, "
          "'2024-03-01 12:34:57.123456' in the target)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each change (the verifier reads through the run's own session,
        // which sees only what is committed).
        exec("drop table if exists T");
        source.exec(
            "drop table if exists T; delete from user_tables where table_name = 'T';"
            "delete from user_tab_columns where table_name = 'T';"
            "delete from user_indexes where table_name = 'T';"
            "delete from user_ind_columns where table_name = 'T'");
        copyEveryType("T", true);
        if (*c.change != '\0')
            exec(c.change);
        const auto [lines, equal] = verify("T");
        EXPECT_EQ(lines, c.expected);
        EXPECT_EQ(equal, c.expected.size() == 1);
    }
}

TEST_F(VerifyRowsTest, WithoutAKeyTheCountsAndContentsAreReported) {
    copyEveryType("T", false);
    exec("update T set AMOUNT = 1.51 where ID = 1");
    EXPECT_EQ(verify("T").first, Lines{"Verify table T 3 Rows ...differs: the contents differ"});
    exec("delete from T where ID = 3");
    EXPECT_EQ(verify("T").first,
              Lines{"Verify table T 3 Rows ...differs: the target holds 2 rows"});
}

TEST_F(VerifyRowsTest, AMergeIsCheckedForTheSourceRowsOnly) {
    copyEveryType("T", true);
    exec("insert into T (ID, NAME) values (10, 'already there')");
    EXPECT_EQ(verify("T", true), (std::pair{Lines{"Verify table T 3 Rows ...Done"}, true}));
    exec("delete from T where ID = 2");
    EXPECT_EQ(verify("T", true),
              (std::pair{Lines{"Verify table T 3 Rows ...differs: the contents differ",
                               "  Row with ID=2: missing in target"},
                         false}));

    copyEveryType("U", false);
    exec("insert into U (ID, NAME) values (10, 'already there')");
    EXPECT_EQ(verify("U", true),
              (std::pair{Lines{"Verify table U 3 Rows ...cannot be verified: the rows were merged "
                               "into a table that held rows already, and it has no primary or "
                               "unique key to find them by"},
                         false}));
}

TEST_F(VerifyRowsTest, ATargetThatCannotBeReadIsAFailureWithTheServersMessage) {
    copyEveryType("T", true);
    exec("drop table T");
    const auto [lines, equal] = verify("T");
    EXPECT_FALSE(equal);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].starts_with("Verify table T 0 Rows ...failed: Table ")) << lines[0];
}

// A confirmed Stop ends the verification at once, and both connections serve the next
// statement.
TEST_F(VerifyRowsTest, StopEndsTheVerificationAndLeavesTheConnectionsUsable) {
    sourceTable("BIG", 20000);
    ASSERT_FALSE(targetTables.create(form->oracledata, form->mysqlexec, "BIG", "BIG", ""));
    form->runLog().append("Insert table BIG... ");
    ASSERT_FALSE(form->copyRows(form->oracledata, form->mysqldata, "BIG", "BIG", form->runLog()));
    const engine::VerifyRequest request{form->oracleconn.session(), form->mysqlconnect.session(),
                                        "BIG", "BIG", false};
    int polls = 0;
    const engine::VerifyContext stopping{{}, [&] { return ++polls > 1; }};
    EXPECT_EQ(engine::verifyTable(request, form->runLog(), stopping), "Operation aborted");
    const Lines lines = log();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_TRUE(lines.end()[-2].starts_with("Verify table BIG ")) << lines.end()[-2];
    EXPECT_EQ(lines.back(), "Operation aborted");
    EXPECT_EQ(verify("BIG").first, Lines{"Verify table BIG 20000 Rows ...Done"});
}

// SIGTERM or SIGINT while a table is verified ends the run as during a copy: the table
// fails with "Operation aborted", the rest is counted as not converted, and the closing
// lines follow.
TEST_F(VerifyRowsTest, AnInterruptDuringVerificationEndsTheRunWithItsClosingLines) {
    sourceTable("A", 3000);
    sourceTable("B", 3);
    (*this)["chkverify"].checked = true;
    form->setInterruptSignal([this] {
        const Lines& all = (*this)["sc"].items;
        return !all.empty() && all.back().starts_with("Verify table A");
    });
    convert({"A", "B"});
    const Lines lines = log();
    const auto aborted = std::find(lines.begin(), lines.end(), "Operation aborted");
    ASSERT_NE(aborted, lines.end()) << ::testing::PrintToString(lines);
    EXPECT_TRUE(aborted[-1].starts_with("Verify table A ")) << aborted[-1];
    EXPECT_EQ(Lines(aborted + 1, lines.end()),
              (Lines{"", "The run was interrupted: 1 table was not converted", "",
                     "Conversion is Completed",
                     "The conversion ended with errors: 2 of 2 tables did not convert "
                     "completely (see the messages above).",
                     "Click 'Finish' to exit the wizard."}));
    EXPECT_EQ(form->failedTables(), 2);
}

// The check box of step 4: each copied table is verified after its rows, and a table that
// differs counts in the closing line.
TEST_F(VerifyRowsTest, TheRunVerifiesEveryCopiedTableWhenAsked) {
    sourceTable("A", 250);
    sourceTable("B", 3);
    (*this)["chkverify"].checked = true;
    convert({"A", "B"});
    const Lines& lines = log();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Verify table A 250 Rows ...Done"),
              lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Verify table B 3 Rows ...Done"), lines.end());
    EXPECT_EQ(form->failedTables(), 0);
}

// FLOAT and DOUBLE columns (a Merge into a table that has them: the type table makes
// none) compare by their binary value at the column's precision, both ways: an untouched
// copy is equal however the server prints it (MariaDB prints a FLOAT with six digits), and
// a value moved by one float or one double is not.
TEST_F(VerifyRowsTest, FloatingPointColumnsCompareByTheirBinaryValue) {
    struct Case {
        const char* what;
        const char* change;  // on the target table F
        Lines expected;
    };
    const std::string differ = "Verify table F 3 Rows ...differs: the contents differ";
    const Case cases[] = {
        {"untouched", "", {"Verify table F 3 Rows ...Done"}},
        {"a FLOAT one float up",
         "update F set N = 0.10000000894069672 where ID = 1",
         {differ,
          "  Row with ID=1: column N differs (0.1 in the source, 0.10000001 in the target)"}},
        {"a FLOAT from a BINARY_DOUBLE one float down",
         "update F set S = 123456.78125 where ID = 2",
         {differ,
          "  Row with ID=2: column S differs (123456.79 in the source, 123456.78 in the target)"}},
        {"a DOUBLE in its last bit",
         "update F set R = -2.225073858507201e-308 where ID = 2",
         {differ,
          "  Row with ID=2: column R differs (-2.2250738585072014e-308 in the source, "
          "-2.225073858507201e-308 in the target)"}},
        {"the largest DOUBLE one double down",
         "update F set R = 1.7976931348623155e308 where ID = 3",
         {differ,
          "  Row with ID=3: column R differs (1.7976931348623157e+308 in the source, "
          "1.7976931348623155e+308 in the target)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dropBoth("F");
        // N is an Oracle NUMBER, R and S are BINARY_DOUBLE.
        source.addTable("F", {SS::number("ID", 10, 0), SS::number("N"),
                              SS::plain("R", "BINARY_DOUBLE"), SS::plain("S", "BINARY_DOUBLE")});
        source.exec(
            "insert into F values (1, 0.1, 0.1, 0.1),"
            " (2, 16777216, -2.2250738585072014e-308, 123456.789),"
            " (3, 123456.789, 1.7976931348623157e308, 16777217)");
        exec("create table F (ID int primary key, N float, R double, S float)");
        mergeRows("F");
        if (*c.change != '\0')
            exec(c.change);
        const auto [lines, equal] = verify("F", true);
        EXPECT_EQ(lines, c.expected);
        EXPECT_EQ(equal, c.expected.size() == 1);
    }
}

// What MySQL cannot hold (NaN, an infinity) equals nothing it holds.
TEST_F(VerifyRowsTest, NaNAndInfinitiesEqualNoStoredValue) {
    source.addTable("G", {SS::number("ID", 10, 0), SS::plain("R", "BINARY_DOUBLE")});
    source.exec("insert into G values (1, 'Infinity'), (2, 'NaN'), (3, '-Infinity')");
    exec("create table G (ID int primary key, R double)");
    exec("insert into G values (1, 1.7976931348623157e308), (2, 0), (3, NULL)");
    EXPECT_EQ(verify("G"),
              (std::pair{Lines{"Verify table G 3 Rows ...differs: the contents differ",
                               "  Row with ID=1: column R differs (Infinity in the source, "
                               "1.7976931348623157e+308 in the target)",
                               "  Row with ID=2: column R differs (NaN in the source, 0 in the "
                               "target)",
                               "  Row with ID=3: column R differs (-Infinity in the source, NULL "
                               "in the target)"},
                         false}));
}

// A unique key lets any number of rows hold NULL in it: such rows are not told apart by the
// key but found by their whole values, each source row as often as it is there. After a
// Merge the target's own rows with a NULL key are no difference; without one they are.
TEST_F(VerifyRowsTest, RowsWithANullKeyAreMatchedByTheirValues) {
    struct Case {
        const char* what;
        bool merged;
        const char* change;  // on the target table K
        Lines expected;
    };
    const std::string differ = "Verify table K 5 Rows ...differs: the contents differ";
    const Case cases[] = {
        {"merged, untouched", true, "", {"Verify table K 5 Rows ...Done"}},
        {"merged, one of two equal rows gone",
         true,
         "delete from K where ID = 3 limit 1",
         {differ, "  Row with K=NULL (ID=3, NAME='same'): missing in target"}},
        {"merged, both of them gone",
         true,
         "delete from K where ID = 3",
         {differ, "  Row with K=NULL (ID=3, NAME='same'): missing in target",
          "  Row with K=NULL (ID=3, NAME='same'): missing in target"}},
        {"merged, a value changed",
         true,
         "update K set NAME = 'B' where ID = 2",
         {differ, "  Row with K=NULL (ID=2, NAME='b'): missing in target"}},
        {"merged, a keyed row changed",
         true,
         "update K set NAME = 'x' where K = 1",
         {differ, "  Row with K=1: column NAME differs ('a' in the source, 'x' in the target)"}},
        {"not merged, the target's own rows",
         false,
         "",
         {"Verify table K 5 Rows ...differs: the target holds 8 rows",
          "  Row with K=5000: extra in target",
          "  Row with K=NULL (ID=100, NAME='own'): extra in target",
          "  Row with K=NULL (ID=101, NAME='own'): extra in target"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dropBoth("K");
        source.addTable(
            "K", {SS::number("ID", 10, 0), SS::number("K", 10, 0), SS::varchar2("NAME", 40)});
        source.exec(
            "insert into K values (1, 1, 'a'), (2, NULL, 'b'), (3, NULL, 'same'),"
            " (3, NULL, 'same'), (4, 2, 'd')");
        exec("create table K (ID int, K int, NAME varchar(40), unique key (K))");
        exec("insert into K values (100, NULL, 'own'), (101, NULL, 'own'), (102, 5000, 'own')");
        mergeRows("K");
        if (*c.change != '\0')
            exec(c.change);
        const auto [lines, equal] = verify("K", c.merged);
        EXPECT_EQ(lines, c.expected);
        EXPECT_EQ(equal, c.expected.size() == 1);
    }
}

}  // namespace
}  // namespace qm::test
