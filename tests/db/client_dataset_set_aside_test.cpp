// Refused rows set aside (ClientDataSet::setAsideRefusedRows), on every way the driver
// applies rows: each refused row is offered in turn, taken out when allowed, and the rest
// of its batch stored; the first one not allowed refuses the apply as without set-aside.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "client_dataset_fixture.h"
#include "platform/error.h"

namespace qm::db {
namespace {

// Fills a ClientDataSet with rows that the server or the value check refuses, applies them, and
// compares what was set aside, reported and stored. A test that sets rows aside installs its
// allowance with setAsideRefusedRows before the apply and takes the rows afterwards, once, since
// taking empties the list. Expected pairs a row's zero-based place in its batch with the text of
// its refusal; Allowance bounds how many refusals are let through. Messages of refused applies
// gather in refusals_, which the tests with several cases clear between them. The last suite wraps
// the real session to withhold the refused row's place, so that it has to be searched for.
struct Expected {
    size_t place;
    std::string message;
};

// An allowance of `limit` rows (none: any number), counting what it was asked.
struct Allowance {
    std::optional<int> limit;
    // Stays 0 without a limit, because `!limit` settles the answer before the increment. With
    // limit 3 the fourth question raises it to 4 and gets false, so a refused apply leaves limit +
    // 1 here.
    int asked = 0;
    // The function returned points at this object, which therefore has to stay alive and in place
    // through each apply that may ask it.
    std::function<bool()> fn() {
        return [this] { return !limit || ++asked <= *limit; };
    }
};

class SetAsideTest : public ClientDataSetFixture {
protected:
    void expectSetAside(const std::vector<Expected>& expected) {
        const std::vector<SetAsideRow> got = data_.takeSetAside();
        // A wrong size ends this helper but not the test that called it; it keeps the indexing
        // below within both lists.
        ASSERT_EQ(got.size(), expected.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].place, expected[i].place) << "row set aside " << i;
            EXPECT_EQ(got[i].message, expected[i].message) << "row set aside " << i;
        }
        // Taking hands the rows over, so a second call finds nothing and the rows of one apply
        // cannot turn up under the next.
        EXPECT_TRUE(data_.takeSetAside().empty());
    }
    long long count(const std::string& table) {
        return rows("select count(*) from " + table).at(0).at(0).asInteger();
    }
    // `stored` counts the rows the apply stores, without those set aside: 300 rows with three set
    // aside write 297. The row in `progress` thus shows both that the statement ran and which
    // count it was given.
    static BatchStatement noteRows() {
        return [](size_t stored, std::span<const db::SetAsideRow>) {
            return "insert into progress values (" + std::to_string(stored) + ")";
        };
    }
    // The descending order makes the result comparable when two applies each left a row, as with
    // 298 and 100.
    Rows progress() { return rows("select rows_stored from progress order by rows_stored desc"); }
};

// 300 rows of full width (streamed where the driver streams), with refused rows of
// different kinds at the places `bad` names.
class SpreadRefusalsTest : public SetAsideTest {
protected:
    void SetUp() override {
        SetAsideTest::SetUp();
        // A return from the base SetUp only ends that function, so a skip or fatal failure has to
        // be checked again here before the connection is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Each kind of bad row breaks one rule of this table: the primary key, the five characters
        // of `name`, the range of a signed tinyint (300 is above 127), or the `not null` of
        // `note`.
        exec(
            "create table t (id int not null primary key, name varchar(5), small tinyint, "
            "note varchar(5) not null)");
        // The key that TakenKey rows run into. This row counts in every total of `t`, so an apply
        // that stores nothing leaves 1, and a full batch gives 301.
        exec("insert into t values (9999, 'old', 1, 'x')");
        exec("create table progress (rows_stored int)");
        openOn("`t`");
    }
    enum class Bad { None, TakenKey, TooLong, OutOfRange, Null };
    void addBatch(const std::vector<std::pair<size_t, Bad>>& bad) {
        for (size_t place = 0; place < 300; ++place) {
            Bad kind = Bad::None;
            // There is no break, so if a place is named twice the last kind wins.
            for (const auto& [p, k] : bad) {
                if (p == place)
                    kind = k;
            }
            // A good row's id is its place plus 1. A TakenKey row gives up that id for 9999, so
            // place 49 leaves a gap at id 50.
            addRow({{"id", Value::integer(kind == Bad::TakenKey ? 9999 : int(place) + 1)},
                    {"name", Value::text(kind == Bad::TooLong ? "far too long" : "n")},
                    {"small", Value::integer(kind == Bad::OutOfRange ? 300 : 1)},
                    {"note", kind == Bad::Null ? Value::null() : Value::text("ok")}});
        }
    }
};

