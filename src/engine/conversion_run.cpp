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

#include "engine/job_connections.h"
#include "engine/job_pool.h"
#include "engine/kept_constraints.h"
#include "engine/row_ranges.h"
#include "engine/source_read.h"
#include "engine/source_tables.h"
#include "engine/table_order.h"
#include "engine/target_tables.h"
#include "platform/error.h"

namespace qm::engine {

namespace {

// The lines of one table, kept apart until the table is done.
using BlockLog = LogLines;

// Where a range's own progress lines go: its table's block counts the ranges together.
class NoLog : public RunLog {
public:
    void append(const std::string&) override {}
    std::string last() const override { return {}; }
    void replaceLast(const std::string&) override {}
};

// One table of the run, shared by the run's thread and the jobs that work on it.
struct TableRun {
    size_t index = 0;  // in the plan
    PreparedTable table;
    BlockLog block;
    RunLog* lines = &block;  // the block, or the run's log itself with one job
    std::atomic<long long> rowsRead{0};
    std::atomic<bool> finishing{false};  // the rows are in: indexes and verification
    std::atomic<bool> rangeFailed{false};
    size_t ranges = 0;
    std::mutex mutex;  // guards the four below, written by the ranges
    size_t rangesLeft = 0;
    long long stored = 0;
    std::optional<std::string> failure;  // the first failure of a range that is not a stop
    std::optional<std::string> stopped;  // "Operation aborted", when a range was stopped
};

// The tables a job has finished, for the run's thread to take.
class DoneTables {
public:
    void add(TableRun* table) {
        const std::lock_guard lock(mutex_);
        tables_.push_back(table);
    }
    std::vector<TableRun*> take() {
        const std::lock_guard lock(mutex_);
        return std::exchange(tables_, {});
    }

private:
    std::mutex mutex_;
    std::vector<TableRun*> tables_;
};

// The log's last line while tables are under way: the blocks of finished tables replace
// it, and it comes back below them while others still run.
class ProgressLine {
public:
    explicit ProgressLine(RunLog& log) : log_(log) {}
    void show(const std::string& text) {
        if (!shown_)
            log_.append(text);
        else if (text != text_)
            log_.replaceLast(text);
        shown_ = true;
        text_ = text;
    }
    void put(const std::vector<std::string>& lines) {
        for (const std::string& line : lines) {
            if (shown_)
                log_.replaceLast(line);
            else
                log_.append(line);
            shown_ = false;
        }
    }

private:
    RunLog& log_;
    bool shown_ = false;
    std::string text_;
};

std::string progressText(const std::vector<TableRun*>& running) {
    std::string text = "Running " + std::to_string(running.size()) +
                       (running.size() == 1 ? " table: " : " tables: ");
    for (size_t i = 0; i < running.size(); ++i) {
        const TableRun& t = *running[i];
        if (i > 0)
            text += ", ";
        text += t.table.oracleName + " " + std::to_string(t.rowsRead.load()) + " Rows";
        if (t.ranges > 1)
            text += " in " + std::to_string(t.ranges) + " ranges";
        if (t.finishing)
            text += ", indexes";
    }
    return text;
}

bool reachable(db::SqlConnection& mysql) {
    try {
        return mysql.connected() && mysql.session().alive();
    } catch (const Error&) {
        return false;
    }
}

// The run itself: the tables' tasks and the loop that hands them to the jobs.
class Scheduler {
public:
    Scheduler(const RunPlan& plan, RunConnections& connections, RunObserver& observer,
              PendingClipboard& clipboard, std::vector<std::unique_ptr<JobConnections>> jobs)
        : plan_(plan),
          connections_(connections),
          observer_(observer),
          clipboard_(clipboard),
          // With one job the tables' steps run on the run's own thread and connections.
          pool_(jobs.empty() ? JobPool(JobSpace{connections.window, connections.refusal})
                             : JobPool(std::move(jobs))),
          inline_(pool_.onCallersThread()),
          progress_(observer.log()) {}

    // Takes the tables through their steps, writing how each ended into `outcome`.
    void run(RunOutcome& outcome);

    // After run(): the tables the run created, and those that hold all their rows (Oracle
    // names).
    const std::set<std::string>& created() const { return created_; }
    const std::set<std::string>& complete() const { return complete_; }

private:
    // Polled by the jobs' steps: on the run's own thread the observer too is asked.
    bool stopping() {
        if (stopAll_)
            return true;
        if (inline_ && (observer_.interruptRequested() || observer_.stopRequested()))
            return true;
        return false;
    }
    std::function<void()> pump() {
        if (!inline_)
            return {};
        return [this] { observer_.pumpEvents(); };
    }
    VerifyContext verifyContext() {
        return {pump(), [this] { return stopping(); }};
    }
    CopyContext copyContext(JobSpace& job, std::function<bool()> stop) {
        CopyContext context{job.workspace.tables, pump(), std::move(stop), job.refusal};
        context.changeNumber = plan_.table.changeNumber;
        return context;
    }

