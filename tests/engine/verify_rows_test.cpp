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
    form->interruptSignal = [this] {
        const Lines& all = (*this)["sc"].items;
        return !all.empty() && all.back().starts_with("Verify table A");
    };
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
    EXPECT_EQ(form->failedTables, 2);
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
    EXPECT_EQ(form->failedTables, 0);
}

}  // namespace
}  // namespace qm::test
