// The jobs of a run: one worker thread per job, each with the job's own connections,
// taking tasks from one queue; or, for a run of one job, the run's own thread and
// connections, where each task runs as it is queued.
//
// Tasks are queued by the run's thread and run in queue order on whichever job is free; a
// task may queue further tasks (a table split in ranges queues its ranges, the last range
// to end queues nothing but finishes the table itself). A task must not throw: its errors
// belong in its table's log lines; one that escapes all the same is kept and reported by
// `takeEscapedError()`, never lost and never let out of the thread.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/job_connections.h"

namespace qm::engine {

class JobPool {
public:
    using Task = std::function<void(JobSpace&)>;

    // Starts one worker per job.
    explicit JobPool(std::vector<std::unique_ptr<JobConnections>> jobs);
    // One job: the caller's thread and `space`; submit() runs the task before it returns.
    explicit JobPool(JobSpace space);
    // Drops the tasks not started, waits for the running ones and ends the workers.
    ~JobPool();
    JobPool(const JobPool&) = delete;
    JobPool& operator=(const JobPool&) = delete;

    size_t size() const { return spaces_.size(); }
    // True when the tasks run on the thread that queues them.
    bool onCallersThread() const { return threads_.empty(); }

    // Tasks of one group (the ranges of one table) are spread: of the tasks kept back, a
    // free job takes one of the group with the fewest tasks running.
    static constexpr size_t kNoGroup = static_cast<size_t>(-1);

    // Queues a task at the end of the queue.
    void submit(Task task, size_t group = kNoGroup);
    // Keeps a task back until releaseLater(): a job takes it only when no task of the queue
    // waits. The ranges of a table beyond those its first jobs copy wait so, for the jobs
    // that finish once no whole table is left. On the caller's thread it runs at once.
    void submitLater(Task task, size_t group);
    // From now on the tasks kept back are taken like the others (and counted by freeJobs).
    void releaseLater();
    // True when a job has no task: none running on it and none queued for it.
    bool jobFree() const { return freeJobs() > 0; }
    // How many jobs have no task.
    size_t freeJobs() const;
    // True while tasks are queued or running.
    bool busy() const;
    // Returns when a task has ended since the last call, or after `longest`.
    void waitForProgress(std::chrono::milliseconds longest);
    // The message of an exception a task let out, if one did.
    std::optional<std::string> takeEscapedError();

private:
    struct Queued {
        Task task;
        size_t group = kNoGroup;
    };
    // The task a free job takes next; the queue or the kept-back tasks hold one.
    Queued takeNext();
    void work(JobSpace& job);
    // Runs one task, keeping what it lets out.
    void run(Task& task, JobSpace& job);

    std::vector<std::unique_ptr<JobConnections>> jobs_;
    std::vector<JobSpace> spaces_;  // one per job
    mutable std::mutex mutex_;
    std::condition_variable taskQueued_;
    std::condition_variable taskEnded_;
    std::deque<Queued> queue_;
    std::deque<Queued> later_;  // kept back until released_
    bool released_ = false;
    std::map<size_t, size_t> runningInGroup_;
    size_t running_ = 0;
    bool ended_ = false;  // a task ended since the last waitForProgress
    bool closing_ = false;
    std::optional<std::string> escaped_;
    std::vector<std::jthread> threads_;  // last: the threads end before the rest goes
};

}  // namespace qm::engine
