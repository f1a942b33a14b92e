// The row buffer (`mysqldata`) writing into the throwaway MariaDB server, once for every
// way the driver applies rows: the same values and the same refusals on each.
#include "db/client_dataset.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "client_dataset_fixture.h"
#include "platform/error.h"
#include "support/test_env.h"

namespace qm::db {
namespace {

class ClientDataSetTest : public ClientDataSetFixture {};

TEST_P(ClientDataSetTest, OpenTakesTheTargetsColumnsAndTable) {
    exec("create table emp (id bigint, name varchar(10))");
    openOn("`emp`");
    EXPECT_EQ(data_.tableName(), "emp");
    ASSERT_EQ(data_.columns().size(), 2u);
    EXPECT_EQ(data_.columns()[1].name, "name");
    EXPECT_EQ(data_.bufferedRows(), 0u);
}

TEST_P(ClientDataSetTest, AppliedRowsArriveAndTheBufferEmpties) {
    exec("create table emp (id bigint, name varchar(10))");
    openOn("`emp`");
    addRow({{"ID", Value::integer(1)}, {"Name", Value::text("ann")}});
    addRow({{"id", Value::decimal("2")}, {"NAME", Value::null()}});
    EXPECT_EQ(data_.bufferedRows(), 2u);
    EXPECT_GT(data_.bufferedBytes(), 0u);
    EXPECT_EQ(data_.applyUpdates(0), 0);
    EXPECT_EQ(data_.bufferedRows(), 0u);
    EXPECT_EQ(data_.bufferedBytes(), 0u);
    EXPECT_TRUE(refusals_.empty());
    EXPECT_EQ(rows("select id, name from emp order by id"),
              (Rows{{Value::integer(1), Value::text("ann")}, {Value::integer(2), Value::null()}}));
}

TEST_P(ClientDataSetTest, ARefusedRowRollsTheWholeBatchBackAndReportsTheServersMessage) {
    exec("create table emp (id bigint not null, name varchar(3))");
    exec("insert into emp values (100, 'old')");
    openOn("`emp`");
    addRow({{"id", Value::integer(1)}, {"name", Value::text("ok")}});
    addRow({{"id", Value::integer(2)}, {"name", Value::text("too long")}});
    addRow({{"id", Value::integer(3)}, {"name", Value::text("ok")}});
    EXPECT_EQ(data_.applyUpdates(0), 1);
    EXPECT_EQ(refusals_, std::vector<std::string>{"Data too long for column 'name' at row 2"});
    EXPECT_EQ(rows("select id, name from emp"), (Rows{{Value::integer(100), Value::text("old")}}));
}

// A table that cannot roll back (MyISAM) never sees a row it holds replaced: a colliding
// row is refused and the stored one stays as it was, whichever way rows are written.
TEST_P(ClientDataSetTest, ACollidingRowNeverReplacesAStoredOneInATableWithoutTransactions) {
    exec("create table emp (id bigint not null primary key, name varchar(10)) engine=MyISAM");
    exec("insert into emp values (1, 'old')");
    openOn("`emp`");
    addRow({{"id", Value::integer(2)}, {"name", Value::text("two")}});
    addRow({{"id", Value::integer(1)}, {"name", Value::text("new")}});
    EXPECT_EQ(data_.applyUpdates(0), 1);
    ASSERT_EQ(refusals_.size(), 1u);
    EXPECT_NE(refusals_[0].find("Duplicate entry '1'"), std::string::npos) << refusals_[0];
    EXPECT_EQ(rows("select name from emp where id = 1"), (Rows{{Value::text("old")}}));
}

TEST_P(ClientDataSetTest, ValuesArriveUnchanged) {
    exec(
        "create table t (id int, txt longtext, bin longblob, num decimal(30,10), f double, "
        "at datetime(6))");
    openOn("`t`");
    std::string allBytes;
    for (int b = 0; b < 256; ++b)
        allBytes.push_back(static_cast<char>(b));
    const std::string megabyte(1 << 20, 'x');
    const std::vector<std::pair<Value, Value>> cases = {
        // txt, bin
        {Value::text("emoji \xF0\x9F\x98\x80 Zo\xC3\xAB 'quote' \\ back"), Value::bytes(allBytes)},
        {Value::text(""), Value::bytes("")},
        {Value::null(), Value::null()},
        {Value::text(megabyte), Value::bytes(megabyte)},
        {Value::text(std::string("nul\0inside", 10)), Value::bytes(std::string(3, '\0'))},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        addRow({{"id", Value::integer(static_cast<int64_t>(i))},
                {"txt", cases[i].first},
                {"bin", cases[i].second},
                {"num", Value::decimal("-12345678901234567890.1234567890")},
                {"f", Value::real(0.1)},
                {"at", Value::dateTime("2024-02-29 13:45:00.123456")}});
    }
    ASSERT_EQ(data_.applyUpdates(0), 0) << (refusals_.empty() ? "" : refusals_.front());
    const Rows got = rows("select txt, bin, num, f, at from t order by id");
    ASSERT_EQ(got.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(got[i][0], cases[i].first) << "row " << i;
        EXPECT_EQ(got[i][1], cases[i].second) << "row " << i;
        EXPECT_EQ(got[i][2], Value::decimal("-12345678901234567890.1234567890"));
        EXPECT_EQ(got[i][3], Value::real(0.1));
        EXPECT_EQ(got[i][4], Value::dateTime("2024-02-29 13:45:00.123456"));
    }
}

TEST_P(ClientDataSetTest, AValueThatWouldBeRoundedRefusesItsRowInsteadOfStoringIt) {
    exec("create table emp (id bigint, pay decimal(8,2))");
    const std::vector<std::pair<std::string, Value>> cases = {
        {"Value '3.14' for column id would be rounded", Value::decimal("3.14")},
        {"Value '2.5' for column id would be rounded", Value::real(2.5)},
        {"Value '3.5' for column id would be rounded", Value::text("3.5")},
    };
    for (const auto& [message, value] : cases) {
        refusals_.clear();
        openOn("`emp`");
        addRow({{"id", value}});
        EXPECT_EQ(data_.applyUpdates(0), 1);
        EXPECT_EQ(refusals_, std::vector<std::string>{message});
    }
    openOn("`emp`");
    refusals_.clear();
    addRow({{"id", Value::integer(1)}, {"pay", Value::decimal("1.005")}});
    EXPECT_EQ(data_.applyUpdates(0), 1);
    EXPECT_EQ(refusals_, std::vector<std::string>{"Value '1.005' for column pay would be rounded"});
    EXPECT_TRUE(rows("select * from emp").empty());
}

TEST_P(ClientDataSetTest, AnEarlierRefusalOfTheServerWinsOverALaterRoundedRow) {
    exec("create table emp (id bigint not null)");
    openOn("`emp`");
    addRow({{"id", Value::integer(1)}});
    addRow({{"id", Value::null()}});
    addRow({{"id", Value::decimal("3.14")}});
    EXPECT_EQ(data_.applyUpdates(0), 1);
    EXPECT_EQ(refusals_, std::vector<std::string>{"Column 'id' cannot be null"});

    refusals_.clear();
    addRow({{"id", Value::integer(1)}});
    addRow({{"id", Value::decimal("3.14")}});
    addRow({{"id", Value::integer(2)}});
    EXPECT_EQ(data_.applyUpdates(0), 1);
    EXPECT_EQ(refusals_, std::vector<std::string>{"Value '3.14' for column id would be rounded"});
    EXPECT_TRUE(rows("select * from emp").empty());  // the rows sent before it were rolled back
}

// A fraction of a second the column cannot keep is neither cut nor rounded: the row is
// refused. Zeros may go.
TEST_P(ClientDataSetTest, FractionalSecondsAColumnCannotKeepRefuseTheRow) {
    exec("create table t (at datetime)");
    openOn("`t`");
    addRow({{"at", Value::dateTime("2024-12-30 10:00:00.000000")}});
    addRow({{"at", Value::dateTime("2024-12-31 23:59:59.999999")}});
    EXPECT_EQ(data_.applyUpdates(0), 1);
    EXPECT_EQ(refusals_,
              std::vector<std::string>{"Value '2024-12-31 23:59:59.999999' for column "
                                       "at would lose digits of its fractional seconds"});
    EXPECT_EQ(data_.refusedRow(), 1u);
    EXPECT_TRUE(rows("select at from t").empty());
    addRow({{"at", Value::dateTime("2024-12-30 10:00:00.000000")}});
    ASSERT_EQ(data_.applyUpdates(0), 0);
    EXPECT_EQ(rows("select at from t"), (Rows{{Value::dateTime("2024-12-30 10:00:00")}}));
}

TEST_P(ClientDataSetTest, ReservedWordsAndBackticksInNamesWork) {
    exec("create table `order` (`select` int, `we``ird` varchar(5))");
    openOn("`order`");
    EXPECT_EQ(data_.tableName(), "order");
    addRow({{"SELECT", Value::integer(1)}, {"we`ird", Value::text("x")}});
    ASSERT_EQ(data_.applyUpdates(0), 0);
    EXPECT_EQ(rows("select * from `order`"), (Rows{{Value::integer(1), Value::text("x")}}));
}

TEST_P(ClientDataSetTest, UnsetFieldsTakeTheColumnDefault) {
    exec("create table t (id int, status varchar(5) not null default 'new')");
    openOn("`t`");
    addRow({{"id", Value::integer(1)}});
    addRow({{"id", Value::integer(2)}, {"status", Value::text("done")}});
    ASSERT_EQ(data_.applyUpdates(0), 0) << (refusals_.empty() ? "" : refusals_.front());
    EXPECT_EQ(
        rows("select id, status from t order by id"),
        (Rows{{Value::integer(1), Value::text("new")}, {Value::integer(2), Value::text("done")}}));
}

TEST_P(ClientDataSetTest, UnknownFieldsAndMisuseAreErrors) {
    exec("create table t (id int)");
    openOn("`t`");
    EXPECT_THROW(data_.setField("id", Value::integer(1)), Error);  // no append yet
    data_.append();
    try {
        data_.setField("NOPE", Value::integer(1));
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "Field 'NOPE' not found");
    }
    EXPECT_THROW(data_.fieldIndex("NOPE"), Error);
    EXPECT_THROW(data_.setField(size_t{1}, Value::integer(1)), Error);  // one column only
    data_.close();
    EXPECT_THROW(data_.append(), Error);
    EXPECT_THROW(data_.applyUpdates(0), Error);
}

TEST_P(ClientDataSetTest, CloseDiscardsTheBufferAndTheConnectionClosesTheDataset) {
    exec("create table t (id int)");
    openOn("`t`");
    addRow({{"id", Value::integer(1)}});
    data_.close();
    data_.open();
    EXPECT_EQ(data_.bufferedRows(), 0u);
    EXPECT_EQ(data_.applyUpdates(0), 0);
    addRow({{"id", Value::integer(2)}});
    conn_.close();
    EXPECT_FALSE(data_.active());
    conn_.open();
    EXPECT_TRUE(rows("select * from t").empty());
}

TEST_P(ClientDataSetTest, ABatchLargerThanOneStatementIsStillOneTransaction) {
    exec("create table t (id int not null, blob_ longblob)");
    openOn("`t`");
    const std::string megabyte(1 << 20, '\x5a');
    for (int i = 0; i < 12; ++i) {  // 12 MB of bytes are 24 MB of hex: several statements
        addRow({{"id", Value::integer(i)}, {"blob_", Value::bytes(megabyte)}});
    }
    addRow({{"id", Value::null()}});
    EXPECT_EQ(data_.applyUpdates(0), 1);
    EXPECT_EQ(refusals_, std::vector<std::string>{"Column 'id' cannot be null"});
    EXPECT_EQ(rows("select count(*) from t"), (Rows{{Value::integer(0)}}));
}

// Each refusal in the middle of a batch: the server's own message, and the table exactly as
// it was before the apply (an existing row, with a key the batch collides with, included).
TEST_P(ClientDataSetTest, ARefusedValueInTheMiddleOfABatchLeavesTheTableAsItWas) {
    exec(
        "create table t (id int not null primary key, name varchar(5), small tinyint, "
        "amount decimal(6,2), at datetime)");
    exec("insert into t values (9999, 'old', 1, 1.00, '2000-01-01 00:00:00')");
    struct Case {
        std::string column;
        Value value;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"name", Value::text("too long"), "Data too long for column 'name' at row 151"},
        {"small", Value::integer(300), "Out of range value for column 'small' at row 151"},
        {"amount", Value::text("abc"),
         "Incorrect decimal value: 'abc' for column `" + database() + "`.`t`.`amount` at row 151"},
        {"small", Value::text(""),
         "Incorrect integer value: '' for column `" + database() + "`.`t`.`small` at row 151"},
        {"at", Value::dateTime("2024-02-30 00:00:00"),
         "Incorrect datetime value: '2024-02-30 00:00:00' for column `" + database() +
             "`.`t`.`at` at row 151"},
        {"id", Value::integer(9999), "Duplicate entry '9999' for key 'PRIMARY'"},
    };
    const Rows before = rows("select * from t");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column + " " + c.value.toText());
        refusals_.clear();
        openOn("`t`");
        for (int i = 1; i <= 300; ++i) {
            std::vector<std::pair<std::string, Value>> row = {{"id", Value::integer(i)},
                                                              {"name", Value::text("ok")},
                                                              {"small", Value::integer(1)},
                                                              {"amount", Value::decimal("1.5")},
                                                              {"at", Value::null()}};
            if (i == 151) {
                for (auto& [name, value] : row) {
                    if (name == c.column)
                        value = c.value;
                }
            }
            addRow(row);
        }
        EXPECT_EQ(data_.applyUpdates(0), 1);
        EXPECT_EQ(refusals_, std::vector<std::string>{c.message});
        EXPECT_EQ(rows("select * from t"), before);
    }
}

