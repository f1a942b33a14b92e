// Runs of quillmere-batch with resume=1 that are killed with SIGKILL, the program itself or the
// MariaDB server under it, at a point the test finds by reading the run's journal while it
// runs: in the middle of a table read in one stream, in the middle of a range, while the
// big table's indexes are built, while the foreign keys are made. Then the same settings
// file is run with --resume at once (the server started again first, when it was the one
// killed) until it ends well, three runs at most, none of them refused. Whatever the point,
// every row is there once (the counts, and --verify-only compares every row), the indexes
// and foreign keys are made and no journal is left.
//
// The server is one of this suite's own (private_server.h), never the one the other tests
// share. Linux only: Windows has no SIGKILL to send.
#ifndef _WIN32

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/settings/settings_file.h"
#include "killable_program.h"
#include "platform/error.h"
#include "private_server.h"
#include "support/child_process.h"
#include "support/plain_protector.h"
#include "support/sample_source.h"
#include "support/test_env.h"

namespace qm::test {
namespace {

using Lines = std::vector<std::string>;
using C = SampleSource;

// The big table: a run of it takes a second or so here, its index some hundred milliseconds,
// time enough for the test to find each point while it lasts. The child table's rows point
// at it (a foreign key).
constexpr int kBigRows = 300000;
constexpr int kChildRows = 30000;
// Small enough that three jobs cut the big table into ranges of its key.
constexpr int kSplitRows = 40000;
// The rows stored before a kill in the middle: a quarter of the table, or of one of the
// three ranges.
constexpr long long kMidTableRows = kBigRows / 4;
constexpr long long kMidRangeRows = kBigRows / 12;

enum class Victim { Program, Server };
enum class Point { MidTable, MidRange, Indexes, ForeignKeys };

struct KillCase {
    const char* name;
    Victim victim;
    Point point;
    int jobs;
    const char* path;  // QUILLMERE_APPLY_PATH
    bool keepKeys;     // keepConstraints: the primary keys with the tables, the foreign keys
};

// clang-format off
const KillCase kCases[] = {
    // name                          victim           point               jobs  path         keys
    {"ProgramMidTableInsertNoKeys",  Victim::Program, Point::MidTable,    1,    "insert",    false},
    {"ServerMidTableLoadData",       Victim::Server,  Point::MidTable,    1,    "load-data", true},
    {"ProgramMidTableLoadData",      Victim::Program, Point::MidTable,    1,    "load-data", true},
    {"ProgramMidRangeLoadData",      Victim::Program, Point::MidRange,    3,    "load-data", true},
    {"ServerMidRangeInsert",         Victim::Server,  Point::MidRange,    3,    "insert",    true},
    {"ProgramIndexesInsert",         Victim::Program, Point::Indexes,     1,    "insert",    true},
    {"ServerIndexesLoadData",        Victim::Server,  Point::Indexes,     3,    "load-data", true},
    {"ServerIndexesInsertNoKeys",    Victim::Server,  Point::Indexes,     1,    "insert",    false},
    {"ProgramForeignKeysLoadData",   Victim::Program, Point::ForeignKeys, 3,    "load-data", true},
    {"ServerForeignKeysInsert",      Victim::Server,  Point::ForeignKeys, 1,    "insert",    true},
};
// clang-format on

void PrintTo(const KillCase& c, std::ostream* os) {
    *os << c.name;
}

std::string pointName(Point p) {
    switch (p) {
        case Point::MidTable:
            return "mid-table";
        case Point::MidRange:
            return "mid-range";
        case Point::Indexes:
            return "during indexes";
        case Point::ForeignKeys:
            return "during foreign keys";
    }
    return "?";
}

std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// One row of the journal table.
struct JournalRow {
    std::string table;  // "" the run's own row
    int part = 0;
    int stage = 0;
    long long rows = 0;
};

struct Journal {
    std::vector<JournalRow> rows;

