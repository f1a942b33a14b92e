// The conversion run (Next at step 5) against MariaDB: what happens to each table by its
// state in MySQL and the settings, the exact log, failures, Stop, and the unattended end.
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "engine/copy_rows.h"
#include "engine/settings/settings_file.h"
#include "platform/text.h"
#include "platform/text_file.h"
#include "server_wizard.h"
#include "shell/settings_binding.h"

namespace qm::test {
namespace {

class ConversionRunTest : public ServerWizardTest {
protected:
    // A source table T of three rows with a unique index on ID.
    void sourceT() {
        sourceTable("T", 3);
        source.addIndex("T_PK", "T", "UNIQUE", {"ID"});
    }
    Lines columnNames(const std::string& table) {
        return texts(
            "select column_name from information_schema.columns where table_schema = "
            "database() and table_name = " +
            sqlQuote(table) + " order by ordinal_position");
    }
    Lines indexNames(const std::string& table) {
        return texts(
            "select distinct index_name from information_schema.statistics where "
            "table_schema = database() and table_name = " +
            sqlQuote(table));
    }

    // Presses Stop, answering `answer`, the first time the window handles its events while
    // the log's last line is `line`.
    void pressStopAt(const std::string& line, bool answer) {
        ui.answers.push_back(answer);
        ui.onProcessEvents = [this, line] {
            if (!stopPressed && form->runLog().last() == line) {
                stopPressed = true;
                form->click("btcancel");
            }
        };
    }
    // Where the window stands after a run that a stop ended or interrupted.
    void expectStoppedState() {
        EXPECT_EQ(form->step(), 5);
        EXPECT_EQ((*this)["pg"].activePage, 5);
        EXPECT_TRUE((*this)["btback"].enabled);
        EXPECT_FALSE((*this)["btnext"].enabled);
        EXPECT_EQ((*this)["btcancel"].text, "Close");
        EXPECT_TRUE(ui.errors.empty()) << ui.errors.front();
        ASSERT_EQ(ui.questions.size(), 1u);
        EXPECT_EQ(ui.questions[0].text, "Stop");
        EXPECT_EQ(ui.questions[0].caption, "Info");
    }

