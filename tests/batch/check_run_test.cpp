// quillmere-batch --check against the throwaway server: one column that will not fit for
// each way a value can be refused, beside clean ones; the report names each with its first
// row and a type that fits; with those types the report is clean and the copy succeeds.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <sstream>
#include <string>

#include "headless_server_fixture.h"

namespace qm::test {
namespace {

using Source = SampleSource;

class CheckRunTest : public HeadlessServerTest {
protected:
    // The log's report: its lines without the times and the lines about the jobs.
    Lines report() {
        Lines lines = splitCrlf(log());
        std::erase_if(lines, [](const std::string& l) {
            return l.starts_with("Start time") || l.starts_with("The end time") ||
                   l.find("jobs") != std::string::npos;
        });
        return lines;
    }

    // The suggested lines of the report ("It fits with: column_typeN=...").
    Lines suggestions() {
        Lines found;
        const std::string text = log();
        const std::regex line("It fits with: (column_type[0-9]+=[^\r\n]+)");
        for (auto it = std::sregex_iterator(text.begin(), text.end(), line);
             it != std::sregex_iterator(); ++it)
            found.push_back((*it)[1]);
        return found;
    }
};

TEST_F(CheckRunTest, EachKindOfMisfitIsNamedWithItsFirstRowAndTheSuggestedTypesMakeItFit) {
    source.addTable(
        "MISFITS",
        {Source::number("ID", 10, 0), Source::number("CENTS"), Source::number("PRICE", 5, 2),
         Source::varchar2("CODE", 3), Source::plain("BORN", "DATE", 7),
         Source::plain("READING", "BINARY_DOUBLE", 8), Source::plain("AT", "DATE", 7),
         Source::varchar2("CITY", 10), Source::varchar2("CLEAN", 10)});
    source.addIndex("MISFITS_PK", "MISFITS", "UNIQUE", {"ID"});
    source.exec(
        "insert into MISFITS values"
        " (1, 5, 1.25, 'abc', '2000-01-01 00:00:00', 1.5, '2024-01-01 10:00:00', 'Wien', 'a'),"
        " (2, 12.34, 123.456, 'abcd', '0999-12-31 00:00:00', 'NaN', '2024-01-01 10:00:00.5',"
        " '日本', 'b')");
    engine::ConversionSettings s = settings();
    s.allTables = false;
    s.tables = {"MISFITS", "JOBS"};
    s.mysql.charset = "latin1";
    const Lines rule = {"type_rule1=BINARY_DOUBLE -> double"};
    EXPECT_EQ(runBatch(s, {"--check"}, rule), batch::kTableFailed) << log();
    struct Expected {
        const char* column;
        const char* mysqlType;
    };
    for (const Expected& e : {Expected{"CENTS", "bigint(22)"}, Expected{"PRICE", "decimal(5,2)"},
                              Expected{"CODE", "varchar(3)"}, Expected{"BORN", "DATETIME"},
                              Expected{"READING", "double"}, Expected{"AT", "DATETIME"},
                              Expected{"CITY", "varchar(10)"}}) {
        SCOPED_TRACE(e.column);
        EXPECT_NE(log().find(std::string("  Column ") + e.column), std::string::npos) << log();
        EXPECT_NE(log().find(std::string(" -> ") + e.mysqlType + ": "), std::string::npos) << log();
        EXPECT_NE(log().find("(first at ID=2"), std::string::npos) << log();
    }
    EXPECT_EQ(log().find("Column CLEAN"), std::string::npos) << "a clean column is not named";
    EXPECT_EQ(log().find("Column ID "), std::string::npos);
    EXPECT_TRUE(tablesInMySql().empty()) << "--check writes nothing to MySQL";
    // The date before year 1000 has no type that holds it; every other misfit has one.
    Lines options = suggestions();
    EXPECT_EQ(options.size(), 6u) << log();
    // With the suggested types, and without the date MySQL cannot hold, the check is clean
    // and the copy succeeds.
    source.exec("update MISFITS set BORN = '1999-01-01 00:00:00' where ID = 2");
    options.insert(options.end(), rule.begin(), rule.end());
    EXPECT_EQ(runBatch(s, {"--check"}, options), batch::kAllConverted) << log();
    EXPECT_NE(log().find("every value fits its MySQL column"), std::string::npos) << log();
    s.verify = true;
    EXPECT_EQ(runBatch(s, {}, options), batch::kAllConverted) << log();
    EXPECT_EQ(rowCount("MISFITS"), 2);
}

TEST_F(CheckRunTest, TheBundledSampleChecksCleanAndTheJsonSaysSo) {
    engine::ConversionSettings s = settings();
    s.oracle.service = "sqlite:" + std::string(QM_SAMPLE_SCHEMA);
    s.keepConstraints = true;
    EXPECT_EQ(runBatch(s, {"--check"}), batch::kAllConverted) << log();
    EXPECT_NE(log().find("every value fits its MySQL column"), std::string::npos) << log();
    EXPECT_NE(log().find("Not carried: default of column CHANGED_BY of table AUDIT_EMPTY"),
              std::string::npos);
    // With jobs, one table a job, the report is the same, in the same order.
    const Lines oneJob = report();
    EXPECT_EQ(runBatch(s, {"--check", "--jobs", "3"}), batch::kAllConverted) << log();
    EXPECT_EQ(report(), oneJob);
    EXPECT_EQ(runBatch(s, {"--check", "--format=json"}), batch::kAllConverted);
    const std::string json = out.str();
    EXPECT_TRUE(json.starts_with("{\"tables\": [")) << json.substr(0, 200);
    EXPECT_NE(json.find("\"oracle\": \"EMPLOYEES\""), std::string::npos);
    EXPECT_NE(json.find("\"fits\": true}}"), std::string::npos) << json.substr(json.size() - 300);
    EXPECT_EQ(json.find("Start time"), std::string::npos) << "standard output is the JSON alone";
    EXPECT_TRUE(tablesInMySql().empty());
}

// With jobs a big table is read in ranges, one a job, and its report is the one a single
// pass gives: the first misfit in the table's own order, every misfit counted.
TEST_F(CheckRunTest, ABigTableReadInRangesByTheJobsReportsAsOnePassDoes) {
    source.addTable(
        "BIG", {Source::number("ID", 10, 0), Source::number("CENTS"), Source::varchar2("CODE", 4)});
    source.exec(
        "insert into BIG with recursive seq(n) as (select 1 union all select n + 1 from seq "
        "where n < 3000) select n, case when n in (1500, 2800) then n + 0.5 else n end, "
        "case when n = 2900 then 'toolong' else 'ok' end from seq");
    source.addIndex("BIG_PK", "BIG", "UNIQUE", {"ID"});
    engine::ConversionSettings s = settings();
    s.allTables = false;
    s.tables = {"BIG", "JOBS"};
    EXPECT_EQ(runBatch(s, {"--check"}), batch::kTableFailed);
    const Lines onePass = report();
    EXPECT_NE(log().find("(first at ID=1500, value 1500.5; 2 rows in all)"), std::string::npos)
        << log();
    EXPECT_NE(log().find("(first at ID=2900, value toolong; 1 row in all)"), std::string::npos);
    EXPECT_EQ(runBatch(s, {"--check", "--jobs", "3"}, {"split_rows=100"}), batch::kTableFailed);
    Lines inRanges = report();
    const auto cut = std::find(inRanges.begin(), inRanges.end(),
                               "Table BIG is read in 3 ranges of its key ID at once");
    ASSERT_NE(cut, inRanges.end()) << log();
    inRanges.erase(cut);
    EXPECT_EQ(inRanges, onePass);
}

// A request to end (SIGINT, SIGTERM) stops the reading; the log and the error stream say
// how far the check came.
TEST_F(CheckRunTest, ARequestToEndStopsTheCheckAndSaysSo) {
    source.addTable("BIG", {Source::number("ID", 10, 0)});
    source.exec(
        "insert into BIG with recursive seq(n) as (select 1 union all select n + 1 from seq "
        "where n < 5000) select n from seq");
    engine::ConversionSettings s = settings();
    s.allTables = false;
    s.tables = {"BIG", "JOBS"};
    writeSettings(s, fakes.secrets);
    // Asked once before each step up to the check (four times), then every 1000 rows.
    int asked = 0;
    const int status = batch::runHeadless({"--check", settingsPath.string()}, fakes.services,
                                          connections, out, err, [&asked] { return ++asked > 6; });
    EXPECT_EQ(status, batch::kTableFailed);
    EXPECT_NE(log().find("The check was interrupted: 2 of 2 tables were not checked."),
              std::string::npos)
        << log();
    EXPECT_NE(err.str().find("The check was interrupted"), std::string::npos) << err.str();
}

TEST_F(CheckRunTest, OptionsThatDoNotGoTogetherAreRefused) {
    EXPECT_EQ(runBatch(settings(), {"--format=json"}), batch::kNotStarted);
    EXPECT_NE(err.str().find("--format=json goes with --check"), std::string::npos);
    EXPECT_EQ(runBatch(settings(), {"--check", "--ddl", "x.sql"}), batch::kNotStarted);
}

}  // namespace
}  // namespace qm::test
