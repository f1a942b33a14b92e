// The row transfer against MariaDB: when rows reach the table, what the progress line
// says, and what a refused row leaves behind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/copy_rows.h"
#include "engine/sql_text.h"
#include "server_wizard.h"

namespace qm::test {
namespace {

class CopyRowsTest : public ServerWizardTest {
protected:
    // What the window shows, and what the table holds, each time the transfer lets the
    // window handle its events.
    struct Moment {
        std::string line;
        long long stored;
        bool operator==(const Moment&) const = default;
        friend void PrintTo(const Moment& m, std::ostream* os) {
            *os << "{" << m.line << "| " << m.stored << "}";
        }
    };

    // Creates the target from the dictionary, then copies with the run's last log line
    // in place, as the conversion run calls it.
    void copy(const std::string& table, bool createTarget = true) {
        if (createTarget) {
            const std::optional<engine::StepFailure> failure =
                targetTables.create(form->oracledata, form->mysqlexec, table, table, "");
            ASSERT_FALSE(failure) << failure->message;
        }
        form->runLog().append("Insert table " + table + "... ");
        const std::string target = engine::mysqlName(table);
        ui.onProcessEvents = [this, target] {
            moments.push_back({form->runLog().last(), rowCount(target)});
        };
        const std::optional<std::string> failure =
            form->copyRows(form->oracledata, form->mysqldata, table, table, form->runLog());
        success = !failure;
        errorText = failure.value_or("(untouched)");
        ui.onProcessEvents = nullptr;
    }