    void start(TableRun& t, const TableOrder::Pick& pick);
    void finish(TableRun& t, const std::optional<std::string>& rowsFailure, JobSpace& job);
    void wholeTable(TableRun& t, JobSpace& job);
    void range(TableRun& t, const std::string& condition, const std::string& name, JobSpace& job);
    void put(TableRun& t);

    const RunPlan& plan_;
    RunConnections& connections_;
    RunObserver& observer_;
    PendingClipboard& clipboard_;  // what the jobs put on the clipboard
    std::atomic<bool> stopAll_{false};
    DoneTables done_;
    std::vector<std::unique_ptr<TableRun>> tables_;
    std::vector<std::optional<long long>> sizes_;
    RunOutcome* outcome_ = nullptr;  // the one run() writes
    std::vector<TableRun*> running_;
    std::set<std::string> created_;
    std::set<std::string> complete_;
    bool lost_ = false;
    // Made after all that its tasks point at, so that it ends first: however the run
    // leaves, the jobs are stopped (see run()) before the pool waits for them.
    JobPool pool_;
    const bool inline_;
    ProgressLine progress_;
};

void Scheduler::finish(TableRun& t, const std::optional<std::string>& rowsFailure, JobSpace& job) {
    t.finishing = true;
    try {
        finishTable(t.table, rowsFailure, plan_.table, job.workspace, *t.lines, verifyContext());
    } catch (const Error& e) {
        t.lines->append(e.what());
        t.lines->append("");
        t.table.fail(e.what());
    }
    done_.add(&t);
}

void Scheduler::wholeTable(TableRun& t, JobSpace& job) {
    std::optional<std::string> failure;
    try {
        CopyContext context = copyContext(job, [this] { return stopping(); });
        context.shaping = t.table.shaping;
        context.rowsRead = [&t](long long n) { t.rowsRead = n; };
        failure = copyRows(job.workspace.oracledata, job.workspace.mysqldata, t.table.oracleName,
                           t.table.mySqlName, *t.lines, context);
        t.rowsRead = context.storedRows;
        t.stored = context.storedRows;
    } catch (const Error& e) {
        failure = e.what();
        t.lines->append(e.what());
    }
    logRowsOutcome(*t.lines, failure);
    finish(t, failure, job);
}

void Scheduler::range(TableRun& t, const std::string& condition, const std::string& name,
                      JobSpace& job) {
    std::optional<std::string> failure;
    long long stored = 0;
    auto stop = [this, &t] { return stopping() || t.rangeFailed.load(); };
    if (stop()) {
        failure = Abort().what();
    } else {
        try {
            NoLog noLog;
            CopyContext context = copyContext(job, stop);
            context.shaping = t.table.shaping;
            context.sourceFilter = condition;
            context.partName = "in the range " + name;
            long long counted = 0;
            context.rowsRead = [&](long long n) {
                t.rowsRead += n - counted;
                counted = n;
            };
            failure = copyRows(job.workspace.oracledata, job.workspace.mysqldata,
                               t.table.oracleName, t.table.mySqlName, noLog, context);
            stored = context.storedRows;
            t.rowsRead += stored - counted;
        } catch (const Error& e) {
            failure = e.what();
        }
    }
    bool last = false;
    {
        const std::lock_guard lock(t.mutex);
        t.stored += stored;
        if (failure && *failure == Abort().what()) {
            t.stopped = failure;
        } else if (failure && !t.failure) {
            t.failure = failure;
            t.rangeFailed = true;
        }
        last = --t.rangesLeft == 0;
    }
    if (!last)
        return;
    // The last range to end writes the table's rows as one copy would have.
    std::optional<std::string> outcome = t.failure ? t.failure : t.stopped;
    if (!outcome) {
        try {
            outcome =
                rangesCountFailure(job.workspace.oracle.source(), t.table.oracleName, t.ranges,
                                   t.stored, plan_.table.changeNumber, filterOf(t.table.shaping));
        } catch (const Error& e) {
            outcome = e.what();
        }
    }
    t.lines->replaceLast(progressLine(t.table.oracleName, t.stored));
    if (outcome)
        t.lines->append(*outcome);
    logRowsOutcome(*t.lines, outcome);
    finish(t, outcome, job);
}

// The table's first steps on the run's own connections, then its rows on the jobs.
void Scheduler::start(TableRun& t, const TableOrder::Pick& pick) {
    const PlannedTable& planned = plan_.tables[pick.index];
    const std::string& T = planned.oracleName;
    const std::string& N = planned.mySqlName;
    t.table.oracleName = T;
    t.table.mySqlName = N;
    if (planned.refusal) {
        t.lines->append(*planned.refusal);
        t.lines->append("");
        t.table.fail(*planned.refusal);
        put(t);
        return;
    }
    running_.push_back(&t);
    try {
        TableWorkspace& window = connections_.window;
        if (plan_.verifyOnly) {
            logShaping(*t.lines, T, N, plan_.table);
            if (!connections_.window.tables.exists(window.mysqldata, N)) {
                const std::string absent =
                    "Table " + N + " is not in the MySQL database: nothing to verify";
                t.lines->append(absent);
                t.lines->append("");
                t.table.fail(absent);
            } else if (const std::optional<std::string> failure = verifyFailure(
                           window, T, N, plan_.table.mode == ExistingTable::Merge,
                           plan_.table.changeNumber, shapingOf(plan_.table.shaping.get(), T),
                           *t.lines, verifyContext())) {
                t.table.fail(*failure);
            }
            put(t);
            return;
        }
        t.table = prepareTable(T, N, plan_.table, window, *t.lines);
        if (t.table.copiesRows) {
            // Ranges pay only into a table whose rows load into its clustered key: one that
            // was there with its key, or one created with its primary key. Such a table is
            // cut for every job; the jobs free now take their ranges at once, and the rest
            // wait for the jobs that finish once no whole table is left to start.
            const bool keyed = pool_.size() > 1 && (t.table.merged || t.table.created) &&
                               hasClusteredKey(window.mysql.session(), N);
            const RangePlan ranges =
                planRanges(window.oracle.source(), T, sizes_[pick.index],
                           rangesWorthCopying(keyed ? pool_.size() : pick.jobs, keyed),
                           plan_.splitRows, plan_.table.changeNumber, filterOf(t.table.shaping));
            if (const std::string line = rangePlanLine(T, ranges); !line.empty())
                t.lines->append(line);
            t.lines->append(insertStartLine(N));
            observer_.pumpEvents();
            t.ranges = std::max<size_t>(ranges.conditions.size(), 1);
            t.rangesLeft = t.ranges;
            if (ranges.conditions.empty()) {
                pool_.submit([this, &t](JobSpace& job) { wholeTable(t, job); });
            } else {
                for (size_t i = 0; i < ranges.conditions.size(); ++i) {
                    JobPool::Task task = [this, &t, condition = ranges.conditions[i],
                                          name = ranges.names[i]](JobSpace& job) {
                        range(t, condition, name, job);
                    };
                    if (i < pick.jobs)
                        pool_.submit(std::move(task), t.index);
                    else
                        pool_.submitLater(std::move(task), t.index);
                }
            }
            return;
        }
    } catch (const Error& e) {
        // A failure the table's steps do not report, such as the existence test on a
        // connection that broke: the table fails, and the run goes on if it can. With
        // several jobs the blocks come in the order tables end, so the line names its table.
        t.lines->append(inline_ ? std::string(e.what()) : "Table " + N + ": " + e.what());
        t.lines->append("");
        t.table.fail(e.what());
    }
    put(t);
}

void Scheduler::put(TableRun& t) {
    if (!inline_)
        progress_.put(t.block.lines);
    std::erase(running_, &t);
    TableOutcome& outcome = outcome_->tables[t.index];
    outcome.result = t.table.failed ? TableResult::Failed : TableResult::Converted;
    outcome.rows = t.stored;
    if (t.table.created)
        created_.insert(t.table.oracleName);
    // A table whose rows are all there can take foreign keys, even when one of its other
    // steps (an index, a late constraint) failed.
    if ((t.table.created || t.table.merged) && !t.table.rowsIncomplete)
        complete_.insert(t.table.oracleName);
    if (t.table.failed) {
        if (!outcome_->firstFailure)
            outcome_->firstFailure = t.table.failure;
        lost_ |= !reachable(connections_.window.mysql);
    }
}

void Scheduler::run(RunOutcome& outcome) {
    outcome_ = &outcome;
    struct StopOnExit {
        std::atomic<bool>& stop;
        ~StopOnExit() { stop = true; }
    } stopOnExit{stopAll_};

    // With one job the tables go in the order they were listed; with more, largest first.
    std::vector<TableOrder::Table> sizes;
    for (const PlannedTable& planned : plan_.tables) {
        sizes.push_back({planned.oracleName,
                         inline_
                             ? std::nullopt
                             : rowFigure(connections_.window.oracle.source(), planned.oracleName)});
        sizes_.push_back(sizes.back().rows);
    }
    TableOrder order(sizes);

    bool stopping = false;
    for (;;) {
        for (TableRun* t : done_.take())
            put(*t);
        if (std::optional<std::string> escaped = pool_.takeEscapedError())
            throw Error(*escaped);
        // Only this thread may touch the desktop's clipboard.
        if (std::optional<std::string> text = clipboard_.take())
            connections_.window.tables.copyToClipboard(*text);
        if (!stopping && (observer_.interruptRequested() || observer_.stopRequested() || lost_)) {
            stopping = true;
            stopAll_ = true;
        }
        // The ranges kept back go to the jobs once no table is left to start (or to end
        // at once, when the run stops).
        if (stopping || order.left() == 0)
            pool_.releaseLater();
        if (!stopping && order.left() > 0 && pool_.jobFree()) {
            const TableOrder::Pick pick = *order.next(pool_.freeJobs());
            auto& t = *tables_.emplace_back(std::make_unique<TableRun>());
            t.index = pick.index;
            if (inline_)
                t.lines = &observer_.log();
            start(t, pick);
            continue;
        }
        if (running_.empty() && (stopping || order.left() == 0))
            break;
        if (!running_.empty())
            progress_.show(progressText(running_));
        observer_.pumpEvents();
        pool_.waitForProgress(std::chrono::milliseconds(100));
    }

    const size_t left = order.left();
    if (left > 0) {
        RunLog& log = observer_.log();
        if (observer_.interruptRequested()) {
            log.append("The run was interrupted: " + tablesText(left) + " not converted");
            outcome.end = RunOutcome::End::Interrupted;
        } else if (lost_) {
            log.append("The connection to the MySQL server is lost: " + tablesText(left) +
                       " not converted");
            outcome.end = RunOutcome::End::ConnectionLost;
        } else {
            outcome.end = RunOutcome::End::Stopped;
            return;
        }
        log.append("");
    }
}

}  // namespace

std::string failureLine(int failed, int total) {
    if (total == 0)
        return "The conversion ended with errors: no table was converted.";
    return "The conversion ended with errors: " + std::to_string(failed) + " of " +
           std::to_string(total) + (total == 1 ? " table" : " tables") +
           " did not convert completely (see the messages above).";
}

namespace {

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
        outcome.tables.push_back({T, TableResult::Failed});
        if (!outcome.firstFailure)
            outcome.firstFailure = line;
    }
    if (plan.tables.empty() && plan.missing.empty()) {
        log.append("No table to convert: the Oracle schema holds none of the tables asked for");
        log.append("");
    }
    // A run that keeps keys and constraints reads its source at one point in time.
    std::optional<ConsistentRead> read;
    if (plan.table.keepConstraints && !plan.tables.empty()) {
        read.emplace(connections.window.oracle.source(), firstTable(plan),
                     plan.jobs <= 1 || plan.verifyOnly, log);
        plan.table.changeNumber = read->changeNumber();
        if (!plan.verifyOnly)
            plan.table.kept = readKeptConstraints(plan.tables, plan.table.charset,
                                                  plan.table.shaping.get(), connections.window);
    }
    // What the jobs put on the clipboard waits here for the run's thread.
    PendingClipboard clipboard;
    std::vector<std::unique_ptr<JobConnections>> jobs;
    if (plan.jobs > 1 && !plan.verifyOnly && !plan.tables.empty()) {
        jobs = openJobs(connections.factory, connections.window.oracle.params,
                        connections.window.mysql.params, clipboard, plan.jobs, log);
    }
    Scheduler scheduler(plan, connections, observer, clipboard, std::move(jobs));
    scheduler.run(outcome);
    if (outcome.end == RunOutcome::End::Stopped)
        return outcome;
    if (plan.table.kept && !plan.table.kept->foreignKeys.keys.empty()) {
        if (outcome.end == RunOutcome::End::Completed) {
            createKeptForeignKeys(*plan.table.kept, scheduler.created(), scheduler.complete(),
                                  connections.window, observer, outcome);
        } else {
            log.append("The foreign keys were not created: the run did not take every table");
            log.append("");
        }
    }
    log.append(kRunCompletedLine);
    log.append(outcome.clean() ? kRunSucceededLine
                               : failureLine(outcome.failedTables(), outcome.total()));
    return outcome;
}

}  // namespace qm::engine