// Place 149 is the 150th row of the batch, but with place 49 already taken out it is row 149 of
// the statement that meets it. The place handed out still counts within the batch as filled.
TEST_P(SpreadRefusalsTest, ThreeRefusedRowsAreSetAsideAndTheOthersStored) {
    data_.setAsideRefusedRows([] { return true; });
    addBatch({{49, Bad::TakenKey}, {149, Bad::TooLong}, {249, Bad::Null}});
    EXPECT_EQ(data_.applyUpdates(0, noteRows()), 0);
    // The message is built only when the check fails, that is when refusals_ has an entry, so
    // front() is not called on an empty vector.
    EXPECT_TRUE(refusals_.empty()) << refusals_.front();
    EXPECT_EQ(data_.appliedRows(), 297u);
    // The server words each refusal within the statement that went: the rows set aside
    // before it are no longer in it.
    expectSetAside({{49, "Duplicate entry '9999' for key 'PRIMARY'"},
                    {149, "Data too long for column 'name' at row 149"},
                    {249, "Column 'note' cannot be null"}});
    // Ids 1 to 300 add up to 45150; without 50, 150 and 250 that leaves 44700. The sum shows that
    // exactly the right rows are absent, which a count of 297 alone would not.
    EXPECT_EQ(
        rows("select count(*), sum(id) from t where id <> 9999"),
        (Rows{{Value::integer(297), Value::decimal(std::to_string(45150 - 50 - 150 - 250))}}));
    // The name 'old' shows that the row refused for its key did not replace the one already there.
    EXPECT_EQ(rows("select name from t where id = 9999"), (Rows{{Value::text("old")}}));
    EXPECT_EQ(progress(), (Rows{{Value::integer(297)}}));
}

TEST_P(SpreadRefusalsTest, ARowSetAsideCarriesTheColumnsAndValuesItSet) {
    data_.setAsideRefusedRows([] { return true; });
    addBatch({{10, Bad::TooLong}});
    EXPECT_EQ(data_.applyUpdates(0), 0);
    const std::vector<SetAsideRow> aside = data_.takeSetAside();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(aside[0].columns, (std::vector<std::string>{"id", "name", "small", "note"}));
    // Place 10 has id 11. The refused text comes back at full length, not cut to the five
    // characters the column holds.
    EXPECT_EQ(aside[0].values, (std::vector<Value>{Value::integer(11), Value::text("far too long"),
                                                   Value::integer(1), Value::text("ok")}));
    // 299 rows of the batch and the one that was there before.
    EXPECT_EQ(count("t"), 300);
}