    const JournalRow* find(const std::string& table, int part) const {
        for (const JournalRow& r : rows) {
            if (r.table == table && r.part == part)
                return &r;
        }
        return nullptr;
    }
    int stage(const std::string& table) const {
        const JournalRow* r = find(table, 0);
        return r != nullptr ? r->stage : -1;
    }
    std::string text() const {
        if (rows.empty())
            return "(no journal rows)";
        std::string out;
        for (const JournalRow& r : rows) {
            out += "\n  " + (r.table.empty() ? std::string("(run)") : r.table) + " part " +
                   std::to_string(r.part) + " stage " + std::to_string(r.stage) + " rows " +
                   std::to_string(r.rows);
        }
        return out;
    }
};

constexpr int kDone = 5;

// Whether the journal shows the run at the case's point.
bool atPoint(Point point, const Journal& j) {
    switch (point) {
        case Point::MidTable: {
            const JournalRow* big = j.find("BIG", 0);
            return big != nullptr && big->stage == 1 && big->rows >= kMidTableRows;
        }
        case Point::MidRange:
            for (const JournalRow& r : j.rows) {
                if (r.table == "BIG" && r.part >= 1 && r.rows >= kMidRangeRows && r.stage != kDone)
                    return true;
            }
            return false;
        case Point::Indexes:
            return j.stage("BIG") == 2;
        case Point::ForeignKeys: {
            const JournalRow* run = j.find("", 0);
            return j.stage("BIG") == kDone && j.stage("CHILD") == kDone && run != nullptr &&
                   run->stage != kDone;
        }
    }
    return false;
}

std::string randomName(const std::string& prefix) {
    std::random_device rd;
    std::mt19937_64 gen((static_cast<uint64_t>(rd()) << 32) ^ rd());
    static constexpr char kHex[] = "0123456789abcdef";
    std::string name = prefix;
    for (int i = 0; i < 16; ++i)
        name.push_back(kHex[gen() % 16]);
    return name;
}

class ResumeKillTest : public ::testing::TestWithParam<KillCase> {
protected:
    static void SetUpTestSuite() {
        server_ = std::make_unique<PrivateServer>(QM_MYSQL_SERVER_SCRIPT, QM_KILL_SERVER_DIR);
        whyNot_ = server_->ensureRunning();
    }
    static void TearDownTestSuite() { server_.reset(); }

    void SetUp() override {
        if (whyNot_) {
            if (onCi())
                FAIL() << "no MariaDB server for the kill tests under CI: " << *whyNot_;
            GTEST_SKIP() << "no MariaDB server for the kill tests: " << *whyNot_;
        }
        // A case before this one may have left the server down.
        if (std::optional<std::string> failed = server_->ensureRunning())
            FAIL() << "the kill tests' server does not run: " << *failed;
        database_ = randomName("qmk_");
        server_->connect("")->execute("create database `" + database_ + "` character set utf8mb4");
        makeSource();
    }

    void TearDown() override {
        watch_.reset();
        hold_.reset();
        if (database_.empty() || server_ == nullptr)
            return;
        try {
            server_->connect("")->execute("drop database if exists `" + database_ + "`");
        } catch (const Error& e) {
            ADD_FAILURE() << "cannot drop " << database_ << ": " << e.what();
        }
    }

    // BIG (ID, NAME, AMOUNT, NOTE) with its primary key and an index of NAME; CHILD (ID,
    // BIG_ID, LABEL) with its primary key and a foreign key to BIG.
    void makeSource() {
        source.addTable("BIG", {C::number("ID", 10, 0), C::varchar2("NAME", 40),
                                C::number("AMOUNT", 9, 2), C::varchar2("NOTE", 60)});
        source.exec(
            "insert into BIG with recursive seq(n) as (select 1 union all select n + 1 from seq "
            "where n < " +
            std::to_string(kBigRows) +
            ") select n, 'name ' || ((n * 7919) % 100003), (n % 100000) / 100.0, 'note of "
            "row ' || n from seq");
        source.addTable("CHILD", {C::number("ID", 10, 0), C::number("BIG_ID", 10, 0),
                                  C::varchar2("LABEL", 20)});
        source.exec(
            "insert into CHILD with recursive seq(n) as (select 1 union all select n + 1 from "
            "seq where n < " +
            std::to_string(kChildRows) + ") select n, (n * 13) % " + std::to_string(kBigRows) +
            " + 1, 'child ' || n from seq");
        source.addConstraintViews();
        source.exec("update user_tab_columns set nullable = 'N' where column_name = 'ID'");
        for (const char* table : {"BIG", "CHILD"}) {
            const std::string t = table;
            source.exec(
                "insert into user_constraints (owner, table_name, constraint_name, "
                "constraint_type, status, \"deferrable\", validated, index_name) values ('QM', '" +
                t + "', '" + t + "_PK', 'P', 'ENABLED', 'NOT DEFERRABLE', 'VALIDATED', '" + t +
                "_PK')");
            source.exec("insert into user_cons_columns values ('" + t + "_PK', '" + t +
                        "', 'ID', 1)");
            source.addIndex(t + "_PK", t, "UNIQUE", {"ID"});
        }
        source.addIndex("BIG_NAME_IX", "BIG", "NONUNIQUE", {"NAME"});
        source.exec(
            "insert into user_constraints (owner, table_name, constraint_name, constraint_type, "
            "status, \"deferrable\", validated, r_owner, r_constraint_name, delete_rule) values "
            "('QM', 'CHILD', 'CHILD_BIG_FK', 'R', 'ENABLED', 'NOT DEFERRABLE', 'VALIDATED', "
            "'QM', 'BIG_PK', 'NO ACTION')");
        source.exec("insert into user_cons_columns values ('CHILD_BIG_FK', 'CHILD', 'BIG_ID', 1)");
    }