// Rows go to the server while they are posted: the connection is the stream's until the
// apply, and the rows are in the table only after it.
TEST_P(ClientDataSetTest, PostedRowsStreamUntilTheApply) {
    exec("create table t (id int)");
    openOn("`t`");
    addRow({{"id", Value::integer(1)}});
    if (streams()) {
        EXPECT_THROW(conn_.session().query("select 1"), Error);
    } else {
        EXPECT_TRUE(rows("select * from t").empty());
    }
    ASSERT_EQ(data_.applyUpdates(0), 0);
    EXPECT_EQ(rows("select id from t"), (Rows{{Value::integer(1)}}));

    // The run's next statements commit as they always do: seen from another connection.
    exec("insert into t values (7)");
    auto seen = session().query("select count(*) from t where id = 7");
    ASSERT_TRUE(seen->fetch());
    EXPECT_EQ(seen->value(0), Value::integer(1));
    exec("delete from t where id = 7");

    // A closed dataset takes back what it streamed.
    addRow({{"id", Value::integer(2)}});
    data_.close();
    EXPECT_EQ(rows("select id from t"), (Rows{{Value::integer(1)}}));
}

// After a failed transfer the run goes on using the connection while the rows it read
// stay buffered.
TEST_P(ClientDataSetTest, StoppedStreamingFreesTheConnectionAndKeepsTheRows) {
    exec("create table t (id int)");
    openOn("`t`");
    addRow({{"id", Value::integer(1)}});
    addRow({{"id", Value::integer(2)}});
    data_.stopStreaming();
    EXPECT_TRUE(rows("select * from t").empty());
    EXPECT_EQ(data_.bufferedRows(), 2u);
    addRow({{"id", Value::integer(3)}});
    ASSERT_EQ(data_.applyUpdates(0), 0);
    EXPECT_EQ(rows("select id from t order by id"),
              (Rows{{Value::integer(1)}, {Value::integer(2)}, {Value::integer(3)}}));
}