// The first refused row not allowed refuses the apply: its message, its place, nothing of
// the batch stored; the rows set aside before it are still handed out.
TEST_P(SpreadRefusalsTest, TheFirstRefusalNotAllowedRefusesTheWholeApply) {
    struct Case {
        int limit;
        size_t refusedRow;
        std::string message;
        std::vector<Expected> setAside;
    };
    // Limit 0 stops at the first bad row. Limit 3 lets three through and stops at the fourth,
    // place 249. Place 199 is the 200th row of the batch, and with two rows gone before it the
    // server calls it row 198.
    const std::vector<Case> cases = {
        {0, 49, "Duplicate entry '9999' for key 'PRIMARY'", {}},
        {3,
         249,
         "Column 'note' cannot be null",
         {{49, "Duplicate entry '9999' for key 'PRIMARY'"},
          {149, "Data too long for column 'name' at row 149"},
          {199, "Out of range value for column 'small' at row 198"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("limit " + std::to_string(c.limit));
        refusals_.clear();
        Allowance allowance{c.limit};
        data_.setAsideRefusedRows(allowance.fn());
        // The dataset is not reopened between the cases, so the second batch has its places
        // counted from 0 only if the refused apply left no rows behind in the buffer.
        addBatch(
            {{49, Bad::TakenKey}, {149, Bad::TooLong}, {199, Bad::OutOfRange}, {249, Bad::Null}});
        EXPECT_EQ(data_.applyUpdates(0, noteRows()), 1);
        EXPECT_EQ(refusals_, std::vector<std::string>{c.message});
        EXPECT_EQ(data_.refusedRow(), c.refusedRow);
        EXPECT_EQ(data_.appliedRows(), 0u);
        // Nothing is asked after the first "no": one question for limit 0, four for limit 3.
        EXPECT_EQ(allowance.asked, c.limit + 1);
        expectSetAside(c.setAside);
        // Only the row from SetUp is left: the good rows, and those before the refusal, were
        // rolled back.
        EXPECT_EQ(count("t"), 1);
        EXPECT_TRUE(progress().empty());
    }
}

// The same apply without set-aside gives the refusal it always gave.
TEST_P(SpreadRefusalsTest, WithoutSetAsideTheFirstRefusalRefusesTheApply) {
    addBatch({{149, Bad::TooLong}, {249, Bad::Null}});
    EXPECT_EQ(data_.applyUpdates(0), 1);
    // Nothing is taken out of the statement here, so place 149 is reported as row 150, where the
    // tests with an earlier row set aside see 149.
    EXPECT_EQ(refusals_, std::vector<std::string>{"Data too long for column 'name' at row 150"});
    EXPECT_EQ(data_.refusedRow(), 149u);
    EXPECT_TRUE(data_.takeSetAside().empty());
    EXPECT_EQ(count("t"), 1);
}

// A batch nothing refuses goes exactly as without set-aside: one statement.
TEST_P(SpreadRefusalsTest, ABatchNothingRefusesIsSentOnce) {
    // The counters belong to the session, so they have to be read over the connection that applies
    // the rows. Reading them is a select and moves neither counter. COM_INSERT sorts before
    // COM_LOAD, which fixes the two indexes below.
    auto statements = [this] {
        const Rows got = rows(
            "select variable_name, variable_value from information_schema.session_status "
            "where variable_name in ('COM_INSERT', 'COM_LOAD') order by variable_name");
        return std::pair(std::stoll(got.at(0).at(1).toText()),
                         std::stoll(got.at(1).at(1).toText()));
    };
    data_.setAsideRefusedRows([] { return true; });
    // Taken as a starting point because SetUp has already run an insert of its own on this
    // session.
    const auto [insertsBefore, loadsBefore] = statements();
    addBatch({});
    EXPECT_EQ(data_.applyUpdates(0), 0);
    const auto [inserts, loads] = statements();
    // One statement for 300 rows, an insert or a load by the way of applying, and none of the
    // other kind. A trial run or a row-by-row apply would raise the difference.
    EXPECT_EQ(inserts - insertsBefore, streams() ? 0 : 1);
    EXPECT_EQ(loads - loadsBefore, streams() ? 1 : 0);
    EXPECT_TRUE(data_.takeSetAside().empty());
    EXPECT_EQ(count("t"), 301);
}

// The batch handed over, and the next one read behind it, as the row transfer does: the
// rows set aside are those of the apply in flight, placed within it.
TEST_P(SpreadRefusalsTest, AnApplyInFlightSetsAsideItsOwnRows) {
    data_.setAsideRefusedRows([] { return true; });
    // The first and the last place, where a count that is off by one would show.
    addBatch({{0, Bad::TooLong}, {299, Bad::Null}});
    data_.startApply(noteRows());
    data_.close();
    openOn("`t`");
    // These rows are buffered while the first batch is still unsettled. Their ids start above 300,
    // so they cannot clash with it.
    for (int id = 1001; id <= 1100; ++id) {
        addRow({{"id", Value::integer(id)},
                {"name", Value::text("n")},
                {"small", Value::integer(1)},
                {"note", Value::text("ok")}});
    }
    EXPECT_EQ(data_.settleApply(), 0);
    EXPECT_EQ(data_.appliedRows(), 298u);
    // Taken after the settle and before the next apply, so the list holds only the first batch's
    // rows.
    expectSetAside(
        {{0, "Data too long for column 'name' at row 1"}, {299, "Column 'note' cannot be null"}});
    EXPECT_EQ(data_.applyUpdates(0, noteRows()), 0);
    EXPECT_EQ(data_.appliedRows(), 100u);
    // The old row, 298 of the first batch and 100 of the second.
    EXPECT_EQ(count("t"), 399);
    EXPECT_EQ(progress(), (Rows{{Value::integer(298)}, {Value::integer(100)}}));
}

INSTANTIATE_TEST_SUITE_P(ApplyPaths, SpreadRefusalsTest, kApplyPaths, applyPathName);

// Rows refused at post by the value check are offered in their place among those the
// server refuses; a row set aside names only the columns it set.
TEST_P(SetAsideTest, RowsRefusedAtPostAreSetAsideInTheirPlace) {
    struct Case {
        std::optional<int> limit;
        std::optional<Expected> refusal;  // none: the apply stores the others
        size_t setAside;                  // the first rows of `all` set aside
    };
    // In order of place, so that with limit n the first n entries are set aside and entry n is the
    // refusal. Places 0, 3 and 6 hold good rows.
    const std::vector<Expected> all = {
        {1, "Data too long for column 'name' at row 2"},
        {2, "Value '1.005' for column pay would be rounded"},
        {4, "Column 'id' cannot be null"},
        {5, "Value '3.5' for column id would be rounded"},
    };
    const std::vector<Case> cases = {
        {std::nullopt, std::nullopt, 4},
        {0, all[0], 0},
        {1, all[1], 1},
        {2, all[2], 2},
        {3, all[3], 3},
    };
    exec("create table t (id bigint not null, pay decimal(8,2), name varchar(3))");
    exec("create table progress (rows_stored int)");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit ? "limit " + std::to_string(*c.limit) : "no limit");
        exec("delete from t");
        exec("delete from progress");
        refusals_.clear();
        Allowance allowance{c.limit};
        data_.setAsideRefusedRows(allowance.fn());
        // Each case starts from a newly opened, empty buffer, so its places begin at 0 whatever
        // the case before it left.
        openOn("`t`");
        addRow({{"id", Value::integer(1)},
                {"pay", Value::decimal("1.5")},
                {"name", Value::text("a")}});
        addRow({{"id", Value::integer(2)},
                {"pay", Value::decimal("1")},
                {"name", Value::text("long")}});
        addRow({{"id", Value::integer(3)},
                {"pay", Value::decimal("1.005")},
                {"name", Value::text("c")}});
        addRow(
            {{"id", Value::integer(4)}, {"pay", Value::decimal("2")}, {"name", Value::text("d")}});
        // `id` is set to null while `name` is not set at all; the columns checked at the end tell
        // the two apart.
        addRow({{"id", Value::null()}, {"pay", Value::decimal("2")}});
        addRow({{"id", Value::decimal("3.5")}, {"name", Value::text("f")}});
        addRow(
            {{"id", Value::integer(7)}, {"pay", Value::decimal("7")}, {"name", Value::text("g")}});
        const int refused = data_.applyUpdates(0, noteRows());
        // Kept in a variable because taking empties the list, and the columns and values are
        // looked at further down.
        const std::vector<SetAsideRow> aside = data_.takeSetAside();
        ASSERT_EQ(aside.size(), c.setAside);
        for (size_t i = 0; i < aside.size(); ++i) {
            EXPECT_EQ(aside[i].place, all[i].place);
            EXPECT_EQ(aside[i].message, all[i].message);
        }
        if (c.refusal) {
            EXPECT_EQ(refused, 1);
            EXPECT_EQ(refusals_, std::vector<std::string>{c.refusal->message});
            EXPECT_EQ(data_.refusedRow(), c.refusal->place);
            // Good rows ahead of the refused one are gone too: with limit 3, ids 1 and 4 came
            // before place 5 and are not stored.
            EXPECT_EQ(count("t"), 0);
            EXPECT_TRUE(progress().empty());
            continue;
        }
        EXPECT_EQ(refused, 0);
        EXPECT_EQ(data_.appliedRows(), 3u);
        EXPECT_EQ(rows("select id from t order by id"),
                  (Rows{{Value::integer(1)}, {Value::integer(4)}, {Value::integer(7)}}));
        EXPECT_EQ(progress(), (Rows{{Value::integer(3)}}));
        ASSERT_EQ(aside.size(), 4u);
        EXPECT_EQ(aside[1].columns, (std::vector<std::string>{"id", "pay", "name"}));
        // The value is the one given, 1.005, not the 1.01 or 1.00 that would fit decimal(8,2).
        EXPECT_EQ(aside[1].values, (std::vector<Value>{Value::integer(3), Value::decimal("1.005"),
                                                       Value::text("c")}));
        EXPECT_EQ(aside[2].columns, (std::vector<std::string>{"id", "pay"}));
        EXPECT_EQ(aside[2].values, (std::vector<Value>{Value::null(), Value::decimal("2")}));
        EXPECT_EQ(aside[3].columns, (std::vector<std::string>{"id", "name"}));
    }
}

// Every row set aside: the apply stores none, and its statement still runs, given 0.
TEST_P(SetAsideTest, AnApplyWhoseRowsAreAllSetAsideRunsItsStatementAlone) {
    exec("create table t (id int primary key, name varchar(3))");
    exec("create table progress (rows_stored int)");
    exec("insert into t values (1, 'old')");
    data_.setAsideRefusedRows([] { return true; });
    openOn("`t`");
    // One row per way of being refused: a key already in the table, a text too long for
    // varchar(3), and an id the value check would have to round.
    addRow({{"id", Value::integer(1)}, {"name", Value::text("a")}});
    addRow({{"id", Value::integer(2)}, {"name", Value::text("long")}});
    addRow({{"id", Value::decimal("2.5")}, {"name", Value::text("b")}});
    EXPECT_EQ(data_.applyUpdates(0, noteRows()), 0);
    EXPECT_EQ(data_.appliedRows(), 0u);
    EXPECT_EQ(data_.takeSetAside().size(), 3u);
    EXPECT_EQ(count("t"), 1);
    // A row holding 0 differs from no row at all: the statement ran although there was nothing to
    // store with it.
    EXPECT_EQ(progress(), (Rows{{Value::integer(0)}}));
}

// A table that cannot roll back keeps the rows stored before a refused one: the apply
// goes on with the rows after it, and counts what is stored.
TEST_P(SetAsideTest, ATableWithoutTransactionsGoesOnAfterTheRowsItKept) {
    struct Case {
        std::optional<int> limit;
        int refused;
        size_t stored;
        std::vector<Expected> setAside;
    };
    // "Row 1" for place 2 means that row came first in the statement that was refused: the two
    // before it had already been stored and were not sent again. Place 6 repeats the id of place
    // 0, so it clashes with a row of its own batch.
    const std::vector<Expected> all = {
        {2, "Data too long for column 'v' at row 1"},
        {4, "Value '5.5' for column id would be rounded"},
        {6, "Duplicate entry '1' for key 'PRIMARY'"},
    };
    // Without a limit places 0, 1, 3, 5 and 7 are stored, five rows. Limit 1 stops at place 4 with
    // three stored, limit 2 at place 6 with four.
    const std::vector<Case> cases = {
        {std::nullopt, 0, 5, all},
        {1, 1, 3, {all[0]}},  // the rows before place 4: 1, 2 and 4
        {2, 1, 4, {all[0], all[1]}},
    };
    exec("create table m (id int primary key, v varchar(3)) engine=MyISAM");
    exec("create table progress (rows_stored int)");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit ? "limit " + std::to_string(*c.limit) : "no limit");
        exec("delete from m");
        exec("delete from progress");
        refusals_.clear();
        Allowance allowance{c.limit};
        data_.setAsideRefusedRows(allowance.fn());
        openOn("`m`");
        const std::vector<std::pair<Value, const char*>> batch = {
            {Value::integer(1), "a"},   {Value::integer(2), "b"},     {Value::integer(3), "long"},
            {Value::integer(4), "d"},   {Value::decimal("5.5"), "e"}, {Value::integer(6), "f"},
            {Value::integer(1), "dup"}, {Value::integer(8), "h"},
        };
        for (const auto& [id, v] : batch)
            addRow({{"id", id}, {"v", Value::text(v)}});
        EXPECT_EQ(data_.applyUpdates(0, noteRows()), c.refused);
        // Unlike on a table that rolls back, a refused apply reports the rows it stored, and the
        // table has to hold just as many.
        EXPECT_EQ(data_.appliedRows(), c.stored);
        EXPECT_EQ(count("m"), static_cast<long long>(c.stored));
        expectSetAside(c.setAside);
        if (c.refused == 0) {
            EXPECT_EQ(rows("select id, v from m order by id"),
                      (Rows{{Value::integer(1), Value::text("a")},
                            {Value::integer(2), Value::text("b")},
                            {Value::integer(4), Value::text("d")},
                            {Value::integer(6), Value::text("f")},
                            {Value::integer(8), Value::text("h")}}));
            EXPECT_EQ(progress(), (Rows{{Value::integer(5)}}));
        } else {
            // The entry after those set aside is the refusal: with one set aside it is all[1],
            // place 4.
            EXPECT_EQ(data_.refusedRow(), all[c.setAside.size()].place);
            EXPECT_EQ(refusals_, std::vector<std::string>{all[c.setAside.size()].message});
            // Rows stay stored, yet the statement does not run once the apply is refused.
            EXPECT_TRUE(progress().empty());
        }
    }
}

