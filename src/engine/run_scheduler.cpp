#include "engine/run_scheduler.h"

#include <algorithm>
#include <chrono>

#include "engine/resume/earlier_run.h"
#include "engine/sql_text.h"
#include "engine/target_tables.h"
#include "platform/error.h"
#include "platform/text.h"

namespace qm::engine {

namespace {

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

}  // namespace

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
        context.storedBefore = before;
        recoveryHooks(t, context, 0, "");
        failure = copyRows(job.workspace.oracledata, job.workspace.mysqldata, t.table.oracleName,
                           t.table.mySqlName, *t.lines, context);
        takeSetAside(t, context);
        t.stored = before + context.storedRows;
        t.rowsRead = t.stored;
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
    if (t.rejects) {
        t.rejects->discard();
        t.rejects->checkWritable();
    }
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
            std::optional<JournalCut> cut;
            if (!ranges.keyColumn.empty())
                cut = JournalCut{ranges.keyColumn, ranges.low, ranges.high, ranges.parts};
            t.journal->planRanges(mysql, ranges.conditions.size(), cut);
        }
        t.journal->ready(mysql, base, t.orderKey);
    }
    t.lines->append(insertStartLine(N));
    observer_.pumpEvents();
    submitRows(t, pick, ranges);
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
        lost_ |= !connections_.window.mysql.reachable();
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

}  // namespace qm::engine
