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
#include "engine/source_read.h"
#include "engine/source_tables.h"
#include "engine/sql_text.h"
#include "engine/table_order.h"
#include "engine/target_tables.h"
#include "platform/error.h"
#include "platform/text.h"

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
    std::optional<std::string> failure;    // the first failure of a range that is not a stop
    std::optional<std::string> stopped;    // "Operation aborted", when a range was stopped
    std::vector<std::string> asideHashes;  // of the rows set aside, the earlier run's included
    long long setAside = 0;

    // A run with resume=1: the table's rows of the journal, and what the earlier run did of
    // the table (null when it did nothing).
    std::optional<TableJournal> journal;
    const JournalTable* earlier = nullptr;
    // The single read: the key it is in order of (for the journal), and for a read that
    // goes on after the earlier run's rows, the condition that starts it there and the
    // source rows before it.
    std::string orderKey;
    std::string after;
    long long rowsBefore = 0;
    // Refused rows set aside (max_rejects): the table's file and how many more may go.
    std::unique_ptr<RejectFile> rejects;
    std::atomic<long long> asideLeft{0};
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
    // The table's steps from the first, or, when an earlier run began them, from where it
    // stopped.
    void begin(TableRun& t, const TableOrder::Pick& pick, bool dropFirst);
    void resume(TableRun& t, const TableOrder::Pick& pick);
    // The rows' tasks: ranges, or one read.
    void submitRows(TableRun& t, const TableOrder::Pick& pick, const RangePlan& ranges);
    void finish(TableRun& t, const std::optional<std::string>& rowsFailure, JobSpace& job);
    void wholeTable(TableRun& t, JobSpace& job);
    // A range (journal part `part`); `clear`: the condition on the MySQL table that clears
    // the rows an earlier run stored of it, "" when there are none.
    void range(TableRun& t, const std::string& condition, const std::string& name, int part,
               const std::string& clear, JobSpace& job);
    // After the last range: the rows' count checked, then the steps after the rows.
    void rangesEnded(TableRun& t, JobSpace& job);
    void put(TableRun& t);
    // The journal and the reject file of a table; the copy's hooks for them.
    void setUpRecovery(TableRun& t);
    void recoveryHooks(TableRun& t, CopyContext& context, int part, const std::string& tag);
    void takeSetAside(TableRun& t, const CopyContext& context);
    void logRows(TableRun& t, const std::optional<std::string>& failure);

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
    const bool journaling_ = plan_.recovery.resume && !plan_.recovery.runKey.empty();
    // Made after all that its tasks point at, so that it ends first: however the run
    // leaves, the jobs are stopped (see run()) before the pool waits for them.
    JobPool pool_;
    const bool inline_;
    ProgressLine progress_;
};

void Scheduler::finish(TableRun& t, const std::optional<std::string>& rowsFailure, JobSpace& job) {
    t.finishing = true;
    if (t.journal) {
        // The steps after the rows run on this job's session, and so do their records.
        t.table.reached = [&t, &job](JournalStage stage) {
            t.journal->reach(job.workspace.mysql.session(), stage);
        };
    }
    try {
        finishTable(t.table, rowsFailure, plan_.table, job.workspace, *t.lines, verifyContext());
    } catch (const Error& e) {
        t.lines->append(e.what());
        t.lines->append("");
        t.table.fail(e.what());
    }
    done_.add(&t);
}

void Scheduler::setUpRecovery(TableRun& t) {
    const std::string& T = t.table.oracleName;
    if (plan_.earlier != nullptr) {
        const auto it = plan_.earlier->tables.find(T);
        if (it != plan_.earlier->tables.end())
            t.earlier = &it->second;
    }
    if (journaling_)
        t.journal.emplace(plan_.recovery.runKey, T);
    if (plan_.recovery.mostRejects > 0 && plan_.table.copiesRows) {
        t.rejects = std::make_unique<RejectFile>(rejectFilePath(plan_.recovery, t.table.mySqlName));
        t.asideLeft = plan_.recovery.mostRejects;
    }
}

