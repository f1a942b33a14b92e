// The conversion run: every planned table through its steps, on the run's own connections
// or on several jobs at once, with the run's log from its first line to its closing lines.
//
// One job is a pool of one that works on the run's own thread and connections, in the
// order the tables were listed, each table's lines going straight into the log. With more
// jobs the tables are taken largest first, each on connections of its own, and each table
// writes its lines into a block that joins the log whole when the table is done; meanwhile
// the log's last line shows the tables under way. Either way the run's thread tests, drops
// and creates the tables on the run's own connections, one after the other, and the same
// code decides what a failure, a Stop, a request to end and a lost server do.
#pragma once

#include "db/driver.h"
#include "engine/copy_rows.h"
#include "engine/run_observer.h"
#include "engine/run_outcome.h"
#include "engine/run_plan.h"
#include "engine/table_steps.h"

namespace qm::engine {

// The run's closing lines: the first always, then the success line or the count of the
// tables that failed.
inline constexpr const char* kRunCompletedLine = "Conversion is Completed";
inline constexpr const char* kRunSucceededLine =
    "Wizard has migrated your Oracle database to MySQL server successfully.";

// The connections the run starts from. The jobs connect with the same parameter lines.
struct RunConnections {
    TableWorkspace window;  // the run's own connections and datasets
    RowRefusal& refusal;    // what the run's own target buffer records
    db::ConnectionFactory& factory;
};

// Runs the plan. A confirmed Stop while tables are left ends it with End::Stopped and no
// closing lines; qm::Error only for a failure outside any table's steps.
RunOutcome runConversion(const RunPlan& plan, RunConnections& connections, RunObserver& observer);

// The closing line of a run in which `failed` of `total` tables did not convert.
std::string failureLine(int failed, int total);
// The closing line of a run that converted every table but set `rows` refused rows aside.
std::string setAsideLine(long long rows);

// The earlier run a plan with resume=1 takes up, read and checked on the target (see
// earlierRun); the plan's own when read already. qm::Error when the resume is refused.
void readEarlierRun(RunPlan& plan, db::SqlConnection& mysql);

}  // namespace qm::engine
