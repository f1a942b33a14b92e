// The whole unattended run inside one window, with a scripted user and the real MySQL
// server: start with a settings file, the timer presses Next, the chain converts the
// chosen tables, writes the log file, closes the window and the end saves the settings.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "batch_server_fixture.h"
#include "engine/target_tables.h"
#include "shell/wizard.h"
#include "support/fake_ui.h"
#include "support/recording_factory.h"

namespace qm::test {
namespace {

const char* const kClock = "01/02/2024 10:20:30";

class UnattendedRunTest : public BatchServerTest {
protected:
    void SetUp() override {
        BatchServerTest::SetUp();
        connections.realMySql = true;
    }

    // Program start with the settings file, then the timer's tick: the whole run.
    void run(const engine::ConversionSettings& s, const Lines& extra = {}) {
        writeSettings(s, fakes.secrets, extra);
        form = std::make_unique<shell::Wizard>(
            ui, fakes.services, connections,
            shell::Wizard::Options{{settingsPath.string()}, "file:///help.html"});
        form->start();
        ASSERT_EQ(ui.timers.size(), 1u);
        EXPECT_EQ(ui.timers[0].ms, 1000);
        ui.fireTimers();
        EXPECT_TRUE(ui.timers.empty()) << "the timer is one-shot";
    }

    // A settings file listing tables instead of taking all.
    engine::ConversionSettings listed() const {
        engine::ConversionSettings s = settings();
        s.allTables = false;
        return s;
    }

    const Lines& log() { return (*form)["sc"].items; }
    // The tables whose creation the log reports, in log order.
    Lines createdInLog() {
        Lines names;
        for (const std::string& line : log()) {
            if (line.starts_with("Create table ") && line.ends_with("...Done"))
                names.push_back(line.substr(13, line.size() - 13 - 7));
        }
        return names;
    }

    // Every window of an ended run: the log file beside the settings file holds the log
    // up to "The end time:", the window closed once and step 6 is on screen.
    void expectTheBatchEnd() {
        ASSERT_FALSE(log().empty());
        EXPECT_EQ(log().front(), std::string("Start time:") + kClock);
        EXPECT_EQ(log().back(), "Click 'Finish' to exit the wizard.");
        Lines inFile(log().begin(), log().end() - 1);
        EXPECT_EQ(inFile.back(), std::string("The end time:") + kClock);
        EXPECT_EQ(fileBytes(logPath), crlf(inFile));
        EXPECT_EQ(ui.closeCount, 1);
        EXPECT_EQ(form->step(), 6);
        EXPECT_TRUE(ui.errors.empty()) << ui.errors.front();
    }