// The apply split in two, as the row transfer uses it: the batch handed over, the buffer
// closed, reopened and filled with the next batch while the server finishes the first.
class SplitApplyTest : public ClientDataSetTest {
protected:
    void addBatch(int from, int to, int refusedAt = 0) {
        for (int i = from; i <= to; ++i) {
            addRow(
                {{"id", Value::integer(i)},
                 {"name", Value::text(i == refusedAt ? "far too long" : "n" + std::to_string(i))}});
        }
    }
    // Hands the buffered rows over and starts the next batch as the row transfer does.
    void handOverAndReopen() {
        data_.startApply();
        EXPECT_TRUE(data_.applyInFlight());
        data_.close();
        openOn("`t`");
    }
    long long count() { return rows("select count(*) from t").at(0).at(0).asInteger(); }
};

TEST_P(SplitApplyTest, BatchesHandedOverArriveInOrderWithTheirCounts) {
    exec("create table t (id int not null primary key, name varchar(5))");
    openOn("`t`");
    addBatch(1, 100);
    handOverAndReopen();
    EXPECT_THROW(data_.startApply(), Error);  // one apply in flight at most
    addBatch(101, 5100);
    EXPECT_EQ(data_.settleApply(), 0);
    EXPECT_EQ(data_.appliedRows(), 100u);
    handOverAndReopen();
    addBatch(5101, 5150);
    EXPECT_EQ(data_.settleApply(), 0);
    EXPECT_EQ(data_.appliedRows(), 5000u);
    data_.startApply();
    EXPECT_EQ(data_.settleApply(), 0);
    EXPECT_EQ(data_.appliedRows(), 50u);
    EXPECT_FALSE(data_.applyInFlight());
    EXPECT_EQ(rows("select count(*), min(id), max(id), sum(id) from t"),
              (Rows{{Value::integer(5150), Value::integer(1), Value::integer(5150),
                     Value::decimal("13263825")}}));
    EXPECT_TRUE(refusals_.empty());
}

