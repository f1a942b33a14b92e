// The headless runner's exit status for runs that took place, against the real server.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "headless_server_fixture.h"

namespace qm::test {
namespace {

class HeadlessRunTest : public HeadlessServerTest {
protected:
    int run(const engine::ConversionSettings& s, const Lines& extra = {}) {
        return runBatch(s, {}, extra);
    }

    engine::ConversionSettings listed() const {
        engine::ConversionSettings s = settings();
        s.allTables = false;
        return s;
    }
};

TEST_F(HeadlessRunTest, EveryTableConvertedIsStatusZero) {
    EXPECT_EQ(run(settings()), batch::kAllConverted) << err.str();
    EXPECT_EQ(err.str(), "");
    // The log streams to the output as it goes, the window's last line included.
    const std::string expectedFileText = fileBytes(logPath);
    const std::string printed = out.str();
    const std::string windowOnly = "Click 'Finish' to exit the wizard.\n";
    ASSERT_TRUE(printed.ends_with(windowOnly)) << printed;
    std::string asFile;
    for (char c : printed.substr(0, printed.size() - windowOnly.size()))
        asFile += c == '\n' ? std::string("\r\n") : std::string(1, c);
    EXPECT_EQ(asFile, expectedFileText);
    EXPECT_EQ(tablesInMySql(), (Lines{"DEPT", "EMP", "JOBS"}));
    // The run's settings become the saved ones.
    EXPECT_EQ(fakes.settings.values()->at("mysqldatabase"), database());
}

TEST_F(HeadlessRunTest, NothingToConvertIsNoSuccess) {
    EXPECT_EQ(run(listed(), {"tables1=NOT_THERE"}), batch::kTableFailed);
    EXPECT_TRUE(tablesInMySql().empty());
    EXPECT_NE(fileBytes(logPath).find("Table NOT_THERE is not in the Oracle schema"),
              std::string::npos);
}

TEST_F(HeadlessRunTest, ARowMySqlRefusesIsStatusOne) {
    source.addTable("WIDE", {SampleSource::varchar2("NAME", 3)});
    source.exec("insert into WIDE values ('far too long for three')");
    EXPECT_EQ(run(listed(), {"tables1=JOBS", "tables2=WIDE"}), batch::kTableFailed);
    EXPECT_NE(fileBytes(logPath).find("1 of 2 tables did not convert completely"),
              std::string::npos);
    EXPECT_EQ(rowCount("JOBS"), 3);
}

// The log file is begun at the start, so a log that cannot be written stops the run
// before anything is converted.
TEST_F(HeadlessRunTest, ALogThatCannotBeWrittenStopsTheRunBeforeItStarts) {
    std::filesystem::create_directory(logPath);  // the log's name is taken by a folder
    EXPECT_EQ(run(settings()), batch::kNotStarted);
    EXPECT_NE(err.str().find("Cannot create file \"" + logPath.string() + "\""), std::string::npos)
        << err.str();
    EXPECT_TRUE(tablesInMySql().empty());
}

TEST_F(HeadlessRunTest, AWrongMySqlPasswordIsStatusTwo) {
    engine::ConversionSettings s = settings();
    s.mysql.password = "not-the-password";
    EXPECT_EQ(run(s), batch::kNotStarted);
    EXPECT_NE(err.str().find("Access denied for user '" + server().user + "'"), std::string::npos)
        << err.str();
    EXPECT_NE(fileBytes(logPath).find("Access denied for user"), std::string::npos);
}

}  // namespace
}  // namespace qm::test
