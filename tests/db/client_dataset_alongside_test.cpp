// The statement an apply carries into the transaction of its rows (`alongside`), on every
// way the driver applies rows: it commits with them, is absent when they are, and its
// failure takes the rows back.
#include <gtest/gtest.h>

#include <string>

#include "client_dataset_fixture.h"
#include "platform/error.h"

namespace qm::db {
namespace {

class AlongsideTest : public ClientDataSetFixture {
protected:
    // `t` the target, `progress` the table the statement writes, on InnoDB.
    void createTables(const std::string& engine = "InnoDB") {
        exec("create table t (id int not null primary key, name varchar(5)) engine=" + engine);
        exec("create table progress (rows_stored int, in_transaction int) engine=InnoDB");
        openOn("`t`");
    }
    void addBatch(int from, int to, int tooLongAt = 0) {
        for (int i = from; i <= to; ++i) {
            addRow({{"id", Value::integer(i)},
                    {"name", Value::text(i == tooLongAt ? "far too long" : "n")}});
        }
    }
    // Notes the rows the batch stores, and whether it ran inside an open transaction.
    static BatchStatement noteRows() {
        return [](size_t stored, std::span<const db::SetAsideRow>) {
            return "insert into progress values (" + std::to_string(stored) + ", @@in_transaction)";
        };
    }
    Rows progress() { return rows("select rows_stored, in_transaction from progress"); }
    long long count() { return rows("select count(*) from t").at(0).at(0).asInteger(); }
};

TEST_P(AlongsideTest, TheStatementCommitsWithTheRowsInTheirTransaction) {
    struct Case {
        const char* label;
        bool split;  // handed over, the buffer reopened and filled before the outcome
    };
    for (const Case c : {Case{"applied at once", false}, Case{"handed over", true}}) {
        SCOPED_TRACE(c.label);
        exec("drop table if exists t, progress");
        createTables();
        addBatch(1, 300);
        if (c.split) {
            data_.startApply(noteRows());
            data_.close();
            openOn("`t`");
            addBatch(301, 310);
            EXPECT_EQ(data_.settleApply(), 0);
            data_.close();  // the next batch is not applied: the connection answers again
        } else {
            EXPECT_EQ(data_.applyUpdates(0, noteRows()), 0);
        }
        EXPECT_EQ(data_.appliedRows(), 300u);
        EXPECT_EQ(count(), 300);
        EXPECT_EQ(progress(), (Rows{{Value::integer(300), Value::integer(1)}}));
    }
    EXPECT_TRUE(refusals_.empty());
}

// A null statement, or one with an empty text, adds nothing to the transaction.
TEST_P(AlongsideTest, NoStatementOrAnEmptyOneChangesNothing) {
    createTables();
    addBatch(1, 5);
    EXPECT_EQ(
        data_.applyUpdates(0, [](size_t, std::span<const SetAsideRow>) { return std::string(); }),
        0);
    addBatch(6, 10);
    EXPECT_EQ(data_.applyUpdates(0, nullptr), 0);
    EXPECT_EQ(count(), 10);
    EXPECT_TRUE(progress().empty());
}

TEST_P(AlongsideTest, ARefusedBatchRunsNoStatement) {
    createTables();
    addBatch(1, 300, 151);
    EXPECT_EQ(data_.applyUpdates(0, noteRows()), 1);
    EXPECT_EQ(refusals_, std::vector<std::string>{"Data too long for column 'name' at row 151"});
    EXPECT_EQ(count(), 0);
    EXPECT_TRUE(progress().empty());
    // Nor does one refused at post.
    refusals_.clear();
    addRow({{"id", Value::integer(1)}, {"name", Value::text("a")}});
    addRow({{"id", Value::decimal("2.5")}, {"name", Value::text("b")}});
    EXPECT_EQ(data_.applyUpdates(0, noteRows()), 1);
    EXPECT_EQ(refusals_, std::vector<std::string>{"Value '2.5' for column id would be rounded"});
    EXPECT_EQ(count(), 0);
    EXPECT_TRUE(progress().empty());
}

// The statement fails: the rows it went with are rolled back, and the failure (not a
// refusal) comes from settleApply; the dataset and its connection go on working.
TEST_P(AlongsideTest, AFailingStatementRollsTheRowsBackAndIsThrownBySettle) {
    createTables();
    addBatch(1, 300);
    data_.startApply([](size_t, std::span<const SetAsideRow>) {
        return std::string("insert into missing values (1)");
    });
    try {
        data_.settleApply();
        FAIL() << "no failure";
    } catch (const AlongsideFailure& e) {
        EXPECT_EQ(std::string(e.what()), "Table '" + database() + ".missing' doesn't exist");
    }
    EXPECT_TRUE(refusals_.empty());
    EXPECT_EQ(data_.appliedRows(), 0u);
    EXPECT_EQ(count(), 0);
    data_.close();
    openOn("`t`");
    addBatch(1, 10);
    EXPECT_EQ(data_.applyUpdates(0, noteRows()), 0);
    EXPECT_EQ(count(), 10);
    EXPECT_EQ(progress(), (Rows{{Value::integer(10), Value::integer(1)}}));
}

// A refused batch in flight: the rows read behind it, which the stream took, go by
// INSERT at their own apply, with their statement.
TEST_P(AlongsideTest, TheBatchAfterARefusedOneCarriesItsStatement) {
    createTables();
    addBatch(1, 300, 151);
    data_.startApply(noteRows());
    data_.close();
    openOn("`t`");
    addBatch(301, 400);
    EXPECT_EQ(data_.settleApply(), 1);
    EXPECT_EQ(refusals_, std::vector<std::string>{"Data too long for column 'name' at row 151"});
    EXPECT_EQ(data_.applyUpdates(0, noteRows()), 0);
    EXPECT_EQ(count(), 100);
    EXPECT_EQ(progress(), (Rows{{Value::integer(100), Value::integer(1)}}));
}

// A table that cannot roll back holds its rows as they go: the statement still runs
// after them (in a transaction of its own tables), as long as the batch is not refused.
TEST_P(AlongsideTest, ATableWithoutTransactionsStillGetsTheStatementAfterItsRows) {
    createTables("MyISAM");
    addBatch(1, 20);
    EXPECT_EQ(data_.applyUpdates(0, noteRows()), 0);
    EXPECT_EQ(count(), 20);
    EXPECT_EQ(progress(), (Rows{{Value::integer(20), Value::integer(1)}}));
    addBatch(21, 30, 25);
    EXPECT_EQ(data_.applyUpdates(0, noteRows()), 1);
    EXPECT_EQ(data_.appliedRows(), 4u);
    EXPECT_EQ(count(), 24);
    EXPECT_EQ(progress().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(ApplyPaths, AlongsideTest, kApplyPaths, applyPathName);

}  // namespace
}  // namespace qm::db