// SpreadRefusalsTest derives from SetAsideTest but is a suite of its own to GoogleTest, so each
// needs its own instantiation.
INSTANTIATE_TEST_SUITE_P(ApplyPaths, SetAsideTest, kApplyPaths, applyPathName);

// A target session that never tells which row it refused; the rest is the real session's.
class PlacelessSession : public TargetSession {
public:
    explicit PlacelessSession(std::unique_ptr<TargetSession> inner) : inner_(std::move(inner)) {}
    std::unique_ptr<Cursor> query(const std::string& sql) override { return inner_->query(sql); }
    void execute(const std::string& sql) override { inner_->execute(sql); }
    // Forwards the batch and clears only the place in the result; the message of the refusal stays
    // as the server gave it. Each call counts, the trial runs of the search included.
    ApplyResult insertRows(const InsertBatch& batch) override {
        ++inserts;
        ApplyResult result = inner_->insertRows(batch);
        result.refusedRow.reset();
        return result;
    }
    // The real answer is passed on because the search by halves depends on trial inserts being
    // rolled back.
    bool rollsBack(const std::string& table) override { return inner_->rollsBack(table); }

    // For two refusals in 100 rows the test allows 17: the batch sent three times, refused twice
    // and then stored, and up to seven trials per refusal, since seven halvings cover 128 rows.
    int inserts = 0;

private:
    std::unique_ptr<TargetSession> inner_;
};

