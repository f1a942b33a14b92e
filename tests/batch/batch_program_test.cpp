// The quillmere-batch program itself, started as a separate process with its own scratch
// home, against the throwaway MariaDB server.
#include <gtest/gtest.h>
#include <sqlite3.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "batch_server_fixture.h"
#include "engine/settings/run_log_path.h"
#include "platform/run_lock.h"
#include "platform/system_text.h"
#include "shell/shortcut_builder.h"
#include "shell/wizard.h"
#include "support/child_process.h"
#include "support/fake_ui.h"
#include "support/plain_protector.h"
#include "support/recording_factory.h"
#include "support/system_reason.h"

#ifdef _WIN32
#include "platform/windows_settings_store.h"
#else
#include "platform/desktop_shortcut.h"
#include "platform/settings_file_store.h"
#include "platform/sodium_secret_protector.h"
#include "support/desktop_entry_reader.h"
#endif

namespace qm::test {
namespace {

// The end of a line the program writes to its standard streams: a Windows console
// program writes them in text mode.
#ifdef _WIN32
constexpr const char* kEol = "\r\n";
#else
constexpr const char* kEol = "\n";

unsigned permissions(const std::filesystem::path& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777u) : 0u;
}
#endif

// The table names a sample-source file lists in its catalogue, sorted.
Lines catalogueOf(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    Lines names;
    if (sqlite3_open_v2(platform::utf8Of(file).c_str(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "select table_name from user_tables order by table_name", -1,
                               &st, nullptr) == SQLITE_OK) {
            while (sqlite3_step(st) == SQLITE_ROW)
                names.push_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return names;
}

class BatchProgramTest : public BatchServerTest {
protected:
    // The environment of a desktop session of its own under the scratch folder.
    std::map<std::string, std::string> sessionEnvironment() {
        std::map<std::string, std::string> env = {
            {"HOME", (root / "home").string()},
            {"XDG_CONFIG_HOME", configHome.string()},
            {"XDG_DATA_HOME", (root / "data").string()},
            {"LANG", "C"},
        };
        for (const char* inherited : {"PATH", "LD_LIBRARY_PATH"}) {
            if (const char* v = std::getenv(inherited))
                env[inherited] = v;
        }
        for (const char* folder : {"home", "data"})
            std::filesystem::create_directories(root / folder);
        return env;
    }

    // Runs the program with `args` in a desktop session of its own under the scratch folder.
    ChildResult runProgram(std::vector<std::string> args, const std::filesystem::path& workDir = {},
                           const ChildSignal& signal = {}) {
        args.insert(args.begin(), QM_BATCH_PROGRAM);
        return runChild(args, sessionEnvironment(), workDir.empty() ? root : workDir, root, signal);
    }

    // A source table BIG of 30 000 rows, long enough to copy for a live line to be drawn.
    void addBigTable() {
        source.addTable("BIG",
                        {SampleSource::number("ID", 10, 0), SampleSource::varchar2("NAME", 20)});
        source.exec(
            "insert into BIG with recursive seq(n) as (select 1 union all select n + 1 from seq "
            "where n < 30000) select n, 'row ' || n from seq");
    }

    std::filesystem::path plainSettings(const engine::ConversionSettings& s,
                                        const Lines& extra = {}) {
        return writeSettings(s, plain_, extra);
    }

    // Every regular file under the scratch folder that holds `secret` as it is.
    std::vector<std::filesystem::path> filesHolding(const std::string& secret) {
        std::vector<std::filesystem::path> found;
        for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
            if (e.is_regular_file() && fileBytes(e.path()).find(secret) != std::string::npos)
                found.push_back(e.path());
        }
        return found;
    }

    const std::filesystem::path configHome = root / "config";
    PlainProtector plain_;
};

TEST_F(BatchProgramTest, ConvertsTheBundledSampleSchema) {
    const std::filesystem::path sample = QM_SAMPLE_SCHEMA;
    const Lines catalogue = catalogueOf(sample);
    ASSERT_FALSE(catalogue.empty()) << sample;
    engine::ConversionSettings s = settings();
    s.oracle.service = "sqlite:" + platform::utf8Of(sample);
    const ChildResult r = runProgram({plainSettings(s).string()});
    EXPECT_EQ(r.exitCode, 0) << r.err << r.out;
    EXPECT_EQ(r.err, "");
    const Lines log = splitCrlf(fileBytes(logPath));
    ASSERT_GE(log.size(), 4u);
    EXPECT_TRUE(log.front().starts_with("Start time:")) << log.front();
    EXPECT_TRUE(log.back().starts_with("The end time:")) << log.back();
    EXPECT_EQ(log.end()[-2],
              "Wizard has migrated your Oracle database to MySQL server successfully.");
    EXPECT_EQ(tablesInMySql(), catalogue);
#ifdef _WIN32
    // The end saved the run's settings in the user's registry key.
    const auto saved = platform::WindowsSettingsStore().read();
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->at("oracleh"), s.oracle.service);
#else
    // The end saved the run's settings, privately, in the session's own folder.
    EXPECT_EQ(permissions(configHome / "Ferrowick" / "Quillmere.conf"), 0600u);
    EXPECT_TRUE(std::filesystem::is_directory(root / "data" / "Ferrowick"));
#endif
}

// Parallel jobs come from the settings file or, over it, from the command line; a bad
// number stops the run before any table is touched.
TEST_F(BatchProgramTest, ParallelJobsComeFromTheFileOrTheCommandLine) {
    const std::filesystem::path sample = QM_SAMPLE_SCHEMA;
    engine::ConversionSettings s = settings();
    s.oracle.service = "sqlite:" + platform::utf8Of(sample);
    // One table, merged into a target whose primary key is there before the rows: with more
    // than one job it is cut into ranges, which the log shows.
    s.allTables = false;
    s.tables = {"EVENTS"};
    s.existingTables = 1;
    struct Case {
        const char* name;
        std::vector<std::string> options;
        std::string jobs;  // the file's jobs=
        Lines extra;
        int status;
        std::string expected;  // a line of the log, or of standard error
    };
    const Lines split = {"split_rows=1000"};
    const std::string ranged = "Table EVENTS is copied in 2 ranges of its key EVENT_ID at once";
    const Case cases[] = {
        {"the file", {}, "2", split, 0, ranged},
        {"the command line over the file", {"--jobs", "2"}, "1", split, 0, ranged},
        {"one job", {"--jobs=1"}, "4", split, 0, "Insert table EVENTS 30000 Rows ...Done"},
        {"a bad option",
         {"--jobs", "0"},
         "",
         {},
         2,
         "Error: --jobs needs a whole number from 1 to 64, not \"0\""},
        {"a bad number in the file",
         {},
         "many",
         {},
         2,
         "Parallel jobs must be a whole number from 1 to 64, not \"many\""},
        {"a split size past every table",
         {},
         "2",
         {"split_rows=10000000000"},
         0,
         "Insert table EVENTS 30000 Rows ...Done"},
        {"a bad split size",
         {},
         "2",
         {"split_rows=-1"},
         2,
         "split_rows must be a whole number from 1 to 9223372036854775807, not \"-1\""},
        {"a split size past the largest number",
         {},
         "2",
         {"split_rows=9223372036854775808"},
         2,
         "split_rows must be a whole number from 1 to 9223372036854775807, not "
         "\"9223372036854775808\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const std::string& t : tablesInMySql())
            session().execute("drop table `" + t + "`");
        if (c.status == 0) {
            session().execute(
                "create table EVENTS (EVENT_ID decimal(10,0) primary key, EMPLOYEE_ID "
                "decimal(6,0), EVENT_KIND varchar(20), OCCURRED_AT datetime(6), AMOUNT "
                "decimal(10,2), SEQUENCE_NO bigint, NOTE varchar(200)) engine=InnoDB");
        }
        std::filesystem::remove(logPath);
        std::vector<std::string> args = c.options;
        s.jobs = c.jobs;
        args.push_back(plainSettings(s, c.extra).string());
        const ChildResult r = runProgram(args);
        EXPECT_EQ(r.exitCode, c.status) << r.err << r.out;
        const Lines log = splitCrlf(fileBytes(logPath));
        const bool inLog = std::find(log.begin(), log.end(), c.expected) != log.end();
        EXPECT_TRUE(inLog || r.err.find(c.expected) != std::string::npos)
            << r.err << fileBytes(logPath);
        const bool cut = std::find(log.begin(), log.end(), ranged) != log.end();
        EXPECT_EQ(cut, c.expected == ranged) << fileBytes(logPath);
        if (c.status == 0) {
            EXPECT_EQ(tablesInMySql(), Lines{"EVENTS"});
            EXPECT_EQ(rowCount("EVENTS"), 30000);
            EXPECT_EQ(log.end()[-2],
                      "Wizard has migrated your Oracle database to MySQL server successfully.");
        } else {
            EXPECT_TRUE(tablesInMySql().empty());
        }
    }
}

// On a terminal a live line follows the table in progress on standard error; in a pipe
// (every other test here) nothing of it is written, and never into the log.
TEST_F(BatchProgramTest, ALiveProgressLineOnATerminalOnly) {
    addBigTable();
    const std::string file = platform::utf8Of(plainSettings(settings()));
#ifndef _WIN32
    // (A console cannot be handed to a program started here under Wine, which runs the
    // tests without one: on Windows only the pipe's side is checked.)
    auto quoted = [](const std::string& s) { return "'" + s + "'"; };
    // script(1) runs the program with a pseudo-terminal for its streams.
    std::map<std::string, std::string> env = sessionEnvironment();
    env["TERM"] = "dumb";
    const ChildResult onTerminal = runChild(
        {"/usr/bin/script", "-qefc", quoted(QM_BATCH_PROGRAM) + " " + quoted(file), "/dev/null"},
        env, root, root);
    EXPECT_EQ(onTerminal.exitCode, 0) << onTerminal.out << onTerminal.err;
    EXPECT_NE(onTerminal.out.find("\r\033[KInsert table BIG: "), std::string::npos)
        << onTerminal.out;
    EXPECT_EQ(fileBytes(logPath).find("\033["), std::string::npos) << "the log holds no live line";

    const ChildResult quiet =
        runChild({"/usr/bin/script", "-qefc", quoted(QM_BATCH_PROGRAM) + " --quiet " + quoted(file),
                  "/dev/null"},
                 env, root, root);
    EXPECT_EQ(quiet.exitCode, 0) << quiet.out << quiet.err;
    EXPECT_EQ(quiet.out.find("\033[K"), std::string::npos) << quiet.out;
#endif

    const ChildResult piped = runProgram({file});
    EXPECT_EQ(piped.exitCode, 0) << piped.err;
    EXPECT_EQ(piped.err, "");
    EXPECT_EQ(piped.out.find("\033["), std::string::npos);
}

#ifndef _WIN32
// On a terminal 20 columns wide every drawing of the live line fits one row, its last
// column left free: a longer one would wrap, and the next "\r" and erase would clear only
// its last row, leaving the others on the screen.
TEST_F(BatchProgramTest, TheLiveLineFitsANarrowTerminal) {
    addBigTable();
    const std::string file = platform::utf8Of(plainSettings(settings()));
    std::map<std::string, std::string> env = sessionEnvironment();
    env["TERM"] = "dumb";
    // script(1) gives the program a pseudo-terminal, which stty makes 20 columns wide.
    const ChildResult r =
        runChild({"/usr/bin/script", "-qefc",
                  "stty cols 20 rows 10 && '" + std::string(QM_BATCH_PROGRAM) + "' '" + file + "'",
                  "/dev/null"},
                 env, root, root);
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    // Between two erasures: a drawing of the live line, or log lines (which end in a new
    // line and are not cut).
    std::vector<std::string> drawings;
    const std::string erase = "\r\033[K";
    for (size_t at = r.out.find(erase); at != std::string::npos;) {
        const size_t from = at + erase.size();
        at = r.out.find(erase, from);
        if (at == std::string::npos)
            break;
        const std::string piece = r.out.substr(from, at - from);
        if (!piece.empty() && piece.find('\n') == std::string::npos)
            drawings.push_back(piece);
    }
    ASSERT_FALSE(drawings.empty()) << r.out;
    for (const std::string& drawing : drawings)
        EXPECT_LE(drawing.size(), 19u) << drawing;
    EXPECT_EQ(drawings.front(), "Insert table BIG: 1") << r.out;
}
#endif

// --verify copies and compares; --verify-only compares what MySQL holds and changes
// nothing. Exit statuses as for a conversion: 0 all equal, 1 a table differs or is
// missing, 2 the run could not start.
TEST_F(BatchProgramTest, VerificationHasTheConversionsExitStatuses) {
    const std::string file = plainSettings(settings()).string();
    auto logHas = [&](const std::string& text) {
        return fileBytes(logPath).find(text) != std::string::npos;
    };
    struct Step {
        const char* what;
        std::vector<std::string> args;
        std::function<void()> before;
        int status;
        std::string logged;
    };
    const Step steps[] = {
        {"nothing copied yet",
         {"--verify-only", file},
         {},
         1,
         "Table JOBS is not in the MySQL database: nothing to verify"},
        {"copied and verified", {"--verify", file}, {}, 0, "Verify table JOBS 3 Rows ...Done"},
        {"checked again", {"--verify-only", file}, {}, 0, "Verify table JOBS 3 Rows ...Done"},
        {"a row gone",
         {"--verify-only", file},
         [&] { session().execute("delete from JOBS limit 1"); },
         1,
         "Verify table JOBS 3 Rows ...differs: the target holds 2 rows"},
        {"no settings file", {"--verify-only", (root / "none.qmset").string()}, {}, 2, ""},
        {"no file named", {"--verify-only"}, {}, 2, ""},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.before)
            step.before();
        const ChildResult r = runProgram(step.args);
        EXPECT_EQ(r.exitCode, step.status) << r.err << r.out;
        if (!step.logged.empty()) {
            EXPECT_TRUE(logHas(step.logged)) << fileBytes(logPath);
        }
    }
    EXPECT_EQ(rowCount("JOBS"), 2) << "verification changes nothing";
}

// A client limit on packets (`max-allowed-packet` in the MySQL option files) is kept and
// named, never taken for a lost server: a row over it is neither copied nor, once stored,
// verified; only its table fails, and the tables after it convert and verify.
TEST_F(BatchProgramTest, AClientPacketLimitFailsOnlyTheTableWhoseRowIsOverIt) {
    source.addTable("BIG", {SampleSource::number("ID", 10, 0), SampleSource::plain("DOC", "BLOB")});
    source.exec("insert into BIG values (1, randomblob(10485760))");
    const std::filesystem::path limited = root / "limited.cnf";
    const std::filesystem::path open = root / "open.cnf";
    std::ofstream(limited) << "[client]\nmax-allowed-packet = 2M\n";
    std::ofstream(open) << "[client]\n";
    const std::string over =
        "over the client's max-allowed-packet of 2097152 bytes (set in the MySQL option files)";
    engine::ConversionSettings verified = settings();
    verified.verify = true;
    const std::string file = plainSettings(verified).string();
    struct Step {
        const char* what;
        std::vector<std::string> args;
        std::string bigLine;  // the start of table BIG's last line
    };
    const Step steps[] = {
        {"copied and verified under the limit",
         {"--defaults-file=" + limited.string(), file},
         "Row too large for the client: its INSERT statement needs "},
        {"copied without it, then verified under it",
         {"--defaults-file=" + open.string(), file},
         "Verify table BIG 1 Rows ...Done"},
        {"verified under the limit",
         {"--verify-only", "--defaults-file=" + limited.string(), file},
         "Verify table BIG 1 Rows ...failed: A row of table BIG is 10485766 bytes, " + over},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const ChildResult r = runProgram(step.args);
        const std::string log = fileBytes(logPath);
        const bool limitBites = step.args.front() != "--defaults-file=" + open.string();
        EXPECT_EQ(r.exitCode, limitBites ? 1 : 0) << r.err << r.out;
        EXPECT_NE(log.find("\r\n" + step.bigLine), std::string::npos) << log;
        EXPECT_EQ(log.find(over) != std::string::npos, limitBites) << log;
        EXPECT_EQ(log.find("lost"), std::string::npos) << log;
        for (const char* table : {"DEPT", "EMP", "JOBS"})
            EXPECT_NE(log.find("Verify table " + std::string(table) + " 3 Rows ...Done"),
                      std::string::npos)
                << table << ": " << log;
    }
    EXPECT_EQ(rowCount("BIG"), 1) << "the copy without the limit stored it";
}

TEST_F(BatchProgramTest, AFailedTableIsStatusOne) {
    source.addTable("WIDE", {SampleSource::varchar2("NAME", 3)});
    source.exec("insert into WIDE values ('far too long for three')");
    const ChildResult r = runProgram({plainSettings(settings()).string()});
    EXPECT_EQ(r.exitCode, 1) << r.err << r.out;
    const Lines log = splitCrlf(fileBytes(logPath));
    const auto closing = std::find_if(log.begin(), log.end(), [](const std::string& line) {
        return line.find("1 of 4 tables did not convert completely") != std::string::npos;
    });
    ASSERT_NE(closing, log.end());
    // A scheduler reads the error stream: the closing line is there as well as in the log.
    EXPECT_EQ(r.err, *closing + kEol);
    EXPECT_NE(r.out.find(*closing + kEol), std::string::npos) << r.out;
    EXPECT_EQ(rowCount("JOBS"), 3) << "the other tables still convert";
}

#ifndef _WIN32
// (Windows has no signals to send to another program; its console's Ctrl+C and Ctrl+Break
// are tested with the other Windows services.)
// SIGTERM and SIGINT during a transfer: the batch handed over is stored and counted, the
// run ends with its closing lines and the log file, and the status is 1.
TEST_F(BatchProgramTest, ASignalEndsTheRunWithItsClosingLinesAndStatusOne) {
    for (const int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(sig);
        session().execute("drop table if exists BIG, JOBS");
        if (sig == SIGTERM) {
            source.addTable(
                "BIG", {SampleSource::number("ID", 10, 0), SampleSource::varchar2("NAME", 20)});
            source.exec(
                "insert into BIG with recursive seq(n) as (select 1 union all select n + 1 "
                "from seq where n < 400000) select n, 'row ' || n from seq");
        }
        engine::ConversionSettings s = settings();
        s.allTables = false;
        const ChildResult r =
            runProgram({plainSettings(s, {"tables1=BIG", "tables2=JOBS"}).string()}, {},
                       {sig, "Create table BIG...Done"});
        EXPECT_EQ(r.exitCode, 1) << r.err << r.out;
        const Lines log = splitCrlf(fileBytes(logPath));
        ASSERT_GE(log.size(), 11u) << fileBytes(logPath);
        const long long stored = rowCount("BIG");
        EXPECT_LT(stored, 400000);
        EXPECT_EQ(
            Lines(log.begin() + 1, log.end() - 1),
            (Lines{"MySQL connection not encrypted", "", "Create table BIG...Done", "",
                   "Insert table BIG " + std::to_string(stored) + " Rows ", "Operation aborted",
                   "Operation aborted", "", "The run was interrupted: 1 table was not converted",
                   "", "Conversion is Completed",
                   "The conversion ended with errors: 2 of 2 tables did not convert "
                   "completely (see the messages above)."}));
        EXPECT_EQ(log.back().rfind("The end time:", 0), 0u) << log.back();
        EXPECT_EQ(tablesInMySql(), Lines{"BIG"});
    }
}
#endif

TEST_F(BatchProgramTest, AWrongMySqlPasswordIsStatusTwoWithTheServersMessage) {
    engine::ConversionSettings s = settings();
    s.mysql.password = "not-the-password";
    const ChildResult r = runProgram({plainSettings(s).string()});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("Access denied for user '" + server().user + "'"), std::string::npos)
        << r.err;
    EXPECT_NE(fileBytes(logPath).find("Access denied for user"), std::string::npos);
    EXPECT_TRUE(tablesInMySql().empty());
}