void Scheduler::recoveryHooks(TableRun& t, CopyContext& context, int part, const std::string& tag) {
    if (t.journal) {
        context.journal = [&t, part](const BatchRecord& record) {
            return t.journal->batchStatement(part, record);
        };
    }
    if (t.rejects) {
        context.rejects = t.rejects.get();
        context.allowSetAside = [&t] { return t.asideLeft.fetch_sub(1) > 0; };
        context.rowTag = tag;
    }
}

void Scheduler::takeSetAside(TableRun& t, const CopyContext& context) {
    const std::lock_guard lock(t.mutex);
    t.setAside += context.setAsideRows;
    t.asideHashes.insert(t.asideHashes.end(), context.asideHashes.begin(),
                         context.asideHashes.end());
}

void Scheduler::logRows(TableRun& t, const std::optional<std::string>& failure) {
    RunLog& log = *t.lines;
    if (t.rejects && t.asideLeft < 0) {
        log.append("More rows of table " + t.table.mySqlName +
                   " were refused than max_rejects=" + std::to_string(plan_.recovery.mostRejects) +
                   " lets set aside; those set aside are in " + t.rejects->name());
    }
    if (failure) {
        log.append(*failure);
    } else {
        std::string done = log.last() + "...Done";
        if (t.setAside > 0) {
            done += ", " + std::to_string(t.setAside) + (t.setAside == 1 ? " row" : " rows") +
                    " set aside in " + t.rejects->name();
        }
        log.replaceLast(done);
    }
    log.append("");
    t.table.asideHashes = t.asideHashes;
}

void Scheduler::wholeTable(TableRun& t, JobSpace& job) {
    std::optional<std::string> failure;
    const long long before = t.stored;  // the earlier run's rows, when the read goes on
    try {
        CopyContext context = copyContext(job, [this] { return stopping(); });
        context.shaping = t.table.shaping;
        context.rowsRead = [&t, before](long long n) { t.rowsRead = before + n; };
        context.orderKey = t.orderKey;
        context.sourceFilter = t.after;
        context.rowsBefore = t.rowsBefore;
        recoveryHooks(t, context, 0, "");
        failure = copyRows(job.workspace.oracledata, job.workspace.mysqldata, t.table.oracleName,
                           t.table.mySqlName, *t.lines, context);
        takeSetAside(t, context);
        t.stored = before + context.storedRows;
        t.rowsRead = t.stored;
        if (before > 0)
            t.lines->replaceLast(progressLine(t.table.oracleName, t.stored));
    } catch (const Error& e) {
        failure = e.what();
        t.lines->append(e.what());
    }
    logRows(t, failure);
    finish(t, failure, job);
}

