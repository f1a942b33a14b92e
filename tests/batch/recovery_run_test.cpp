// A run that survives its failures, through the unattended program's own runner against the
// throwaway MariaDB server, on both ways of writing rows: refused rows set aside in a reject
// file that loads back (max_rejects=N), and a run taken up where it stopped (resume=1), or
// refused when its settings or its tables changed since.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/resume/run_journal.h"
#include "headless_server_fixture.h"
#include "support/child_process.h"

namespace qm::test {
namespace {

using Source = SampleSource;

std::string pathName(db::ApplyPath path) {
    return path == db::ApplyPath::Insert ? "Insert" : "LoadData";
}

class RecoveryRunTest : public HeadlessServerTest,
                        public ::testing::WithParamInterface<db::ApplyPath> {
protected:
    void SetUp() override {
        HeadlessServerTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        connections.options.mysql.applyPath = GetParam();
        // The dictionary views of the keys, for a read in primary key order and for a run
        // that keeps them.
        source.addConstraintViews();
    }

    // A source table of `rows` rows (ID, NAME 'n<ID>', AMOUNT ID % 1000) with its primary
    // key ID in the dictionary.
    void addPay(const std::string& table, int rows) {
        source.addTable(table, {Source::number("ID", 10, 0), Source::varchar2("NAME", 10),
                                Source::number("AMOUNT", 5, 0)});
        source.exec(
            "insert into " + sqlName(table) +
            " with recursive seq(n) as (select 1 union all select n + 1 from seq where n < " +
            std::to_string(rows) + ") select n, 'n' || n, n % 1000 from seq");
        source.exec("update user_tab_columns set nullable = 'N' where table_name = " +
                    sqlQuote(table) + " and column_name = 'ID'");
        const std::string key = table + "_PK";
        source.exec(
            "insert into user_constraints (owner, table_name, constraint_name, "
            "constraint_type, status, \"deferrable\", validated, index_name) values ('QM', " +
            sqlQuote(table) + ", " + sqlQuote(key) + ", 'P', 'ENABLED', 'NOT DEFERRABLE', " +
            "'VALIDATED', " + sqlQuote(key) + ")");
        source.exec("insert into user_cons_columns values (" + sqlQuote(key) + ", " +
                    sqlQuote(table) + ", 'ID', 1)");
        source.addIndex(key, table, "UNIQUE", {"ID"});
    }

    // The settings of a run of `tables`, merged into tables that exist.
    engine::ConversionSettings run(const Lines& tables) {
        engine::ConversionSettings s = settings();
        s.allTables = false;
        s.tables = tables;
        return s;
    }

    std::filesystem::path rejectFile(const std::string& table) {
        return root / ("nightly run." + table + ".rejects");
    }

    Lines fileLines(const std::filesystem::path& path) {
        Lines lines;
        std::ifstream in(path, std::ios::binary);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    long long journalRows() {
        auto cursor = session().query(
            "select count(*) from information_schema.tables where table_schema = database() "
            "and table_name = 'quillmere_journal'");
        if (!cursor->fetch() || cursor->value(0).toText() == "0")
            return 0;
        auto rows = session().query("select count(*) from quillmere_journal");
        return rows->fetch() ? rows->value(0).asInteger() : -1;
    }

    // Feeds `sql` to the mariadb client, with LOAD DATA LOCAL allowed, in `root`.
    ChildResult client(const std::string& sql) {
        const std::filesystem::path options = clientOptions("local-infile=1\n");
        return runChild(
            {"/usr/bin/mariadb", "--defaults-file=" + options.string(), database(), "-e", sql},
            {{"PATH", "/usr/bin:/bin"}}, root, root);
    }
};

// Three bad rows over two batches (the batches end after rows 100, 5100 and 10000): a key
// taken, a name too long, a name missing. The rest arrives and verifies; the three go to the
// reject file, which the client loads back.
TEST_P(RecoveryRunTest, RefusedRowsAreSetAsideAndTheRestArrives) {
    addPay("PAY", 10000);
    source.exec("update PAY set ID = 1999 where ID = 2000");
    source.exec("update PAY set NAME = 'elevenchars' where ID = 4000");
    source.exec("update PAY set NAME = null where ID = 8000");
    session().execute(
        "create table PAY (ID bigint primary key, NAME varchar(10) not null, AMOUNT decimal(5,0))");
    engine::ConversionSettings s = run({"PAY"});
    s.existingTables = 1;  // Merge
    s.verify = true;
    const int status = runBatch(s, {}, {"max_rejects=3"});
    const std::string text = log();
    EXPECT_EQ(status, 3) << text << err.str();
    EXPECT_NE(text.find("Insert table PAY 9997 Rows ...Done, 3 rows set aside in nightly "
                        "run.PAY.rejects"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("Verify table PAY"), std::string::npos) << text;
    EXPECT_EQ(text.find("differs"), std::string::npos) << text;
    EXPECT_EQ(text.find("successfully"), std::string::npos) << text;
    EXPECT_NE(err.str().find("3 rows were refused and set aside"), std::string::npos) << err.str();
    EXPECT_EQ(rowCount("PAY"), 9997);

    const Lines rejects = fileLines(rejectFile("PAY"));
    ASSERT_EQ(rejects.size(), 4u) << text;
    EXPECT_EQ(rejects[0], "source_row\tID\tNAME\tAMOUNT\tmessage");
    EXPECT_TRUE(rejects[1].starts_with("2000\t1999\tn2000\t0\t")) << rejects[1];
    EXPECT_NE(rejects[1].find("Duplicate entry"), std::string::npos) << rejects[1];
    EXPECT_TRUE(rejects[2].starts_with("4000\t4000\televenchars\t0\t")) << rejects[2];
    EXPECT_TRUE(rejects[3].starts_with("8000\t8000\t\\N\t0\t")) << rejects[3];

#ifndef _WIN32
    // The mariadb client that loads the file back is the Linux package's.
    session().execute("create table PAY_BACK (ID bigint, NAME varchar(20), AMOUNT decimal(5,0))");
    const ChildResult loaded = client(
        "load data local infile 'nightly run.PAY.rejects' into table PAY_BACK character set "
        "utf8mb4 ignore 1 lines (@source_row, ID, NAME, AMOUNT, @message)");
    ASSERT_EQ(loaded.exitCode, 0) << loaded.err;
    EXPECT_EQ(rowCount("PAY_BACK"), 3);
    auto back = session().query(
        "select count(*) from PAY_BACK where (ID = 1999 and NAME = 'n2000') or (ID = 4000 and "
        "NAME = 'elevenchars') or (ID = 8000 and NAME is null)");
    ASSERT_TRUE(back->fetch());
    EXPECT_EQ(back->value(0).toText(), "3");
#endif
}

// One refusal past the limit fails the table as without a limit; the file keeps what it got.
TEST_P(RecoveryRunTest, MoreRefusalsThanTheLimitFailTheTable) {
    addPay("PAY", 10000);
    source.exec("update PAY set NAME = 'elevenchars' where ID in (10, 3000, 6000, 9000)");
    const int status = runBatch(run({"PAY"}), {}, {"max_rejects=3"});
    const std::string text = log();
    EXPECT_EQ(status, 1) << text;
    EXPECT_NE(text.find("More rows of table PAY were refused than max_rejects=3"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("row 9000 of table PAY"), std::string::npos) << text;
    EXPECT_NE(text.find("did not convert completely"), std::string::npos) << text;
    EXPECT_EQ(fileLines(rejectFile("PAY")).size(), 4u);
}

// A reject file that cannot be written fails its table before any row leaves the source.
TEST_P(RecoveryRunTest, ARejectFileThatCannotBeWrittenFailsTheTableFirst) {
    addPay("PAY", 300);
    std::filesystem::create_directory(rejectFile("PAY"));  // a folder where the file would go
    const int status = runBatch(run({"PAY"}), {}, {"max_rejects=3"});
    const std::string text = log();
    EXPECT_EQ(status, 1) << text;
    EXPECT_NE(text.find("The reject file " + rejectFile("PAY").string() + " cannot be written"),
              std::string::npos)
        << text;
    EXPECT_EQ(tablesInMySql(), Lines{}) << "nothing was created";
}

// A table that failed on a refused row: the resumed run keeps the table that was done, and
// reads the failed one on after its last stored key, so that every row is there once.
TEST_P(RecoveryRunTest, AResumedRunTakesUpWhereTheEarlierOneStopped) {
    for (const int jobs : {1, 3}) {
        SCOPED_TRACE("jobs " + std::to_string(jobs));
        session().execute("drop table if exists DONE, PAY, quillmere_journal");
        source.exec(
            "drop table if exists DONE; drop table if exists PAY; delete from "
            "user_tab_columns where table_name in ('DONE', 'PAY'); delete from "
            "user_tables where table_name in ('DONE', 'PAY'); delete from "
            "user_constraints; delete from user_cons_columns; delete from user_indexes; "
            "delete from user_ind_columns");
        addPay("DONE", 300);
        addPay("PAY", 30000);
        source.exec("update PAY set NAME = 'elevenchars' where ID = 27000");
        engine::ConversionSettings s = run({"DONE", "PAY"});
        s.jobs = std::to_string(jobs);
        s.keepConstraints = true;  // the tables get their keys, which ranges need
        EXPECT_EQ(runBatch(s, {}, {"resume=1", "split_rows=10000"}), 1) << log();
        const std::string first = log();

        const long long stored = rowCount("PAY");
        EXPECT_GT(stored, 0);
        EXPECT_LT(stored, 30000);
        EXPECT_GT(journalRows(), 0);

        source.exec("update PAY set NAME = 'n27000' where ID = 27000");
        const int status = runBatch(s, {"--resume"}, {"split_rows=10000"});
        const std::string text = log();
        EXPECT_EQ(status, 0) << text;
        EXPECT_NE(text.find("Table DONE was converted by the earlier run (300 rows)"),
                  std::string::npos)
            << text;
        if (jobs == 1) {
            EXPECT_NE(text.find("Table PAY goes on after the " + std::to_string(stored) +
                                " source rows the earlier run read"),
                      std::string::npos)
                << text;
        } else {
            EXPECT_NE(text.find("ranges were copied by the earlier run"), std::string::npos)
                << text << "\nfirst run:\n"
                << first;
        }
        // The table's line counts all its rows, the earlier run's too.
        EXPECT_NE(text.find("Insert table PAY 30000 Rows ...Done"), std::string::npos) << text;
        if (jobs > 1) {
            EXPECT_NE(text.find("Table PAY is copied in 3 ranges of its key ID at once"),
                      std::string::npos)
                << text;
        }
        EXPECT_EQ(rowCount("PAY"), 30000);
        EXPECT_EQ(rowCount("DONE"), 300);
        EXPECT_EQ(journalRows(), 0) << "a finished run leaves no journal";
        // Every row once, as the source holds it.
        EXPECT_EQ(runBatch(s, {"--verify-only"}, {"split_rows=10000"}), 0) << log();
    }
}

// A table of an odd name, with a row set aside before the run failed on one too many: the
// resumed run keeps the row in the file and counts it against the limit, and its
// verification, from the journal, leaves it out.
TEST_P(RecoveryRunTest, SetAsideRowsOfTheEarlierRunStayAsideWhenItIsTakenUp) {
    const std::string odd = "Pay 'x' `y`";
    const std::string mysql = "PAY 'X' `Y`";  // upper-case names
    addPay(odd, 12000);
    source.exec("update " + sqlName(odd) + " set NAME = 'elevenchars' where ID in (3000, 9000)");
    engine::ConversionSettings s = run({odd});
    s.verify = true;
    EXPECT_EQ(runBatch(s, {}, {"resume=1", "max_rejects=1"}), 1) << log();
    EXPECT_EQ(rowCount(mysql), 5099) << log();
    const std::filesystem::path rejects = root / "nightly run.PAY%20%27X%27%20%60Y%60.rejects";
    ASSERT_EQ(fileLines(rejects).size(), 2u) << log();

    source.exec("update " + sqlName(odd) + " set NAME = 'n9000' where ID = 9000");
    const int status = runBatch(s, {"--resume"}, {"max_rejects=1"});
    const std::string text = log();
    EXPECT_EQ(status, 3) << text;
    EXPECT_NE(text.find("Table " + odd + " goes on after the 5100 source rows"), std::string::npos)
        << text;
    EXPECT_NE(text.find("Insert table " + odd + " 11999 Rows ...Done, 1 row set aside in"),
              std::string::npos)
        << text;
    // The source's 12 000 rows are read; the one set aside is not looked for in MySQL.
    EXPECT_NE(text.find("Verify table " + odd + " 12000 Rows ...Done"), std::string::npos) << text;
    EXPECT_EQ(rowCount(mysql), 11999);
    const Lines kept = fileLines(rejects);
    ASSERT_EQ(kept.size(), 2u) << text;
    EXPECT_TRUE(kept[1].starts_with("3000\t3000\televenchars\t")) << kept[1];
}

// The journal's run is refused when what it described changed.
TEST_P(RecoveryRunTest, AResumeIsRefusedWhenTheSettingsOrTheTablesChanged) {
    struct Case {
        const char* name;
        std::function<void(engine::ConversionSettings&)> change;
        std::string sql;  // run on the target before the resume
        std::string message;
    };
    const std::vector<Case> cases = {
        {"another mode", [](engine::ConversionSettings& s) { s.existingTables = 1; }, "",
         "its settings changed since: processtable: \"0\" -> \"1\""},
        {"a table fewer", [](engine::ConversionSettings& s) { s.tables = {"PAY"}; }, "",
         "tables1: \"PAY\" -> (none)"},
        {"a row deleted",
         {},
         "delete from DONE where ID = 7",
         "table DONE holds 299 rows, and the journal 300: it was changed since"},
        {"a table dropped", {}, "drop table DONE", "table DONE is no longer in the MySQL database"},
    };
    addPay("DONE", 300);
    addPay("PAY", 3000);
    source.exec("update PAY set NAME = 'elevenchars' where ID = 2000");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        session().execute("drop table if exists DONE, PAY, quillmere_journal");
        engine::ConversionSettings s = run({"DONE", "PAY"});
        ASSERT_EQ(runBatch(s, {}, {"resume=1"}), 1) << log();
        if (c.change)
            c.change(s);
        if (!c.sql.empty())
            session().execute(c.sql);
        const long long before = rowCount("PAY");
        EXPECT_EQ(runBatch(s, {"--resume"}), 2) << log();
        EXPECT_NE(err.str().find("The earlier run of these settings cannot be resumed: "),
                  std::string::npos)
            << err.str();
        EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
        EXPECT_EQ(rowCount("PAY"), before) << "nothing was touched";
    }
}

INSTANTIATE_TEST_SUITE_P(BothWritePaths, RecoveryRunTest,
                         ::testing::Values(db::ApplyPath::Insert, db::ApplyPath::LoadData),
                         [](const auto& info) { return pathName(info.param); });

}  // namespace
}  // namespace qm::test