// A settings file whose folder and name hold letters of several scripts: its path goes
// through the command line (UTF-16 on Windows), the settings reader and the log writer
// intact, and the log lies beside it.
TEST_F(BatchProgramTest, ASettingsFileNamedInAnyScriptRunsWithItsLogBesideIt) {
    const std::filesystem::path folder = root / platform::pathFromUtf8("Läufe 夜间");
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / platform::pathFromUtf8("fünf 五.qmset");
    std::filesystem::copy_file(plainSettings(settings()), file);
    const ChildResult r = runProgram({platform::utf8Of(file)});
    EXPECT_EQ(r.exitCode, 0) << r.err << r.out;
    const Lines log = splitCrlf(fileBytes(folder / platform::pathFromUtf8("fünf 五.log")));
    ASSERT_GE(log.size(), 2u);
    EXPECT_TRUE(log.back().starts_with("The end time:")) << log.back();
    EXPECT_EQ(tablesInMySql(), (Lines{"DEPT", "EMP", "JOBS"}));
}

TEST_F(BatchProgramTest, AMissingSettingsFileIsStatusTwoWithALog) {
    const ChildResult r = runProgram({settingsPath.string()});
    EXPECT_EQ(r.exitCode, 2);
    const Lines log = splitCrlf(fileBytes(logPath));
    ASSERT_EQ(log.size(), 2u);
    EXPECT_TRUE(log[0].starts_with("Start time:")) << log[0];
    EXPECT_EQ(log[1], "Cannot open file \"" + platform::utf8Of(settingsPath) + "\". " +
                          reasonFor(Failure::NoSuchFile));
    EXPECT_EQ(r.err, "Error: " + log[1] + kEol);
    EXPECT_EQ(r.out, log[0] + kEol + log[1] + kEol);
}