// A refused row in the batch in flight: nothing of it is stored, the next batch is not
// sent behind it, and its rows are still buffered, whole, for an apply by INSERT.
TEST_P(SplitApplyTest, ARefusalInFlightStopsTheNextBatchAndKeepsItsRows) {
    exec("create table t (id int not null primary key, name varchar(5))");
    exec("insert into t values (1, 'old')");
    openOn("`t`");
    addBatch(2, 300, 151);
    handOverAndReopen();
    addBatch(301, 2000);
    EXPECT_EQ(data_.settleApply(), 1);
    EXPECT_EQ(refusals_, std::vector<std::string>{"Data too long for column 'name' at row 150"});
    EXPECT_EQ(data_.appliedRows(), 0u);
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(data_.bufferedRows(), 1700u);
    addBatch(2001, 2100);
    EXPECT_EQ(data_.applyUpdates(0), 0);
    EXPECT_EQ(data_.appliedRows(), 1800u);
    EXPECT_EQ(rows("select count(*), min(id), max(id) from t"),
              (Rows{{Value::integer(1801), Value::integer(1), Value::integer(2100)}}));
}

// A failure while a batch is in flight (Stop, a lost source): the batch handed over is
// still stored and counted, the rows read since are not sent, and the connection is free.
TEST_P(SplitApplyTest, StoppingKeepsTheBatchInFlightAndDropsTheRowsReadSince) {
    exec("create table t (id int not null primary key, name varchar(5))");
    openOn("`t`");
    addBatch(1, 100);
    handOverAndReopen();
    addBatch(101, 200);
    data_.stopStreaming();
    EXPECT_EQ(count(), 100);  // the connection answers
    EXPECT_EQ(data_.settleApply(), 0);
    EXPECT_EQ(data_.appliedRows(), 100u);
    data_.close();
    EXPECT_EQ(rows("select count(*), max(id) from t"),
              (Rows{{Value::integer(100), Value::integer(100)}}));
}