    std::vector<Moment> moments;
    bool success = false;
    std::string errorText;
};

// Rows reach MySQL in one transaction per apply point: after rows 100, 5 100, 10 100, ...
// and after the last; the progress line follows every 100th row. Reading goes on while
// the server commits, so the table may still be one apply point behind the progress line,
// never more, and never holds part of a batch.
TEST_F(CopyRowsTest, RowsArriveAtTheApplyPoints) {
    for (const int rows : {0, 99, 100, 250, 10100}) {
        SCOPED_TRACE(std::to_string(rows) + " rows");
        const std::string table = "T" + std::to_string(rows);
        sourceTable(table, rows);
        moments.clear();
        copy(table);
        EXPECT_TRUE(success);
        EXPECT_EQ(errorText, "(untouched)");

        ASSERT_EQ(moments.size(), static_cast<size_t>(rows / 100));
        // INSERTs apply each batch before reading goes on.
        const bool streams = connections.options.mysql.applyPath != db::ApplyPath::Insert;
        long long lastStored = 0;
        for (size_t i = 0; i < moments.size(); ++i) {
            const long long n = 100 * static_cast<long long>(i + 1);
            const long long applied = 100 + (n - 100) / 5000 * 5000;
            const long long before = applied == 100 ? 0 : applied - 5000;
            EXPECT_EQ(moments[i].line, engine::progressLine(table, n));
            EXPECT_TRUE(moments[i].stored == applied || (streams && moments[i].stored == before))
                << "after row " << n << " the table holds " << moments[i].stored << " rows";
            EXPECT_GE(moments[i].stored, lastStored);
            lastStored = moments[i].stored;
        }
        EXPECT_EQ(log().back(), "Insert table " + table + " " + std::to_string(rows) + " Rows ");
        EXPECT_EQ(rowCount("`" + table + "`"), rows);
        EXPECT_EQ(fakes.clipboard.text(), "select * from `" + table + "` where 1=0");
        EXPECT_FALSE(form->mysqldata.active());
    }
    const Lines names = texts("select NAME from `T250` order by ID");
    ASSERT_EQ(names.size(), 250u);
    EXPECT_EQ(names.front(), "row 1");
    EXPECT_EQ(names.back(), "row 250");
}

TEST_F(CopyRowsTest, ARefusedRowRollsItsBatchBackAndFailsTheTransfer) {
    sourceTable("T", 250);
    source.exec("update T set NAME = '" + std::string(41, 'x') + "' where ID = 180");
    copy("T");
    EXPECT_FALSE(success);
    // The server counts rows within its statement; the message names the source row.
    EXPECT_EQ(errorText, "Data too long for column 'NAME' at row 80 (row 180 of table T)");
    EXPECT_EQ(rowCount("`T`"), 100);
    EXPECT_EQ(log(), (Lines{"Insert table T 100 Rows ", errorText}));
    EXPECT_TRUE(form->rowRefusal.refused);

    // The next table starts afresh.
    sourceTable("U", 3);
    copy("U");
    EXPECT_TRUE(success) << errorText;
    EXPECT_FALSE(form->rowRefusal.refused);
    EXPECT_EQ(log().back(), "Insert table U 3 Rows ");
}

// Rows that outgrow the byte budget are applied before the next apply point; the lines
// still tell exactly what is in the table when a later row is refused.
TEST_F(CopyRowsTest, BatchesOverTheByteBudgetGoEarlyAndAreCounted) {
    sourceTable("T", 250);
    source.exec("update T set NAME = '" + std::string(41, 'x') + "' where ID = 230");
    const std::optional<engine::StepFailure> created =
        targetTables.create(form->oracledata, form->mysqlexec, "T", "T", "");
    ASSERT_FALSE(created) << created->message;
    form->runLog().append("Insert table T... ");
    engine::CopyContext context{targetTables,
                                [this] {
                                    moments.push_back({"", rowCount("`T`")});
                                },
                                [] { return false; }, form->rowRefusal, 2000};
    const std::optional<std::string> failure =
        engine::copyRows(form->oracledata, form->mysqldata, "T", "T", form->runLog(), context);
    success = !failure;
    errorText = failure.value_or("");
    EXPECT_FALSE(success);
    ASSERT_EQ(moments.size(), 2u);
    EXPECT_GT(moments[1].stored, 100) << "rows 101-200 went before the end";
    const long long stored = rowCount("`T`");
    EXPECT_GE(stored, 200);
    EXPECT_LT(stored, 230);
    EXPECT_EQ(log(), (Lines{"Insert table T " + std::to_string(stored) + " Rows ", errorText}));
}

// Stop deep in a large transfer, while a batch is still being committed and the next one
// is on its way: every batch handed over before the Stop is stored and counted, nothing
// read after the last apply point is, and the connection is free for the run.
TEST_F(CopyRowsTest, StopInALargeTransferKeepsTheBatchesHandedOverAndNothingAfter) {
    sourceTable("T", 12000);
    const std::optional<engine::StepFailure> created =
        targetTables.create(form->oracledata, form->mysqlexec, "T", "T", "");
    ASSERT_FALSE(created) << created->message;
    form->runLog().append("Insert table T... ");
    engine::CopyContext context{
        targetTables, [] {},
        [this] { return form->runLog().last() == engine::progressLine("T", 10200); },
        form->rowRefusal};
    const std::optional<std::string> failure =
        engine::copyRows(form->oracledata, form->mysqldata, "T", "T", form->runLog(), context);
    success = !failure;
    errorText = failure.value_or("");
    EXPECT_FALSE(success);
    EXPECT_EQ(errorText, "Operation aborted");
    EXPECT_EQ(log(), (Lines{"Insert table T 10100 Rows ", "Operation aborted"}));
    EXPECT_EQ(rowCount("`T`"), 10100);
    EXPECT_EQ(texts("select max(ID) from `T`"), (Lines{"10100"}));
    form->mysqlexec.commandText = "delete from `T` where ID > 10000";
    form->mysqlexec.execSQL();
    EXPECT_EQ(rowCount("`T`"), 10000);
}

TEST_F(CopyRowsTest, AValueThatWouldBeRoundedIsRefused) {
    source.addTable("N", {SampleSource::number("ID")});  // bigint(22)
    source.exec("insert into N values (1), (3.14), (3)");
    copy("N");
    EXPECT_FALSE(success);
    EXPECT_EQ(errorText, "Value '3.14' for column ID would be rounded (row 2 of table N)");
    EXPECT_EQ(rowCount("`N`"), 0);
    EXPECT_EQ(log(), (Lines{"Insert table N 0 Rows ", errorText}));
}

// Into a table that cannot roll back (Merge into a user's MyISAM table), the rows before a
// refused one stay; the line counts exactly those, on every way of writing rows.
TEST_F(CopyRowsTest, ATableWithoutTransactionsIsCountedExactly) {
    sourceTable("T", 300);
    source.exec("update T set NAME = '" + std::string(41, 'x') + "' where ID = 250");
    exec("create table `T` (`ID` decimal(10,0) primary key, `NAME` varchar(40)) engine=MyISAM");
    copy("T", false);
    EXPECT_FALSE(success);
    EXPECT_EQ(rowCount("`T`"), 249);
    EXPECT_EQ(log(), (Lines{"Insert table T 249 Rows ", errorText}));
    EXPECT_EQ(errorText, "Data too long for column 'NAME' at row 1 (row 250 of table T)");
}

// Merging rows that are already there (or a source row twice) adds nothing and says so.
TEST_F(CopyRowsTest, RowsAlreadyInTheTargetAreRefusedNotCountedAsCopied) {
    sourceTable("T", 250);
    exec("create table `T` (`ID` decimal(10,0) primary key, `NAME` varchar(40))");
    copy("T", false);
    ASSERT_TRUE(success) << errorText;
    copy("T", false);
    EXPECT_FALSE(success);
    EXPECT_EQ(rowCount("`T`"), 250);
    EXPECT_EQ(errorText, "Duplicate entry '1' for key 'PRIMARY' (row 1 of table T)");
    EXPECT_EQ(log().end()[-2], "Insert table T 0 Rows ");
}

TEST_F(CopyRowsTest, ColumnsTheTargetLacksAreLeftOutSilently) {
    sourceTable("T", 250);
    exec("create table `T` (`ID` decimal(10,0), `EXTRA` varchar(5) default 'dflt')");
    copy("T", false);
    EXPECT_TRUE(success) << errorText;
    EXPECT_EQ(log(), (Lines{"Insert table T 250 Rows "}));
    EXPECT_EQ(rowCount("`T`"), 250);
    EXPECT_EQ(texts("select distinct EXTRA from `T`"), (Lines{"dflt"}));
}

}  // namespace
}  // namespace qm::test
