// The conversion run with several jobs: up to N tables at once, each on connections of its
// own, and the rows of a big table in ranges at once.
//
// The run's thread (the window's) keeps the described order of each table's first steps:
// it tests, drops and creates the tables on the window's connections, one after the
// other, as a job becomes free; the rows, the indexes after them and the verification run
// on the jobs. Each table writes its lines into a block of its own, which joins the
// window's log whole when the table is done, in the order the tables finish; meanwhile the
// log's last line shows the tables under way. Stop, a request to end and a lost server stop
// every job within 100 rows; a table not begun is not begun, as in a run of one job.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/copy_rows.h"
#include "engine/job_pool.h"
#include "engine/row_ranges.h"
#include "engine/table_order.h"
#include "engine/target_name.h"
#include "platform/error.h"
#include "platform/text.h"
#include "shell/run_lines.h"
#include "shell/wizard.h"

namespace qm::shell {

namespace {

// The lines of one table, kept apart until the table is done.
class BlockLog : public engine::RunLog {
public:
    void append(const std::string& line) override { lines.push_back(line); }
    std::string last() const override { return lines.empty() ? std::string() : lines.back(); }
    void replaceLast(const std::string& line) override {
        if (lines.empty())
            lines.push_back(line);
        else
            lines.back() = line;
    }
    std::vector<std::string> lines;
};

// Where a range's own progress lines go: its table's block counts the ranges together.
class NoLog : public engine::RunLog {
public:
    void append(const std::string&) override {}
    std::string last() const override { return {}; }
    void replaceLast(const std::string&) override {}
};

// One table of the run, shared by the run's thread and the jobs that work on it.
struct TableRun {
    engine::PreparedTable table;
    BlockLog block;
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
    explicit ProgressLine(engine::RunLog& log) : log_(log) {}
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
    engine::RunLog& log_;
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

}  // namespace

std::vector<std::unique_ptr<engine::JobConnections>> Wizard::openJobs(int jobs,
                                                                      engine::RunLog& log) {
    std::vector<std::unique_ptr<engine::JobConnections>> opened;
    for (int i = 0; i < jobs; ++i) {
        try {
            opened.push_back(std::make_unique<engine::JobConnections>(
                connections_, oracleconn.params, mysqlconnect.params, pendingClipboard_));
        } catch (const Error& e) {
            log.append("Only " + std::to_string(opened.size()) + " of the " + std::to_string(jobs) +
                       " parallel jobs could connect: " + e.what());
            if (opened.size() < 2) {
                log.append("The tables are copied one at a time");
                opened.clear();
            }
            log.append("");
            break;
        }
    }
    return opened;
}

int Wizard::convertInParallel(const std::vector<std::string>& chosen, const RunSettings& run,
                              std::vector<std::unique_ptr<engine::JobConnections>> jobs) {
    engine::RunLog& log = log_;
    std::atomic<bool> stopAll{false};
    DoneTables done;
    std::vector<std::unique_ptr<TableRun>> tables;

    const engine::VerifyContext verifyContext{{}, [&stopAll] { return stopAll.load(); }};
    // The indexes after the rows, the verification, and the table handed back.
    auto finish = [&](TableRun& t, const std::optional<std::string>& rowsFailure,
                      engine::JobConnections& job) {
        t.finishing = true;
        engine::TableWorkspace workspace = job.workspace();
        try {
            engine::finishTable(t.table, rowsFailure, run.table, workspace, t.block, verifyContext);
        } catch (const Error& e) {
            t.block.append(e.what());
            t.block.append("");
            t.table.failed = true;
        }
        done.add(&t);
    };
    auto copyContext = [](engine::JobConnections& job, std::function<bool()> stop) {
        return engine::CopyContext{job.tables, {}, std::move(stop), job.refusal};
    };
    auto wholeTable = [&](TableRun& table) {
        return [&, tp = &table](engine::JobConnections& job) {
            TableRun& t = *tp;
            std::optional<std::string> failure;
            try {
                engine::CopyContext context =
                    copyContext(job, [&stopAll] { return stopAll.load(); });
                context.rowsRead = [&t](long long n) { t.rowsRead = n; };
                failure = engine::copyRows(job.oracledata, job.mysqldata, t.table.oracleName,
                                           t.table.mySqlName, t.block, context);
                t.rowsRead = context.storedRows;
            } catch (const Error& e) {
                failure = e.what();
                t.block.append(e.what());
            }
            engine::logRowsOutcome(t.block, failure);
            finish(t, failure, job);
        };
    };
    auto range = [&](TableRun& table, std::string condition, std::string name) {
        return [&, tp = &table, condition, name](engine::JobConnections& job) {
            TableRun& t = *tp;
            std::optional<std::string> failure;
            long long stored = 0;
            auto stop = [&] { return stopAll.load() || t.rangeFailed.load(); };
            if (stop()) {
                failure = Abort().what();
            } else {
                try {
                    NoLog noLog;
                    engine::CopyContext context = copyContext(job, stop);
                    context.sourceFilter = condition;
                    context.partName = "in the range " + name;
                    long long counted = 0;
                    context.rowsRead = [&](long long n) {
                        t.rowsRead += n - counted;
                        counted = n;
                    };
                    failure = engine::copyRows(job.oracledata, job.mysqldata, t.table.oracleName,
                                               t.table.mySqlName, noLog, context);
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
                    outcome = engine::rangesCountFailure(job.oracle.session(), t.table.oracleName,
                                                         t.ranges, t.stored);
                } catch (const Error& e) {
                    outcome = e.what();
                }
            }
            t.block.replaceLast(engine::progressLine(t.table.oracleName, t.stored));
            if (outcome)
                t.block.append(*outcome);
            engine::logRowsOutcome(t.block, outcome);
            finish(t, outcome, job);
        };
    };

    // Made after all that its tasks point at, so that it ends first. However the run
    // leaves (an error of the window's own connection, say), the jobs stop before the
    // pool waits for them.
    engine::JobPool pool(std::move(jobs));
    struct StopOnExit {
        std::atomic<bool>& stop;
        ~StopOnExit() { stop = true; }
    } stopOnExit{stopAll};

    // The MySQL names, and which table keeps a name two would take, are decided in the
    // list's order, as with one job; the jobs then take the tables largest first.
    std::vector<std::string> names;
    std::vector<std::optional<std::string>> refusals;
    std::vector<engine::TableOrder::Table> sizes;
    RunTargetNames targets;
    for (const std::string& T : chosen) {
        names.push_back(engine::targetName(T, form_["chkuppercase"].checked));
        refusals.push_back(targets.take(T, names.back()));
        sizes.push_back({T, engine::rowFigure(oracleconn.session(), T)});
    }
    engine::TableOrder order(sizes);

    ProgressLine progress(log);
    std::vector<TableRun*> running;
    int tablesFailed = 0;
    bool stopping = false;
    bool lost = false;
    auto put = [&](TableRun& t) {
        progress.put(t.block.lines);
        std::erase(running, &t);
        if (t.table.failed) {
            ++tablesFailed;
            lost |= !targetReachable();
        }
    };
    for (;;) {
        for (TableRun* t : done.take())
            put(*t);
        if (std::optional<std::string> escaped = pool.takeEscapedError())
            throw Error(*escaped);
        if (std::optional<std::string> text = pendingClipboard_.take())
            targetTables().copyToClipboard(*text);
        if (!stopping && (checkInterrupt() || stopRequested || lost)) {
            stopping = true;
            stopAll = true;
        }
        if (!stopping && order.left() > 0 && pool.jobFree()) {
            const engine::TableOrder::Pick pick = *order.next(pool.freeJobs());
            const std::string& T = chosen[pick.index];
            const std::string& N = names[pick.index];
            auto& t = *tables.emplace_back(std::make_unique<TableRun>());
            if (const std::optional<std::string>& refusal = refusals[pick.index]) {
                t.block.append(*refusal);
                t.block.append("");
                t.table.failed = true;
                put(t);
                continue;
            }
            running.push_back(&t);
            try {
                engine::TableWorkspace window = workspace();
                t.table = engine::prepareTable(T, N, run.table, window, t.block);
                if (t.table.copiesRows) {
                    // A table this run creates has no key while its rows load.
                    const bool keyed = pick.jobs > 1 && t.table.merged &&
                                       engine::hasClusteredKey(mysqlconnect.session(), N);
                    const engine::RangePlan plan =
                        engine::planRanges(oracleconn.session(), T, sizes[pick.index].rows,
                                           engine::rangesWorthCopying(pick.jobs, keyed), splitRows);
                    if (const std::string line = engine::rangePlanLine(T, plan); !line.empty())
                        t.block.append(line);
                    t.block.append(engine::insertStartLine(N));
                    t.ranges = std::max<size_t>(plan.conditions.size(), 1);
                    t.rangesLeft = t.ranges;
                    if (plan.conditions.empty()) {
                        pool.submit(wholeTable(t));
                    } else {
                        for (size_t i = 0; i < plan.conditions.size(); ++i)
                            pool.submit(range(t, plan.conditions[i], plan.names[i]));
                    }
                    continue;
                }
            } catch (const Error& e) {
                // A failure the table's steps do not report, such as the existence test on
                // a connection that broke: the table fails, and the run goes on if it can.
                // Blocks come in the order tables end: the line names its table.
                t.block.append("Table " + N + ": " + e.what());
                t.block.append("");
                t.table.failed = true;
            }
            put(t);
            continue;
        }
        if (running.empty() && (stopping || order.left() == 0))
            break;
        if (!running.empty())
            progress.show(progressText(running));
        ui_.processPendingEvents();
        pool.waitForProgress(std::chrono::milliseconds(100));
    }

    const size_t left = order.left();
    if (left > 0) {
        if (checkInterrupt()) {
            log.append("The run was interrupted: " + tablesText(left) + " not converted");
        } else if (lost) {
            log.append("The connection to the MySQL server is lost: " + tablesText(left) +
                       " not converted");
        } else {
            stopRequested = false;
            throw Abort();
        }
        log.append("");
        tablesFailed += static_cast<int>(left);
    }
    return tablesFailed;
}

}  // namespace qm::shell
