// The conversion run with several jobs, against MariaDB: the tables and their indexes
// come out as with one job, big tables split in ranges add up, a failure in one range
// fails its table only with true counts, Stop and a request to end stop every job, and
// each table's lines stay together in the log. The whole file runs once more on the
// INSERT path (see CMakeLists.txt).
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "db/sqlite/sqlite_connect.h"
#include "engine/row_ranges.h"
#include "engine/table_order.h"
#include "platform/text.h"
#include "server_wizard.h"

namespace qm::test {
namespace {

class ParallelRunTest : public ServerWizardTest {
protected:
    // A new window, connected, set for `jobs` jobs and splitting tables of `splitRows`.
    void useJobs(int jobs, long long splitRows = 1000) {
        makeWizard();
        (*this)["edtjobs"].text = std::to_string(jobs);
        form->setSplitRows(splitRows);
    }

    // Everything that can tell two copies of a table apart: the rows in key order and the
    // indexes (name, position, column, uniqueness).
    Lines contents(const std::string& table) {
        Lines out = rowsOf(table);
        for (const Row& row : query("select index_name, seq_in_index, column_name, non_unique "
                                    "from information_schema.statistics where table_schema = "
                                    "database() and table_name = " +
                                    sqlQuote(table) + " order by index_name, seq_in_index")) {
            out.push_back("index " + row[0].toText() + " " + row[1].toText() + " " +
                          row[2].toText() + " " + row[3].toText());
        }
        return out;
    }

    // The rows in key order.
    Lines rowsOf(const std::string& table) {
        Lines out;
        for (const Row& row : query("select * from `" + table + "` order by 1, 2")) {
            std::string line;
            for (const db::Value& v : row)
                line += (v.isNull() ? std::string("NULL") : v.toText()) + "|";
            out.push_back(line);
        }
        return out;
    }

    // Each table's lines form one block: no line naming another table comes between the
    // first and the last line naming it.
    void expectBlocksWhole(const Lines& tables) {
        const Lines lines = log();
        auto names = [&](const std::string& line, const std::string& table) {
            for (const char* prefix :
                 {"Create table ", "Insert table ", "Verify table ", "Drop table ", "Table "}) {
                if (line.starts_with(std::string(prefix) + table + " ") ||
                    line.starts_with(std::string(prefix) + table + "..."))
                    return true;
            }
            return false;
        };
        for (const std::string& table : tables) {
            std::vector<size_t> at;
            for (size_t i = 0; i < lines.size(); ++i) {
                if (names(lines[i], table))
                    at.push_back(i);
            }
            ASSERT_FALSE(at.empty()) << table << " has no line";
            for (size_t i = at.front(); i <= at.back(); ++i) {
                for (const std::string& other : tables) {
                    EXPECT_FALSE(other != table && names(lines[i], other))
                        << "line " << i << " of " << other << " inside the block of " << table
                        << ": " << ::testing::PrintToString(lines);
                }
            }
        }
    }

