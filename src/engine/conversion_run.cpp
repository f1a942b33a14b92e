/*
 * Carries a conversion from its plan to the closing lines of the log. runConversion fills its own
 * copy of the plan in a fixed order: the earlier run's journal, then the change number of the
 * consistent read, which takes the earlier one into account, then the kept constraints. Only then
 * does the Scheduler get the plan and take the tables. Foreign keys follow once the tables are
 * through, and the journal is dropped last, after a run that completed clean.
 */
#include "engine/conversion_run.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

#include "db/range_conditions.h"
#include "engine/job_connections.h"
#include "engine/job_pool.h"
#include "engine/kept_constraints.h"
#include "engine/resume/earlier_run.h"
#include "engine/resume/recovery_plan.h"
#include "engine/row_ranges.h"
#include "engine/run_scheduler.h"
#include "engine/source_read.h"
#include "engine/source_tables.h"
#include "engine/sql_text.h"
#include "engine/table_order.h"
#include "engine/target_tables.h"
#include "platform/error.h"
#include "platform/text.h"

namespace qm::engine {

#include "engine/run_scheduler.h"

// With 2 failures among 5 tables the line says "2 of 5 tables"; a total of 1 takes the singular. A
// total of 0 has its own sentence, as "0 of 0" would tell nothing.
std::string failureLine(int failed, int total) {
    if (total == 0)
        return "The conversion ended with errors: no table was converted.";
    return "The conversion ended with errors: " + std::to_string(failed) + " of " +
           std::to_string(total) + (total == 1 ? " table" : " tables") +
           " did not convert completely (see the messages above).";
}

std::string setAsideLine(long long rows) {
    return "The conversion ended with every table converted, but " + std::to_string(rows) +
           (rows == 1 ? " row was" : " rows were") +
           " refused and set aside (see the reject files named above).";
}

// Can be called more than once: resumeChecked is set after the first lookup, even one that found
// no earlier run, and it travels with a copied plan. If the lookup throws, the flag stays unset
// and the next call asks again.
void readEarlierRun(RunPlan& plan, db::SqlConnection& mysql) {
    if (plan.resumeChecked || !plan.recovery.resume || plan.recovery.runKey.empty() ||
        plan.verifyOnly)
        return;
    plan.earlier = earlierRun(plan.recovery, mysql.session());
    plan.resumeChecked = true;
}

namespace {

// The foreign keys an earlier run made already are not made again.
std::shared_ptr<const KeptConstraints> withoutPresentKeys(
    const std::shared_ptr<const KeptConstraints>& kept, db::Session& mysql) {
    const std::unique_ptr<db::Cursor> names = mysql.query(
        "select table_name, constraint_name from information_schema.table_constraints where "
        "table_schema = database() and constraint_type = 'FOREIGN KEY'");
    // Pairs of table and constraint name, so a key counts as present only when both match exactly.
    std::set<std::pair<std::string, std::string>> present;
    while (names->fetch())
        present.emplace(names->value(0).toText(), names->value(1).toText());
    // The kept constraints are shared and const, so the keys are removed from a copy; other
    // holders still see the full list.
    auto left = std::make_shared<KeptConstraints>(*kept);
    std::erase_if(left->foreignKeys.keys, [&present](const ForeignKey& fk) {
        return present.contains({fk.childMySql, fk.name});
    });
    return left;
}

// How much of the run the earlier run did, said before the first table.
void logEarlierRun(const JournalRun& earlier, const RunPlan& plan, RunLog& log) {
    // Counts over this plan's tables: one the journal lacks, or holds at a stage other than Done,
    // is not counted, and journal entries for tables outside the plan are ignored.
    size_t done = 0;
    for (const PlannedTable& t : plan.tables) {
        const auto it = earlier.tables.find(t.oracleName);
        done += it != earlier.tables.end() && it->second.stage == JournalStage::Done ? 1 : 0;
    }
    log.append("The run takes up the earlier run of these settings (its journal is in table " +
               std::string(kJournalTable) + "): " + std::to_string(done) + " of " +
               std::to_string(plan.tables.size()) +
               (plan.tables.size() == 1 ? " table was" : " tables were") + " converted by it");
    log.append("");
}

// Passes over tables the plan refuses; the result is empty when there is no other.
std::string firstTable(const RunPlan& plan) {
    for (const PlannedTable& t : plan.tables) {
        if (!t.refusal)
            return t.oracleName;
    }
    return {};
}

}  // namespace

RunOutcome runConversion(const RunPlan& asked, RunConnections& connections, RunObserver& observer) {
    RunLog& log = observer.log();
    // The steps below write the earlier run, the change number and the kept constraints into this
    // copy; the caller's plan stays as it was.
    RunPlan plan = asked;
    // An option for a table or column the source lacks stops the run before its first step.
    if (plan.table.shaping && !plan.shapingChecked) {
        checkShaping(*plan.table.shaping, sourceTables(connections.window.oracle.session()),
                     connections.window.oracledata);
    }
    // Whether the rows cross the network encrypted is said before any of them do.
    if (connections.window.mysql.connected()) {
        if (const std::string transport = connections.window.mysql.target().transportDescription();
            !transport.empty()) {
            log.append(transport);
            log.append("");
        }
    }
    RunOutcome outcome;
    for (const PlannedTable& t : plan.tables)
        outcome.tables.push_back({t.oracleName});
    // Listed for the run but not in the source: nothing is passed over in silence.
    for (const std::string& T : plan.missing) {
        const std::string line = "Table " + T + " is not in the Oracle schema: not converted";
        log.append(line);
        log.append("");
        // A missing table gets an entry of its own, after those of the planned tables, so the
        // outcome shows it as failed. The first such line also becomes the run's firstFailure.
        outcome.tables.push_back({T, TableResult::Failed});
        if (!outcome.firstFailure)
            outcome.firstFailure = line;
    }
    if (plan.tables.empty() && plan.missing.empty()) {
        log.append("No table to convert: the Oracle schema holds none of the tables asked for");
        log.append("");
    }
    // A run of a settings file keeps a journal with resume=1, and leaves none behind
    // without it.
    const bool journaling = plan.recovery.resume && !plan.recovery.runKey.empty() &&
                            !plan.verifyOnly && connections.window.mysql.connected();
    if (journaling) {
        readEarlierRun(plan, connections.window.mysql);
        if (plan.earlier)
            logEarlierRun(*plan.earlier, plan, log);
    } else if (!plan.recovery.runKey.empty() && !plan.verifyOnly &&
               connections.window.mysql.connected()) {
        try {
            // Without resume the old journal goes before any table is taken, so that a later run
            // with resume=1 cannot take up progress this run has overtaken.
            forgetJournal(connections.window.mysql.session(), plan.recovery.runKey);
        } catch (const Error&) {
            // A journal that cannot be read is one no run will take up either.
        }
    }
    // Empty when there is no earlier run. Taken before the consistent read, which receives it, and
    // compared afterwards with the number that read settled on.
    const std::string earlierNumber = plan.earlier ? plan.earlier->changeNumber : std::string();
    // A run that keeps keys and constraints reads its source at one point in time.
    std::optional<ConsistentRead> read;
    if (plan.table.keepConstraints && !plan.tables.empty()) {
        // `read` is declared outside this block so that it lives until the run returns, not just
        // until its change number is copied into the plan.
        read.emplace(connections.window.oracle.source(), firstTable(plan),
                     plan.jobs <= 1 || plan.verifyOnly, log, earlierNumber);
        plan.table.changeNumber = read->changeNumber();
        if (!plan.verifyOnly)
            plan.table.kept = readKeptConstraints(plan.tables, plan.table.charset,
                                                  plan.table.shaping.get(), connections.window);
    }
    if (journaling) {
        db::Session& mysql = connections.window.mysql.session();
        // Must follow the consistent read, whose change number the journal stores. On a resumed
        // run, 500 in the journal and 500 now writes nothing; 500 and 720 records 720.
        if (!plan.earlier)
            startJournal(mysql, plan.recovery.runKey, plan.recovery.settings,
                         plan.table.changeNumber);
        else if (plan.table.changeNumber != earlierNumber)
            recordChangeNumber(mysql, plan.recovery.runKey, plan.table.changeNumber);
    }
    // What the jobs put on the clipboard waits here for the run's thread.
    PendingClipboard clipboard;
    // Declared after the clipboard the jobs are given, so they are destroyed before it. The list
    // stays empty for a single job, a verifying run or a plan without tables.
    std::vector<std::unique_ptr<JobConnections>> jobs;
    if (plan.jobs > 1 && !plan.verifyOnly && !plan.tables.empty()) {
        jobs = openJobs(connections.factory, connections.window.oracle.params,
                        connections.window.mysql.params, clipboard, plan.jobs, log);
    }
    Scheduler scheduler(plan, connections, observer, clipboard, std::move(jobs));
    scheduler.run(outcome);
    // A stopped run ends here: no foreign keys, no closing lines, and the journal is not
    // forgotten, so a run with resume=1 can go on from it.
    if (outcome.end == RunOutcome::End::Stopped)
        return outcome;
    const bool keysDone = plan.earlier && plan.earlier->foreignKeysDone;
    if (plan.table.kept && !plan.table.kept->foreignKeys.keys.empty() && !keysDone) {
        if (outcome.end == RunOutcome::End::Completed) {
            // The earlier run may have ended halfway through its foreign keys; those MySQL already
            // lists are left out, as adding one again under the same name would fail.
            const std::shared_ptr<const KeptConstraints> kept =
                plan.earlier
                    ? withoutPresentKeys(plan.table.kept, connections.window.mysql.session())
                    : plan.table.kept;
            // Tables may have failed before this step, so only a rise in the count tells that a
            // key failed: 2 before and 2 after marks the keys done in the journal, 3 after leaves
            // them for the next resumed run.
            const int failedBefore = outcome.failedTables();
            createKeptForeignKeys(*kept, scheduler.created(), scheduler.complete(),
                                  connections.window, observer, outcome, plan.earlier != nullptr);
            if (journaling && outcome.failedTables() == failedBefore)
                recordForeignKeysDone(connections.window.mysql.session(), plan.recovery.runKey);
        } else {
            // Reached when the run neither stopped nor completed; a key could then refer to a
            // table that was not taken.
            log.append("The foreign keys were not created: the run did not take every table");
            log.append("");
        }
    }
    // Every table converted: the journal has served, and the next run starts afresh.
    if (journaling && outcome.clean() && outcome.end == RunOutcome::End::Completed)
        forgetJournal(connections.window.mysql.session(), plan.recovery.runKey);
    log.append(kRunCompletedLine);
    // Failures take precedence: rows set aside are mentioned only when the outcome is clean, and
    // the success line needs both a clean outcome and no such rows.
    log.append(!outcome.clean()             ? failureLine(outcome.failedTables(), outcome.total())
               : outcome.rowsSetAside() > 0 ? setAsideLine(outcome.rowsSetAside())
                                            : kRunSucceededLine);
    return outcome;
}

}  // namespace qm::engine
