// quillmere-batch --ddl: the statements a run would send, written to a file and not sent.
// Fed to the mariadb client, the file makes the same tables a definitions-only run makes,
// compared by SHOW CREATE TABLE, for the bundled sample with its keys and constraints and
// for names that would break a statement pasted together.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "headless_server_fixture.h"
#include "support/child_process.h"

namespace qm::test {
namespace {

class DdlScriptTest : public HeadlessServerTest {
protected:
    void SetUp() override {
        HeadlessServerTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        session().execute("drop database if exists `" + scriptDatabase() + "`");
        session().execute("create database `" + scriptDatabase() + "` character set utf8mb4");
    }
    void TearDown() override {
        if (!IsSkipped())
            session().execute("drop database if exists `" + scriptDatabase() + "`");
        HeadlessServerTest::TearDown();
    }

    std::string scriptDatabase() const { return database() + "_ddl"; }

    // Feeds the script to the mariadb client, into the script's own database.
    ChildResult feed(const std::filesystem::path& script) {
        const std::filesystem::path options = clientOptions();
        return runChild({"/bin/sh", "-c",
                         "mariadb --defaults-file='" + options.string() + "' '" + scriptDatabase() +
                             "' < '" + script.string() + "'"},
                        {{"PATH", "/usr/bin:/bin"}}, root, root);
    }

    // SHOW CREATE TABLE of every table of a database, by name.
    std::map<std::string, std::string> definitions(const std::string& db) {
        std::map<std::string, std::string> found;
        auto names = session().query(
            "select table_name from information_schema.tables where table_schema = '" + db + "'");
        std::vector<std::string> tables;
        while (names->fetch())
            tables.push_back(names->value(0).toText());
        for (const std::string& t : tables) {
            std::string quoted;
            for (char c : t)
                quoted += c == '`' ? std::string("``") : std::string(1, c);
            auto show = session().query("show create table `" + db + "`.`" + quoted + "`");
            if (show->fetch())
                found[t] = show->value(1).toText();
        }
        return found;
    }

    // The script, and a definitions-only run of the same settings; both give the same tables.
    void expectTheScriptMakesWhatTheRunMakes(engine::ConversionSettings s) {
        const std::filesystem::path script = root / "tables.sql";
        ASSERT_EQ(runBatch(s, {"--ddl", script.string()}), batch::kAllConverted) << err.str();
        EXPECT_NE(fileBytes(logPath).find("; nothing was sent to MySQL"), std::string::npos);
        EXPECT_TRUE(tablesInMySql().empty()) << "--ddl sends nothing";
        // Twice: the second time its DROP statements replace what the first made.
        for (int pass = 0; pass < 2; ++pass) {
            const ChildResult fed = feed(script);
            ASSERT_EQ(fed.exitCode, 0) << fed.err << "\n" << fileBytes(script);
        }
        s.definitionsOnly = true;
        ASSERT_EQ(runBatch(s, {}), batch::kAllConverted) << err.str() << fileBytes(logPath);
        const auto run = definitions(database());
        const auto fromScript = definitions(scriptDatabase());
        EXPECT_FALSE(run.empty());
        EXPECT_EQ(fromScript, run) << fileBytes(script);
    }
};

// The mariadb client that reads the script is the Linux package's.
#ifndef _WIN32
TEST_F(DdlScriptTest, TheSampleWithItsKeysAndConstraints) {
    engine::ConversionSettings s = settings();
    s.oracle.service = "sqlite:" + std::string(QM_SAMPLE_SCHEMA);
    s.keepConstraints = true;
    expectTheScriptMakesWhatTheRunMakes(s);
}

TEST_F(DdlScriptTest, NamesThatWouldBreakAPastedStatementAndTheTableOptions) {
    source.addTable("semi;colon`--x", {SampleSource::number("ID", 10, 0),
                                       SampleSource::varchar2("it's \"quoted\" /* x */", 10),
                                       SampleSource::plain("GONE", "CLOB", 4000)});
    source.addIndex("ix;`drop table EMP`", "semi;colon`--x", "UNIQUE", {"it's \"quoted\" /* x */"});
    source.addIndex("GONE_IX", "semi;colon`--x", std::nullopt, {"GONE"});
    engine::ConversionSettings s = settings();
    s.allTables = false;
    s.tables = {"semi;colon`--x", "EMP"};
    s.copyOptions = {{"leave_out1", "\"semi;colon`--x\".GONE"},
                     {"rename1", "EMP -> \"staff;--\""},
                     {"column_type1", "EMP.NAME -> varchar(40)"}};
    expectTheScriptMakesWhatTheRunMakes(s);
    EXPECT_NE(fileBytes(root / "tables.sql")
                  .find("-- Not carried: index GONE_IX of table semi;colon`--x: its column GONE "
                        "is left out of the copy"),
              std::string::npos);
}

#endif

TEST_F(DdlScriptTest, AFileThatCannotBeWrittenIsAnErrorAndNothingIsSent) {
    const std::filesystem::path folder = root / "a folder";
    std::filesystem::create_directory(folder);
    EXPECT_EQ(runBatch(settings(), {"--ddl", folder.string()}), batch::kTableFailed);
    EXPECT_NE(err.str().find("Cannot create file"), std::string::npos) << err.str();
    EXPECT_TRUE(tablesInMySql().empty());
}

}  // namespace
}  // namespace qm::test