    // The count of the last "Insert table T n Rows " line of the log.
    long long loggedRows(const std::string& table) {
        long long rows = -1;
        const std::string prefix = "Insert table " + table + " ";
        for (const std::string& line : log()) {
            if (line.starts_with(prefix) && line.find(" Rows ") != std::string::npos)
                rows = std::stoll(line.substr(prefix.size()));
        }
        return rows;
    }
    bool logHas(const std::string& line) {
        const Lines lines = log();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    bool stopPressed = false;
};

// A schema with each way a table is cut: a numeric unique key, the source's rowid (no
// index), a key that is not numeric (rowid again), too small to cut; and indexes of each
// kind, built after the rows.
TEST_F(ParallelRunTest, TablesAndIndexesAreTheSameAsWithOneJob) {
    sourceTable("KEYED", 3500);
    source.addIndex("KEYED_PK", "KEYED", "UNIQUE", {"ID"});
    source.addIndex("KEYED_NAME", "KEYED", "NONUNIQUE", {"NAME", "ID"});
    sourceTable("HEAP", 2600);
    source.exec("update HEAP set NAME = null where ID % 7 = 0");
    source.addTable("CODES", {SampleSource::varchar2("CODE", 10), SampleSource::number("N", 6, 0)});
    source.exec(
        "insert into CODES with recursive seq(n) as (select 1 union all select n + 1 from seq "
        "where n < 1500) select 'c' || n, n from seq");
    source.addIndex("CODES_UK", "CODES", "UNIQUE", {"CODE"});
    sourceTable("TINY", 4);
    source.addIndex("TINY_PK", "TINY", "UNIQUE", {"ID"});
    const Lines tables = {"KEYED", "HEAP", "CODES", "TINY"};

    useJobs(1);
    convert(tables);
    ASSERT_EQ(form->failedTables(), 0) << ::testing::PrintToString(log());
    std::map<std::string, Lines> oneJob;
    std::map<std::string, Lines> oneJobRows;
    for (const std::string& t : tables) {
        oneJob[t] = contents(t);
        oneJobRows[t] = rowsOf(t);
    }
    ASSERT_EQ(oneJob["KEYED"].size(), 3500u + 3u);

    for (int jobs : {2, 3}) {
        SCOPED_TRACE("jobs " + std::to_string(jobs));
        useJobs(jobs);
        (*this)["chkverify"].checked = true;
        convert(tables);
        EXPECT_EQ(form->failedTables(), 0) << ::testing::PrintToString(log());
        for (const std::string& t : tables)
            EXPECT_EQ(contents(t), oneJob[t]) << t;
        // As many tables as jobs or more: each whole, none cut.
        for (const std::string& line : log())
            EXPECT_EQ(line.find(" ranges of "), std::string::npos) << line;
        EXPECT_TRUE(logHas("Insert table KEYED 3500 Rows ...Done"));
        EXPECT_TRUE(logHas("Verify table HEAP 2600 Rows ...Done"));
        EXPECT_TRUE(logHas("Insert table TINY 4 Rows ...Done"));
        expectBlocksWhole(tables);
        const Lines lines = log();
        EXPECT_EQ(Lines(lines.end() - 3, lines.end()), successEnd());
    }

    // A table alone with spare jobs, merged into a target whose primary key is there
    // before the rows, is cut, each way it can be: the same rows again.
    struct Cut {
        const char* table;
        const char* by;
        const char* target;
    };
    const Cut cuts[] = {
        {"KEYED", "its key ID", "(`ID` decimal(10,0) primary key, `NAME` varchar(40))"},
        {"HEAP", "rowid", "(`ID` decimal(10,0) primary key, `NAME` varchar(40))"},
        {"CODES", "rowid", "(`CODE` varchar(10) primary key, `N` decimal(6,0))"},
    };
    for (const Cut& c : cuts) {
        SCOPED_TRACE(c.table);
        exec(std::string("drop table `") + c.table + "`");
        exec(std::string("create table `") + c.table + "` " + c.target + " engine=InnoDB");
        useJobs(4);
        (*this)["processtable"].itemIndex = 1;  // Merge
        (*this)["chkverify"].checked = true;
        convert({c.table});
        EXPECT_EQ(form->failedTables(), 0) << ::testing::PrintToString(log());
        EXPECT_TRUE(logHas(std::string("Table ") + c.table + " is copied in 4 ranges of " + c.by +
                           " at once"))
            << ::testing::PrintToString(log());
        EXPECT_EQ(rowsOf(c.table), oneJobRows[c.table]);
    }
    // Created by the run, a table has no key while its rows load: more writers would be
    // slower, so it is copied in one stream whatever the jobs.
    useJobs(4);
    convert({"KEYED"});
    EXPECT_EQ(form->failedTables(), 0) << ::testing::PrintToString(log());
    for (const std::string& line : log())
        EXPECT_EQ(line.find(" ranges of "), std::string::npos) << line;
}

// One refused row in one range: the other ranges stop, the table fails with the refusal
// (named with its range) and counts exactly the rows stored; the other tables are whole.
TEST_F(ParallelRunTest, ARefusalInOneRangeFailsOnlyThatTableWithTrueCounts) {
    sourceTable("GOOD", 2200);
    sourceTable("BAD", 4000);
    source.addIndex("BAD_PK", "BAD", "UNIQUE", {"ID"});
    source.exec("update BAD set NAME = '" + std::string(41, 'x') + "' where ID = 3333");
    // Two tables, three jobs: the larger, BAD, merged into a target with its primary key,
    // is cut for all three; the spare job takes a range at once, and the third range waits
    // for a job until GOOD has one.
    exec("create table `BAD` (`ID` decimal(10,0) primary key, `NAME` varchar(40)) engine=InnoDB");
    useJobs(3);
    (*this)["processtable"].itemIndex = 1;  // Merge
    convert({"BAD", "GOOD"});
    EXPECT_EQ(form->failedTables(), 1);
    const long long stored = rowCount("`BAD`");
    EXPECT_LT(stored, 4000);
    EXPECT_EQ(loggedRows("BAD"), stored);
    EXPECT_EQ(rowCount("`GOOD`"), 2200);
    EXPECT_TRUE(logHas("Insert table GOOD 2200 Rows ...Done"));

    const Lines lines = log();
    const auto insert = std::find(lines.begin(), lines.end(),
                                  "Insert table BAD " + std::to_string(stored) + " Rows ");
    ASSERT_NE(insert, lines.end()) << ::testing::PrintToString(lines);
    ASSERT_GE(lines.end() - insert, 4);
    const std::string refusal = insert[1];
    EXPECT_TRUE(refusal.starts_with("Data too long for column 'NAME'")) << refusal;
    EXPECT_NE(refusal.find("of table BAD, in the range \"ID\" >= 2667"), std::string::npos)
        << refusal;
    EXPECT_EQ(insert[2], refusal);
    EXPECT_EQ(insert[3], "");
    expectBlocksWhole({"BAD", "GOOD"});
    EXPECT_EQ(lines[lines.size() - 2],
              "The conversion ended with errors: 1 of 2 tables did not convert completely (see "
              "the messages above).");
}

// The indexes come after the rows on the jobs too: a unique index over repeated keys fails
// its table loudly, and the rows stay.
TEST_F(ParallelRunTest, AUniqueIndexOverRepeatedKeysFailsTheTableAndKeepsTheRows) {
    source.addTable("D", {SampleSource::number("ID", 10, 0), SampleSource::varchar2("NAME", 40)});
    source.exec("insert into D values (1, 'a'), (1, 'b'), (2, 'c')");
    source.addIndex("D_ID", "D", "UNIQUE", {"ID"});
    sourceTable("OK", 10);
    useJobs(2);
    convert({"D", "OK"});
    EXPECT_EQ(form->failedTables(), 1);
    EXPECT_EQ(rowCount("`D`"), 3);
    EXPECT_EQ(rowCount("`OK`"), 10);
    const Lines lines = log();
    const auto insert = std::find(lines.begin(), lines.end(), "Insert table D 3 Rows ...Done");
    ASSERT_NE(insert, lines.end()) << ::testing::PrintToString(lines);
    ASSERT_GE(lines.end() - insert, 3);
    EXPECT_NE(insert[2].find("Duplicate entry '1'"), std::string::npos) << insert[2];
    EXPECT_TRUE(insert[2].ends_with("(the rows of table D are stored; this index was not built)"))
        << insert[2];
}

// Stop (answered Yes) and a request to end, while two jobs copy: both copies end within 100
// rows with what they stored counted, the tables not begun are not begun, and the run ends
// as a run of one job would: silently after Stop, with its closing lines after a request
// to end.
TEST_F(ParallelRunTest, StopAndARequestToEndStopEveryJob) {
    struct Case {
        const char* name;
        bool interrupt;
    };
    // Big enough that neither copy can end before the window's next look at it, however
    // fast the machine: the stop comes within the first tenth of a second.
    constexpr long long kRows = 600000;
    for (const char* t : {"A", "B", "C"})
        sourceTable(t, static_cast<int>(kRows));
    for (const Case& c : {Case{"Stop", false}, Case{"request to end", true}}) {
        SCOPED_TRACE(c.name);
        for (const char* t : {"A", "B", "C"})
            exec(std::string("drop table if exists `") + t + "`");
        useJobs(2, 1000000);
        stopPressed = false;
        bool endRequested = false;
        if (c.interrupt) {
            form->setInterruptSignal([&endRequested] { return endRequested; });
        } else {
            ui.answers.push_back(true);
        }
        ui.onProcessEvents = [&] {
            if (stopPressed || !form->runLog().last().starts_with("Running 2 tables: A "))
                return;
            stopPressed = true;
            if (c.interrupt)
                endRequested = true;
            else
                form->click("btcancel");
        };
        convert({"A", "B", "C"});
        ui.onProcessEvents = nullptr;
        ASSERT_TRUE(stopPressed);
        const Lines lines = log();
        for (const char* t : {"A", "B"}) {
            const long long stored = rowCount(std::string("`") + t + "`");
            EXPECT_LT(stored, kRows) << t;
            const auto insert = std::find(
                lines.begin(), lines.end(),
                std::string("Insert table ") + t + " " + std::to_string(stored) + " Rows ");
            ASSERT_NE(insert, lines.end()) << t << ::testing::PrintToString(lines);
            ASSERT_GE(lines.end() - insert, 4);
            EXPECT_EQ(Lines(insert + 1, insert + 4),
                      (Lines{"Operation aborted", "Operation aborted", ""}));
        }
        EXPECT_FALSE(tableExists("C"));
        expectBlocksWhole({"A", "B"});
        if (c.interrupt) {
            EXPECT_EQ(Lines(lines.end() - 5, lines.end()),
                      (Lines{"The run was interrupted: 1 table was not converted", "",
                             "Conversion is Completed",
                             "The conversion ended with errors: 3 of 3 tables did not convert "
                             "completely (see the messages above).",
                             "Click 'Finish' to exit the wizard."}));
        } else {
            EXPECT_EQ(lines.back(), "");
            EXPECT_FALSE(form->stopRequested());
            EXPECT_EQ(form->step(), 5);
            EXPECT_EQ((*this)["btcancel"].text, "Close");
            EXPECT_TRUE(ui.errors.empty()) << ui.errors.front();
        }
    }
}

// Each row is copied exactly once whatever the source stores its key as. The dictionary
// says NUMBER, but the sample source holds the keys as text ('000007'), which SQLite
// compares with a plain number as text: ranges of plain bounds overlapped, and the copy
// held half as many rows again, "successfully".
TEST_F(ParallelRunTest, RangesOfAKeyStoredAsTextHoldEachRowOnce) {
    source.exec("create table \"TXT\"(\"K\" text, \"NAME\" text)");
    source.addDictionaryColumns("TXT",
                                {SampleSource::number("K"), SampleSource::varchar2("NAME", 20)});
    source.addIndex("TXT_PK", "TXT", "UNIQUE", {"K"});
    source.exec(
        "insert into TXT with recursive seq(n) as (select 1 union all select n + 1 from seq "
        "where n < 30000) select printf('%06d', 7 * n), 'row ' || n from seq");
    // A missing key belongs to one range too.
    source.exec("insert into TXT values (null, 'null')");
    useJobs(8, 10000);
    (*this)["chkverify"].checked = true;
    convert({"TXT"});
    EXPECT_EQ(form->failedTables(), 0) << ::testing::PrintToString(log());
    EXPECT_EQ(rowCount("`TXT`"), 30001);
    EXPECT_EQ(rowCount("(select distinct K from `TXT`) d"), 30001);
    EXPECT_TRUE(logHas("Insert table TXT 30001 Rows ...Done")) << ::testing::PrintToString(log());

    // Cut finer, as a source with more jobs to spare would be: the ranges still hold each
    // row once (with plain bounds, '105004' < '37501' as texts and they overlapped).
    const std::unique_ptr<db::SourceSession> session =
        db::sqlite::connect({{"Database=" + source.service()}});
    const engine::RangePlan plan =
        engine::planRanges(*session, "TXT", engine::rowFigure(*session, "TXT"), 8, 10000);
    ASSERT_EQ(plan.conditions.size(), 8u);
    long long held = 0;
    for (const std::string& condition : plan.conditions) {
        const std::unique_ptr<db::Cursor> c =
            session->query("select count(*) from \"TXT\" where " + condition);
        ASSERT_TRUE(c->fetch());
        held += c->value(0).asInteger();
    }
    EXPECT_EQ(held, 30001);
}

// The guard behind every way of cutting: ranges that stored another number of rows than
// the source's table holds fail the table, saying so.
TEST_F(ParallelRunTest, RangesThatDoNotAddUpToTheTableFailIt) {
    sourceTable("T", 300);
    const std::unique_ptr<db::SourceSession> session =
        db::sqlite::connect({{"Database=" + source.service()}});
    struct Case {
        long long stored;
        bool fails;
    };
    for (const Case& c : {Case{300, false}, Case{450, true}, Case{299, true}, Case{0, true}}) {
        SCOPED_TRACE(c.stored);
        const std::optional<std::string> failure =
            engine::rangesCountFailure(*session, "T", 8, c.stored);
        ASSERT_EQ(failure.has_value(), c.fails);
        if (c.fails) {
            EXPECT_EQ(*failure, "The 8 ranges of table T stored " + std::to_string(c.stored) +
                                    " rows, but the table holds 300: a row met more than one "
                                    "range, or none, or the table changed during the copy");
        }
    }
}

// A table too small to cut is copied in one stream without a word, whatever the size to
// split at; one whose key cannot cut it says why, naming the key.
TEST_F(ParallelRunTest, WhyATableIsNotCutIsTrue) {
    sourceTable("ONE", 1);
    source.addIndex("ONE_PK", "ONE", "UNIQUE", {"ID"});
    sourceTable("SAME", 5);
    source.exec("update SAME set ID = null where ID > 1");
    source.addIndex("SAME_PK", "SAME", "UNIQUE", {"ID"});
    useJobs(2, 1);
    const std::unique_ptr<db::SourceSession> sample =
        db::sqlite::connect({{"Database=" + source.service()}});
    for (const char* table : {"ONE", "SAME"}) {
        SCOPED_TRACE(table);
        const engine::RangePlan plan =
            engine::planRanges(*sample, table, engine::rowFigure(*sample, table), 4, 1);
        if (std::string(table) == "ONE") {
            EXPECT_TRUE(plan.conditions.empty());
            EXPECT_EQ(engine::rangePlanLine(table, plan), "");
        } else {
            // The rowid still cuts it: the key has one value, the storage serves.
            EXPECT_EQ(engine::rangePlanLine(table, plan),
                      "Table SAME is copied in 4 ranges of rowid at once");
        }
    }
    convert({"ONE", "SAME"});
    EXPECT_EQ(form->failedTables(), 0) << ::testing::PrintToString(log());
    for (const std::string& line : log())
        EXPECT_EQ(line.find("no numeric unique key"), std::string::npos) << line;
}

// A number of jobs the run cannot take stops it before anything is written.
TEST_F(ParallelRunTest, ABadNumberOfJobsIsRefusedBeforeTheRun) {
    sourceTable("T", 3);
    for (const char* bad : {"0", "-1", "two", "65", ""}) {
        SCOPED_TRACE(bad);
        makeWizard();
        (*this)["edtjobs"].text = bad;
        ui.errors.clear();
        convert({"T"});
        ASSERT_EQ(ui.errors.size(), 1u);
        EXPECT_TRUE(ui.errors[0].starts_with("Parallel jobs must be a whole number from 1 to 64"))
            << ui.errors[0];
        EXPECT_FALSE(tableExists("T"));
        EXPECT_EQ(form->step(), 5);
    }
}

}  // namespace
}  // namespace qm::test