    // The settings file of the case: both tables (CHILD listed first, so that one job
    // converts it before BIG), resume=1.
    void writeSettings(const KillCase& c) {
        engine::ConversionSettings s;
        s.mysql.accessMode = 0;
        s.mysql.database = database_;
        s.mysql.port = server_->info().port;
        s.mysql.user = server_->info().user;
        s.mysql.password = server_->info().password;
        s.mysql.host = "";
        s.mysql.charset = "Default";
        s.oracle.service = source.service();
        s.oracle.user = "hr";
        s.oracle.password = "Oracle-Secret-0815";
        s.existingTables = 0;
        s.definitionsOnly = false;
        s.skipIndexes = false;
        s.upperCase = true;
        s.allTables = false;
        s.tables = {"CHILD", "BIG"};
        s.jobs = std::to_string(c.jobs);
        s.keepConstraints = c.keepKeys;
        PlainProtector plain;
        Lines lines = engine::settingsFileLines(s, plain);
        lines.push_back("resume=1");
        lines.push_back("split_rows=" + std::to_string(kSplitRows));
        engine::writeSettingsFile(settingsPath, lines);
    }

    std::map<std::string, std::string> environment(const KillCase& c) {
        std::map<std::string, std::string> env = {
            {"HOME", (root / "home").string()},
            {"XDG_CONFIG_HOME", (root / "config").string()},
            {"XDG_DATA_HOME", (root / "data").string()},
            {"LANG", "C"},
            {"QUILLMERE_APPLY_PATH", c.path},
            {"QUILLMERE_MYSQL_DEFAULTS_FILE", "/dev/null"},
        };
        for (const char* inherited : {"PATH", "LD_LIBRARY_PATH"}) {
            if (const char* v = std::getenv(inherited))
                env[inherited] = v;
        }
        for (const char* folder : {"home", "data", "config"})
            std::filesystem::create_directories(root / folder);
        return env;
    }

    // A run of the program to its end; its exit status, output and log file.
    struct Attempt {
        int status = -1;
        std::string text;  // what it printed and its log, for a failure message
        bool refused = false;
    };
    Attempt runToEnd(const KillCase& c, const std::vector<std::string>& options,
                     const std::string& label) {
        std::filesystem::remove(logPath);
        std::vector<std::string> argv = {QM_BATCH_PROGRAM};
        argv.insert(argv.end(), options.begin(), options.end());
        argv.push_back(settingsPath.string());
        const ChildResult r = runChild(argv, environment(c), root, root);
        Attempt a;
        a.status = r.exitCode;
        a.refused = r.err.find("cannot be resumed") != std::string::npos;
        a.text = "--- " + label + ": exit " + std::to_string(r.exitCode) + "\nstandard error:\n" +
                 r.err + "\nlog:\n" + fileText(logPath);
        return a;
    }

    db::TargetSession& watch() {
        if (!watch_)
            watch_ = server_->connect(database_);
        return *watch_;
    }

