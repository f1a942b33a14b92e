// quillmere-batch --check: the tables of the settings file read once each, on the run's own
// connections or, with parallel jobs, a table or a big table's range a job; the reports in
// the order listed.
#include <atomic>
#include <chrono>
#include <exception>
#include <memory>
#include <mutex>
#include <ostream>

#include "batch/batch_run.h"
#include "engine/check/check_report.h"
#include "engine/check/table_check.h"
#include "engine/job_pool.h"
#include "engine/row_ranges.h"
#include "engine/settings/unattended_start.h"

namespace qm::batch {

std::string BatchRun::checkFailureLine() const {
    const size_t total = checkTables_;
    const size_t checked = outcome_ ? outcome_->tables.size() : 0;
    if (checked < total) {
        return "The check was interrupted: " + std::to_string(total - checked) + " of " +
               std::to_string(total) + (total == 1 ? " table was" : " tables were") +
               " not checked.";
    }
    return "The check found what would not convert completely in " +
           std::to_string(outcome_->failedTables()) + " of " + std::to_string(total) +
           (total == 1 ? " table" : " tables") + " (see the report above).";
}

void BatchRun::check(const RunOptions& options) {
    engine::RunPlan plan = this->plan({});
    runStarted_ = true;
    checking_ = true;
    checkTables_ = plan.tables.size() + plan.missing.size();
    engine::TableWorkspace window = connections_.workspace();
    engine::CheckContext context = engine::prepareCheck(plan, window);
    context.stopRequested = [this] { return observer_.interruptRequested(); };
    const long first = engine::highestOptionNumber(settings_.copyOptions, "column_type") + 1;
    long number = first;

    outcome_ = engine::RunOutcome{};
    for (const std::string& T : plan.missing) {
        log_.append("Table " + T + " is not in the Oracle schema: not checked");
        outcome_->tables.push_back({T, engine::TableResult::Failed});
    }
    std::vector<engine::TableReport> reports;
    // What a table's report makes of the run's outcome; its lines are in the log already.
    auto report = [&](const engine::TableReport& r) {
        log_.flush(false);
        outcome_->tables.push_back({r.oracleName, !r.failure && r.misfits() == 0
                                                      ? engine::TableResult::Converted
                                                      : engine::TableResult::Failed});
        reports.push_back(r);
    };
    auto refuse = [&](const engine::PlannedTable& t) {
        log_.append(*t.refusal);
        log_.append("");
        outcome_->tables.push_back({t.oracleName, engine::TableResult::Failed});
    };

    // A request to end stops the reading; the log says how far the check came.
    struct Interrupted {
        BatchRun& run;
        ~Interrupted() {
            if (std::uncaught_exceptions() > 0 && run.observer_.interruptRequested())
                run.log_.append(run.checkFailureLine());
        }
    } interrupted{*this};
    std::vector<std::unique_ptr<engine::JobConnections>> jobs;
    if (plan.jobs > 1 && !plan.tables.empty()) {
        jobs = engine::openJobs(factory_, connections_.oracle.params, connections_.mysql.params,
                                clipboard_, plan.jobs, log_);
    }
    if (jobs.empty()) {
        for (const engine::PlannedTable& t : plan.tables) {
            if (t.refusal) {
                refuse(t);
                continue;
            }
            report(engine::checkTableInLog(t, plan.table, window, context, log_, number,
                                           [this] { log_.flush(false); }));
        }
    } else {
        // Each table is readied on the run's own connection (its definition, columns and
        // ranges), then its parts are read on the jobs: a big table in the ranges the copy
        // would cut it into, as many as there are jobs. The reports come in the list's
        // order, each once all its parts are read.
        struct Work {
            std::unique_ptr<engine::TableCheck> check;
            std::vector<engine::TableCheck::Part> parts;
            size_t left = 0;
            std::string ranges;  // how a big table is cut: "ID" ("" for one part)
        };
        std::mutex mutex;
        std::vector<Work> work(plan.tables.size());
        std::atomic<bool> stop{false};
        engine::CheckContext jobContext = context;
        jobContext.rowsRead = {};
        jobContext.stopRequested = [&stop] { return stop.load(); };
        {
            engine::JobPool pool(std::move(jobs));
            const int width = static_cast<int>(pool.size());
            size_t readied = 0;  // tables readied and their parts queued
            size_t next = 0;     // the next table to report
            while (next < plan.tables.size()) {
                if (std::optional<std::string> escaped = pool.takeEscapedError())
                    throw Error(*escaped);
                if (observer_.interruptRequested())
                    stop = true;
                if (stop)
                    break;
                // One more table readied while the jobs read, so that they never wait long.
                if (readied < plan.tables.size()) {
                    const size_t i = readied++;
                    const engine::PlannedTable& t = plan.tables[i];
                    if (!t.refusal) {
                        auto check =
                            std::make_unique<engine::TableCheck>(t, plan.table, window, context);
                        engine::RangePlan ranges;
                        if (!check->failed()) {
                            ranges = engine::planRanges(
                                window.oracle.source(), t.oracleName,
                                engine::rowFigure(window.oracle.source(), t.oracleName), width,
                                plan.splitRows, plan.table.changeNumber, check->filter());
                        }
                        if (ranges.conditions.empty()) {
                            ranges.conditions = {""};
                            ranges.names = {""};
                        }
                        const std::lock_guard lock(mutex);
                        if (ranges.conditions.size() > 1)
                            work[i].ranges = std::to_string(ranges.conditions.size()) +
                                             " ranges of " + ranges.by;
                        work[i].check = std::move(check);
                        work[i].parts.resize(ranges.conditions.size());
                        work[i].left = ranges.conditions.size();
                        for (size_t k = 0; k < ranges.conditions.size(); ++k) {
                            pool.submit([&, i, k, condition = ranges.conditions[k],
                                         name = ranges.names[k].empty()
                                                    ? std::string()
                                                    : "in the range " +
                                                          ranges.names[k]](engine::JobSpace& job) {
                                engine::TableCheck::Part part;
                                try {
                                    part = work[i].check->read(job.workspace, condition, name,
                                                               jobContext);
                                } catch (const Abort&) {
                                    part.failure = Abort().what();
                                }
                                const std::lock_guard lock(mutex);
                                work[i].parts[k] = std::move(part);
                                --work[i].left;
                            });
                        }
                    }
                    continue;
                }
                // The reports ready in the list's order, taken under the lock, written after.
                std::vector<std::pair<size_t, std::vector<engine::TableCheck::Part>>> ready;
                {
                    const std::lock_guard lock(mutex);
                    while (next < readied && (plan.tables[next].refusal || work[next].left == 0)) {
                        ready.emplace_back(next, std::move(work[next].parts));
                        ++next;
                    }
                }
                for (auto& [i, parts] : ready) {
                    if (plan.tables[i].refusal) {
                        refuse(plan.tables[i]);
                        continue;
                    }
                    if (!work[i].ranges.empty()) {
                        log_.append("Table " + plan.tables[i].oracleName + " is read in " +
                                    work[i].ranges + " at once");
                    }
                    const engine::TableReport r = work[i].check->finish(std::move(parts));
                    engine::appendTableReport(log_, r, number);
                    report(r);
                }
                if (next < plan.tables.size())
                    pool.waitForProgress(std::chrono::milliseconds(100));
            }
        }
        if (stop)
            throw Abort();
    }
    log_.append(engine::checkSummaryLine(reports));
    log_.append(engine::kEndTimeLine + services_.clock.nowText());
    writeLog();
    if (options.checkJson != nullptr)
        *options.checkJson << engine::checkReportJson(reports, first) << std::flush;
}

}  // namespace qm::batch
