// The run's scheduler: each table of the plan through its steps, on the run's own
// connections or on the jobs, and the loop that hands the tables to the jobs and writes
// how each ended. Used by runConversion only; the steps a resumed table takes up are in
// run_scheduler_resume.cpp.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/conversion_run.h"
#include "engine/copy_rows.h"
#include "engine/job_connections.h"
#include "engine/job_pool.h"
#include "engine/resume/reject_file.h"
#include "engine/resume/run_journal.h"
#include "engine/row_ranges.h"
#include "engine/table_order.h"

namespace qm::engine {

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

}  // namespace qm::engine