TEST_F(BatchProgramTest, ASettingsFileNamedLikeItsLogIsNotRunAndNothingIsWritten) {
    engine::writeSettingsFile(root / "nightly.log", engine::settingsFileLines(settings(), plain_));
    const std::string before = fileBytes(root / "nightly.log");
    const ChildResult r = runProgram({(root / "nightly.log").string()});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("its run log would be written to \"" + (root / "nightly.log").string() +
                         "\", over the settings file itself"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(fileBytes(root / "nightly.log"), before);
    EXPECT_FALSE(std::filesystem::exists(configHome)) << "no saved settings, no key";
    EXPECT_TRUE(tablesInMySql().empty());
}

// The locks a run of `file` holds, taken as the program takes them, with the data home
// that runProgram gives it.
platform::RunLock::Outcome takeRunLock(const std::filesystem::path& file,
                                       const std::filesystem::path& dataHome,
                                       std::optional<platform::RunLock>& out) {
    return platform::RunLock::tryTake(file, engine::runLogPath(file),
                                      dataHome / "Ferrowick" / "locks", out);
}

// A second run of a settings file whose run is under way (here this test holds the run's
// lock) is refused: status 2, and the first run's tables and log are left alone.
TEST_F(BatchProgramTest, ASecondRunOfTheSameSettingsFileIsRefused) {
    const std::filesystem::path file = plainSettings(settings());
    std::ofstream(logPath, std::ios::binary) << "Start time: the first run's log\r\n";
    std::optional<platform::RunLock> firstRun;
    ASSERT_EQ(takeRunLock(file, root / "data", firstRun), platform::RunLock::Outcome::Taken);
    const ChildResult r = runProgram({file.string()});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("is under way: this one is not started"), std::string::npos) << r.err;
    EXPECT_EQ(fileBytes(logPath), "Start time: the first run's log\r\n");
    EXPECT_TRUE(tablesInMySql().empty());

    // Once the first run has ended, the file runs.
    firstRun.reset();
    EXPECT_EQ(runProgram({file.string()}).exitCode, 0);
    EXPECT_EQ(tablesInMySql(), (Lines{"DEPT", "EMP", "JOBS"}));
}