void Scheduler::range(TableRun& t, const std::string& condition, const std::string& name, int part,
                      const std::string& clear, JobSpace& job) {
    std::optional<std::string> failure;
    long long stored = 0;
    auto stop = [this, &t] { return stopping() || t.rangeFailed.load(); };
    if (stop()) {
        failure = Abort().what();
    } else {
        try {
            if (t.journal) {
                // An earlier run's rows of the range go, and the range starts again.
                if (!clear.empty())
                    job.workspace.mysql.session().execute(
                        "delete from " + mysqlName(t.table.mySqlName) + " where " + clear);
                t.journal->restartPart(job.workspace.mysql.session(), part);
            }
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
            recoveryHooks(t, context, part, std::to_string(part) + ":");
            failure = copyRows(job.workspace.oracledata, job.workspace.mysqldata,
                               t.table.oracleName, t.table.mySqlName, noLog, context);
            takeSetAside(t, context);
            stored = context.storedRows;
            t.rowsRead += stored - counted;
            if (!failure && t.journal)
                t.journal->partDone(job.workspace.mysql.session(), part);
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
    if (last)
        rangesEnded(t, job);
}

// The last range to end writes the table's rows as one copy would have.
void Scheduler::rangesEnded(TableRun& t, JobSpace& job) {
    std::optional<std::string> outcome = t.failure ? t.failure : t.stopped;
    if (!outcome) {
        try {
            outcome = rangesCountFailure(job.workspace.oracle.source(), t.table.oracleName,
                                         t.ranges, t.stored + t.setAside, plan_.table.changeNumber,
                                         filterOf(t.table.shaping));
        } catch (const Error& e) {
            outcome = e.what();
        }
    }
    t.lines->replaceLast(progressLine(t.table.oracleName, t.stored));
    if (outcome)
        t.lines->append(*outcome);
    logRows(t, outcome);
    finish(t, outcome, job);
}

void Scheduler::submitRows(TableRun& t, const TableOrder::Pick& pick, const RangePlan& ranges) {
    t.ranges = std::max<size_t>(ranges.conditions.size(), 1);
    t.rangesLeft = t.ranges;
    if (ranges.conditions.empty()) {
        pool_.submit([this, &t](JobSpace& job) { wholeTable(t, job); });
        return;
    }
    for (size_t i = 0; i < ranges.conditions.size(); ++i) {
        JobPool::Task task = [this, &t, condition = ranges.conditions[i], name = ranges.names[i],
                              part = static_cast<int>(i) + 1](JobSpace& job) {
            range(t, condition, name, part, {}, job);
        };
        if (i < pick.jobs)
            pool_.submit(std::move(task), t.index);
        else
            pool_.submitLater(std::move(task), t.index);
    }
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
        // The journal's own table is not written over by a table of the run.
        if (journaling_ && text::iequals(N, kJournalTable)) {
            const std::string refusal = "Table " + T + " is not converted: its MySQL name " + N +
                                        " is that of the run's journal";
            t.lines->append(refusal);
            t.lines->append("");
            t.table.fail(refusal);
            put(t);
            return;
        }
        setUpRecovery(t);
        if (t.earlier != nullptr && t.earlier->stage >= JournalStage::Rows) {
            resume(t, pick);
            return;
        }
        // A table the earlier run was about to create may be there half made.
        begin(t, pick, t.earlier != nullptr && t.earlier->creates);
        return;
    } catch (const Error& e) {
        // A failure the table's steps do not report, such as the existence test on a
        // connection that broke: the table fails, and the run goes on if it can. With
        // several jobs the blocks come in the order tables end, so the line names its table.
        t.lines->append(inline_ ? std::string(e.what())
                                : "Table " + t.table.mySqlName + ": " + e.what());
        t.lines->append("");
        t.table.fail(e.what());
    }
    put(t);
}

void Scheduler::begin(TableRun& t, const TableOrder::Pick& pick, bool dropFirst) {
    const std::string T = t.table.oracleName;
    const std::string N = t.table.mySqlName;
    TableWorkspace& window = connections_.window;
    TableSettings settings = plan_.table;
    if (dropFirst)
        settings.mode = ExistingTable::Overwrite;
    t.orderKey.clear();
    if (t.journal) {
        const bool creates =
            settings.mode == ExistingTable::Overwrite || !window.tables.exists(window.mysqldata, N);
        t.journal->begin(window.mysql.session(), N, creates);
    }
    if (t.rejects)
        t.rejects->discard();
    t.table = prepareTable(T, N, settings, window, *t.lines);
    if (!t.table.copiesRows) {
        // Nothing follows: its definition (or the skip) is all there is to it.
        if (t.journal && !t.table.failed)
            t.journal->reach(window.mysql.session(), JournalStage::Done);
        put(t);
        return;
    }
    // Ranges pay only into a table whose rows load into its clustered key: one that was
    // there with its key, or one created with its primary key. Such a table is cut for
    // every job; the jobs free now take their ranges at once, and the rest wait for the
    // jobs that finish once no whole table is left to start.
    const bool keyed = pool_.size() > 1 && (t.table.merged || t.table.created) &&
                       hasClusteredKey(window.mysql.session(), N);
    const RangePlan ranges =
        planRanges(window.oracle.source(), T, sizes_[pick.index],
                   rangesWorthCopying(keyed ? pool_.size() : pick.jobs, keyed), plan_.splitRows,
                   plan_.table.changeNumber, filterOf(t.table.shaping));
    if (const std::string line = rangePlanLine(T, ranges); !line.empty())
        t.lines->append(line);
    if (t.journal) {
        db::Session& mysql = window.mysql.session();
        const long long base = t.table.merged ? targetRows(mysql, N).value_or(0) : 0;
        if (ranges.conditions.empty()) {
            // A single read in the order of the primary key can be continued where it stopped.
            if (const std::optional<std::string> key = orderKeyOf(window.oracle.source(), T);
                key && (t.table.shaping == nullptr || t.table.shaping->keeps(*key)))
                t.orderKey = *key;
        } else {
            const std::vector<std::string> clear = targetConditions(
                ranges, t.table.shaping != nullptr ? t.table.shaping->mySqlColumn(ranges.keyColumn)
                                                   : ranges.keyColumn);
            std::vector<JournalPart> parts;
            for (size_t i = 0; i < ranges.conditions.size(); ++i) {
                JournalPart part;
                part.part = static_cast<int>(i) + 1;
                part.sourceCondition = ranges.conditions[i];
                part.targetCondition = i < clear.size() ? clear[i] : "";
                part.name = ranges.names[i];
                parts.push_back(std::move(part));
            }
            t.journal->planRanges(mysql, parts);
        }
        t.journal->ready(mysql, base, t.orderKey);
    }
    t.lines->append(insertStartLine(N));
    observer_.pumpEvents();
    submitRows(t, pick, ranges);
}

void Scheduler::resume(TableRun& t, const TableOrder::Pick& pick) {
    const JournalTable& earlier = *t.earlier;
    const std::string T = t.table.oracleName;
    const std::string N = t.table.mySqlName;
    TableWorkspace& window = connections_.window;
    RunLog& log = *t.lines;
    const long long rows = earlier.rowsStored();
    if (earlier.stage == JournalStage::Done) {
        log.append("Table " + T + " was converted by the earlier run (" + std::to_string(rows) +
                   " rows)");
        log.append("");
        t.table.created = earlier.creates;
        t.table.merged = !earlier.creates;
        t.stored = rows;
        t.setAside = earlier.setAside();
        put(t);
        return;
    }
    // Without rows there is nothing to take up but the whole table.
    if (!plan_.table.copiesRows) {
        begin(t, pick, earlier.creates);
        return;
    }

    PreparedTable& table = t.table;
    table.shaping = shapingOf(plan_.table.shaping.get(), T);
    logShaping(log, T, N, plan_.table);
    table.created = earlier.creates;
    table.merged = !earlier.creates;
    table.copiesRows = true;
    table.indexesAfterRows = table.created && plan_.table.indexesWanted;
    if (table.created) {
        const TableDefinition definition = defineTargetTable(
            targetColumns(window.oracledata, T, plan_.table.shaping.get()), T, N,
            plan_.table.charset, plan_.table.kept.get(), plan_.table.shaping.get());
        table.afterRows = definition.afterRows;
        table.keyIndexes = definition.keyIndexes;
    }
    table.resumeAt = earlier.stage;
    table.present = presentKeyNames(window.mysql.session(), N);
    t.orderKey = earlier.orderKey;

    if (earlier.stage >= JournalStage::Indexes) {
        // The rows are all in: the steps after them go on where the earlier run stopped.
        log.append("Table " + T + ": its rows were copied by the earlier run (" +
                   std::to_string(rows) + " rows)");
        log.append("");
        t.stored = rows;
        t.setAside = earlier.setAside();
        t.table.asideHashes = earlier.asideHashes();
        pool_.submit([this, &t](JobSpace& job) { finish(t, std::nullopt, job); });
        return;
    }

    if (!earlier.ranges.empty()) {
        std::vector<const JournalPart*> left;
        bool clearable = true;
        for (const JournalPart& part : earlier.ranges) {
            if (part.stage == JournalStage::Done) {
                t.stored += part.rowsStored;
                t.setAside += part.setAside;
                t.asideHashes.insert(t.asideHashes.end(), part.asideHashes.begin(),
                                     part.asideHashes.end());
            } else {
                left.push_back(&part);
                clearable = clearable && (part.rowsStored == 0 || !part.targetCondition.empty());
            }
        }
        if (clearable) {
            log.append("Table " + T + ": " + std::to_string(earlier.ranges.size() - left.size()) +
                       " of " + std::to_string(earlier.ranges.size()) +
                       " ranges were copied by the earlier run; " +
                       (left.empty() ? std::string("none is left")
                                     : std::to_string(left.size()) + " are copied again"));
            if (t.rejects) {
                std::set<std::string> kept;
                for (const JournalPart& part : earlier.ranges) {
                    if (part.stage == JournalStage::Done)
                        kept.insert(std::to_string(part.part));
                }
                t.rejects->keepOnly([&kept](const std::string& row) {
                    return kept.contains(row.substr(0, row.find(':')));
                });
                t.asideLeft = plan_.recovery.mostRejects - t.setAside;
            }
            t.rowsRead = t.stored;
            t.ranges = earlier.ranges.size();
            t.rangesLeft = left.size();
            log.append(insertStartLine(N));
            if (left.empty()) {
                pool_.submit([this, &t](JobSpace& job) { rangesEnded(t, job); });
                return;
            }
            for (size_t i = 0; i < left.size(); ++i) {
                const JournalPart& part = *left[i];
                JobPool::Task task = [this, &t, condition = part.sourceCondition, name = part.name,
                                      number = part.part,
                                      clear = part.rowsStored > 0 ? part.targetCondition
                                                                  : std::string()](JobSpace& job) {
                    range(t, condition, name, number, clear, job);
                };
                if (i < pick.jobs)
                    pool_.submit(std::move(task), t.index);
                else
                    pool_.submitLater(std::move(task), t.index);
            }
            return;
        }
        t.stored = 0;
        t.setAside = 0;
        t.asideHashes.clear();
    } else {
        const JournalPart& whole = earlier.whole;
        int64_t last = 0;
        if (whole.rowsStored == 0 && whole.setAside == 0) {
            // Nothing of it arrived: its read starts from the first row.
            if (t.rejects)
                t.rejects->discard();
            log.append(insertStartLine(N));
            pool_.submit([this, &t](JobSpace& job) { wholeTable(t, job); });
            return;
        }
        if (!t.orderKey.empty() && whole.lastKey && db::parseWholeNumber(*whole.lastKey, last)) {
            db::SourceSession& source = window.oracle.source();
            t.after = oracleName(t.orderKey) + " > " + source.numberLiteral(last);
            t.rowsBefore = whole.sourceRows;
            t.stored = whole.rowsStored;
            t.rowsRead = t.stored;
            t.setAside = whole.setAside;
            t.asideHashes = whole.asideHashes;
            log.append("Table " + T + " goes on after the " + std::to_string(whole.sourceRows) +
                       " source rows the earlier run read (" + t.orderKey + " > " + *whole.lastKey +
                       ")");
            if (t.rejects) {
                t.rejects->keepOnly([&whole](const std::string& row) {
                    return text::toLongLong(row).value_or(0) <= whole.sourceRows;
                });
                t.asideLeft = plan_.recovery.mostRejects - t.setAside;
            }
            log.append(insertStartLine(N));
            pool_.submit([this, &t](JobSpace& job) { wholeTable(t, job); });
            return;
        }
    }
    // The rows stored so far cannot be told from the rest.
    const std::string why = !earlier.ranges.empty()
                                ? "its ranges are of where the source stores its rows, which "
                                  "MySQL cannot tell"
                                : "it has no numeric primary key to read it in order by";
    if (table.created) {
        log.append("Table " + T + " is copied again: the earlier run stored " +
                   std::to_string(rows) + " of its rows, and " + why);
        log.append("");
        begin(t, pick, true);
        return;
    }
    const std::string failure = "Table " + N + " cannot be resumed: the earlier run merged " +
                                std::to_string(rows) + " rows into it, and " + why +
                                " (they are stored)";
    log.append(failure);
    log.append("");
    table.fail(failure);
    table.rowsIncomplete = true;
    t.stored = rows;
    put(t);
}

void Scheduler::put(TableRun& t) {
    if (!inline_)
        progress_.put(t.block.lines);
    std::erase(running_, &t);
    TableOutcome& outcome = outcome_->tables[t.index];
    outcome.result = t.table.failed ? TableResult::Failed : TableResult::Converted;
    outcome.rows = t.stored;
    outcome.setAside = t.setAside;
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

std::string setAsideLine(long long rows) {
    return "The conversion ended with every table converted, but " + std::to_string(rows) +
           (rows == 1 ? " row was" : " rows were") +
           " refused and set aside (see the reject files named above).";
}

void readEarlierRun(RunPlan& plan, db::SqlConnection& mysql) {
    if (plan.resumeChecked || !plan.recovery.resume || plan.recovery.runKey.empty() ||
        plan.verifyOnly)
        return;
    plan.earlier = earlierRun(plan, mysql.session());
    plan.resumeChecked = true;
}

namespace {

// The foreign keys an earlier run made already are not made again.
std::shared_ptr<const KeptConstraints> withoutPresentKeys(
    const std::shared_ptr<const KeptConstraints>& kept, db::Session& mysql) {
    const std::unique_ptr<db::Cursor> names = mysql.query(
        "select table_name, constraint_name from information_schema.table_constraints where "
        "table_schema = database() and constraint_type = 'FOREIGN KEY'");
    std::set<std::pair<std::string, std::string>> present;
    while (names->fetch())
        present.emplace(names->value(0).toText(), names->value(1).toText());
    auto left = std::make_shared<KeptConstraints>(*kept);
    std::erase_if(left->foreignKeys.keys, [&present](const ForeignKey& fk) {
        return present.contains({fk.childMySql, fk.name});
    });
    return left;
}

// How much of the run the earlier run did, said before the first table.
void logEarlierRun(const JournalRun& earlier, const RunPlan& plan, RunLog& log) {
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
            forgetJournal(connections.window.mysql.session(), plan.recovery.runKey);
        } catch (const Error&) {
            // A journal that cannot be read is one no run will take up either.
        }
    }
    const std::string earlierNumber = plan.earlier ? plan.earlier->changeNumber : std::string();
    // A run that keeps keys and constraints reads its source at one point in time.
    std::optional<ConsistentRead> read;
    if (plan.table.keepConstraints && !plan.tables.empty()) {
        read.emplace(connections.window.oracle.source(), firstTable(plan),
                     plan.jobs <= 1 || plan.verifyOnly, log, earlierNumber);
        plan.table.changeNumber = read->changeNumber();
        if (!plan.verifyOnly)
            plan.table.kept = readKeptConstraints(plan.tables, plan.table.charset,
                                                  plan.table.shaping.get(), connections.window);
    }
    if (journaling) {
        db::Session& mysql = connections.window.mysql.session();
        if (!plan.earlier)
            startJournal(mysql, plan.recovery.runKey, plan.recovery.settings,
                         plan.table.changeNumber);
        else if (plan.table.changeNumber != earlierNumber)
            recordChangeNumber(mysql, plan.recovery.runKey, plan.table.changeNumber);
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
    const bool keysDone = plan.earlier && plan.earlier->foreignKeysDone;
    if (plan.table.kept && !plan.table.kept->foreignKeys.keys.empty() && !keysDone) {
        if (outcome.end == RunOutcome::End::Completed) {
            const std::shared_ptr<const KeptConstraints> kept =
                plan.earlier
                    ? withoutPresentKeys(plan.table.kept, connections.window.mysql.session())
                    : plan.table.kept;
            const int failedBefore = outcome.failedTables();
            createKeptForeignKeys(*kept, scheduler.created(), scheduler.complete(),
                                  connections.window, observer, outcome);
            if (journaling && outcome.failedTables() == failedBefore)
                recordForeignKeysDone(connections.window.mysql.session(), plan.recovery.runKey);
        } else {
            log.append("The foreign keys were not created: the run did not take every table");
            log.append("");
        }
    }
    // Every table converted: the journal has served, and the next run starts afresh.
    if (journaling && outcome.clean() && outcome.end == RunOutcome::End::Completed)
        forgetJournal(connections.window.mysql.session(), plan.recovery.runKey);
    log.append(kRunCompletedLine);
    log.append(!outcome.clean()             ? failureLine(outcome.failedTables(), outcome.total())
               : outcome.rowsSetAside() > 0 ? setAsideLine(outcome.rowsSetAside())
                                            : kRunSucceededLine);
    return outcome;
}

}  // namespace qm::engine