    // The journal's rows; none while its table is not there yet.
    Journal journal() {
        Journal j;
        try {
            auto cursor = watch().query(
                "select table_name, part, stage, rows_stored from quillmere_journal order by "
                "table_name, part");
            while (cursor->fetch()) {
                j.rows.push_back(
                    {cursor->value(0).toText(), static_cast<int>(cursor->value(1).asInteger()),
                     static_cast<int>(cursor->value(2).asInteger()), cursor->value(3).asInteger()});
            }
        } catch (const Error&) {
            if (watch_ && !watch_->alive())
                watch_.reset();
        }
        return j;
    }

    std::vector<std::string> texts(const std::string& sql) {
        std::vector<std::string> out;
        auto cursor = watch().query(sql);
        while (cursor->fetch())
            out.push_back(cursor->value(0).isNull() ? "<null>" : cursor->value(0).toText());
        return out;
    }
    std::string one(const std::string& sql) {
        const std::vector<std::string> l = texts(sql);
        return l.empty() ? std::string("<none>") : l.front();
    }
    bool tableExists(const std::string& name) {
        return one("select count(*) from information_schema.tables where table_schema = "
                   "database() and table_name = '" +
                   name + "'") != "0";
    }
    std::string rowsOf(const std::string& name) {
        return tableExists(name) ? one("select count(*) from `" + name + "`") : "(no table)";
    }
    std::set<std::string> indexesOf(const std::string& table) {
        const std::vector<std::string> l = texts(
            "select distinct index_name from information_schema.statistics where "
            "table_schema = database() and table_name = '" +
            table + "'");
        return {l.begin(), l.end()};
    }
    std::set<std::string> foreignKeysOf(const std::string& table) {
        const std::vector<std::string> l = texts(
            "select constraint_name from information_schema.table_constraints where "
            "table_schema = database() and table_name = '" +
            table + "' and constraint_type = 'FOREIGN KEY'");
        return {l.begin(), l.end()};
    }

    // What the target holds now, for a failure message.
    std::string targetState() {
        try {
            return "BIG " + rowsOf("BIG") + " rows, CHILD " + rowsOf("CHILD") +
                   " rows; journal:" + journal().text();
        } catch (const Error& e) {
            return std::string("(cannot read the target: ") + e.what() + ")";
        }
    }

    // The foreign key's point passes in a few milliseconds: once CHILD is done, and while BIG
    // is not, a transaction of the test reads CHILD and keeps its metadata lock, so that the
    // run's ALTER TABLE that adds the foreign key waits for it until the kill (released
    // after it). True once it holds the lock.
    bool holdChild(const Journal& j) {
        if (hold_)
            return true;
        const int big = j.stage("BIG");
        if (j.stage("CHILD") != kDone || big < 0 || big == kDone)
            return false;
        hold_ = server_->connect(database_);
        hold_->execute("start transaction");
        auto cursor = hold_->query("select count(*) from CHILD");
        while (cursor->fetch()) {
        }
        return true;
    }

    // The run's ALTER TABLE that adds the foreign key is under way (waiting for the lock).
    bool addingForeignKey() {
        return one("select count(*) from information_schema.processlist where db = '" + database_ +
                   "' and info like 'alter table `CHILD` add constraint%'") != "0";
    }

    static std::unique_ptr<PrivateServer> server_;
    static std::optional<std::string> whyNot_;