// An editor or `sed -i` saves the settings file by writing a new file and renaming it over
// the old one. The run under way still holds the file's name, so a second run is refused.
TEST_F(BatchProgramTest, ASettingsFileSavedOverByRenameWhileItRunsIsNotRunTwice) {
    const std::filesystem::path file = plainSettings(settings());
    std::ofstream(logPath, std::ios::binary) << "Start time: the first run's log\r\n";
    std::optional<platform::RunLock> firstRun;
    ASSERT_EQ(takeRunLock(file, root / "data", firstRun), platform::RunLock::Outcome::Taken);
#ifdef _WIN32
    const std::filesystem::path saved = root / "nightly run.qmset~";
    std::filesystem::copy_file(file, saved);
    std::filesystem::rename(saved, file);
#else
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);
    const ChildResult sed =
        runChild({"/bin/sed", "-i", "s/^skipindex=0/skipindex=0/", file}, {}, root, root);
    ASSERT_EQ(sed.exitCode, 0) << sed.err;
    struct stat after {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    ASSERT_NE(after.st_ino, before.st_ino) << "sed -i made a new file";
#endif
    const ChildResult r = runProgram({file.string()});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("is under way: this one is not started"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(fileBytes(logPath), "Start time: the first run's log\r\n");
    EXPECT_TRUE(tablesInMySql().empty());
}

// "nightly run.qmset" and "nightly run.ini" both write "nightly run.log": while the first
// one runs, the second is refused before it writes anything, its log included.
TEST_F(BatchProgramTest, ASecondSettingsFileWithTheSameLogWaitsForTheFirst) {
    const std::filesystem::path first = plainSettings(settings());
    const std::filesystem::path second = root / "nightly run.ini";
    std::filesystem::copy_file(first, second);
    std::ofstream(logPath, std::ios::binary) << "Start time: the first run's log\r\n";
    std::optional<platform::RunLock> firstRun;
    ASSERT_EQ(takeRunLock(first, root / "data", firstRun), platform::RunLock::Outcome::Taken);
    const ChildResult r = runProgram({second.string()});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, "Error: Another run that writes the log file \"" + platform::utf8Of(logPath) +
                         "\" is under way: this run of \"" + platform::utf8Of(second) +
                         "\" is not started, so that the two do not write the same log file." +
                         kEol);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(fileBytes(logPath), "Start time: the first run's log\r\n");
    EXPECT_TRUE(tablesInMySql().empty());

    firstRun.reset();
    EXPECT_EQ(runProgram({second.string()}).exitCode, 0);
    EXPECT_EQ(tablesInMySql(), (Lines{"DEPT", "EMP", "JOBS"}));
}