INSTANTIATE_TEST_SUITE_P(ApplyPaths, SplitApplyTest, kApplyPaths, applyPathName);

// Many batches of the typical width, more than the stream holds in flight, with the
// characters the stream's text form escapes.
TEST_P(ClientDataSetTest, LargeBatchesArriveWhole) {
    const auto note = [](int id) { return "note \\N \\t\t\n\r'\" " + std::to_string(id); };
    exec("create table t (id int, note varchar(100), t2 text)");
    openOn("`t`");
    long long sum = 0;
    for (int batch = 0; batch < 3; ++batch) {
        for (int i = 0; i < 20000; ++i) {
            const int id = batch * 20000 + i;
            sum += id;
            addRow({{"id", Value::integer(id)},
                    {"note", Value::text(note(id))},
                    {"t2", Value::text(std::string(i % 50, 'y'))}});
        }
        ASSERT_EQ(data_.applyUpdates(0), 0) << (refusals_.empty() ? "" : refusals_.front());
    }
    long long matching = 0;
    for (const auto& row : rows("select id, note from t"))
        matching += row.at(1) == Value::text(note(static_cast<int>(row.at(0).asInteger())));
    EXPECT_EQ(rows("select count(*), sum(id) from t"),
              (Rows{{Value::integer(60000), Value::decimal(std::to_string(sum))}}));
    EXPECT_EQ(matching, 60000);
}