    ScratchDir scratch;
    const std::filesystem::path root = std::filesystem::absolute(scratch.path()).lexically_normal();
    SampleSource source{root / "source.sqlite"};
    const std::filesystem::path settingsPath = root / "killed run.qmset";
    const std::filesystem::path logPath = root / "killed run.log";
    std::string database_;
    std::unique_ptr<db::TargetSession> watch_;
    std::unique_ptr<db::TargetSession> hold_;
};

std::unique_ptr<PrivateServer> ResumeKillTest::server_;
std::optional<std::string> ResumeKillTest::whyNot_;

TEST_P(ResumeKillTest, AKilledRunIsTakenUpAndEveryRowArrivesOnce) {
    const KillCase& c = GetParam();
    writeSettings(c);

    // The first run, watched through its journal until it reaches the point.
    Journal atKill;
    bool landed = false;
    bool held = false;
    std::string firstRun;
    {
        std::vector<std::string> argv = {QM_BATCH_PROGRAM, settingsPath.string()};
        KillableProgram run(argv, environment(c), root, root / "first.out", root / "first.err");
        while (run.running()) {
            const Journal j = journal();
            if (c.point == Point::ForeignKeys)
                held = holdChild(j);
            if (atPoint(c.point, j) && (!held || addingForeignKey())) {
                if (c.victim == Victim::Program)
                    run.kill(SIGKILL);
                else
                    server_->kill();
                atKill = j;
                landed = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // Killed with its server, the program ends on its own, and not as a success.
        const std::optional<int> status = run.wait(std::chrono::seconds(120));
        firstRun = "--- the first run: " +
                   (status ? "exit " + std::to_string(*status) : std::string("killed")) +
                   "\nstandard error:\n" + run.err() + "\nlog:\n" + fileText(logPath);
        EXPECT_FALSE(run.timedOut()) << "the program did not end after its server was killed\n"
                                     << firstRun;
        if (landed && c.victim == Victim::Server) {
            EXPECT_NE(status, std::optional<int>(0)) << firstRun;
        }
    }
    hold_.reset();
    watch_.reset();
    if (c.victim == Victim::Server && landed) {
        const std::optional<std::string> failed = server_->restart();
        ASSERT_FALSE(failed) << *failed;
    }
    std::cout << "[          ] " << c.name << ": "
              << (landed ? "killed " + pointName(c.point) + " at:" + atKill.text()
                         : std::string("the run ended before the point"))
              << "\n";
    const std::string afterKill = targetState();
    std::string history = firstRun + "\n--- after the kill: " + afterKill;
    // Each point lasts hundreds of the watch's rounds, and the foreign key's is held open;
    // only a foreign key whose lock came too late (BIG done before CHILD was seen done) can
    // be missed, and then the run ended well and the runs below must still be right.
    if (c.point != Point::ForeignKeys || held) {
        EXPECT_TRUE(landed) << "the run ended before it reached the point\n" << history;
    }

    // Taken up at once, as a scheduler would: one run with --resume ends it, never refused
    // (a refusal would mean the journal and the tables disagree after the kill). A statement
    // of the killed run that the server still finishes (an index, a key) is no failure.
    const Attempt resumed = runToEnd(c, {"--resume"}, "resume");
    history += "\n" + resumed.text;
    if (landed) {
        EXPECT_NE(resumed.text.find("The run takes up the earlier run of these settings"),
                  std::string::npos)
            << history;
    }
    EXPECT_FALSE(resumed.refused) << "the journal and the tables disagree after the kill\n"
                                  << history;
    ASSERT_EQ(resumed.status, 0) << history << "\n--- after the resume: " << targetState();

    // Every row once, as the source holds it.
    EXPECT_EQ(rowsOf("BIG"), std::to_string(kBigRows)) << history;
    EXPECT_EQ(rowsOf("CHILD"), std::to_string(kChildRows)) << history;
    const Attempt verified = runToEnd(c, {"--verify-only"}, "verify only");
    EXPECT_EQ(verified.status, 0) << verified.text << "\n" << history;

    // The indexes and keys, each once.
    if (c.keepKeys) {
        EXPECT_EQ(indexesOf("BIG"), (std::set<std::string>{"PRIMARY", "BIG_NAME_IX"})) << history;
        EXPECT_EQ(indexesOf("CHILD"), (std::set<std::string>{"PRIMARY", "CHILD_BIG_FK"}))
            << history;
        EXPECT_EQ(foreignKeysOf("CHILD"), std::set<std::string>{"CHILD_BIG_FK"}) << history;
    } else {
        EXPECT_EQ(indexesOf("BIG"), (std::set<std::string>{"BIG_PK", "BIG_NAME_IX"})) << history;
        EXPECT_EQ(indexesOf("CHILD"), std::set<std::string>{"CHILD_PK"}) << history;
        EXPECT_TRUE(foreignKeysOf("CHILD").empty()) << history;
    }
    if (tableExists("quillmere_journal")) {
        EXPECT_EQ(rowsOf("quillmere_journal"), "0") << "a finished run leaves no journal\n"
                                                    << history;
    }
}

INSTANTIATE_TEST_SUITE_P(KillPoints, ResumeKillTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qm::test

#endif  // _WIN32