#ifndef _WIN32
// A run killed with SIGKILL cannot let go of its locks; the system does. The empty lock
// files it leaves are taken by the next run, which removes them when it ends.
TEST_F(BatchProgramTest, ARunKilledWithSigkillLeavesNoStaleLock) {
    source.addTable("BIG", {SampleSource::number("ID", 10, 0), SampleSource::varchar2("NAME", 20)});
    source.exec(
        "insert into BIG with recursive seq(n) as (select 1 union all select n + 1 from seq "
        "where n < 400000) select n, 'row ' || n from seq");
    engine::ConversionSettings s = settings();
    s.allTables = false;
    const std::filesystem::path file = plainSettings(s, {"tables1=BIG"});
    const ChildResult killed =
        runProgram({file.string()}, {}, {SIGKILL, "Create table BIG...Done"});
    ASSERT_EQ(killed.exitCode, -1) << "killed during its run: " << killed.out;
    EXPECT_TRUE(std::filesystem::exists(platform::RunLock::besideLockFile(file)));

    const ChildResult next = runProgram({file.string()});
    EXPECT_EQ(next.exitCode, 0) << next.err;
    EXPECT_EQ(rowCount("BIG"), 400000);
    EXPECT_FALSE(std::filesystem::exists(platform::RunLock::besideLockFile(file)));
    EXPECT_FALSE(std::filesystem::exists(platform::RunLock::besideLockFile(logPath)));
}
#endif