class PlacelessFactory : public ConnectionFactory {
public:
    std::unique_ptr<SourceSession> connectSource(const std::vector<std::string>&) override {
        throw Error("no source here");
    }
    std::unique_ptr<TargetSession> connectTarget(const std::vector<std::string>& params) override {
        auto session = std::make_unique<PlacelessSession>(
            DefaultConnectionFactory(test::driverOptions()).connectTarget(params));
        // Noted before ownership passes to the caller. `last` does not own the session and is
        // valid only as long as the connection keeps it.
        last = session.get();
        return session;
    }
    PlacelessSession* last = nullptr;
};

// Repeats the setup of ClientDataSetFixture because that one is tied to the default factory, while
// here the connection has to come from PlacelessFactory. It takes no parameter, so its tests run
// once.
class UnknownPlaceTest : public test::MySqlServer {
protected:
    void SetUp() override {
        MySqlServer::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        conn_.params = params();
        conn_.open();
        data_.setConnection(&conn_);
        data_.onReconcileError = [this](const std::string& m) { refusals_.push_back(m); };
        conn_.session().execute("create table t (id int primary key, name varchar(5))");
        data_.dataSet().commandText = "select * from `t` where 1=0";
        data_.open();
    }
    void TearDown() override {
        data_.close();
        MySqlServer::TearDown();
    }
    void addBatch() {
        for (int place = 0; place < 100; ++place) {
            data_.append();
            // Place 81 repeats the id of place 4, which lies in the other half of the batch.
            // Trying the later half by itself would meet no clash, so the search has to take the
            // rows before it into account.
            data_.setField("id", Value::integer(place == 81 ? 5 : place + 1));
            data_.setField("name", Value::text(place == 37 ? "far too long" : "n"));
            data_.post();
        }
    }