    FakeUi ui;
    FakeServices fakes{root / "Ferrowick"};
    RecordingConnectionFactory connections;
    engine::TargetTables targetTables{fakes.clipboard};
    std::unique_ptr<shell::Wizard> form;
};

TEST_F(UnattendedRunTest, AllTablesAreConvertedInTheCatalogueOrder) {
    run(settings());
    expectTheBatchEnd();
    EXPECT_EQ(createdInLog(), (Lines{"DEPT", "EMP", "JOBS"}));
    EXPECT_EQ(tablesInMySql(), (Lines{"DEPT", "EMP", "JOBS"}));
    for (const char* table : {"DEPT", "EMP", "JOBS"})
        EXPECT_EQ(rowCount(table), 3) << table;
    EXPECT_EQ(log().end()[-3],
              "Wizard has migrated your Oracle database to MySQL server successfully.");
    ASSERT_EQ(connections.attempts.size(), 2u) << "one Oracle and one MySQL connection";
}

TEST_F(UnattendedRunTest, ListedTablesGoByNumberOnceAndWithTheirExactCase) {
    run(listed(), {"tables3=DEPT", "tables1=JOBS", "tables2=emp", "tables4=JOBS"});
    expectTheBatchEnd();
    EXPECT_EQ(createdInLog(), (Lines{"JOBS", "DEPT"}));
    EXPECT_EQ(tablesInMySql(), (Lines{"DEPT", "JOBS"}));
}

// A listed table the schema lacks (a typo, another letter case) is no silent success: each
// is logged and counts as failed. A table listed twice is converted once, no error.
TEST_F(UnattendedRunTest, ListedTablesTheSchemaLacksAreLoggedAndFailTheRun) {
    run(listed(),
        {"tables1=NOT_THERE", "tables2=jobs", "tables3=JOBS", "tables4=JOBS", "tables5=NOT_THERE"});
    expectTheBatchEnd();
    EXPECT_EQ(log(),
              (Lines{std::string("Start time:") + kClock, "MySQL connection not encrypted", "",
                     "Table NOT_THERE is not in the Oracle schema: not converted", "",
                     "Table jobs is not in the Oracle schema: not converted", "",
                     "Create table JOBS...Done", "", "Insert table JOBS 3 Rows ...Done", "",
                     "Conversion is Completed",
                     "The conversion ended with errors: 2 of 3 tables did not convert completely "
                     "(see the messages above).",
                     std::string("The end time:") + kClock, "Click 'Finish' to exit the wizard."}));
    EXPECT_EQ(tablesInMySql(), (Lines{"JOBS"}));
    EXPECT_EQ(form->failedTables(), 2);
}

TEST_F(UnattendedRunTest, ANegativeExistingTableModeMergesIntoTheTable) {
    session().execute("create table JOBS (ID decimal(10,0), NAME varchar(20))");
    session().execute("insert into JOBS values (9, 'kept')");
    engine::ConversionSettings s = listed();
    s.existingTables = -3;
    run(s, {"tables1=JOBS"});
    expectTheBatchEnd();
    EXPECT_EQ(std::count_if(log().begin(), log().end(),
                            [](const std::string& l) {
                                return l.starts_with("Drop table") || l.starts_with("Create table");
                            }),
              0);
    EXPECT_EQ(rowCount("JOBS"), 4);
}

TEST_F(UnattendedRunTest, TheEndSavesTheFilesValues) {
    fakes.settings.set({{"mysqldatabase", "from-the-store"}, {"nameuppercase", "1"}});
    engine::ConversionSettings s = settings();
    s.upperCase = false;
    s.skipIndexes = true;
    s.mysql.charset = "utf8mb4";
    run(s);
    expectTheBatchEnd();
    form->shutDown();
    const auto& stored = *fakes.settings.values();
    EXPECT_EQ(stored.at("mysqldatabase"), database());
    EXPECT_EQ(stored.at("port"), server().port);
    EXPECT_EQ(stored.at("mysqlu"), server().user);
    EXPECT_EQ(fakes.secrets.unprotect(stored.at("mysqlp")), server().password);
    EXPECT_EQ(stored.at("oracleh"), source.service());
    EXPECT_EQ(fakes.secrets.unprotect(stored.at("oraclep")), "Oracle-Secret-0815");
    EXPECT_EQ(stored.at("nameuppercase"), "0");
    EXPECT_EQ(stored.at("skipindex"), "1");
    EXPECT_EQ(stored.at("Character Set"), "37");
    EXPECT_EQ(stored.at("accessmode"), "0");
}

TEST_F(UnattendedRunTest, AFailedTableIsLoggedAndTheRunStillEnds) {
    source.addTable("WIDE", {SampleSource::varchar2("NAME", 3)});
    source.exec("insert into WIDE values ('far too long for three')");
    run(listed(), {"tables1=WIDE", "tables2=JOBS"});
    expectTheBatchEnd();
    EXPECT_EQ(form->failedTables(), 1);
    EXPECT_EQ(log().end()[-3],
              "The conversion ended with errors: 1 of 2 tables did not convert completely (see "
              "the messages above).");
    EXPECT_EQ(rowCount("WIDE"), 0);
    EXPECT_EQ(rowCount("JOBS"), 3);
}

TEST_F(UnattendedRunTest, AStopDuringTheLastTableEndsTheRunOnce) {
    bool stopped = false;
    ui.onProcessEvents = [&] {
        if (!stopped && (*form)["sc"].items.back() == "Insert table JOBS... ") {
            stopped = true;
            ui.answers.push_back(true);
            form->click("btcancel");
        }
    };
    run(listed(), {"tables1=DEPT", "tables2=JOBS"});
    ASSERT_TRUE(stopped);
    EXPECT_EQ(createdInLog(), (Lines{"DEPT", "JOBS"})) << "the run is not started again";
    EXPECT_EQ(ui.closeCount, 1);
    EXPECT_EQ(form->step(), 5);
    const Lines inFile = splitCrlf(fileBytes(logPath));
    EXPECT_EQ(inFile.back(), std::string("The end time:") + kClock);
}

// The chain stops at the failing step with the error shown; the log file, begun when the
// run started, says why it ended (an earlier run's log does not stay in its place).
TEST_F(UnattendedRunTest, AConnectionErrorStopsTheChainAndTheLogSaysWhy) {
    std::ofstream(logPath, std::ios::binary) << "Start time:earlier\r\nConversion is Completed\r\n";
    engine::ConversionSettings s = settings();
    s.mysql.password = "wrong password";
    run(s);
    ASSERT_EQ(ui.errors.size(), 1u);
    EXPECT_NE(ui.errors[0].find("Access denied"), std::string::npos) << ui.errors[0];
    EXPECT_EQ(form->step(), 3);
    EXPECT_EQ(ui.closeCount, 0);
    const Lines inFile = splitCrlf(fileBytes(logPath));
    ASSERT_EQ(inFile.size(), 3u) << fileBytes(logPath);
    EXPECT_EQ(inFile[0], std::string("Start time:") + kClock);
    EXPECT_NE(inFile[1].find("Access denied"), std::string::npos) << inFile[1];
    EXPECT_EQ(inFile[2], std::string("The end time:") + kClock);
}

}  // namespace
}  // namespace qm::test