#ifndef _WIN32
// The Linux settings file, the libsodium key and the .desktop launcher; the registry,
// DPAPI and .lnk files of Windows are tested with the other Windows services and in the
// Windows package's own test.
TEST_F(BatchProgramTest, AConfigurationHomeThatCannotHoldTheSettingsEndsQuietly) {
    std::ofstream(configHome) << "a file where the settings folder would go";
    const ChildResult r = runProgram({plainSettings(settings()).string()});
    EXPECT_EQ(r.exitCode, 0) << r.err << r.out;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(tablesInMySql(), (Lines{"DEPT", "EMP", "JOBS"}));
    EXPECT_EQ(fileBytes(configHome), "a file where the settings folder would go");
}

TEST_F(BatchProgramTest, TheBuildersLauncherRunsTheConversionWithSealedPasswords) {
    // The wizard, with the desktop's own password protection and launcher writer.
    platform::SodiumSecretProtector secrets(configHome / "Ferrowick" / "quillmere.key");
    platform::DesktopShortcutWriter launchers;
    FakeServices fakes{root / "data" / "Ferrowick"};
    platform::Services services{fakes.settings, secrets,     fakes.clipboard, fakes.opener,
                                launchers,      fakes.clock, fakes.folders};
    FakeUi ui;
    RecordingConnectionFactory connections;
    shell::Wizard wizard(ui, services, connections, {});
    wizard.start();
    wizard["chkconstraints"].checked = false;  // the columns-only conversion
    shell::Form& w = wizard.form();
    w["edtport"].text = server().port;
    w["edtdatabase2"].text = database();
    w["edtname"].text = server().user;
    w["edtpassword"].text = server().password;
    w["edtservice"].text = source.service();
    w["edtoraclepassword"].text = "Oracle-Secret-0815";
    for (const char* t : {"JOBS", "EMP"})
        shell::list::add(w["selecttables"], t);

    shell::ShortcutBuilder builder(ui, services, QM_BATCH_PROGRAM);
    builder.openFrom(wizard);
    builder.form().setItemIndex("rgselecttable", 0);
    const auto folder = root / "launchers with blanks";
    std::filesystem::create_directories(folder);
    ui.saveDialogAnswers.push_back((folder / "nightly run.desktop").string());
    builder.click("Button1");
    ASSERT_TRUE(ui.errors.empty()) << ui.errors.front();

    // Started the way a desktop starts the launcher.
    const auto entry = parseDesktopEntry(fileBytes(folder / "nightly run.desktop"));
    ASSERT_TRUE(entry.has_value());
    const auto argv = entry->execArguments();
    ASSERT_TRUE(argv.has_value());
    ASSERT_EQ(argv->size(), 2u);
    EXPECT_EQ(argv->at(1), (folder / "nightly run.qmset").string());
    const std::optional<std::string> workDir = entry->string("Path");
    ASSERT_TRUE(workDir.has_value());
    const ChildResult r =
        runProgram(Lines(argv->begin() + 1, argv->end()), std::filesystem::path(*workDir));
    EXPECT_EQ(argv->at(0), QM_BATCH_PROGRAM);
    EXPECT_EQ(r.exitCode, 0) << r.err << r.out;

    const Lines log = splitCrlf(fileBytes(folder / "nightly run.log"));
    ASSERT_FALSE(log.empty());
    EXPECT_TRUE(log.back().starts_with("The end time:")) << log.back();
    EXPECT_EQ(tablesInMySql(), (Lines{"EMP", "JOBS"}));

    ASSERT_FALSE(server().password.empty());
    // No password in clear anywhere: settings file, launcher, key, saved settings, log,
    // what the program printed.
    EXPECT_EQ(filesHolding(server().password), std::vector<std::filesystem::path>{});
    EXPECT_EQ(filesHolding("Oracle-Secret-0815"), std::vector<std::filesystem::path>{});
    EXPECT_EQ(permissions(configHome / "Ferrowick" / "quillmere.key"), 0600u);
    EXPECT_EQ(permissions(configHome / "Ferrowick" / "Quillmere.conf"), 0600u);
    // The program opened the sealed passwords with the same key and sealed them again.
    const auto saved =
        platform::LinuxSettingsStore(configHome / "Ferrowick" / "Quillmere.conf").read();
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(secrets.unprotect(saved->at("mysqlp")), server().password);
    EXPECT_EQ(secrets.unprotect(saved->at("oraclep")), "Oracle-Secret-0815");
}
#endif

}  // namespace
}  // namespace qm::test