    // Declared before conn_, which is given a reference to it, so that it is built first and
    // destroyed last.
    PlacelessFactory factory_;
    SqlConnection conn_{"mysqlconnect", DriverKind::MySQL, factory_};
    ClientDataSet data_{"mysqldata"};
    std::vector<std::string> refusals_;
};

// The place of a refused row the driver does not tell is found by halves, each a
// transaction rolled back: a few statements per refusal, not one per row.
TEST_F(UnknownPlaceTest, TheRefusedRowIsFoundByHalves) {
    data_.setAsideRefusedRows([] { return true; });
    addBatch();
    EXPECT_EQ(data_.applyUpdates(0), 0);
    const std::vector<SetAsideRow> aside = data_.takeSetAside();
    ASSERT_EQ(aside.size(), 2u);
    EXPECT_EQ(aside[0].place, 37u);
    // Row 38 is place 37 counted from 1 within the whole batch.
    EXPECT_EQ(aside[0].message, "Data too long for column 'name' at row 38");
    EXPECT_EQ(aside[1].place, 81u);
    EXPECT_EQ(aside[1].message, "Duplicate entry '5' for key 'PRIMARY'");
    EXPECT_EQ(data_.appliedRows(), 98u);
    auto cursor = conn_.session().query("select count(*) from t");
    ASSERT_TRUE(cursor->fetch());
    EXPECT_EQ(cursor->value(0), Value::integer(98));
    // Each refusal: the batch, then at most 7 halves of 100 rows; then the commit.
    EXPECT_LE(factory_.last->inserts, 1 + 2 * 7 + 2);
}

// Not allowed, the row found gives the refusal its place.
TEST_F(UnknownPlaceTest, ARefusalNotAllowedGetsThePlaceFound) {
    // Refusing at the first question still needs the search, since the place has to be reported;
    // the bad row at place 81 is never reached.
    data_.setAsideRefusedRows([] { return false; });
    addBatch();
    EXPECT_EQ(data_.applyUpdates(0), 1);
    EXPECT_EQ(refusals_, std::vector<std::string>{"Data too long for column 'name' at row 38"});
    EXPECT_EQ(data_.refusedRow(), 37u);
    EXPECT_TRUE(data_.takeSetAside().empty());
}

}  // namespace
}  // namespace qm::db
