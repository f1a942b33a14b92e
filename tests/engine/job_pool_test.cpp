// The jobs' queue: tasks kept back (the later ranges of a table) wait while whole tables
// may still start, and go to the jobs once released.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/job_pool.h"
#include "support/platform_fakes.h"
#include "support/recording_factory.h"

namespace qm::test {
namespace {

using namespace std::chrono_literals;

class JobPoolTest : public ::testing::Test {
protected:
    std::unique_ptr<engine::JobPool> pool(int jobs) {
        std::vector<std::unique_ptr<engine::JobConnections>> all;
        for (int i = 0; i < jobs; ++i)
            all.push_back(std::make_unique<engine::JobConnections>(factory, clipboard));
        return std::make_unique<engine::JobPool>(std::move(all));
    }
    // Waits, without a deadline of its own, until `done` holds.
    static void waitFor(const std::function<bool()>& done) {
        while (!done())
            std::this_thread::sleep_for(1ms);
    }

    RecordingConnectionFactory factory;
    platform::MemoryClipboard clipboard;
};

TEST_F(JobPoolTest, TasksKeptBackWaitForTheReleaseAndThenTakeTheFreeJobs) {
    auto jobs = pool(2);
    std::promise<void> endFirst;
    std::shared_future<void> first = endFirst.get_future().share();
    std::atomic<int> ended{0};
    std::atomic<bool> laterRan{false};
    std::atomic<bool> queuedRan{false};
    jobs->submit([&, first](engine::JobSpace&) {
        first.wait();
        ++ended;
    });
    jobs->submit([&, first](engine::JobSpace&) {
        first.wait();
        ++ended;
    });
    jobs->submitLater([&](engine::JobSpace&) { laterRan = true; }, 0);
    EXPECT_EQ(jobs->freeJobs(), 0u);

    endFirst.set_value();
    waitFor([&] { return ended == 2 && jobs->freeJobs() == 2; });
    // Both jobs are free, and the task kept back is not counted and not taken.
    EXPECT_FALSE(laterRan);
    jobs->submit([&](engine::JobSpace&) { queuedRan = true; });
    waitFor([&] { return queuedRan.load(); });
    EXPECT_FALSE(laterRan);

    jobs->releaseLater();
    waitFor([&] { return laterRan.load(); });
    // One more kept back after the release goes at once.
    std::atomic<bool> afterRelease{false};
    jobs->submitLater([&](engine::JobSpace&) { afterRelease = true; }, 0);
    waitFor([&] { return afterRelease.load(); });
}

// Of the tasks kept back, a free job takes one of the group with the fewest running: the
// ranges of several tables are spread over the jobs instead of crowding into the first.
TEST_F(JobPoolTest, AFreeJobTakesAKeptBackTaskOfTheLeastBusyGroup) {
    auto jobs = pool(2);
    std::promise<void> endFirst;
    std::shared_future<void> first = endFirst.get_future().share();
    std::vector<int> order;  // groups, in the order their kept-back tasks ran
    std::mutex mutex;
    auto record = [&](int group) {
        return [&, group](engine::JobSpace&) {
            const std::lock_guard lock(mutex);
            order.push_back(group);
        };
    };
    // One job is busy with a task of group 0 until the end; the tasks kept back of group 0
    // are queued before the one of group 1.
    jobs->submit([first](engine::JobSpace&) { first.wait(); }, 0);
    waitFor([&] { return jobs->freeJobs() == 1; });
    jobs->submitLater(record(0), 0);
    jobs->submitLater(record(0), 0);
    jobs->submitLater(record(1), 1);
    jobs->releaseLater();
    waitFor([&] {
        const std::lock_guard lock(mutex);
        return order.size() == 3;
    });
    endFirst.set_value();
    EXPECT_EQ(order, (std::vector<int>{1, 0, 0}));
}

}  // namespace
}  // namespace qm::test
