// The run as the engine's own operation, without a window: a plan, the run's connections
// and an observer in, the outcome out, saying how each table ended and how the run did.
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "engine/conversion_run.h"
#include "engine/job_connections.h"
#include "server_wizard.h"

namespace qm::test {
namespace {

// An observer with nobody at the window: the log kept, a request to end once a line
// starting with `endAt` is in it.
class Unattended : public engine::RunObserver {
public:
    // Hands out the member itself, so a test reads the very lines the run wrote.
    engine::RunLog& log() override { return log_; }
    // No stop is asked for, so an early end in these tests comes from interruptRequested.
    bool stopRequested() override { return false; }
    // The answer is worked out from the log at each call. Once a matching line is there it stays
    // true until the lines are cleared.
    bool interruptRequested() override {
        for (const std::string& line : log_.lines) {
            // Every string starts with the empty string, so without the first test an unset
            // `endAt` would interrupt the run at its first logged line.
            if (!endAt.empty() && line.starts_with(endAt))
                return true;
        }
        return false;
    }
    engine::LogLines log_;
    std::string endAt;
};

class RunOutcomeTest : public ServerWizardTest {
protected:
    // Runs one conversion with connections of its own, made from the parameters that the wizard's
    // source and target steps filled in. `tables` are planned for conversion, `missing` is passed
    // on as the names not found in the source.
    engine::RunOutcome run(const std::vector<std::string>& tables,
                           const std::vector<std::string>& missing, int jobs) {
        engine::JobConnections own(connections, form->oracleconn.params, form->mysqlconnect.params,
                                   fakes.clipboard);
        engine::RunPlan plan;
        plan.tables = engine::planTables(tables, true);
        plan.missing = missing;
        plan.jobs = jobs;
        // Assembled from parts of `own`, which stays alive until runConversion has returned.
        engine::RunConnections run{own.workspace(), own.refusal, connections};
        return engine::runConversion(plan, run, observer);
    }
    // Lives as long as the test, so its log carries over from one run to the next unless it is
    // cleared.
    Unattended observer;
};

using engine::TableResult;

TEST_F(RunOutcomeTest, TheOutcomeSaysHowEachTableEnded) {
    sourceTable("GOOD", 3);
    sourceTable("BAD", 3);
    // 41 characters in a NAME declared with 40: the source hands the row over, but the varchar(40)
    // column made for it refuses it.
    source.exec("update BAD set NAME = '" + std::string(41, 'x') + "' where ID = 2");
    // The dictionary also describes a `good` that differs from GOOD in case only. It must fail
    // without harming the result of GOOD.
    source.addDictionaryColumns(
        "good", {SampleSource::number("ID", 10, 0), SampleSource::varchar2("NAME", 40)});
    // One job and three jobs must give the same outcome, so the order of the results may not
    // depend on which table ends first.
    for (int jobs : {1, 3}) {
        SCOPED_TRACE(jobs);
        // The second pass would otherwise meet the tables left by the first.
        for (const char* t : {"GOOD", "BAD"})
            exec(std::string("drop table if exists `") + t + "`");
        observer.log_.lines.clear();
        const engine::RunOutcome outcome = run({"GOOD", "BAD", "good"}, {"GONE"}, jobs);
        // Completed means that the run reached its end, not that its tables succeeded: clean() is
        // false further down for the same outcome.
        EXPECT_EQ(outcome.end, engine::RunOutcome::End::Completed);
        // Three planned tables and the missing one, which comes last in the list although its
        // failure is reported first.
        ASSERT_EQ(outcome.tables.size(), 4u);
        const TableResult expected[] = {TableResult::Converted, TableResult::Failed,
                                        TableResult::Failed, TableResult::Failed};
        const char* names[] = {"GOOD", "BAD", "good", "GONE"};
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(outcome.tables[i].oracleName, names[i]);
            EXPECT_EQ(outcome.tables[i].result, expected[i]) << names[i];
        }
        EXPECT_EQ(outcome.tables[0].rows, 3);
        // Rows 1 and 3 would have fitted, yet a failed table counts no rows.
        EXPECT_EQ(outcome.tables[1].rows, 0);
        EXPECT_EQ(outcome.failedTables(), 3);
        EXPECT_FALSE(outcome.clean());
        // The missing table is the first failure the run meets.
        EXPECT_EQ(outcome.firstFailure, "Table GONE is not in the Oracle schema: not converted");
        EXPECT_EQ(observer.log_.lines.back(),
                  engine::failureLine(outcome.failedTables(), outcome.total()));
    }
}

TEST_F(RunOutcomeTest, TheFirstFailureIsTheMessageOfTheStepThatFailed) {
    sourceTable("BAD", 3);
    source.exec("update BAD set NAME = '" + std::string(41, 'x') + "' where ID = 2");
    exec("drop table if exists `BAD`");
    // Made by hand with the same 40 characters, so row 2 of the source is still too long for it.
    exec("create table `BAD` (`ID` bigint, `NAME` varchar(40))");
    // Merged into a table that exists: the refused row fails the rows' step.
    const engine::RunOutcome merged = [&] {
        // The lambda bounds the life of these connections: they are gone before the test changes
        // the target table below.
        engine::JobConnections own(connections, form->oracleconn.params, form->mysqlconnect.params,
                                   fakes.clipboard);
        engine::RunPlan plan;
        plan.tables = engine::planTables({"BAD"}, true);
        plan.table.mode = engine::ExistingTable::Merge;
        plan.table.verify = true;
        engine::RunConnections run{own.workspace(), own.refusal, connections};
        return engine::runConversion(plan, run, observer);
    }();
    ASSERT_TRUE(merged.firstFailure.has_value());
    // A match at position 0 is a test for the start of the text; the rest of the server's message
    // is left open.
    EXPECT_EQ(merged.firstFailure->rfind("Data too long for column 'NAME'", 0), 0u)
        << *merged.firstFailure;

    // Verified only, with a row that differs: the verification's own message.
    exec("delete from `BAD`");
    // Rows 1 and 3 are what sourceTable generated. Once the source's row 2 is set back to 'row 2'
    // by the next statement, that row is the single difference.
    exec("insert into `BAD` values (1, 'row 1'), (2, 'changed'), (3, 'row 3')");
    source.exec("update BAD set NAME = 'row 2' where ID = 2");
    const engine::RunOutcome verified = [&] {
        engine::JobConnections own(connections, form->oracleconn.params, form->mysqlconnect.params,
                                   fakes.clipboard);
        engine::RunPlan plan;
        plan.tables = engine::planTables({"BAD"}, true);
        // Nothing may be copied here. Were the table really overwritten, its contents would match
        // the source and the failure expected below would not arise.
        plan.verifyOnly = true;
        plan.table.mode = engine::ExistingTable::Overwrite;  // compared as a whole copy
        plan.table.verify = true;
        engine::RunConnections run{own.workspace(), own.refusal, connections};
        return engine::runConversion(plan, run, observer);
    }();
    ASSERT_EQ(verified.tables.size(), 1u);
    EXPECT_EQ(verified.tables[0].result, TableResult::Failed);
    ASSERT_TRUE(verified.firstFailure.has_value());
    EXPECT_EQ(*verified.firstFailure, "differs: the contents differ");
}

TEST_F(RunOutcomeTest, TablesNotBegunAfterARequestToEndAreCountedSo) {
    for (const char* t : {"A", "B", "C"}) {
        sourceTable(t, 2);
        exec(std::string("drop table if exists `") + t + "`");
    }
    // The request comes when the finished copy of A is logged; the 2 in the line is the row count
    // given to sourceTable above.
    observer.endAt = "Insert table A 2 Rows ...Done";
    // With a single job B and C are still waiting at that moment. More jobs could have begun them
    // already.
    const engine::RunOutcome outcome = run({"A", "B", "C"}, {}, 1);
    EXPECT_EQ(outcome.end, engine::RunOutcome::End::Interrupted);
    ASSERT_EQ(outcome.tables.size(), 3u);
    EXPECT_EQ(outcome.tables[0].result, TableResult::Converted);
    EXPECT_EQ(outcome.tables[1].result, TableResult::NotBegun);
    EXPECT_EQ(outcome.tables[2].result, TableResult::NotBegun);
    // Tables not begun are counted here too, although none of them leaves a message in
    // firstFailure.
    EXPECT_EQ(outcome.failedTables(), 2);
    EXPECT_FALSE(outcome.firstFailure.has_value()) << "nothing failed: two were not begun";
    // Looks for the whole line anywhere in the log, without fixing its place.
    EXPECT_NE(std::find(observer.log_.lines.begin(), observer.log_.lines.end(),
                        "The run was interrupted: 2 tables were not converted"),
              observer.log_.lines.end());
}

}  // namespace
}  // namespace qm::test