    bool stopPressed = false;
};

Lines failureEnd(const std::string& counts) {
    return {"Conversion is Completed",
            "The conversion ended with errors: " + counts +
                " did not convert completely (see the messages above).",
            "Click 'Finish' to exit the wizard."};
}

// What happens to a table, by whether it exists in MySQL, the mode, and "definitions
// only". An existing target has an extra column OLD and one row.
TEST_F(ConversionRunTest, EachTableIsTreatedByItsStateAndTheSettings) {
    struct Case {
        const char* label;
        bool exists;
        int mode;  // 0 Overwrite, 1 Merge, 2 Skip
        bool definitionsOnly;
        bool skipIndexes;
        Lines log;
        long long rows;
        bool recreated;
    };
    const Lines created = {"Create table T...Done", ""};
    const Lines dropped = {"Drop table T... ", "Drop table T...Done", ""};
    const Lines copied = {"Insert table T 3 Rows ...Done", ""};
    const Case cases[] = {
        {"absent, Overwrite", false, 0, false, false, concat(created, copied), 3, true},
        {"absent, Merge", false, 1, false, false, concat(created, copied), 3, true},
        {"absent, Skip", false, 2, false, false, concat(created, copied), 3, true},
        {"absent, definitions only", false, 1, true, false, created, 0, true},
        {"absent, indexes skipped", false, 0, false, true, concat(created, copied), 3, true},
        {"Overwrite", true, 0, false, false, concat(concat(dropped, created), copied), 3, true},
        {"Overwrite, definitions only", true, 0, true, false, concat(dropped, created), 0, true},
        {"Merge", true, 1, false, false, copied, 4, false},
        {"Merge, definitions only", true, 1, true, false, {}, 1, false},
        {"Skip", true, 2, false, false, {"Skip table T... ", "", "Skip table T", ""}, 1, false},
        {"Skip, definitions only", true, 2, true, false, {"Skip table T... ", ""}, 1, false},
    };
    sourceT();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        exec("drop table if exists `T`");
        if (c.exists) {
            exec("create table `T` (`ID` bigint, `NAME` varchar(20), `OLD` int)");
            exec("insert into `T` values (99, 'old', 1)");
        }
        makeWizard();
        (*this)["processtable"].itemIndex = c.mode;
        (*this)["chktabledefi"].checked = c.definitionsOnly;
        (*this)["chkskipindex"].checked = c.skipIndexes;
        convert({"T"});

        EXPECT_EQ(log(), concat(c.log, successEnd()));
        EXPECT_EQ(rowCount("`T`"), c.rows);
        const Lines columns = c.recreated ? Lines{"ID", "NAME"} : Lines{"ID", "NAME", "OLD"};
        const Lines indexes = c.recreated && !c.skipIndexes ? Lines{"T_PK"} : Lines{};
        EXPECT_EQ(columnNames("T"), columns);
        EXPECT_EQ(indexNames("T"), indexes);
        EXPECT_EQ(form->step(), 6);
        EXPECT_FALSE((*this)["btback"].enabled);
        EXPECT_EQ((*this)["btnext"].text, "Finish");
        EXPECT_FALSE((*this)["btcancel"].enabled);
        EXPECT_EQ((*this)["btcancel"].text, "Stop");
        EXPECT_FALSE(form->stopRequested());
        EXPECT_TRUE(ui.errors.empty()) << ui.errors.front();
    }
}

TEST_F(ConversionRunTest, TheChosenCharacterSetNamesTheTablesCharsetAndDefaultNamesNone) {
    sourceT();
    struct Case {
        const char* entry;
        const char* collationPrefix;
        const char* lastStatementLine;
    };
    for (const Case& c :
         {Case{"Default", "utf8mb4", ")"}, Case{"latin1", "latin1", " DEFAULT CHARSET=latin1"}}) {
        SCOPED_TRACE(c.entry);
        exec("drop table if exists `T`");
        makeWizard();
        form->form().setComboText("cbcharset", c.entry);
        (*this)["chktabledefi"].checked = true;  // the clipboard keeps the statement
        convert({"T"});
        EXPECT_EQ(texts("select table_collation from information_schema.tables where "
                        "table_schema = database() and table_name = 'T'")
                      .at(0)
                      .rfind(c.collationPrefix, 0),
                  0u);
        EXPECT_EQ(form->targetTables().statement.back(), c.lastStatementLine);
    }
}

TEST_F(ConversionRunTest, NamesAreQuotedInSqlAndShownAsTheyAreInTheLog) {
    source.addTable("order",
                    {SampleSource::number("key", 10, 0), SampleSource::varchar2("select", 20)});
    source.exec("insert into \"order\" values (1, 'a'), (2, 'it''s')");
    source.addIndex("index", "order", "UNIQUE", {"key"});
    source.addTable("it's \"q\"", {SampleSource::varchar2("a`b", 10)});
    source.exec("insert into \"it's \"\"q\"\"\" values ('x')");
    convert({"order", "it's \"q\""});
    EXPECT_EQ(log(),
              concat(Lines{"Create table ORDER...Done", "", "Insert table order 2 Rows ...Done", "",
                           "Create table IT'S \"Q\"...Done", "",
                           "Insert table it's \"q\" 1 Rows ...Done", ""},
                     successEnd()));
    EXPECT_EQ(texts("select `select` from `ORDER` order by `key`"), (Lines{"a", "it's"}));
    EXPECT_EQ(indexNames("ORDER"), (Lines{"index"}));
    EXPECT_EQ(texts("select `a``b` from `IT'S \"Q\"`"), (Lines{"x"}));
}

TEST_F(ConversionRunTest, AFailedDropIsLoggedAndTheCreateFailsAfterIt) {
    source.addTable("P", {SampleSource::number("ID", 10, 0)});
    exec("create table `P` (`ID` decimal(10,0) primary key) engine=InnoDB");
    exec(
        "create table `C` (`PID` decimal(10,0), foreign key (`PID`) references `P` (`ID`)) "
        "engine=InnoDB");
    (*this)["chktabledefi"].checked = true;
    (*this)["chkskipindex"].checked = true;
    convert({"P"});
    ASSERT_EQ(log().size(), 9u) << ::testing::PrintToString(log());
    EXPECT_NE(log()[1].find("foreign key constraint fails"), std::string::npos) << log()[1];
    EXPECT_NE(log()[4].find("already exists"), std::string::npos) << log()[4];
    EXPECT_EQ(log(),
              concat(Lines{"Drop table P... ", log()[1], "", "Create table P... ", log()[4], ""},
                     failureEnd("1 of 1 table")));
    EXPECT_EQ(form->step(), 6);
}

// A table that another session holds locked costs one bounded wait, not one for each of
// its steps: the drop's wait fails the table, its creation and rows are not tried (they
// would wait for the same lock), and the run goes on with the next table.
TEST_F(ConversionRunTest, ATableLockedByAnotherSessionFailsOnceAndTheRunGoesOn) {
    connections.options.mysql.waits.lockWaitSeconds = 1;
    makeWizard();
    sourceT();
    sourceTable("FREE", 2);
    exec("create table `T` (`ID` int) engine=InnoDB");
    (*this)["processtable"].itemIndex = 0;  // Overwrite
    exec("lock tables `T` write");
    convert({"T", "FREE"});
    exec("unlock tables");
    const Lines lines = log();
    ASSERT_GE(lines.size(), 3u) << ::testing::PrintToString(lines);
    EXPECT_TRUE(
        lines[1].ends_with("(waited 1 s for a lock that another session holds on the table)"))
        << lines[1];
    EXPECT_EQ(lines, concat(Lines{"Drop table T... ", lines[1], "", "Create table FREE...Done", "",
                                  "Insert table FREE 2 Rows ...Done", ""},
                            failureEnd("1 of 2 tables")));
    EXPECT_EQ(rowCount("`T`"), 0);
    EXPECT_EQ(rowCount("`FREE`"), 2);
}

TEST_F(ConversionRunTest, AFailedTransferShowsItsMessageTwiceAndCountsAsFailed) {
    sourceTable("GOOD", 3);
    sourceTable("BAD", 3);
    source.exec("update BAD set NAME = '" + std::string(41, 'x') + "' where ID = 2");
    convert({"GOOD", "BAD"});
    ASSERT_EQ(log().size(), 13u) << ::testing::PrintToString(log());
    const std::string refusal = log()[7];
    EXPECT_EQ(refusal.rfind("Data too long for column 'NAME'", 0), 0u) << refusal;
    EXPECT_EQ(log(), concat(Lines{"Create table GOOD...Done", "",
                                  "Insert table GOOD 3 Rows ...Done", "", "Create table BAD...Done",
                                  "", "Insert table BAD 0 Rows ", refusal, refusal, ""},
                            failureEnd("1 of 2 tables")));
    EXPECT_EQ(rowCount("`BAD`"), 0);
    EXPECT_EQ(rowCount("`GOOD`"), 3);
}

// A table the run creates gets its indexes after its rows (each is built in one pass
// instead of row by row); an index that cannot be built fails the table with the server's
// message after the insert block, and the rows stay stored.
TEST_F(ConversionRunTest, IndexFailuresAreLoggedAfterTheRowsWhichStayStored) {
    sourceTable("X", 2);
    // Function-based indexes: Oracle lists their hidden columns, which MySQL lacks.
    source.addIndex("X_FN_1", "X", "NONUNIQUE", {"SYS_NC00003$"});
    source.addIndex("X_ID", "X", "UNIQUE", {"ID"});
    source.addIndex("X_NAME_FN", "X", "NONUNIQUE", {"NAME", "SYS_NC00004$"});
    convert({"X"});
    const Lines lines = log();
    ASSERT_EQ(lines.size(), 10u) << ::testing::PrintToString(lines);
    const std::string kept = " (the rows of table X are stored; this index was not built)";
    EXPECT_NE(lines[4].find("SYS_NC00003$"), std::string::npos) << lines[4];
    EXPECT_TRUE(lines[4].ends_with(kept)) << lines[4];
    EXPECT_NE(lines[5].find("SYS_NC00004$"), std::string::npos) << lines[5];
    EXPECT_EQ(lines, concat(Lines{"Create table X...Done", "", "Insert table X 2 Rows ...Done", "",
                                  lines[4], lines[5], ""},
                            failureEnd("1 of 1 table")));
    EXPECT_EQ(indexNames("X"), (Lines{"X_ID"}));
    EXPECT_EQ(rowCount("`X`"), 2);
}

// A unique index over rows that repeat its key: the rows are copied, the index fails
// loudly, the table counts as failed.
TEST_F(ConversionRunTest, AUniqueIndexOverRepeatedKeysFailsTheTableAndKeepsTheRows) {
    source.addTable("D", {SampleSource::number("ID", 10, 0), SampleSource::varchar2("NAME", 40)});
    source.exec("insert into D values (1, 'a'), (1, 'b'), (2, 'c')");
    source.addIndex("D_ID", "D", "UNIQUE", {"ID"});
    convert({"D"});
    const Lines lines = log();
    ASSERT_GE(lines.size(), 5u) << ::testing::PrintToString(lines);
    EXPECT_EQ(Lines(lines.begin(), lines.begin() + 4),
              (Lines{"Create table D...Done", "", "Insert table D 3 Rows ...Done", ""}));
    EXPECT_NE(lines[4].find("Duplicate entry '1'"), std::string::npos) << lines[4];
    EXPECT_TRUE(lines[4].ends_with("(the rows of table D are stored; this index was not built)"))
        << lines[4];
    EXPECT_EQ(rowCount("`D`"), 3);
    EXPECT_EQ(form->failedTables(), 1);
}

// With upper-case names, EMP and emp both become EMP: the second would drop and replace
// the first. It fails instead, naming both, and the first table stays as it was.
TEST_F(ConversionRunTest, TwoSourceTablesWithOneMySqlNameFailTheSecond) {
    sourceTable("EMP", 3);
    source.addDictionaryColumns(
        "emp", {SampleSource::number("ID", 10, 0), SampleSource::varchar2("NAME", 40)});
    convert({"EMP", "emp"});
    EXPECT_EQ(log(),
              concat(Lines{"Create table EMP...Done", "", "Insert table EMP 3 Rows ...Done", "",
                           "Table emp is not converted: its MySQL name EMP is already the "
                           "name of table EMP in this run",
                           ""},
                     failureEnd("1 of 2 tables")));
    EXPECT_EQ(rowCount("`EMP`"), 3);
}

// A server that goes away fails the table it happened in with the client's message; the
// tables after it are counted as not converted, and the run still ends with its closing
// lines instead of stopping on an error box.
TEST_F(ConversionRunTest, ALostServerFailsItsTableAndTheRunEndsWithItsClosingLines) {
    sourceTable("T", 6000);
    // Its index would come after the rows: with the connection gone it is not tried.
    source.addIndex("T_NAME", "T", "NONUNIQUE", {"NAME"});
    sourceTable("U", 3);
    sourceTable("V", 3);
    ui.onProcessEvents = [this] {
        if (stopPressed || form->runLog().last() != "Insert table T 300 Rows ")
            return;
        stopPressed = true;
        const std::string ids =
            "select id from information_schema.processlist where db = database() and id <> "
            "connection_id()";
        for (const std::string& id : texts(ids))
            exec("kill connection " + id);
    };
    convert({"T", "U", "V"});
    ASSERT_TRUE(stopPressed);
    const Lines lines = log();
    ASSERT_EQ(lines.size(), 11u) << ::testing::PrintToString(lines);
    const long long stored = rowCount("`T`");
    if (lines[3].find("the server may have stored them") == std::string::npos) {
        EXPECT_EQ(lines[2], engine::progressLine("T", stored));
    } else {
        // The connection went while the server committed a batch: the server may have kept
        // it, so the line counts only what was confirmed, and the failure says so.
        EXPECT_TRUE(lines[2] == engine::progressLine("T", stored) ||
                    lines[2] == engine::progressLine("T", stored - 100))
            << lines[2] << " with " << stored << " rows stored";
    }
    EXPECT_FALSE(lines[3].empty());
    EXPECT_EQ(lines[4], lines[3]);
    EXPECT_EQ(Lines(lines.begin() + 5, lines.end()),
              concat(Lines{"",
                           "The connection to the MySQL server is lost: 2 tables were not "
                           "converted",
                           ""},
                     failureEnd("3 of 3 tables")));
    EXPECT_FALSE(tableExists("U"));
    EXPECT_TRUE(ui.errors.empty()) << ui.errors.front();
}

// SIGINT or SIGTERM reach the run as a request to end: the transfer under way ends like a
// confirmed Stop, the batch already handed over stored and counted; the tables after it
// are counted as not converted; the closing lines follow and the window closes.
TEST_F(ConversionRunTest, AnInterruptEndsTheRunWithItsClosingLinesAndClosesTheWindow) {
    sourceTable("T", 6000);
    sourceTable("U", 3);
    bool signalled = false;
    ui.onProcessEvents = [&] {
        if (form->runLog().last() == "Insert table T 5200 Rows ")
            signalled = true;
    };
    toStepFive();
    ASSERT_FALSE(HasFatalFailure());
    form->setInterruptSignal([&] { return signalled; });
    ui.closeCount = 0;
    shell::list::add((*this)["selecttables"], "T");
    shell::list::add((*this)["selecttables"], "U");
    form->click("btnext");
    EXPECT_EQ(log(), concat(Lines{"Create table T...Done", "", "Insert table T 5100 Rows ",
                                  "Operation aborted", "Operation aborted", "",
                                  "The run was interrupted: 1 table was not converted", ""},
                            failureEnd("2 of 2 tables")));
    EXPECT_EQ(rowCount("`T`"), 5100);
    EXPECT_FALSE(tableExists("U"));
    EXPECT_EQ(ui.closeCount, 1);
    EXPECT_TRUE(ui.errors.empty()) << ui.errors.front();
}

// --- Stop ----------------------------------------------------------------------------

// Stop pressed while row 150 is copied is seen at the next look after row 200: rows 101
// to 200 are not written. On the last table the run still ends with its closing lines.
TEST_F(ConversionRunTest, StopDuringTheLastTablesTransferEndsItAfterTheNextHundred) {
    sourceTable("T", 250);
    pressStopAt("Insert table T 200 Rows ", true);
    convert({"T"});
    EXPECT_EQ(log(), concat(Lines{"Create table T...Done", "", "Insert table T 100 Rows ",
                                  "Operation aborted", "Operation aborted", ""},
                            failureEnd("1 of 1 table")));
    EXPECT_EQ(rowCount("`T`"), 100);
    EXPECT_EQ(texts("select max(ID) from `T`"), (Lines{"100"}));
    expectStoppedState();

    // Back leaves the stopped run behind: the pending request does not hold the next run.
    ui.onProcessEvents = nullptr;
    form->click("btback");
    EXPECT_FALSE(form->stopRequested());
    exec("drop table `T`");
    form->click("btnext");
    shell::list::add((*this)["selecttables"], "T");
    form->click("btnext");
    EXPECT_EQ(form->step(), 6);
    EXPECT_EQ(rowCount("`T`"), 250);
}

// Back is usable as soon as Stop is confirmed, while the run is still inside its yield;
// going back then must not take the confirmed stop away from the run.
TEST_F(ConversionRunTest, BackPressedDuringTheRunKeepsTheConfirmedStop) {
    sourceTable("T", 350);
    ui.answers.push_back(true);
    ui.onProcessEvents = [this] {
        if (!stopPressed && form->runLog().last() == "Insert table T 100 Rows ") {
            stopPressed = true;
            form->click("btcancel");
            form->click("btback");
        }
    };
    convert({"T"});
    EXPECT_TRUE(stopPressed);
    EXPECT_EQ(rowCount("`T`"), 100);
    const Lines lines = log();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Operation aborted"), lines.end());
}

TEST_F(ConversionRunTest, StopDuringATransferAbortsTheRunAtTheNextTable) {
    sourceTable("T", 250);
    sourceTable("U", 3);
    pressStopAt("Insert table T 200 Rows ", true);
    convert({"T", "U"});
    EXPECT_EQ(log(), (Lines{"Create table T...Done", "", "Insert table T 100 Rows ",
                            "Operation aborted", "Operation aborted", ""}));
    EXPECT_FALSE(tableExists("U"));
    EXPECT_FALSE(form->stopRequested());
    expectStoppedState();
}

TEST_F(ConversionRunTest, StopAnsweredNoChangesNothing) {
    sourceTable("T", 250);
    pressStopAt("Insert table T 100 Rows ", false);
    convert({"T"});
    EXPECT_TRUE(stopPressed);
    EXPECT_EQ(log(),
              concat(Lines{"Create table T...Done", "", "Insert table T 250 Rows ...Done", ""},
                     successEnd()));
    EXPECT_EQ(rowCount("`T`"), 250);
    EXPECT_EQ(form->step(), 6);
    EXPECT_FALSE(form->stopRequested());
}

// A stop confirmed in the yield before a small table's transfer lets that transfer end
// normally; the run then aborts at the start of the next table, without closing lines.
// Back and Next then start a second run whose lines follow the first run's.
TEST_F(ConversionRunTest, StopBetweenTablesAbortsSilentlyAndASecondRunAppends) {
    sourceTable("A", 50);
    sourceTable("B", 3);
    pressStopAt("Insert table A... ", true);
    convert({"A", "B"});
    const Lines firstRun = {"Create table A...Done", "", "Insert table A 50 Rows ...Done", ""};
    EXPECT_EQ(log(), firstRun);
    EXPECT_FALSE(tableExists("B"));
    EXPECT_FALSE(form->stopRequested());
    expectStoppedState();

    ui.onProcessEvents = nullptr;
    form->click("btback");
    EXPECT_EQ(form->step(), 4);
    form->click("btnext");
    ASSERT_EQ(form->step(), 5);
    shell::list::add((*this)["selecttables"], "B");
    form->click("btnext");
    // The second run begins with its connection line, as every run does.
    EXPECT_EQ(log(), concat(concat(firstRun,
                                   {"MySQL connection not encrypted", "", "Create table B...Done",
                                    "", "Insert table B 3 Rows ...Done", ""}),
                            successEnd()));
    EXPECT_EQ(form->step(), 6);
}

// Before any row crosses the network the log says whether the connection is encrypted
// (the test server has no TLS; the TLS server's tests see "encrypted").
TEST_F(ConversionRunTest, TheRunBeginsWithHowTheConnectionIsProtected) {
    sourceTable("T", 3);
    convert({"T"});
    const Lines& all = (*this)["sc"].items;
    ASSERT_GE(all.size(), 3u);
    EXPECT_EQ(Lines(all.begin(), all.begin() + 3),
              (Lines{"MySQL connection not encrypted", "", "Create table T...Done"}));
}

// --- The unattended end --------------------------------------------------------------

TEST_F(ConversionRunTest, AnUnattendedRunWritesItsLogBesideTheSettingsFileAndCloses) {
    sourceTable("T", 3);
    struct Case {
        Lines tables;
        Lines lines;
    };
    const Lines done = {"Create table T...Done", "", "Insert table T 3 Rows ...Done", ""};
    const Lines end = {"Conversion is Completed",
                       "Wizard has migrated your Oracle database to MySQL server successfully.",
                       "The end time:01/02/2024 10:20:30"};
    // A run that converts nothing is no success.
    const Lines nothing = {
        "No table to convert: the Oracle schema holds none of the tables asked for", "",
        "Conversion is Completed", "The conversion ended with errors: no table was converted.",
        "The end time:01/02/2024 10:20:30"};
    for (const Case& c : {Case{{"T"}, concat(done, end)}, Case{{}, nothing}}) {
        SCOPED_TRACE(c.tables.size());
        exec("drop table if exists `T`");
        const auto settingsFile = scratch.path() / "night.run.qmset";
        engine::ConversionSettings settings = shell::settingsFromForm(form->form());
        settings.allTables = false;
        settings.tables = c.tables;
        engine::writeSettingsFile(settingsFile, engine::settingsFileLines(settings, fakes.secrets));
        form = std::make_unique<shell::Wizard>(
            ui, fakes.services, connections,
            shell::Wizard::Options{{settingsFile.string()}, "file:///help.html"});
        ui.closeCount = 0;
        form->start();
        ui.fireTimers();
        const Lines lines = concat(
            {"Start time:01/02/2024 10:20:30", "MySQL connection not encrypted", ""}, c.lines);
        EXPECT_EQ((*this)["sc"].items, concat(lines, {"Click 'Finish' to exit the wizard."}));
        // The file holds the whole log, the start line first.
        EXPECT_EQ(platform::readTextFile(scratch.path() / "night.run.log"),
                  text::join(lines, "\r\n") + "\r\n");
        EXPECT_EQ(ui.closeCount, 1);
    }
}

// A source without the views of keys and constraints (a sample made before them) has
// none: with the box ticked the tables convert as without it, read in one transaction.
TEST_F(ConversionRunTest, KeysKeptFromASourceWithoutTheirViewsAreNone) {
    sourceT();
    (*this)["chkconstraints"].checked = true;
    convert({"T"});
    EXPECT_EQ(log(), concat({"The source cannot be read as of one SCN (the sample source has no "
                             "system change number): it is read in one read-only transaction",
                             "", "Create table T...Done", "", "Insert table T 3 Rows ...Done", ""},
                            successEnd()));
    EXPECT_EQ(indexNames("T"), Lines{"T_PK"});
}

}  // namespace
}  // namespace qm::test