// Sets a server-wide variable for one test (the MySQL tests run one at a time).
class ServerGlobal {
public:
    ServerGlobal(Session& session, std::string name, const std::string& value)
        : session_(session), name_(std::move(name)) {
        auto cursor = session_.query("select @@global." + name_);
        if (cursor->fetch())
            old_ = cursor->value(0).toText();
        session_.execute("set global " + name_ + " = " + value);
    }
    ~ServerGlobal() { session_.execute("set global " + name_ + " = " + old_); }

private:
    Session& session_;
    std::string name_;
    std::string old_;
};

// A row whose key is taken is refused on every path, also when it equals the stored row
// in every column (LOAD DATA counts such a row nowhere but in its warnings).
TEST_P(ClientDataSetTest, ARowWhoseKeyIsTakenIsRefusedEvenWhenItEqualsTheStoredOne) {
    struct Case {
        const char* label;
        std::vector<std::pair<int, const char*>> stored;
        std::vector<std::pair<int, const char*>> batch;
        size_t refusedRow;
    };
    const Case cases[] = {
        {"equal to a stored row", {{1, "a"}}, {{2, "b"}, {1, "a"}, {3, "c"}}, 1},
        {"twice in one batch", {}, {{5, "x"}, {6, "y"}, {5, "x"}}, 2},
        {"every row already there", {{1, "a"}, {2, "b"}}, {{1, "a"}, {2, "b"}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        exec("drop table if exists k");
        exec("create table k (id int primary key, v varchar(5))");
        for (const auto& [id, v] : c.stored)
            exec("insert into k values (" + std::to_string(id) + ", '" + v + "')");
        refusals_.clear();
        openOn("`k`");
        for (const auto& [id, v] : c.batch)
            addRow({{"id", Value::integer(id)}, {"v", Value::text(v)}});
        EXPECT_EQ(data_.applyUpdates(0), 1);
        ASSERT_EQ(refusals_.size(), 1u);
        EXPECT_NE(refusals_[0].find("Duplicate entry"), std::string::npos) << refusals_[0];
        EXPECT_EQ(data_.refusedRow(), c.refusedRow);
        EXPECT_EQ(data_.appliedRows(), 0u);
        EXPECT_EQ(rows("select count(*) from k"),
                  (Rows{{Value::integer(static_cast<long long>(c.stored.size()))}}));
    }
}

// Strict mode lets a date-time into a DATE or TIME column with only a note, the time or
// the date gone; such a note refuses the row like an error. A note that changes nothing
// does not.
TEST_P(ClientDataSetTest, AValueChangedWithOnlyANoteIsRefused) {
    // Also on a server that does not keep notes by default.
    ServerGlobal notes(session(), "sql_notes", "0");
    reconnect();
    exec("create table d (id int, d date, t time)");
    openOn("`d`");
    addRow({{"id", Value::integer(1)},
            {"d", Value::dateTime("2024-01-15 00:00:00")},
            {"t", Value::text("10:30:00")}});
    addRow({{"id", Value::integer(2)},
            {"d", Value::dateTime("2024-01-15 10:30:00")},
            {"t", Value::text("10:30:00")}});
    EXPECT_EQ(data_.applyUpdates(0), 1);
    EXPECT_EQ(refusals_, std::vector<std::string>{"Data truncated for column 'd' at row 2"});
    EXPECT_EQ(data_.refusedRow(), 1u);
    EXPECT_TRUE(rows("select * from d").empty());

    addRow({{"id", Value::integer(3)},
            {"d", Value::dateTime("2024-01-15 00:00:00")},
            {"t", Value::text("10:30:00")}});
    ASSERT_EQ(data_.applyUpdates(0), 0);
    EXPECT_EQ(rows("select count(*) from d"), (Rows{{Value::integer(1)}}));
}

// A table that cannot roll back keeps the rows stored before a refused one; the count
// says exactly how many, whether the server or the row buffer refused it.
TEST_P(ClientDataSetTest, ATableWithoutTransactionsCountsExactlyTheRowsItKeeps) {
    exec("create table m (id int primary key, v varchar(3)) engine=MyISAM");
    openOn("`m`");
    for (int id = 1; id <= 5; ++id)
        addRow({{"id", Value::integer(id)}, {"v", Value::text(id == 4 ? "long" : "ok")}});
    EXPECT_EQ(data_.applyUpdates(0), 1);
    EXPECT_EQ(data_.appliedRows(), 3u);
    EXPECT_EQ(data_.refusedRow(), 3u);
    EXPECT_EQ(rows("select count(*) from m"), (Rows{{Value::integer(3)}}));

    refusals_.clear();
    addRow({{"id", Value::integer(10)}, {"v", Value::text("ok")}});
    addRow({{"id", Value::decimal("11.5")}, {"v", Value::text("ok")}});  // would be rounded
    EXPECT_EQ(data_.applyUpdates(0), 1);
    EXPECT_EQ(data_.appliedRows(), 1u);
    EXPECT_EQ(data_.refusedRow(), 1u);
    EXPECT_EQ(rows("select count(*) from m"), (Rows{{Value::integer(4)}}));
}

// A row larger than the server takes in one statement is refused before it is sent (the
// server would close the connection); the connection stays usable. LOAD DATA takes such
// rows.
TEST_P(ClientDataSetTest, ARowLargerThanTheServersPacketIsRefusedAndTheConnectionLives) {
    ServerGlobal packet(session(), "max_allowed_packet", "1048576");
    reconnect();
    exec("create table big (id int, doc longtext)");
    openOn("`big`");
    addRow({{"id", Value::integer(1)}, {"doc", Value::text("small")}});
    addRow({{"id", Value::integer(2)}, {"doc", Value::text(std::string(3'000'000, 'x'))}});
    const int refused = data_.applyUpdates(0);
    if (streams()) {
        EXPECT_EQ(refused, 0);
        EXPECT_EQ(rows("select id, length(doc) from big order by id"),
                  (Rows{{Value::integer(1), Value::integer(5)},
                        {Value::integer(2), Value::integer(3'000'000)}}));
        return;
    }
    EXPECT_EQ(refused, 1);
    ASSERT_EQ(refusals_.size(), 1u);
    EXPECT_EQ(refusals_[0].rfind("Row too large for the MySQL server:", 0), 0u) << refusals_[0];
    EXPECT_NE(refusals_[0].find("max_allowed_packet is 1048576 bytes; column doc alone holds "
                                "3000000 bytes"),
              std::string::npos)
        << refusals_[0];
    EXPECT_EQ(data_.refusedRow(), 1u);
    EXPECT_TRUE(rows("select * from big").empty());
}

// The client's max-allowed-packet (an option file's) bounds the rows written as it bounds
// those read, on every path: a row over it is refused before it is sent, naming the
// limit, so that every row stored can be read back; smaller rows go in statements under
// it. (The client library keeps its limit only on what it receives.)
TEST_P(ClientDataSetTest, ARowOverTheClientsPacketLimitIsRefusedNamingIt) {
    test::ScratchDir scratch;
    const std::filesystem::path options = scratch.path() / "my.cnf";
    std::ofstream(options) << "[client]\nmax-allowed-packet = 1M\n";
    options_.mysql.defaultsFile = options;
    factory_ = DefaultConnectionFactory(options_);
    reconnect();
    exec("create table big (id int, doc longtext)");
    openOn("`big`");
    addRow({{"id", Value::integer(1)}, {"doc", Value::text("small")}});
    addRow({{"id", Value::integer(2)}, {"doc", Value::text(std::string(1'500'000, 'x'))}});
    EXPECT_EQ(data_.applyUpdates(0), 1);
    ASSERT_EQ(refusals_.size(), 1u);
    EXPECT_EQ(refusals_[0].rfind("Row too large for the client: its INSERT statement needs ", 0),
              0u)
        << refusals_[0];
    EXPECT_NE(refusals_[0].find("over the client's max-allowed-packet of 1048576 bytes (set in "
                                "the MySQL option files); column doc alone holds 1500000 bytes"),
              std::string::npos)
        << refusals_[0];
    EXPECT_EQ(data_.refusedRow(), 1u);
    EXPECT_TRUE(rows("select * from big").empty());

    refusals_.clear();
    for (int id = 0; id < 3000; ++id)
        addRow({{"id", Value::integer(id)}, {"doc", Value::text(std::string(1000, 'y'))}});
    EXPECT_EQ(data_.applyUpdates(0), 0) << (refusals_.empty() ? "" : refusals_.front());
    EXPECT_EQ(rows("select count(*), sum(length(doc)) from big"),
              (Rows{{Value::integer(3000), Value::decimal("3000000")}}));
}

INSTANTIATE_TEST_SUITE_P(ApplyPaths, ClientDataSetTest, kApplyPaths, applyPathName);

}  // namespace
}  // namespace qm::db
