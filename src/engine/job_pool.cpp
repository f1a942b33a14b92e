/*
 * Hands tasks from the run's thread to worker threads through two deques, one for tasks to take
 * now and one for those kept back. A worker picks its next task under the mutex and runs it with
 * the mutex released. That one mutex guards the deques, the counters, the flags and the kept
 * error, and two condition variables announce queued and ended tasks. A pool built from a single
 * JobSpace starts no thread: there a task runs inside submit() and the deques stay empty.
 */
#include "engine/job_pool.h"

#include <exception>

namespace qm::engine {

JobPool::JobPool(std::vector<std::unique_ptr<JobConnections>> jobs) : jobs_(std::move(jobs)) {
    spaces_.reserve(jobs_.size());
    for (const std::unique_ptr<JobConnections>& job : jobs_)
        spaces_.push_back(job->space());
    // The workers keep references into spaces_, so it is filled before the first thread starts and
    // must not grow afterwards.
    threads_.reserve(spaces_.size());
    for (JobSpace& space : spaces_)
        threads_.emplace_back([this, &space] { work(space); });
}

JobPool::JobPool(JobSpace space) {
    spaces_.push_back(std::move(space));
}

// A task still running may queue another after the deques are cleared; its worker sees closing_
// first and leaves, so that task is never started.
JobPool::~JobPool() {
    {
        const std::lock_guard lock(mutex_);
        closing_ = true;
        queue_.clear();
        later_.clear();
    }
    taskQueued_.notify_all();
    threads_.clear();  // joins
}

void JobPool::submit(Task task, size_t group) {
    if (onCallersThread()) {
        // Runs without the mutex held: the task may itself call submit(), and run() locks the
        // mutex to keep an error.
        run(task, spaces_.front());
        const std::lock_guard lock(mutex_);
        ended_ = true;
        return;
    }
    {
        const std::lock_guard lock(mutex_);
        queue_.push_back({std::move(task), group});
    }
    taskQueued_.notify_one();
}

void JobPool::submitLater(Task task, size_t group) {
    if (onCallersThread()) {
        submit(std::move(task), group);
        return;
    }
    bool released = false;
    {
        const std::lock_guard lock(mutex_);
        later_.push_back({std::move(task), group});
        // Before the release no worker may take the task, so waking one would be useless;
        // releaseLater() wakes them all.
        released = released_;
    }
    if (released)
        taskQueued_.notify_one();
}

void JobPool::releaseLater() {
    {
        const std::lock_guard lock(mutex_);
        if (released_)
            return;
        released_ = true;
    }
    taskQueued_.notify_all();
}

size_t JobPool::freeJobs() const {
    const std::lock_guard lock(mutex_);
    // Counted from the tasks, not from the workers waiting: a worker that has not reached
    // its wait yet (just started, or just done) is free all the same.
    const size_t taken = queue_.size() + running_ + (released_ ? later_.size() : 0);
    // With 4 jobs, 2 tasks running and 1 queued, 1 job is free; with 6 tasks taken the test gives
    // 0 where the unsigned subtraction would wrap.
    return spaces_.size() > taken ? spaces_.size() - taken : 0;
}

bool JobPool::busy() const {
    const std::lock_guard lock(mutex_);
    return running_ > 0 || !queue_.empty() || !later_.empty();
}

void JobPool::waitForProgress(std::chrono::milliseconds longest) {
    std::unique_lock lock(mutex_);
    if (onCallersThread()) {  // nothing runs meanwhile: every task ended in submit()
        ended_ = false;
        return;
    }
    // The flag remembers a task that ended between two calls, so the wait then returns at once.
    // Several ends count as one, so the caller must look at all its results.
    taskEnded_.wait_for(lock, longest, [this] { return ended_; });
    ended_ = false;
}

std::optional<std::string> JobPool::takeEscapedError() {
    const std::lock_guard lock(mutex_);
    return std::exchange(escaped_, std::nullopt);
}

void JobPool::run(Task& task, JobSpace& job) {
    std::optional<std::string> escaped;
    try {
        task(job);
    } catch (const std::exception& e) {
        escaped = e.what();
    } catch (...) {
        escaped = "An unknown failure ended a task of the run";
    }
    task = nullptr;  // what it holds goes on this thread, before the run hears of the end
    if (escaped) {
        const std::lock_guard lock(mutex_);
        if (!escaped_)
            escaped_ = std::move(escaped);
    }
}

// The caller holds the mutex. Kept-back tasks are looked at only when the queue is empty: with
// groups 1, 1, 2 waiting and two tasks of group 1 running, the task of group 2 is taken. On a tie
// the earliest stays, since only a smaller count replaces the pick.
JobPool::Queued JobPool::takeNext() {
    std::deque<Queued>& from = !queue_.empty() ? queue_ : later_;
    auto pick = from.begin();
    if (&from == &later_) {
        auto running = [this](size_t group) {
            const auto it = runningInGroup_.find(group);
            return it == runningInGroup_.end() ? size_t{0} : it->second;
        };
        for (auto it = later_.begin(); it != later_.end(); ++it) {
            if (running(it->group) < running(pick->group))
                pick = it;
        }
    }
    Queued next = std::move(*pick);
    from.erase(pick);
    return next;
}

void JobPool::work(JobSpace& job) {
    std::unique_lock lock(mutex_);
    for (;;) {
        taskQueued_.wait(
            lock, [this] { return closing_ || !queue_.empty() || (released_ && !later_.empty()); });
        if (closing_)
            return;
        Queued next = takeNext();
        Task task = std::move(next.task);
        // Counted before the mutex is released, so busy() and freeJobs() never miss a task between
        // the queue and its run.
        ++running_;
        if (next.group != kNoGroup)
            ++runningInGroup_[next.group];
        lock.unlock();
        run(task, job);
        lock.lock();
        --running_;
        // Groups with nothing running leave the map; takeNext() reads a missing group as 0.
        if (next.group != kNoGroup && --runningInGroup_[next.group] == 0)
            runningInGroup_.erase(next.group);
        ended_ = true;
        taskEnded_.notify_all();
    }
}

}  // namespace qm::engine
